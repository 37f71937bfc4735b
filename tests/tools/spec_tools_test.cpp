// The tool's commands for specification authors: lint, types and doc.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"
#include "tools/tool_runner.h"

namespace libvalidator {
namespace testing {
namespace {

// Runs the tool's `lint`, `types` and `doc` commands as separate processes and checks exit status,
// output and written pages. Each test writes its specification below the fixture's root or takes
// one from the source tree's examples, runs the tool through `Run`, then compares text or parses
// JSON. Two tests also hold the reference document to what `types` prints, so a change to a type's
// description must update both. The `doc` tests read the generated page back and look up elements
// by the exact markup, which ties them to the page's layout.
class SpecTools : public ::testing::Test {
 protected:
  std::string Temp(char const* name, std::string const& content) {
    return root_.Write(std::string("/work/") + name, content);
  }
  ToolRun Run(std::vector<std::string> const& args, std::string const& input = "") {
    return RunTool(root_, args, input);
  }

  DeviceRoot root_;
};

// The places expected below are counted in this text from one: on its second line the name "type"
// starts at column 26, on its third the name "rnage" at column 45. Changing the spacing moves
// them.
char const kTwoMistakes[] =
    "{\n"
    "  \"a\": {\"mode\": \"value\", \"type\": \"strng\"},\n"
    "  \"b\": {\"mode\": \"value\", \"type\": \"integer\", \"rnage\": [1, 2]}\n"
    "}\n";

TEST_F(SpecTools, LintPrintsEveryDiagnosticWithItsPlace) {
  std::string const spec = Temp("spec.json", kTwoMistakes);
  ToolRun const run = Run({"lint", spec});
  EXPECT_EQ(run.status, 1) << run.err;
  // The whole output is compared, so the order of the findings, the hints, the rule names and the
  // singular forms in the last line are all fixed here. A finding points at the member's name, not
  // at its value.
  EXPECT_EQ(run.out,
            spec + ":2:26: error: unknown type \"strng\"; did you mean \"string\"? (a check fails with "
                   "\"invalid parameter type into spec.json\") (a) [unknown-type]\n" +
                spec + ":3:45: warning: unknown attribute \"rnage\" for type \"integer\"; did you mean "
                       "\"range\"? (b) [unknown-attribute]\n"
                       "1 error, 1 warning\n");
}

// Status 0 means no errors, 1 a specification with errors, or with warnings under --werror, and 2
// input or arguments the tool could not use. "[1]" gives 1 because it parses and is merely no
// object; the doubled comma gives 2 because nothing could be parsed, with column 25 being the
// second comma.
TEST_F(SpecTools, LintExitStatusTellsErrorsFromWarningsAndUnreadableInput) {
  std::string const clean = Temp("clean.json", R"({"a": {"mode": "value", "type": "boolean"}})");
  std::string const warned = Temp("warned.json", R"({"a": {"mode": "value", "type": "boolean", "colour": 1}})");
  std::string const broken = Temp("broken.json", "{\n  \"a\": {\"mode\": \"value\",, }\n}\n");
  std::string const array = Temp("array.json", "[1]");
  struct Case {
    std::vector<std::string> args;
    std::string input;
    int status;
    char const* out;  // a piece of standard output, or of standard error when the status is 2
  } const cases[] = {
      {{"lint", clean}, "", 0, "clean.json: no problems"},
      {{"lint", warned}, "", 0, "0 errors, 1 warning"},
      {{"lint", warned, "--werror"}, "", 1, "[unknown-attribute]"},
      {{"lint", array}, "", 1, "is not a JSON object"},
      {{"lint", broken}, "", 2, "broken.json:2:25: error: unexpected character [syntax]"},
      {{"lint", root_.Path("/work/missing.json")}, "", 2, "No such file or directory"},
      {{"lint", "-"}, "{\"a\": {\"mode\": \"value\"}}", 1, "<stdin>:1:2: error: no \"type\""},
      {{"lint"}, "", 2, "expected one SPEC"},
      {{"lint", clean, "--limits", root_.Path("/work/missing.json")}, "", 2, "missing.json"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.args.back());
    ToolRun const run = Run(c.args, c.input);
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    // With status 2 the message belongs on standard error; in the other cases the findings are the
    // result and go to standard output.
    std::string const& shown = c.status == 2 ? run.err : run.out;
    EXPECT_NE(shown.find(c.out), std::string::npos) << shown;
  }
}

// The same two mistakes as in the text form, so the counts and the place 2:26 must agree between
// both forms.
TEST_F(SpecTools, LintJsonIsOneDocument) {
  std::string const spec = Temp("spec.json", kTwoMistakes);
  ToolRun const run = Run({"lint", spec, "--json"});
  EXPECT_EQ(run.status, 1);
  Tree const out = Json(run.out);
  // Stops the test when the output is not one JSON document, since the lookups below need a tree.
  ASSERT_NE(out, nullptr) << run.out;
  EXPECT_EQ(cfg_get_int_param(out.get(), "errors"), 1);
  EXPECT_EQ(cfg_get_int_param(out.get(), "warnings"), 1);
  lcw_data_t* first = cfg_get_array_element(cfg_get_subtree(out.get(), "diagnostics"), 0);
  EXPECT_STREQ(cfg_get_param(first, "path"), "a");
  EXPECT_STREQ(cfg_get_param(first, "severity"), "error");
  EXPECT_STREQ(cfg_get_param(first, "rule"), "unknown-type");
  EXPECT_EQ(cfg_get_int_param(first, "line"), 2);
  EXPECT_EQ(cfg_get_int_param(first, "column"), 26);
}

TEST_F(SpecTools, LintsTheExampleClean) {
  // With --werror a warning would give status 1 as well, so status 0 shows that the example has
  // neither errors nor warnings.
  ToolRun const run = Run({"lint", SourcePath("examples/spec.json"), "--werror"});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
}

TEST_F(SpecTools, TypesListsEveryTypeAndShowsOne) {
  ToolRun const list = Run({"types"});
  EXPECT_EQ(list.status, 0);
  // The list must begin with `integer`; the newline searched for next likewise ties
  // `enable-mcs-limit` to the start of a line.
  EXPECT_EQ(list.out.rfind("integer ", 0), 0u) << list.out;
  EXPECT_NE(list.out.find("\nenable-mcs-limit "), std::string::npos);
  EXPECT_NE(list.out.find("reads range, $ref, can-be-empty"), std::string::npos);

  ToolRun const json = Run({"types", "--json"});
  Tree const types = Json(json.out);
  ASSERT_NE(types, nullptr) << json.out;
  EXPECT_EQ(cfg_get_int_param(types.get(), "version"), 1);
  // The number of types is fixed here, so adding or removing one means changing this line.
  EXPECT_EQ(cfg_get_array_length(cfg_get_subtree(types.get(), "types")), 40);

  ToolRun const one = Run({"types", "vlan-group"});
  EXPECT_EQ(one.status, 0);
  EXPECT_EQ(one.out.rfind("### `vlan-group`\n", 0), 0u) << one.out;
  // The printed section must occur in the reference byte for byte, so even a difference in spacing
  // fails.
  EXPECT_NE(ReadFile(SourcePath("docs/spec-format.md")).find(one.out), std::string::npos)
      << "the reference's section differs from `validator types vlan-group`";

  ToolRun const one_json = Run({"types", "tx-power", "--json"});
  Tree const power = Json(one_json.out);
  ASSERT_NE(power, nullptr) << one_json.out;
  lcw_data_t* type = cfg_get_subtree(power.get(), "type");
  EXPECT_STREQ(cfg_get_param(type, "name"), "tx-power");
  EXPECT_NE(cfg_get_subtree(cfg_get_subtree(type, "example"), "specification"), nullptr);

  ToolRun const unknown = Run({"types", "strng"});
  // An unknown type name gives 1, unlike the 2 for a missing argument to `lint`, and the
  // suggestion goes to standard error.
  EXPECT_EQ(unknown.status, 1);
  EXPECT_NE(unknown.err.find("did you mean 'string'?"), std::string::npos) << unknown.err;
}

// The reference holds exactly what `validator types --markdown` prints, so
// the two never disagree.
TEST_F(SpecTools, ReferenceHoldsTheGeneratedTypeSections) {
  ToolRun const run = Run({"types", "--markdown"});
  ASSERT_EQ(run.status, 0);
  std::string const document = ReadFile(SourcePath("docs/spec-format.md"));
  // The first line of the output serves as the marker that finds the generated part in the
  // reference.
  std::string const begin = run.out.substr(0, run.out.find('\n'));
  size_t const at = document.find(begin);
  // Without the marker `at` is npos, and `substr` would throw instead of telling what is missing.
  ASSERT_NE(at, std::string::npos) << "docs/spec-format.md lacks the line " << begin;
  // The comparison runs to the end of the reference, so the generated part must come last: a
  // sentence added after it fails the test, while text before the marker is free to change.
  EXPECT_EQ(document.substr(at), run.out)
      << "docs/spec-format.md is not current: replace everything from the marker line on with the output "
         "of `validator types --markdown`";
}

// Every element of a specification, by the path the page shows.
void ElementPaths(lcw_data_t* members, std::string const& prefix, std::vector<std::string>& out) {
  Lcw::cfg_iterate_objects(members, [&](char const* name, lcw_data_t* element) {
    std::string const path = prefix + name;
    out.push_back(path);
    // An element without a mode is still recorded, but nothing below it is looked at.
    char const* mode = cfg_get_param(element, "mode");
    if (mode != nullptr && std::string(mode) == "object")
      ElementPaths(cfg_get_subtree(element, "attributes"), path + "/", out);
    if (mode != nullptr && std::string(mode) == "object-list")
      ElementPaths(cfg_get_subtree(cfg_get_subtree(element, "$item"), "attributes"), path + "/*/", out);
    // Goes on to the next sibling once the members below this one are recorded.
    return Lcw::Continue;
  });
}

TEST_F(SpecTools, DocWritesOneStaticPageWithEveryElement) {
  std::string const dir = root_.Path("/work/doc");
  ToolRun const run = Run({"doc", SourcePath("examples/spec.json"), "-o", dir, "--config",
                           SourcePath("examples/config-broken.json"), "--limits", SourcePath("examples/limits.json")});
  ASSERT_EQ(run.status, 0) << run.err;
  std::string const page = ReadFile(dir + "/index.html");
  std::string const style = ReadFile(dir + "/style.css");
  ASSERT_FALSE(page.empty());
  ASSERT_FALSE(style.empty());

  Tree const spec = Json(ReadFile(SourcePath("examples/spec.json")));
  std::vector<std::string> paths;
  ElementPaths(spec.get(), "", paths);
  // Guards the loop below: were the walk to find next to nothing, the loop would pass without
  // having checked much.
  EXPECT_GT(paths.size(), 100u);
  for (std::string const& path : paths) {
    SCOPED_TRACE(path);
    // The closing tag is part of the search, so an element is not taken as shown just because its
    // path begins that of a longer one.
    EXPECT_NE(page.find("<code>" + path + "</code>"), std::string::npos);
  }
  // Nothing from elsewhere and no script; the page is laid out for narrow screens.
  for (char const* absent : {"<script", "src=", "href=\"http", "url(", "@import"}) {
    EXPECT_EQ(page.find(absent), std::string::npos) << absent;
    EXPECT_EQ(style.find(absent), std::string::npos) << absent;
  }
  EXPECT_NE(page.find("<meta name=\"viewport\" content=\"width=device-width"), std::string::npos);
  EXPECT_NE(style.find("@media (max-width:"), std::string::npos);

  // The refused value is marked with its failure text; secrets never show.
  size_t const refused = page.find("<li class=\"refused\"><code>vlans/guest/id</code>");
  // The position found here starts the next search, so it must be valid; the failure text then has
  // to stand after the refused entry and not merely somewhere earlier on the page.
  ASSERT_NE(refused, std::string::npos);
  EXPECT_NE(page.find("invalid integer parameter value - out of range [1..4094]", refused), std::string::npos);
  // The secret is read from the example itself, so the check follows when the example's passphrase
  // changes. The page must show the path with "***" as its value.
  Tree const config = Json(ReadFile(SourcePath("examples/config-broken.json")));
  std::string const passphrase =
      cfg_get_param_from_path(config.get(), "/wlan/vaps/staff/security/passphrase");
  EXPECT_EQ(page.find(passphrase), std::string::npos);
  EXPECT_NE(page.find("<code>wlan/vaps/staff/security/passphrase</code> = <code>***</code>"), std::string::npos);
  EXPECT_NE(page.find("<span class=\"secret\">secret</span>"), std::string::npos);

  ToolRun const missing = Run({"doc", root_.Path("/work/none.json"), "-o", dir});
  // A specification that does not exist gives status 2, although the output folder is already
  // there from the run above.
  EXPECT_EQ(missing.status, 2);
}


// The lines of a parameter's "varies" row on the page.
std::vector<std::string> VariantLines(std::string const& page, std::string const& path) {
  // The closing tags of the heading are part of the search, so other mentions of the path on the
  // page are passed over.
  size_t const at = page.find("<code>" + path + "</code></a></h3>");
  // The reason comes back as the only line, so the caller's comparison fails and prints it.
  if (at == std::string::npos) return {"no element " + path};
  size_t const row = page.find("<dt>varies</dt><dd><ul>", at);
  size_t const end = page.find("</ul></dd>", row);
  // The row found may belong to a later parameter. If this element's article ends before the row
  // starts, the element has no variants.
  if (row == std::string::npos || page.find("</article>", at) < row) return {};
  std::vector<std::string> lines;
  // The search moves on from `item + 1`, as it would otherwise find the same item again. When none
  // is left `find` returns npos, which is not less than `end`, so the loop stops. The 4 in the
  // body is the length of "<li>".
  for (size_t item = page.find("<li>", row); item < end; item = page.find("<li>", item + 1))
    lines.push_back(page.substr(item + 4, page.find("</li>", item) - item - 4));
  return lines;
}

// Each variant as the check sees it: the fragment merged over the parameter
// without its own variants.
TEST_F(SpecTools, DocShowsEveryVariantMergedOverItsParameter) {
  std::string const spec = Temp("variants.json", R"({
    "band": {"mode": "value", "type": "enum", "range": ["2", "5", "6"]},
    "width": {"mode": "value", "type": "integer", "range": [20, 160],
      "switch-board": {"ap-4x4": {"range": [20, 320], "error-description": "wide"}, "$DEFAULT": {"do_not_validate": 1}},
      "conditions": [
        {"condition-param-path": "band", "condition-param-cases": {"2,5": {"range": [20, 40]}, "6": {"type": "enum", "range": [80, 160]}}},
        {"condition-file-exists": "/run/wide", "condition-param-cases": {"true": {"range": [20, 80]}, "false": {}, "1": {}}},
        {"condition-param-path": "band", "condition-param-cases": {"7": 5}}]},
    "channel": {"mode": "value", "type": "switch-type", "switch-type-param": "band",
      "switch-type-cases": {
        "2": {"type": "integer", "range": [1, 13]},
        "5": {"type": "string", "pattern": "[0-9]+", "minimal-length": 1, "maximal-length": 3},
        "6": {"range": [1, 233]},
        "$DEFAULT": {"type": "oneOf", "oneOf": [{"type": "integer", "range": [1, 2]}, {"type": "enum", "range": ["auto"]}]}},
      "alternative-type": {"type": "enum", "range": ["off"]}}})");
  std::string const dir = root_.Path("/work/variants");
  ToolRun const run = Run({"doc", spec, "-o", dir});
  ASSERT_EQ(run.status, 0) << run.err;
  std::string const page = ReadFile(dir + "/index.html");

  // Builds the note that names the members a variant's fragment sets itself, in the fragment's
  // order; an empty fragment gets no note.
  auto const sets = [](char const* keys) { return std::string(" <span class=\"sets\">(sets ") + keys + ")</span>"; };
  // The boards come first, then the conditions in the order of their array. What a fragment leaves
  // out comes from the parameter: `$DEFAULT` sets no range, so 20 to 160 stays, while "2,5"
  // narrows it to 20 to 40. For "6" the type changes to enum, so the two numbers of the range
  // become the allowed values instead of bounds. The case "1" can never apply, since whether a
  // file exists is written as true or false.
  std::vector<std::string> const width = {
      "on board <code>ap-4x4</code>: integers from <code>20</code> to <code>320</code>" +
          sets("<code>range</code>, <code>error-description</code>") + "; on failure: &quot;wide&quot;",
      "on other boards: integers from <code>20</code> to <code>160</code>" + sets("<code>do_not_validate</code>"),
      "when <code>band</code> is <code>2, 5</code>: integers from <code>20</code> to <code>40</code>" +
          sets("<code>range</code>"),
      "when <code>band</code> is <code>6</code>: one of <code>80</code>, <code>160</code>" +
          sets("<code>type</code>, <code>range</code>"),
      "when the file <code>/run/wide</code> exists: integers from <code>20</code> to <code>80</code>" +
          sets("<code>range</code>"),
      "when the file <code>/run/wide</code> does not exist: integers from <code>20</code> to <code>160</code>",
      "<span class=\"bad\">never</span> (the case of the file <code>/run/wide</code> is <code>true</code> or "
      "<code>false</code>, not <code>1</code>): integers from <code>20</code> to <code>160</code>",
      "when <code>band</code> is <code>7</code>: <span class=\"bad\">not an object</span>",
  };
  EXPECT_EQ(VariantLines(page, "width"), width);
  // Here each case must bring its own type, so "6" is shown as wrong although it has a range.
  // `$DEFAULT` covers the values without a case, and the alternative type stands last because it
  // is tried after the type's own check fails.
  std::vector<std::string> const channel = {
      "when <code>band</code> is <code>2</code>: <code>integer</code>, integers from <code>1</code> to <code>13</code>" +
          sets("<code>type</code>, <code>range</code>"),
      "when <code>band</code> is <code>5</code>: <code>string</code>, a text of at least <code>1</code>, at most "
      "<code>3</code> bytes matching <code>[0-9]+</code>" +
          sets("<code>type</code>, <code>pattern</code>, <code>minimal-length</code>, <code>maximal-length</code>"),
      "when <code>band</code> is <code>6</code>: <span class=\"bad\">no <code>type</code> of its own</span>",
      "when <code>band</code> has any other value: <code>oneOf</code>, integers from <code>1</code> to <code>2</code> "
      "or <code>auto</code>" +
          sets("<code>type</code>, <code>oneOf</code>"),
      "when the type's check fails, as <code>enum</code>: <code>off</code>",
  };
  EXPECT_EQ(VariantLines(page, "channel"), channel);
}

}  // namespace
}  // namespace testing
}  // namespace libvalidator
