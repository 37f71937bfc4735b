// Checks that start from text: each finding at the line and column of what it
// is about, text that is not JSON and files that cannot be read as findings.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "libvalidator/libvalidator.h"
#include "support/test_support.h"

namespace libvalidator {
namespace {

using testing::Json;

// Both switches are needed by the tests here: all_findings to get past the first mistake, and
// strict for the "unknown" and "null" findings. No cipher and no limits file are set, as the
// specifications in these tests have no type that asks for them.
Options Every() {
  Options options;
  options.all_findings = true;
  options.strict = true;
  return options;
}

// One rule of every kind the check has, over a few small members.
constexpr char kSpec[] = R"({
  "name": {"mode": "value", "type": "string", "maximal-length": 4, "pattern": ""},
  "ports": {"mode": "value-list", "$item": {"mode": "value", "type": "integer", "range": [1, 10]}},
  "vaps": {"mode": "object-list", "max-elements": 1, "$item": {"mode": "object", "key": "name", "attributes": {
    "name": {"mode": "value", "type": "string"},
    "vlan": {"mode": "value", "type": "integer", "range": [1, 4094]}}}},
  "radio": {"mode": "object", "attributes": {"rates": {"mode": "object", "type": "rate-set", "attributes": {
    "supported": {"mode": "object", "attributes": {"rate-1": {"mode": "value", "type": "boolean"},
                                                  "rate-6": {"mode": "value", "type": "boolean"}}},
    "basic": {"mode": "object", "attributes": {"rate-1": {"mode": "value", "type": "boolean"},
                                              "rate-6": {"mode": "value", "type": "boolean"}}}}}}},
  "gone": {"mode": "value", "type": "string"},
  "flat": {"mode": "value", "type": "string"},
  "interface": {"mode": "object", "attributes": {"management-vlan-forwarding": {"mode": "object", "attributes": {
    "real-name": {"mode": "value", "type": "string"},
    "common": {"mode": "object", "attributes": {"type": {"mode": "value", "type": "enum", "range": ["vlan"]}}},
    "vlan": {"mode": "object", "attributes": {"basic": {"mode": "value", "type": "string"},
                                             "vlan-id": {"mode": "value", "type": "integer", "range": [1, 4]}}}}}}}
})";

constexpr char kConfig[] =
    "{\n"
    "  \"name\": \"toolong\",\n"
    "  \"ports\": [1, 99, 3],\n"
    "  \"vaps\": {\n"
    "    \"guest\": {\"name\": \"other\", \"vlan\": 1},\n"
    "    \"lab\": {\"vlan\": 5000, \"name\": \"lab\"},\n"
    "    \"more\": {\"name\": \"more\"},\n"
    "    \"spare\": {\"vlan\": 2}\n"
    "  },\n"
    "  \"radio\": {\"rates\": {\"supported\": {\"rate-1\": true, \"rate-6\": false}, \"basic\": {\"rate-6\": true}}},\n"
    "  \"extra\": {\"x\": 1},\n"
    "  \"gone\": null,\n"
    "  \"flat\": {\"a\": 1},\n"
    "  \"interface\": {\"management-vlan-forwarding\": {\"real-name\": \"eth0.7\", \"common\": {\"type\": \"vlan\"},\n"
    "    \"vlan\": {\"basic\": \"eth0\", \"vlan-id\": 7}}}\n"
    "}\n";

// what is a label for the failure message and is not compared. line and column count from 1, and 0
// in both stands for a finding without a place.
struct Placed {
  char const* what;
  char const* path;
  char const* rule;
  int line;
  int column;
};

// Compares path, rule and place of every finding, in order. The assertion on the number ends this
// helper alone, not the test that called it.
void ExpectPlaced(Report const& report, std::vector<Placed> const& expected) {
  ASSERT_EQ(report.findings.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].what);
    Finding const& finding = report.findings[i];
    EXPECT_EQ(finding.path, expected[i].path);
    EXPECT_EQ(finding.rule, expected[i].rule);
    EXPECT_EQ(finding.line, expected[i].line);
    EXPECT_EQ(finding.column, expected[i].column);
  }
}

TEST(CheckText, PlacesEveryKindOfFindingOnWhatItIsAbout) {
  testing::DeviceRoot root;
  Validator const validator = Validator::compile_text(kSpec, Every());
  ASSERT_TRUE(validator.usable());
  Report const report = validator.check_text(kConfig);
  // A wrong value is placed at its first byte, and an object at its opening brace. Unknown members
  // and nulls are placed at their key. The "elements" finding is on "more", the third item,
  // although the maximum is 1, so one of the two items before it, which both have findings, did
  // not count. In "rates", the basic set asks for rate-6, which the supported set turns off.
  ExpectPlaced(report, {
                           {"a value", "name", "string", 2, 11},
                           {"a value-list element", "ports", "integer", 3, 16},
                           {"an item whose key differs", "vaps", "key", 5, 14},
                           {"a value in an item", "vaps/lab/vlan", "integer", 6, 21},
                           {"an item beyond the maximum", "vaps", "elements", 7, 13},
                           {"an item without its key", "vaps", "key", 8, 14},
                           {"an object's own rule", "radio/rates", "rate-set", 10, 22},
                           {"an unknown member, at its key", "extra", "unknown", 11, 3},
                           {"a null, at its key", "gone", "null", 12, 3},
                           {"an object where a value belongs", "flat", "mode", 13, 11},
                           // The repair wrote a new "vlan-id": its object stands for it.
                           {"a value the repair replaced", "interface/management-vlan-forwarding/vlan/vlan-id",
                            "integer", 15, 13},
                       });

  // The findings of the parsed tree, but for the places.
  Tree tree = Json(kConfig);
  Report const from_tree = validator.check(tree.get());
  ASSERT_EQ(from_tree.findings.size(), report.findings.size());
  for (size_t i = 0; i < report.findings.size(); ++i) {
    SCOPED_TRACE(report.findings[i].path);
    EXPECT_EQ(from_tree.findings[i].reason, report.findings[i].reason);
    EXPECT_EQ(from_tree.findings[i].value, report.findings[i].value);
    EXPECT_EQ(from_tree.findings[i].line, 0);
  }
}

TEST(CheckText, PlacesCountTheBytesAsWritten) {
  testing::DeviceRoot root;
  Validator const validator = Validator::compile_text(kSpec, Every());
  struct Case {
    char const* name;
    std::string config;
    Placed expected;
  };
  Case const cases[] = {
      {"CRLF line ends", "{\r\n  \"ports\": [1,\r\n    12]\r\n}", {"", "ports", "integer", 3, 5}},
      {"multi-byte UTF-8 before it", "{\"flat\": \"\xc3\xa9t\xc3\xa9\", \"name\": \"h\xc3\xa9llo\"}",
       {"", "name", "string", 1, 27}},
      {"escapes before it", R"({"flat": "\"\u00e9\"", "name": "hello"})", {"", "name", "string", 1, 32}},
      // The reader keeps the last one.
      {"a member written twice", "{\"name\": \"ok\",\n \"name\": \"toolong\"}", {"", "name", "string", 2, 10}},
      {"an escaped key", R"({"n\u0061me": "toolong"})", {"", "name", "string", 1, 15}},
      {"a root that is not an object", "\n  [1]", {"", "", "mode", 2, 3}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    // The label in Placed is left empty in these rows, because the trace above already names the
    // case.
    ExpectPlaced(validator.check_text(c.config), {c.expected});
  }
}

TEST(CheckText, TextThatIsNotJsonIsAFindingAtItsPlace) {
  testing::DeviceRoot root;
  Validator const validator = Validator::compile_text(kSpec, Every());
  // config is a std::string with an explicit length in the NUL row: the 14 bytes include the NUL,
  // where a plain C string would end after the letter a.
  struct Case {
    char const* name;
    std::string config;
    std::string previous;
    char const* reason;
    int line;
    int column;
  };
  Case const cases[] = {
      {"a trailing comma", "{\n  \"name\": \"x\",\n}", "", "unexpected character: a comma before the end of a list or object", 3, 1},
      {"nothing", " ", "", "unexpected end of text", 1, 2},
      {"the document null", "null", "", "the document is null", 1, 1},
      {"a NUL byte", std::string("{\"name\": \"a\0\"}", 14), "", "NUL byte in text", 1, 12},
      {"a previous configuration that is not JSON", "{}", "{\n  \"name\" 1}",
       "previous configuration, line 2, column 10: unexpected character", 0, 0},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    Report const report = validator.check_text(c.config, c.previous);
    EXPECT_FALSE(report.valid);
    ASSERT_EQ(report.findings.size(), 1u);
    Finding const& finding = report.findings[0];
    EXPECT_EQ(finding.rule, "syntax");
    EXPECT_EQ(finding.fault, Fault::configuration);
    EXPECT_EQ(finding.reason, c.reason);
    EXPECT_EQ(finding.path, "");
    EXPECT_EQ(finding.line, c.line);
    EXPECT_EQ(finding.column, c.column);
  }

  // A previous configuration takes part as in check().
  constexpr char kImmutable[] = R"({"id": {"mode": "value", "type": "integer", "immutable": "id is fixed"}})";
  Validator const fixed = Validator::compile_text(kImmutable, Every());
  // Changing "id" from 1 to 2 breaks the immutable rule, whose text in the specification becomes
  // the reason. The place is that of the new value, in the checked text. The same id on both sides
  // is accepted, as the last line shows.
  Report const changed = fixed.check_text("{\n \"id\": 2}", R"({"id": 1})");
  ExpectPlaced(changed, {{"immutable", "id", "immutable", 2, 8}});
  EXPECT_EQ(changed.findings[0].reason, "id is fixed");
  EXPECT_TRUE(fixed.check_text(R"({"id": 1})", R"({"id": 1})").valid);
}

TEST(CheckFile, ReadsThroughTheBoundedReader) {
  testing::DeviceRoot root;
  std::string const config = root.Write("/work/config.json", kConfig);
  std::string const previous = root.Write("/work/previous.json", "{}");
  Options options = Every();
  Validator const validator = Validator::compile_text(kSpec, options);

  // The same bytes by both routes must give the same findings at the same places, so reading from
  // a file may not alter the text, its line ends included.
  Report const from_file = validator.check_file(config, previous);
  Report const from_text = validator.check_text(kConfig, "{}");
  ASSERT_EQ(from_file.findings.size(), from_text.findings.size());
  for (size_t i = 0; i < from_file.findings.size(); ++i) {
    EXPECT_EQ(from_file.findings[i].path, from_text.findings[i].path);
    EXPECT_EQ(from_file.findings[i].line, from_text.findings[i].line);
    EXPECT_EQ(from_file.findings[i].column, from_text.findings[i].column);
  }

  // Set after validator was compiled, so that the limit applies to small. It bounds the files read
  // by a check and not text passed to compile_text: kSpec is itself far longer than 64 bytes and
  // still compiles.
  options.max_input_size = 64;
  Validator const small = Validator::compile_text(kSpec, options);
  struct Case {
    char const* name;
    Validator const* validator;
    std::string path;
    std::string previous;
    std::string reason;
  };
  // The texts after the paths are the system's own error messages. On Linux a directory can be
  // opened for reading and fails at the first read, hence "cannot read" there and "cannot open"
  // for a missing file.
  Case const cases[] = {
      {"a missing file", &validator, root.Path("/work/missing.json"), "",
       "cannot open " + root.Path("/work/missing.json") + ": No such file or directory"},
      {"a missing previous file", &validator, config, root.Path("/work/gone.json"),
       "cannot open " + root.Path("/work/gone.json") + ": No such file or directory"},
      {"a file larger than the limit", &small, config, "",
       config + " is larger than the input size limit (64 bytes)"},
      {"a directory", &validator, root.dir(), "", "cannot read " + root.dir() + ": Is a directory"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    Report const report = c.validator->check_file(c.path, c.previous);
    ASSERT_EQ(report.findings.size(), 1u);
    EXPECT_EQ(report.findings[0].rule, "unreadable");
    EXPECT_EQ(report.findings[0].fault, Fault::configuration);
    EXPECT_EQ(report.findings[0].reason, c.reason);
    // The content never got as far as being parsed, so there is no line to name.
    EXPECT_EQ(report.findings[0].line, 0);
  }
  // An empty previous file is text that is not JSON, not the lack of one.
  std::string const empty = root.Write("/work/empty.json", "");
  Report const report = validator.check_file(config, empty);
  ASSERT_EQ(report.findings.size(), 1u);
  EXPECT_EQ(report.findings[0].rule, "syntax");
  EXPECT_EQ(report.findings[0].reason, "previous configuration, line 1, column 1: unexpected end of text");
}

TEST(CheckText, AnUnusableSpecificationIsAboutNoPlace) {
  testing::DeviceRoot root;
  Validator const unusable = Validator::compile_text("{");
  // The specification "{" does not parse, yet compile_text still returns a validator, and each
  // check with it reports that one fault. It takes precedence over the input: "not json" gives no
  // "syntax" finding and the missing file no "unreadable" one. The braces make a list that keeps
  // the three reports alive for the whole loop.
  for (Report const& report : {unusable.check_text("{\"a\": 1}"), unusable.check_text("not json"),
                               unusable.check_file("/nonexistent/config.json")}) {
    ASSERT_EQ(report.findings.size(), 1u);
    EXPECT_EQ(report.findings[0].rule, "specification");
    EXPECT_EQ(report.findings[0].line, 0);
  }
}

}  // namespace
}  // namespace libvalidator
