// Every finding of a check, the rule each names, and strict mode.

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "libvalidator/libvalidator.h"
#include "support/test_support.h"

namespace libvalidator {
namespace {

using testing::Json;
using libvalidator::Tree;

using testing::SourcePath;

// Builds the options that most tests here start from. The two files are the shipped examples, so
// the limits and antenna types are the same on every machine. With all false, a check ends at its
// first finding; with true it goes on through the configuration. The example sets no cipher, so a
// test that needs one adds it to the returned copy.
Options Example(bool all, bool strict = false) {
  Options options;
  options.limits_file = SourcePath("examples/limits.json");
  options.antenna_types_file = SourcePath("examples/antenna_types.json");
  options.all_findings = all;
  options.strict = strict;
  return options;
}

// Parses config, checks it and lets the tree go again. The report is returned by value, and
// callers read its paths, reasons and values after the tree's lifetime has ended, so a finding
// must own its strings rather than point into the configuration.
Report Check(Validator const& validator, char const* config) {
  Tree tree = Json(config);
  return validator.check(tree.get());
}

// Keeps the order of the findings and repeats a path that occurs twice. Comparing the result with
// a vector therefore tests the number of findings, their order and their places at once: two bad
// elements of the list "ids" give "ids", "ids".
std::vector<std::string> Paths(Report const& report) {
  std::vector<std::string> paths;
  for (Finding const& finding : report.findings) paths.push_back(finding.path);
  return paths;
}

// The example access point with five independent mistakes: every one is
// reported, in document order, exactly as a check of the configuration with
// only that mistake reports it.
TEST(AllFindings, ReportEveryMistakeOfTheExampleAsAloneItWouldBe) {
  testing::DeviceRoot root;
  // Both validators hold the same specification and differ in all_findings alone, so a difference
  // between their answers can come only from going on after a finding.
  Validator const all = Validator::compile_file(SourcePath("examples/spec.json"), Example(true));
  Validator const first = Validator::compile_file(SourcePath("examples/spec.json"), Example(false));
  Tree mistakes(cfg_load_config_file(SourcePath("examples/config-mistakes.json").c_str()));
  // A file that did not load would leave a null tree here. The test must end at this point,
  // because the loop below looks members up in the tree.
  ASSERT_TRUE(mistakes);
  Report const report = all.check(mistakes.get());
  EXPECT_EQ(Paths(report), (std::vector<std::string>{
                               "system/log-level", "vlans/guest/id", "wlan/radios/radio0/channel",
                               "wlan/vaps/guest/max-clients", "management/web/session-timeout"}));

  // Each mistake alone, put into the valid example.
  Tree valid(cfg_load_config_file(SourcePath("examples/config.json").c_str()));
  for (Finding const& finding : report.findings) {
    SCOPED_TRACE(finding.path);
    // A fresh copy for each round keeps the mistakes apart. If one tree were reused, the second
    // round would still hold the first mistake, and the check, which stops at its first finding,
    // would report that one again.
    Tree alone(cfg_deep_copy(valid.get()));
    std::string parent_path;
    // Joins all segments but the last, each with a slash before it: {"vlans", "guest", "id"} gives
    // "/vlans/guest". The condition is written i + 1 < size() because size() - 1 would wrap around
    // for an empty list.
    for (size_t i = 0; i + 1 < finding.segments.size(); ++i) parent_path += "/" + finding.segments[i];
    lcw_data_t* parent = cfg_get_subtree_from_path(alone.get(), parent_path.c_str());
    // The same parent path is looked up in both trees: parent is where the mistake goes in the
    // valid copy, wrong is where it comes from. This works because the two example files have
    // these parents in common.
    lcw_data_t* wrong = cfg_get_subtree_from_path(mistakes.get(), parent_path.c_str());
    std::string const& name = finding.segments.back();
    // Puts the mistaken member under its own name in the valid copy. Zero means success. A failed
    // insertion has to stop the test, since the configuration would otherwise stay valid and there
    // would be no finding to compare.
    ASSERT_EQ(cfg_insert_child(parent, name.c_str(), cfg_get_child(wrong, name.c_str())), 0);
    Report const single = first.check(alone.get());
    // Asserted before the index below is used. It also shows that the valid example adds no
    // finding of its own.
    ASSERT_EQ(single.findings.size(), 1u);
    EXPECT_EQ(single.findings[0].path, finding.path);
    EXPECT_EQ(single.findings[0].reason, finding.reason);
    EXPECT_EQ(single.findings[0].description, finding.description);
    EXPECT_EQ(single.findings[0].rule, finding.rule);
    EXPECT_EQ(single.findings[0].value, finding.value);
  }
  EXPECT_EQ(report.findings[0].rule, "enum");
  EXPECT_EQ(report.findings[0].value, "loud");
  // The description is JSON text: "key" holds a message with placeholders and "params" holds what
  // to put in them. With #p0 as "1" and #p1 as "4094" it reads "You should enter value from 1 to
  // 4094". The bounds are strings here, although they are numbers in a range.
  EXPECT_EQ(report.findings[1].description,
            R"({"params":{"#p0":"1","#p1":"4094"},"key":"You should enter value from #p0 to #p1"})");
}

TEST(AllFindings, StopsAfterTheLimit) {
  testing::DeviceRoot root;
  // The mistakes file holds five findings, so a limit of two is reached with three still to come.
  // The report keeps the first two in document order and sets truncated, which tells a caller that
  // the list is not complete.
  Options options = Example(true);
  options.max_findings = 2;
  Validator const validator = Validator::compile_file(SourcePath("examples/spec.json"), options);
  Tree mistakes(cfg_load_config_file(SourcePath("examples/config-mistakes.json").c_str()));
  Report const report = validator.check(mistakes.get());
  EXPECT_FALSE(report.valid);
  EXPECT_EQ(Paths(report), (std::vector<std::string>{"system/log-level", "vlans/guest/id"}));
  EXPECT_TRUE(report.truncated);
  // Without a limit nothing is cut.
  Options all = Example(true);
  // The validator is a temporary that is gone at the end of this statement, while the report is
  // read on the lines after it. A report must not depend on the validator that made it.
  Report const whole = Validator::compile_file(SourcePath("examples/spec.json"), all).check(mistakes.get());
  EXPECT_GT(whole.findings.size(), 2u);
  EXPECT_FALSE(whole.truncated);
}

// A list of plain values and a list of objects, since the two report differently. An element of
// "ids" has no name, so its finding carries the path of the list. An item of "hosts" is named by
// its key, so a finding on one of its members has a path of its own.
constexpr char kListsSpec[] = R"({
  "ids": {"mode": "value-list", "$item": {"mode": "value", "type": "integer", "range": [1, 9]}},
  "hosts": {"mode": "object-list", "max-elements": 2, "$item": {"mode": "object", "key": "name",
    "attributes": {"name": {"mode": "value", "type": "string"},
                   "port": {"mode": "value", "type": "integer", "range": [1, 100]}}}}})";

// Lists go on with their next element and item.
TEST(AllFindings, GoOnInsideLists) {
  Validator const validator = Validator::compile_text(kListsSpec, Example(true));
  // Elements of "ids" are counted from 0, so 10 is element 1 and 11 is element 3, with the valid 2
  // between them. In "hosts", the item "a" holds the name "b", "c" has a port above 100 and "e"
  // has a port below 1. "e" comes after the maximum of 2 has been reached, and its port is checked
  // all the same.
  Report const report = Check(validator, R"({
      "ids": [1, 10, 2, 11],
      "hosts": {"a": {"name": "b", "port": 1}, "c": {"name": "c", "port": 500},
                "d": {"name": "d", "port": 7}, "e": {"name": "e", "port": 0}}})");
  // One row per finding, in the order expected. The reason is the general text, and detail adds
  // what it lacks, such as the element's number and its own failure. Where the reason already says
  // everything, as for "hosts/c/port", detail is empty.
  struct Expected {
    char const* path;
    char const* rule;
    char const* reason;
    char const* value;
    char const* detail;  // what the reason leaves out
  } const expected[] = {
      {"ids", "integer", "invalid parameter into value list", "10",
       "element 1: invalid integer parameter value - out of range [1..9]"},
      {"ids", "integer", "invalid parameter into value list", "11",
       "element 3: invalid integer parameter value - out of range [1..9]"},
      {"hosts", "key", "invalid key value (must be equal to name of item)", "b",
       "item \"a\" holds \"b\" in its key member \"name\""},
      {"hosts/c/port", "integer", "invalid integer parameter value - out of range [1..100]", "500", ""},
      {"hosts", "elements", "exceeded the maximum number of elements in the list", "", ""},
      {"hosts/e/port", "integer", "invalid integer parameter value - out of range [1..100]", "0", ""},
  };
  // Ends the test when the counts differ, because the loop indexes both sequences with the same i.
  ASSERT_EQ(report.findings.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(report.findings[i].path, expected[i].path);
    EXPECT_EQ(report.findings[i].rule, expected[i].rule);
    EXPECT_EQ(report.findings[i].reason, expected[i].reason);
    EXPECT_EQ(report.findings[i].value, expected[i].value);
    EXPECT_EQ(report.findings[i].detail, expected[i].detail);
  }
}

// Ports and key ids taken by earlier members count for later ones, as in one
// walk.
TEST(AllFindings, CarryTheRunsStateFromMemberToMember) {
  testing::DeviceRoot root;
  // Four members share one type whose rule is that an id is used once. "a" takes 5, so "b" is
  // refused; "c" takes 6, so "d" is refused. If each member were checked with fresh state, none of
  // the four would be found. The second pair shows that the ids are still tracked after the first
  // finding.
  Validator const validator = Validator::compile_text(R"({
      "a": {"mode": "value", "type": "ntp-key-id"}, "b": {"mode": "value", "type": "ntp-key-id"},
      "c": {"mode": "value", "type": "ntp-key-id"}, "d": {"mode": "value", "type": "ntp-key-id"}})",
                                                      Example(true));
  Report const report = Check(validator, R"({"a": 5, "b": 5, "c": 6, "d": 6})");
  EXPECT_EQ(Paths(report), (std::vector<std::string>{"b", "d"}));
  ASSERT_EQ(report.findings.size(), 2u);
  EXPECT_EQ(report.findings[0].reason, "key-id 5 is already used");
}

// Which rule each kind of failure names.
TEST(Findings, NameTheRuleThatFailed) {
  testing::DeviceRoot root;
  // Each row has a specification and a configuration that fails in one way. The rule is not always
  // the type: under an integer element, "x" names "integer", but [1] names "mode", because a list
  // is the wrong kind of node. A misspelt type or mode, or a missing type, names "specification",
  // since the value is not what is wrong. The last row has an empty specification and still fails,
  // by a rule on the configuration as a whole.
  struct Case {
    char const* spec;
    char const* config;
    char const* rule;
  } const cases[] = {
      {R"({"a": {"mode": "value", "type": "integer"}})", R"({"a": "x"})", "integer"},
      {R"({"a": {"mode": "value", "type": "integr"}})", R"({"a": 1})", "specification"},
      {R"({"a": {"mode": "valu", "type": "integer"}})", R"({"a": 1})", "specification"},
      {R"({"a": {"mode": "value"}})", R"({"a": 1})", "specification"},
      {R"({"a": {"mode": "object", "attributes": {}}})", R"({"a": 1})", "mode"},
      {R"({"a": {"mode": "value", "type": "integer"}})", R"({"a": [1]})", "mode"},
      {R"({"a": {"mode": "value", "type": "integer", "forbidden": "no"}})", R"({"a": 1})",
       "forbidden"},
      {R"({"a": {"mode": "value", "type": "integer",
                 "conditions": [{"condition-param-path": "b", "condition-param-cases": {}}]}})",
       R"({"a": 1})", "condition"},
      {R"({"a": {"mode": "value", "type": "switch-type", "switch-type-param": "b",
                 "switch-type-cases": {"x": {"type": "integer"}}}, "b": {"mode": "value", "type": "string"}})",
       R"({"b": "y", "a": 1})", "condition"},
      {R"({"a": {"mode": "value", "type": "boolean", "not-empty-when-true": "b"}})",
       R"({"a": "true", "b": " "})", "not-empty-when-true"},
      {R"({"l": {"mode": "object-list", "$item": {"mode": "object", "key": "k"}}})",
       R"({"l": {"x": {"j": 1}}})", "key"},
      {R"({"l": {"mode": "object-list", "max-elements": 0, "$item": {"mode": "object", "key": "k"}}})",
       R"({"l": {"x": {"k": "x"}}})", "elements"},
      {R"({"r": {"mode": "object", "type": "rate-set", "attributes": {}}})", R"({"r": {}})",
       "rate-set"},
      {R"({"d": {"mode": "object", "type": "dhcp-server", "attributes": {}}})",
       R"({"d": {"enable": true, "start-ip": "10.0.0.9", "end-ip": "10.0.0.1"}})", "dhcp-server"},
      {R"({})", R"({"interface": {"management-vlan-forwarding": {"real-name": "eth0"}}})",
       "consistency"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.spec);
    // Compiled to stop at the first finding, so each row must yield exactly one and its rule is
    // the one that ended the check.
    Validator const validator = Validator::compile_text(c.spec, Example(false));
    Report const report = Check(validator, c.config);
    ASSERT_EQ(report.findings.size(), 1u);
    // The reason is printed on a mismatch, which tells what failed instead when the rule is not
    // the expected one.
    EXPECT_EQ(report.findings[0].rule, c.rule) << report.findings[0].reason;
  }
}

TEST(Findings, ShowNoSecretValue) {
  testing::DeviceRoot root;
  // Two ways for a value to count as secret. "key" is marked as encrypted in the specification and
  // fails its pattern, as "Secret1" has a capital and a digit. "other" is a plain integer element,
  // but its value starts with "encrypted:" and is masked for that. Both findings must show "***"
  // and not the text that failed.
  Validator const validator = Validator::compile_text(R"({
      "key": {"mode": "value", "type": "string", "encrypted": 1, "pattern": "[a-z]+"},
      "other": {"mode": "value", "type": "integer"}})",
                                                      Example(true));
  Report const report = Check(validator, R"({"key": "Secret1", "other": "encrypted:00ff"})");
  ASSERT_EQ(report.findings.size(), 2u);
  EXPECT_EQ(report.findings[0].value, "***");
  EXPECT_EQ(report.findings[1].value, "***");
}

// "vlan" refers to /vlans, which the configuration below does not have, and "secret" is not marked
// as encrypted. "box" gives strict mode an object to look into.
constexpr char kStrictSpec[] = R"({
  "known": {"mode": "value", "type": "integer", "range": [1, 9]},
  "vlan": {"mode": "value", "type": "enum", "$ref": "/vlans"},
  "secret": {"mode": "value", "type": "string"},
  "box": {"mode": "object", "attributes": {"inner": {"mode": "value", "type": "integer"}}}})";

// Six members that give seven findings, as "box" holds two of them. Only "known", with 12 outside
// 1 to 9, breaks a rule that the lenient mode has too.
constexpr char kStrictConfig[] = R"({
  "known": 12, "extra": 1, "vlan": "guest", "secret": "encrypted:not-a-cipher-text",
  "box": {"inner": null, "more": {}}, "other": {"x": 1}})";

TEST(Strict, ReportsWhatTheSpecificationDoesNotKnow) {
  testing::DeviceRoot root;
  Options options = Example(true, true);
  // The stored secret is tried with this cipher. The text after "encrypted:" cannot be opened with
  // it, which gives the "secret" finding.
  options.cipher = &crypto_aes;
  Validator const validator = Validator::compile_text(kStrictSpec, options);
  Report const report = Check(validator, kStrictConfig);
  // The rows follow the configuration, not the specification: "extra" comes second because it is
  // written second. An unknown object is reported once, at itself, so there is no row for
  // "other/x".
  struct Expected {
    char const* path;
    char const* rule;
    char const* reason;
  } const expected[] = {
      {"known", "integer", "invalid integer parameter value - out of range [1..9]"},
      {"extra", "unknown", "no specification for parameter"},
      {"vlan", "reference", "referenced node /vlans does not exist"},
      {"secret", "secret", "stored secret cannot be opened"},
      {"box/inner", "null", "value is null"},
      {"box/more", "unknown", "no specification for object"},
      {"other", "unknown", "no specification for object"},
  };
  ASSERT_EQ(report.findings.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(report.findings[i].path, expected[i].path);
    EXPECT_EQ(report.findings[i].rule, expected[i].rule);
    EXPECT_EQ(report.findings[i].reason, expected[i].reason);
  }
  // Index 3 is "secret". Its value is masked although the specification does not mark the member,
  // so a text that cannot be opened is not shown either.
  EXPECT_EQ(report.findings[3].value, "***");

  // Without strict, only the first of them.
  Validator const lenient = Validator::compile_text(kStrictSpec, Example(true, false));
  Report const plain = Check(lenient, kStrictConfig);
  EXPECT_EQ(Paths(plain), (std::vector<std::string>{"known"}));
}

// An object's own rule still applies when strict mode finds something only it
// reports inside the object.
TEST(Strict, KeepsTheObjectRulesOfTheLenientMode) {
  testing::DeviceRoot root;
  char const* spec = R"({"r": {"mode": "object", "type": "rate-set", "attributes": {}}})";
  Validator const lenient = Validator::compile_text(spec, Example(true, false));
  Validator const strict = Validator::compile_text(spec, Example(true, true));
  char const* config = R"({"r": {"extra": 1}})";
  EXPECT_EQ(Paths(Check(lenient, config)), (std::vector<std::string>{"r"}));
  Report const report = Check(strict, config);
  // The finding inside the object comes first, then the object's own. The inner one must not
  // suppress the outer one, or strict mode would report less about "r" than the lenient mode does.
  ASSERT_EQ(Paths(report), (std::vector<std::string>{"r/extra", "r"}));
  EXPECT_EQ(report.findings[1].rule, "rate-set");
}

// Strict with the first failure only is the walk with accept_unspecified
// false, as long as no strict-only rule comes first.
TEST(Strict, FirstFindingIsTheWalksWithoutUnspecifiedMembers) {
  testing::DeviceRoot root;
  // An unknown member at the top, one inside an object, a wrong value and a valid configuration.
  // None uses "vlan", "secret" or a null, since those would bring in the strict-only rules that
  // the walk does not share.
  char const* const configs[] = {
      R"({"known": 1, "extra": 1})",
      R"({"box": {"inner": 1, "more": {"x": 1}}})",
      R"({"known": 1, "box": {"inner": "z"}})",
      R"({"known": 3})",
  };
  Validator const validator = Validator::compile_text(kStrictSpec, Example(false, true));
  // One parsed specification serves all the walks. That is possible because kStrictSpec has no
  // board fragment for a walk to merge into it.
  Tree spec = Json(kStrictSpec);
  for (char const* text : configs) {
    SCOPED_TRACE(text);
    Tree config = Json(text);
    // The cause works in both directions: accept_unspecified is read by the walk, while
    // path_string and reason are filled in when it refuses. A new one for each text keeps an old
    // answer from being compared.
    Cause cause;
    cause.accept_unspecified = false;
    bool const valid = validate_config_json(config.get(), nullptr, spec.get(), cause);
    Report const report = Check(validator, text);
    ASSERT_EQ(report.valid, valid);
    // A valid report has no findings, so there is nothing to index. The assertion above has
    // already shown that both sides agree.
    if (valid) continue;
    EXPECT_EQ(report.findings[0].path, cause.path_string);
    EXPECT_EQ(report.findings[0].reason, cause.reason);
  }
}

// A value the pattern matcher gives up on is refused with the walk's reason,
// and the finding says that nothing was decided.
TEST(Findings, SayWhenThePatternMatcherGaveUp) {
  // libxml2 backtracks through every way to split the a's, and gives up.
  char const spec[] = R"({"s": {"mode": "value", "type": "string", "pattern": "(a|aa)*b"},
                          "t": {"mode": "value", "type": "string", "pattern": "[a-z]+"}})";
  // There is no b at the end, so the pattern cannot match, but the matcher learns this only by
  // trying the splits. Three a's can be split in 3 ways (a-a-a, a-aa, aa-a); sixty can be split in
  // about 2.5 million million.
  std::string const many(60, 'a');
  Validator const validator = Validator::compile_text(spec, Example(true));
  Report const report = Check(validator, ("{\"s\": \"" + many + "\", \"t\": \"7\"}").c_str());
  ASSERT_EQ(report.findings.size(), 2u);

  Tree walked_spec = Json(spec);
  // The walk gets "s" alone, because it stops at its first failure and the comparison is about
  // that member. "t" is in the session's configuration to provide a refusal that the matcher did
  // decide.
  Tree config = Json("{\"s\": \"" + many + "\"}");
  Cause cause;
  ASSERT_FALSE(validate_config_json(config.get(), nullptr, walked_spec.get(), cause));
  EXPECT_EQ(report.findings[0].reason, cause.reason);
  // The reason is the same as the walk's, so detail is the one place compared here that tells an
  // undecided match from a failed one.
  EXPECT_NE(report.findings[0].detail.find("gave up"), std::string::npos);
  // A refusal the matcher decided has no such detail.
  EXPECT_EQ(report.findings[1].path, "t");
  EXPECT_EQ(report.findings[1].detail, "");
}

// A finding names the type that applied and whom it faults, as data.
TEST(Findings, NameTheirTypeAndWhomTheyFault) {
  testing::DeviceRoot root;  // no limits file, no board device
  char const spec[] = R"({
      "vlan": {"mode": "value", "type": "integer", "range": [1, 10]},
      "channel": {"mode": "value", "type": "channel-list"},
      "odd": {"mode": "value", "type": "no-such-type"},
      "key": {"mode": "value", "type": "strong-password", "minimal-length": 8},
      "note": {"mode": "value", "type": "string", "pattern": "[a-z]+"},
      "mode": {"mode": "value", "type": "switch-type", "switch-type-param": "kind",
               "switch-type-cases": {"$DEFAULT": {"type": "enum", "range": ["a"]}}}})";
  Options options = Example(true);
  // Replaces the example limits with a path under the device root where no file was written, so
  // that "channel" fails for want of the file and not for its value.
  options.limits_file = root.Path("/defaults/limits.json");
  options.cipher = &crypto_basic;
  Validator const validator = Validator::compile_text(spec, options);
  // "weak" has 4 characters where 8 are asked for. "kind" is "x", which has no case of its own, so
  // $DEFAULT applies and "b" is held against its range ["a"]. "kind" itself has no specification,
  // and without strict mode that gives no finding.
  Report const report = Check(validator, R"({"vlan": 11, "channel": "36", "odd": 1, "key": "weak",
                                             "note": "encrypted:0011", "kind": "x", "mode": "b"})");
  // The type is that of the element that judged the value, as written in the specification: "enum"
  // for the switched member, and even the unknown "no-such-type". The fault says whether the
  // configuration, the specification or the surroundings must change.
  struct Expected {
    char const* path;
    char const* type;
    Fault fault;
  };
  Expected const expected[] = {
      {"vlan", "integer", Fault::configuration},
      {"channel", "channel-list", Fault::surroundings},   // it reads the missing limits file
      {"odd", "no-such-type", Fault::specification},
      {"key", "strong-password", Fault::configuration},
      {"note", "string", Fault::surroundings},            // a stored secret, no board device
      {"mode", "enum", Fault::configuration},             // the case that applied
  };
  ASSERT_EQ(report.findings.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(expected[i].path);
    EXPECT_EQ(report.findings[i].path, expected[i].path);
    EXPECT_EQ(report.findings[i].type, expected[i].type);
    EXPECT_EQ(report.findings[i].fault, expected[i].fault);
  }
  // Judged: one finding faults the configuration itself; without it, not.
  EXPECT_TRUE(report.judged());
  // Both members left here fail through no fault of the configuration: one lacks the limits file,
  // the other has an unknown type. The report is not valid and not judged, so a caller must not
  // read valid == false alone as proof of a bad configuration.
  Report const unjudged = Check(validator, R"({"channel": "36", "odd": 1})");
  EXPECT_FALSE(unjudged.valid);
  EXPECT_FALSE(unjudged.judged());
  // Numbers stay numbers; a masked secret is a text.
  EXPECT_EQ(report.findings[0].value_kind, CFG_VALUE_INTEGER);
  EXPECT_EQ(report.findings[1].value_kind, CFG_VALUE_STRING);
  EXPECT_EQ(report.findings[3].value_kind, CFG_VALUE_STRING);
  // A password is a secret by its type, marked or not.
  EXPECT_EQ(report.findings[3].value, "***");
  EXPECT_EQ(report.findings[4].value, "***");
}

// A required member is asked for only in strict mode, at the object that
// lacks it; the walk and a lenient session do not read it.
TEST(StrictFindings, NameRequiredMembersThatAreMissing) {
  char const spec[] = R"({
      "system": {"mode": "value", "type": "string", "required": true},
      "wlans": {"mode": "object-list", "$item": {"mode": "object", "key": "name", "attributes": {
        "name": {"mode": "value", "type": "string", "required": true},
        "security": {"mode": "value", "type": "enum", "range": ["open", "wpa3"], "required": true},
        "ssid": {"mode": "value", "type": "string", "required": false}}}}})";
  // "guest" lacks "security", "home" has it with a value outside its range, and "system" is absent
  // at the top. "ssid" is marked as not required, so its absence from "home" is no finding.
  char const config[] = R"({"wlans": {"guest": {"name": "guest", "ssid": "x"},
                                      "home": {"name": "home", "security": "bad"}}})";
  Report const strict = Check(Validator::compile_text(spec, Example(true, true)), config);
  std::vector<std::pair<std::string, std::string>> found;
  for (Finding const& finding : strict.findings) found.emplace_back(finding.path, finding.rule);
  // An object's missing members come after the findings inside it: the one for the root, with the
  // empty path, is last, although "system" is the first member of the specification. The path
  // names the object that lacks the member, and the member's name stands in the reason.
  EXPECT_EQ(found, (std::vector<std::pair<std::string, std::string>>{
                       {"wlans/guest", "missing"}, {"wlans/home/security", "enum"}, {"", "missing"}}));
  EXPECT_EQ(strict.findings[0].reason, "required member \"security\" is missing");
  EXPECT_EQ(strict.findings[2].reason, "required member \"system\" is missing");

  EXPECT_EQ(Paths(Check(Validator::compile_text(spec, Example(true)), config)),
            std::vector<std::string>{"wlans/home/security"});
  Tree walked_spec = Json(spec);
  // Lacks both "system" and "security" and has no wrong value, so the walk would refuse it only if
  // it read "required".
  Tree walked = Json(R"({"wlans": {"guest": {"name": "guest"}}})");
  Cause cause;
  EXPECT_TRUE(validate_config_json(walked.get(), nullptr, walked_spec.get(), cause));
}

}  // namespace
}  // namespace libvalidator
