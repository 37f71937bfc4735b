// `validator doc`: what the page says of values and allowed values, and what
// it does when the configuration cannot be judged.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"
#include "tools/tool_runner.h"

namespace libvalidator {
namespace testing {
namespace {

// Writes specifications and configurations, runs the doc command on them and compares pieces of
// the HTML it produces with the expected text. Temp makes the input files, and Page runs the tool
// into a directory of its own and returns index.html; Row and ValueItem then cut one description
// row or one list item out of that text. When they find nothing they return a message instead, so
// a failed comparison says what was missing. Tests that also look at the error output or the
// printed JSON call Run directly.
class DocPage : public ::testing::Test {
 protected:
  std::string Temp(char const* name, std::string const& content) {
    return root_.Write(std::string("/work/") + name, content);
  }
  ToolRun Run(std::vector<std::string> const& args) { return RunTool(root_, args, ""); }
  // The page of `args` (after "doc SPEC -o DIR"), written into a fresh directory.
  std::string Page(std::vector<std::string> args, int status = 0) {
    // The counter gives page-0, page-1 and so on, so a second call in the same test cannot read
    // the first one's page.
    std::string const dir = root_.Path("/work/page-" + std::to_string(pages_++));
    // args must begin with the command and the specification, since the option goes in at index 2:
    // {doc, spec, --config, c} becomes {doc, spec, -o, dir, --config, c}. args is a copy, so the
    // caller's list stays as it was.
    args.insert(args.begin() + 2, {"-o", dir});
    ToolRun const run = Run(args);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and so need
    // a void function. After a wrong status the page is still read and returned.
    EXPECT_EQ(run.status, status) << run.err;
    return ReadFile(dir + "/index.html");
  }

  // Made anew for each test by gtest, so files and page numbers do not carry over.
  DeviceRoot root_;
  int pages_ = 0;
};

// The text of the row `term` of the element `path`, or a message saying
// what is missing.
std::string Row(std::string const& page, std::string const& path, std::string const& term) {
  // The closing tags make this the element's own heading, and the full code element keeps "one"
  // from matching "one-digit".
  size_t const at = page.find("<code>" + path + "</code></a></h3>");
  if (at == std::string::npos) return "no element " + path;
  std::string const start = "<dt>" + term + "</dt><dd>";
  size_t const row = page.find(start, at);
  // The same term may turn up in a later element, so a row counts only if it starts before this
  // element's closing article tag.
  if (row == std::string::npos || page.find("</article>", at) < row) return "no row " + term;
  size_t const begin = row + start.size();
  return page.substr(begin, page.find("</dd>\n", begin) - begin);
}

// The item of the value at `path` in the configuration's list, whole.
std::string ValueItem(std::string const& page, std::string const& path) {
  // The space after the code element picks out the list of values, where " = " or " not set"
  // follows the path; in a heading the closing link tag follows.
  size_t const code = page.find("<code>" + path + "</code> ");
  if (code == std::string::npos) return "no value " + path;
  // Searching backwards from the path includes the opening tag with its class, which is where
  // refused, unset and unjudged are told apart.
  size_t const item = page.rfind("<li", code);
  // The 5 is the length of the closing li tag, which is kept in the result.
  return page.substr(item, page.find("</li>", code) + 5 - item);
}

TEST_F(DocPage, AllowedValuesReadAsEnglish) {
  // The elements come in near pairs that differ in one point of wording: byte or bytes, digit or
  // digits, "one of" only where there is a choice. one-to-one has both limits and still takes the
  // singular, as its last number is 1.
  std::string const spec = Temp("spec.json", R"({
    "empty-only": {"mode": "value", "type": "enum", "range": [""]},
    "empty-or-auto": {"mode": "value", "type": "enum", "range": ["", "auto"]},
    "one": {"mode": "value", "type": "enum", "range": ["auto"]},
    "at-least-one": {"mode": "value", "type": "string", "pattern": "[a-z]*", "minimal-length": 1},
    "at-least-two": {"mode": "value", "type": "string", "pattern": "[a-z]*", "minimal-length": 2},
    "at-most-one": {"mode": "value", "type": "string", "pattern": "[a-z]*", "maximal-length": 1},
    "one-to-one": {"mode": "value", "type": "string", "pattern": "[a-z]*", "minimal-length": 1, "maximal-length": 1},
    "one-digit": {"mode": "value", "type": "string", "fraction-digits": 1},
    "two-digits": {"mode": "value", "type": "string", "fraction-digits": 2},
    "address": {"mode": "value", "type": "inet:ip-address", "minimal-length": 1}})");
  std::string const page = Page({"doc", spec});
  struct Case {
    char const* path;
    char const* allowed;
  } const cases[] = {
      {"empty-only", "<code>\"\"</code> (the empty text)"},
      {"empty-or-auto", "one of <code>\"\"</code> (the empty text), <code>auto</code>"},
      {"one", "<code>auto</code>"},
      {"at-least-one", "a text of at least <code>1</code> byte matching <code>[a-z]*</code>"},
      {"at-least-two", "a text of at least <code>2</code> bytes matching <code>[a-z]*</code>"},
      {"at-most-one", "a text of at most <code>1</code> byte matching <code>[a-z]*</code>"},
      {"one-to-one", "a text of at least <code>1</code>, at most <code>1</code> byte matching <code>[a-z]*</code>"},
      {"one-digit", "a decimal number with at most <code>1</code> digit after the point"},
      {"two-digits", "a decimal number with at most <code>2</code> digits after the point"},
      {"address", "an IPv4 address in dotted form, with an optional zone, at least <code>1</code> byte"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(Row(page, c.path, "allowed"), c.allowed);
  }
  // No element here is a container, so both counts are ten.
  EXPECT_NE(page.find("<p>10 parameters in 10 elements."), std::string::npos);

  // With a count of one, both nouns must turn singular.
  std::string const single = Temp("single.json", R"({"a": {"mode": "value", "type": "boolean"}})");
  EXPECT_NE(Page({"doc", single}).find("<p>1 parameter in 1 element."), std::string::npos);
}

// A refused value is marked on its own: the other values of the same
// parameter stay plain, and so does an empty one.
TEST_F(DocPage, MarksOnlyTheRefusedValue) {
  // The enum of note allows the empty text, so the empty note of guest below is a valid value and
  // not a missing one.
  std::string const spec = Temp("spec.json", R"({
    "vlans": {"mode": "object-list", "$item": {"mode": "object", "key": "name", "attributes": {
      "name": {"mode": "value", "type": "string"},
      "id": {"mode": "value", "type": "integer", "range": [1, 4094]},
      "note": {"mode": "value", "type": "enum", "range": ["", "lab"]}}}}})");
  // 5000 lies above the upper bound 4094 and is refused; 10 is within the range.
  std::string const config = Temp("config.json", R"({"vlans": {
    "guest": {"name": "guest", "id": 5000, "note": ""},
    "staff": {"name": "staff", "id": 10, "note": "lab"}}})");
  // Page expects status 0 here: a refused value is shown on the page and does not make the command
  // fail.
  std::string const page = Page({"doc", spec, "--config", config});
  EXPECT_EQ(ValueItem(page, "vlans/guest/id"),
            "<li class=\"refused\"><code>vlans/guest/id</code> = <code>5000</code><br><strong>refused:</strong> "
            "invalid integer parameter value - out of range [1..4094]</li>");
  EXPECT_EQ(ValueItem(page, "vlans/staff/id"), "<li><code>vlans/staff/id</code> = <code>10</code></li>");
  EXPECT_EQ(ValueItem(page, "vlans/guest/note"),
            "<li><code>vlans/guest/note</code> = <code>\"\"</code> (the empty text)</li>");
  // Both vlans share one parameter entry, so the entry is marked although only one of its values
  // is refused.
  EXPECT_NE(page.find("class=\"parameter refused\">\n<h3><a href=\"#p-vlans---id\">"), std::string::npos);
  EXPECT_NE(page.find("the one the check refuses is marked."), std::string::npos);
}

// A radio of the example with what its channel check reads set, but one
// member the check refuses whatever the limits file says.
constexpr char kRadios[] = R"({"wlan": {"radios": {
  "radio1": {"name": "radio1", "band": 5, "bandwidth": "20", "country": "DE", "dfs": "auto",
             "channel": 36, "dtim-period": 300},
  "radio2": {"name": "radio2", "band": 6, "bandwidth": "160", "country": "DE"}}}})";

TEST_F(DocPage, ListsTheChannelsEachRadioAllows) {
  std::string const spec = ExamplePath("spec.json");
  std::string const limits = ExamplePath("limits.json");
  std::string const config = Temp("radios.json", kRadios);
  std::string const page = Page({"doc", spec, "--config", config, "--limits", limits});
  // The session's own answer, as `validator values` gives it.
  auto const allowed = [&](std::string const& path) {
    // Builds the expected HTML from a second command's answer, so the channels are not spelled out
    // here and the test follows the limits file when it changes.
    ToolRun const values = Run({"values", "--spec", spec, "--config", config, "--limits", limits, path, "--json"});
    EXPECT_EQ(values.status, 0) << values.err;
    Tree const answer = Json(values.out);
    lcw_data_t* range = cfg_get_subtree(answer.get(), "values");
    // An empty or very short answer would make the comparison below prove little.
    EXPECT_GT(cfg_get_array_length(range), 3);
    std::string out = "<br><span class=\"allowed\">allowed here:</span> ";
    // The comma goes in front of every value but the first: 36 and 40 give "<code>36</code>,
    // <code>40</code>".
    for (int i = 0; i < cfg_get_array_length(range); ++i)
      out += (i ? ", <code>" : "<code>") + std::string(cfg_object_to_string(cfg_get_array_element(range, i))) +
             "</code>";
    return out;
  };
  EXPECT_EQ(ValueItem(page, "wlan/radios/radio1/channel"),
            "<li><code>wlan/radios/radio1/channel</code> = <code>36</code>" + allowed("wlan/radios/radio1/channel") +
                "</li>");
  // A radio without a channel still shows the ones it may take.
  EXPECT_EQ(ValueItem(page, "wlan/radios/radio2/channel"),
            "<li class=\"unset\"><code>wlan/radios/radio2/channel</code> not set" +
                allowed("wlan/radios/radio2/channel") + "</li>");
  // Only where the plan decides: the other parameters list none.
  EXPECT_EQ(ValueItem(page, "wlan/radios/radio1/band"), "<li><code>wlan/radios/radio1/band</code> = <code>5</code></li>");
  // Searches the whole page, not just the two items: with a limits file no value may be left open.
  EXPECT_EQ(page.find("unjudged"), std::string::npos);
}

TEST_F(DocPage, WithoutALimitsFileChannelsAreNotJudged) {
  std::string const spec = ExamplePath("spec.json");
  std::string const config = Temp("radios.json", kRadios);
  std::string const dir = root_.Path("/work/unjudged");
  ToolRun const run = Run({"doc", spec, "-o", dir, "--config", config});
  // The page is written all the same; the status tells a calling script that a value on it went
  // without a verdict.
  EXPECT_EQ(run.status, 4);
  // The count is one because only radio1 sets a channel; radio2 has none that could be judged.
  EXPECT_EQ(run.err, "validator doc: no limits file: set --limits or LIMIT_FILE (looked for " +
                         root_.Path("/defaults/limits.json") +
                         ")\nvalidator doc: 1 value is marked \"not judged\" on the page\n");
  std::string const page = ReadFile(dir + "/index.html");
  EXPECT_EQ(ValueItem(page, "wlan/radios/radio1/channel"),
            "<li class=\"unjudged\"><code>wlan/radios/radio1/channel</code> = <code>36</code><br><strong>not "
            "judged:</strong> its check needs the limits file, which could not be read</li>");
  // What the limits file does not decide is judged as ever.
  EXPECT_EQ(ValueItem(page, "wlan/radios/radio1/dtim-period").rfind("<li class=\"refused\">", 0), 0u);
  // The two kinds are counted apart: the refused value is the dtim-period of 300, the unjudged one
  // is the channel.
  EXPECT_NE(page.find("the one the check refuses is marked, and 1 value marked <span class=\"unjudged\">not "
                      "judged</span>"),
            std::string::npos);
  EXPECT_NE(page.find("<p class=\"note\">no limits file: set --limits or LIMIT_FILE"), std::string::npos);

  ToolRun const json = Run({"doc", spec, "-o", dir, "--config", config, "--json"});
  EXPECT_EQ(json.status, 4);
  Tree const written = Json(json.out);
  // The JSON answer holds both the directory written and an error object, as one run can produce
  // the page and still end with 4.
  EXPECT_STREQ(cfg_get_param(written.get(), "written"), dir.c_str());
  EXPECT_STREQ(cfg_get_param(cfg_get_subtree(written.get(), "error"), "kind"), "surroundings");

  // Without a configuration nothing needs judging.
  EXPECT_EQ(Run({"doc", spec, "-o", dir}).status, 0);

  // A mistake of the specification beside them is the page's to show; the
  // values still could not be judged.
  std::string const faulty = Temp("faulty.json", R"({
    "broken": {"mode": "value", "type": "no-such-type"},
    "radios": {"mode": "object-list", "$item": {"mode": "object", "key": "name", "attributes": {
      "name": {"mode": "value", "type": "string"},
      "band": {"mode": "value", "type": "enum", "range": [5]},
      "bandwidth": {"mode": "value", "type": "enum", "range": ["20"]},
      "country": {"mode": "value", "type": "string"},
      "channel": {"mode": "value", "type": "channel-list", "band": 5}}}}})");
  // Sets two troubles side by side: "broken" has a type the specification gets wrong, and the
  // channel needs the limits file that is absent. Status 4 must come out, and each value must get
  // its own mark.
  std::string const radio = Temp("radio.json", R"({"broken": 1, "radios": {"radio1":
    {"name": "radio1", "band": 5, "bandwidth": "20", "country": "DE", "channel": 36}}})");
  ToolRun const beside = Run({"doc", faulty, "-o", dir, "--config", radio});
  EXPECT_EQ(beside.status, 4) << beside.err;
  EXPECT_NE(beside.err.find("1 value is marked \"not judged\""), std::string::npos) << beside.err;
  std::string const faulty_page = ReadFile(dir + "/index.html");
  // Only the start of the item is compared, which leaves the wording of the reason free.
  EXPECT_EQ(ValueItem(faulty_page, "radios/radio1/channel").rfind("<li class=\"unjudged\">", 0), 0u) << faulty_page;
  EXPECT_EQ(ValueItem(faulty_page, "broken").rfind("<li class=\"refused\">", 0), 0u);
}

TEST_F(DocPage, NeedsADirectoryToWriteInto) {
  std::string const spec = ExamplePath("spec.json");
  struct Case {
    std::vector<std::string> args;
    char const* message;
  } const cases[] = {
      {{"doc", spec}, "validator doc: expected -o DIR, the directory to write index.html and style.css into\n"},
      {{"doc", spec, "-o", "-"}, "validator doc: -o needs a directory\n"},
  };
  for (Case const& c : cases) {
    // The last argument is the specification's path in one case and "-" in the other, which tells
    // them apart.
    SCOPED_TRACE(c.args.back());
    ToolRun const run = Run(c.args);
    EXPECT_EQ(run.status, 2);
    // A usage error goes to the error output alone.
    EXPECT_EQ(run.out, "");
    // Both messages are followed by the same hint, so it is added here instead of in the table.
    EXPECT_EQ(run.err, std::string(c.message) + "try 'validator doc --help'\n");
  }
}

}  // namespace
}  // namespace testing
}  // namespace libvalidator
