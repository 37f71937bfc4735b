/*
 * Drives a value through the whole validation sequence: resolving the effective specification, the
 * rules that hold for any type, the type's validator, and the choice of the reported reason. Most
 * tests enter through validate_param, which takes the value as text; some call __validate_param
 * with a parsed node. Cause carries the options in and the reason out, and its observer lets a
 * test see which value and specification reach the pipeline. The correction tests put a script on
 * PATH in place of the device's command, so they depend on the environment being set up before the
 * call.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "libvalidator/pipeline.h"
#include "libvalidator/spec.h"
#include "support/test_support.h"

namespace libvalidator {
namespace {

using testing::DeviceRoot;
using testing::Json;
using testing::ScopedEnv;
using libvalidator::Tree;

// One row of the table below. The reason is compared when valid is false; accepted rows leave it
// empty.
struct ParamCase {
  char const* spec;
  char const* value;
  char const* previous;  // null: no previous value
  bool valid;
  char const* reason;
};

// Checks `value` as the member "p" of an object with the siblings below.
void ExpectParamCases(std::initializer_list<ParamCase> cases, bool accept_unspecified = true) {
  for (ParamCase const& c : cases) {
    SCOPED_TRACE(std::string(c.spec) + " <- " + c.value);
    // Rebuilt for each row so that no row sees changes made by another. The siblings serve the
    // rules: "blank" holds two spaces, "name" has text, and "mode" selects cases.
    Tree root = Json(R"({"net": {"p": "", "blank": "  ", "name": "ap", "mode": "strict"}})");
    lcw_data_t* parent = cfg_get_subtree(root.get(), "net");
    Tree spec = Json(c.spec);
    Cause cause;
    cause.accept_unspecified = accept_unspecified;
    // Must name the same element as parent and "p", since relative parameter paths are resolved
    // from here.
    cause.path = {"net", "p"};
    EXPECT_EQ(validate_param("p", c.value, c.previous, parent, spec.get(), root.get(), cause), c.valid);
    if (!c.valid) {
      EXPECT_EQ(cause.reason, c.reason);
    }
  }
}

// An immutable parameter may be set for the first time or repeated, but not changed: 5 to 6 fails,
// nothing to 6 passes. A forbidden one is refused even the first time, and passes when it keeps
// its previous value. The rule's own text is reported if it is a string, otherwise a fixed one,
// and "error-description" does not replace it. For "not-empty-when-true", a sibling of two spaces
// counts as empty, a missing one does too, and the value "false" skips the rule.
TEST(Pipeline, AppliesTheTypeIndependentRulesInOrder) {
  // "do_not_validate" ends the work before the type is looked at, so that row passes without one.
  // When the alternative type also fails, its own description is reported, "inner" rather than
  // "outer". Resolution repeats until a real type is left: in the row with "on", mode "strict"
  // yields a switch-type, whose parameter "name" is "ap", which yields the enum. In the last row
  // the default merges a range but no type, so the type is still switch-type while its parameter
  // has been removed, and the second round reports it as not set.
  ExpectParamCases({
      // mode and type
      {R"({"mode": "values", "type": "integer"})", "1", nullptr, false, "invalid specification for parameter(mode)"},
      {R"({"mode": "Value", "type": "integer"})", "1", nullptr, false, "invalid specification for parameter(mode)"},
      {R"({"mode": "value"})", "1", nullptr, false, "invalid specification for parameter(type)"},
      {R"({"mode": "value", "type": "integer "})", "1", nullptr, false, "invalid parameter type into spec.json"},
      {R"({"mode": "object", "do_not_validate": true})", "anything", nullptr, true, ""},
      // immutable and forbidden
      {R"({"mode": "value", "type": "integer", "immutable": "may not change"})", "6", "5", false, "may not change"},
      {R"({"mode": "value", "type": "integer", "immutable": "may not change"})", "6", nullptr, true, ""},
      {R"({"mode": "value", "type": "integer", "immutable": "may not change"})", "5", "5", true, ""},
      {R"({"mode": "value", "type": "integer", "immutable": {"text": 1}})", "6", "5", false, "parameter is immutable"},
      {R"({"mode": "value", "type": "integer", "forbidden": "not here"})", "5", nullptr, false, "not here"},
      {R"({"mode": "value", "type": "integer", "forbidden": "not here"})", "5", "5", true, ""},
      {R"({"mode": "value", "type": "integer", "forbidden": "not here"})", "6", "5", false, "not here"},
      {R"({"mode": "value", "type": "integer", "immutable": "kept", "error-description": "other"})", "6", "5", false,
       "kept"},
      // a dependent parameter
      {R"({"mode": "value", "type": "boolean", "not-empty-when-true": "blank"})", "true", nullptr, false,
       "parameter blank is empty"},
      {R"({"mode": "value", "type": "boolean", "not-empty-when-true": "blank"})", "false", nullptr, true, ""},
      {R"({"mode": "value", "type": "boolean", "not-empty-when-true": "name"})", "true", nullptr, true, ""},
      {R"({"mode": "value", "type": "boolean", "not-empty-when-true": "/net/name"})", "true", nullptr, true, ""},
      {R"({"mode": "value", "type": "boolean", "not-empty-when-true": "/net/none"})", "true", nullptr, false,
       "parameter /net/none is empty"},
      // the validator, the alternative type and the error description
      {R"({"mode": "value", "type": "integer", "range": [1, 10]})", "12", nullptr, false,
       "invalid integer parameter value - out of range [1..10]"},
      {R"({"mode": "value", "type": "integer", "alternative-type": {"mode": "value", "type": "enum",
          "range": ["auto"]}})", "auto", nullptr, true, ""},
      {R"({"mode": "value", "type": "integer", "error-description": "outer", "alternative-type": {"mode": "value",
          "type": "enum", "range": ["auto"], "error-description": "inner"}})", "x", nullptr, false, "inner"},
      {R"({"mode": "value", "type": "integer", "error-description": "use a number"})", "x", nullptr, false,
       "use a number"},
      // effective specification
      {R"({"mode": "value", "type": "switch-type", "switch-type-param": "mode", "switch-type-cases": {
          "strict": {"type": "integer", "range": [1, 3]}, "$DEFAULT": {"type": "boolean"}}})", "4", nullptr, false,
       "invalid integer parameter value - out of range [1..3]"},
      {R"({"mode": "value", "type": "integer", "conditions": [{"condition-param-path": "mode",
          "condition-param-cases": {"strict": {"type": "switch-type", "switch-type-param": "name",
          "switch-type-cases": {"ap": {"type": "enum", "range": ["on"]}}}}}]})", "on", nullptr, true, ""},
      {R"({"mode": "value", "type": "integer", "conditions": [{"condition-param-path": "nope",
          "condition-param-cases": {}}]})", "1", nullptr, false,
       "invalid condition parameter path in specification (referenced parameter 'nope' not found)"},
      {R"({"mode": "value", "type": "switch-type", "switch-type-param": "mode", "switch-type-cases": {
          "$DEFAULT": {"range": [1, 2]}}})", "1", nullptr, false, "switch-type parameter not set in specification"},
  });
}

// With no specification, the flag in Cause decides between acceptance and refusal; acceptance is
// the default, as the first Cause leaves it untouched.
TEST(Pipeline, UnspecifiedParametersFollowTheCause) {
  Tree value = Json(R"("x")");
  int calls = 0;
  Cause lenient;
  // The observer is told even about an unspecified parameter, with a null specification, so an
  // observer must check that pointer before using it.
  lenient.observer = [&](char const* name, lcw_data_t* node, lcw_data_t* spec, Cause const&) {
    ++calls;
    EXPECT_STREQ(name, "p");
    EXPECT_EQ(node, value.get());
    EXPECT_EQ(spec, nullptr);
  };
  EXPECT_TRUE(__validate_param(value.get(), nullptr, nullptr, nullptr, nullptr, "p", lenient));
  EXPECT_EQ(calls, 1);
  Cause strict;
  strict.accept_unspecified = false;
  EXPECT_FALSE(__validate_param(value.get(), nullptr, nullptr, nullptr, nullptr, "p", strict));
  EXPECT_EQ(strict.reason, "no specification for parameter");
}

// The text "true" fails as an integer, then the alternative goes through the same entry point with
// its own specification. An observer that counts calls therefore counts this one parameter twice.
TEST(Pipeline, ObserverSeesTheAlternativeAsASecondEntry) {
  Tree spec = Json(R"({"mode": "value", "type": "integer", "alternative-type": {"mode": "value", "type": "boolean"}})");
  Tree value = Json(R"("true")");
  std::vector<lcw_data_t*> seen;
  Cause cause;
  cause.observer = [&](char const*, lcw_data_t*, lcw_data_t* s, Cause const&) { seen.push_back(s); };
  EXPECT_TRUE(__validate_param(value.get(), nullptr, spec.get(), nullptr, nullptr, "p", cause));
  // Stops the test when the size is wrong, because the indexing below would read past the vector.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], spec.get());
  // Compares addresses, not content: the observer receives the node inside the caller's tree, not
  // a copy of it.
  EXPECT_EQ(seen[1], cfg_get_subtree(spec.get(), "alternative-type"));
}

// With the flag set, the validator's own words survive; without it, "use a number" would replace
// them, as the table above shows.
TEST(Pipeline, KeepReasonStopsTheErrorDescription) {
  Tree spec = Json(R"({"mode": "value", "type": "integer", "error-description": "use a number"})");
  Cause cause;
  cause.keep_reason = true;
  EXPECT_FALSE(validate_param("p", "x", nullptr, nullptr, spec.get(), nullptr, cause));
  EXPECT_EQ(cause.reason, "invalid integer parameter value");
}

// The board merge is done in place, so after the call the caller's tree holds the range and no
// selector. Code that reuses or shares a specification has to allow for this. The value 3 is
// refused by the range [1,2] that has just been merged in.
TEST(Pipeline, SwitchBoardChangesTheCallersSpecification) {
  Tree spec = Json(R"({"mode": "value", "type": "integer", "switch-board": {"$DEFAULT": {"range": [1, 2]}}})");
  Cause cause;
  EXPECT_FALSE(validate_param("p", "3", nullptr, nullptr, spec.get(), nullptr, cause));
  EXPECT_STREQ(cfg_serialize_compact(spec.get()), R"({"mode":"value","type":"integer","range":[1,2]})");
}

// The condition has the form name:value and is compared with the sibling of that name. Leading
// colons and line breaks are ignored, so "::mode:ac" equals "mode:ac". ":ac" leaves a single piece
// and is no condition. The value must match in full ("a" is not "ac"), and an object such as
// "other" matches nothing.
TEST(Pipeline, StrongFlagFollowsItsCondition) {
  Tree parent = Json(R"({"mode": "ac", "other": {"x": 1}})");
  struct Case {
    char const* condition;
    bool strong;
  } const cases[] = {
      {"mode:ac", true}, {"::mode:ac", true},  {"mode:\r\nac\r\n", true}, {"mode:a", false},
      {"mode:", false},  {":ac", false},       {"missing:ac", false},     {"other:x", false},
      {"modeac", false},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.condition);
    EXPECT_EQ(process_strong_validation_only_if_condition(c.condition, nullptr, nullptr, parent.get()), c.strong);
  }
}

// The text has to arrive at the validator byte for byte, whatever form it takes on the way. The
// verdict is of no interest here, so the result of validate_param is not checked.
TEST(ValidateParam, ValidatorsSeeTheCallersTextExactly) {
  Tree spec = Json(R"({"mode": "value", "type": "enum", "range": []})");
  // The first text holds a backslash and the letter n, which must not turn into a line break; the
  // second ends in a backslash, which could swallow a closing quote if the text were quoted
  // without escaping.
  char const* const texts[] = {"a\\nb", "ends with \\", "quote\"and\\\"", "tab\there", "line\nbreak", "\x01\x1f",
                               "caf\xc3\xa9", ""};
  for (char const* text : texts) {
    SCOPED_TRACE(text);
    // A start value that no text in the list equals, so an observer that is not called shows up as
    // a failure.
    std::string seen = "(not called)";
    Cause cause;
    cause.observer = [&](char const*, lcw_data_t* value, lcw_data_t*, Cause const&) {
      char const* s = cfg_object_to_string(value);
      seen = s ? s : "(null)";
    };
    validate_param("p", text, text, nullptr, spec.get(), nullptr, cause);
    EXPECT_EQ(seen, text);
  }
  Cause cause;
  // Null differs from empty text: the empty string above is a value, null is refused before a
  // validator can run.
  EXPECT_FALSE(validate_param("p", nullptr, nullptr, nullptr, spec.get(), nullptr, cause));
  EXPECT_EQ(cause.reason, "can't parse value");
}

TEST(ValidateParam, PreviousTextFeedsImmutable) {
  Tree spec = Json(R"({"mode": "value", "type": "integer", "immutable": "fixed"})");
  Cause cause;
  // Both literals mean a\b, one written as a C++ string and one as JSON inside a raw string.
  // Previous and new text must be decoded alike, or an unchanged value would count as a change.
  // The temporary tree lives until the call has returned.
  EXPECT_TRUE(validate_param("p", "a\\b", "a\\b", nullptr, Json(R"({"mode": "value", "type": "enum",
      "range": ["a\\b"], "immutable": "fixed"})").get(), nullptr, cause));
  EXPECT_FALSE(validate_param("p", "7", "8", nullptr, spec.get(), nullptr, cause));
  EXPECT_EQ(cause.reason, "fixed");
}

// A `correction` command first on PATH that prints the file NAME.value of
// its own directory, and complains on standard error.
class FakeCorrection : public ::testing::Test {
 protected:
  // The script answers "get NAME" with the content of NAME.value, prints nothing if that file is
  // missing, and exits with 3 for another verb. Its noise on standard error must not end up in the
  // value read.
  void SetUp() override {
    script_ = root_.Write("/bin/correction",
                          "#!/bin/sh\n"
                          "echo noise >&2\n"
                          "[ \"$1\" = get ] || exit 3\n"
                          "cat \"$(dirname \"$0\")/$2.value\" 2>/dev/null\n");
    // A written file is not executable by itself, and the lookup on PATH needs it to be.
    chmod(script_.c_str(), 0755);
    // The old PATH stays behind the new directory because the script itself calls cat and dirname;
    // the check covers an unset PATH, for which getenv returns null.
    std::string const path = root_.Path("/bin") + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "");
    path_ = std::make_unique<ScopedEnv>("PATH", path.c_str());
  }
  void SetValue(char const* name, char const* content) { root_.Write(std::string("/bin/") + name + ".value", content); }

  // Members are destroyed in reverse order, so the PATH override goes before the directory it
  // points to.
  DeviceRoot root_;
  std::string script_;
  std::unique_ptr<ScopedEnv> path_;
};

// The line break after the correction is dropped before comparing. A line of spaces is a
// successful read of an empty value, whereas no output at all is a failure. A failed read does not
// refuse the parameter: with "unknown", the value 123 passes.
TEST_F(FakeCorrection, ValueMustEqualTheDevicesCorrection) {
  SetValue("txpower", "7\n");
  SetValue("blank", "   \n");
  SetValue("empty", "");
  Tree spec = Json(R"({"mode": "value", "type": "integer", "validate-correction": "txpower"})");
  Cause cause;
  EXPECT_TRUE(validate_param("p", "7", nullptr, nullptr, spec.get(), nullptr, cause));
  EXPECT_FALSE(validate_param("p", "8", nullptr, nullptr, spec.get(), nullptr, cause));
  EXPECT_EQ(cause.reason, "the parameter value (8) is not equal to the correction value (7)");

  char buffer[256];
  EXPECT_TRUE(get_correction("blank", buffer, sizeof buffer, cause));
  EXPECT_STREQ(buffer, "");
  EXPECT_FALSE(get_correction("empty", buffer, sizeof buffer, cause));
  EXPECT_FALSE(get_correction("unknown", buffer, sizeof buffer, cause));
  Tree any = Json(R"({"mode": "value", "type": "integer", "validate-correction": "unknown"})");
  EXPECT_TRUE(validate_param("p", "123", nullptr, nullptr, any.get(), nullptr, cause));
}

TEST_F(FakeCorrection, NameIsOneArgumentAndBounded) {
  std::string const marker = root_.Path("/pwned");
  // The name contains shell syntax that would create the marker file if a shell interpreted it.
  // Passed as a single argument, it is merely a name without a value.
  std::string const hostile = "x; touch " + marker + " $(touch " + marker + ")";
  char buffer[256];
  Cause cause;
  EXPECT_FALSE(get_correction(hostile.c_str(), buffer, sizeof buffer, cause));
  EXPECT_FALSE(std::filesystem::exists(marker));

  std::string const long_name(300, 'n');
  // Gives the one-letter name a value, while the name of 300 characters must still find none.
  SetValue("n", "1\n");
  EXPECT_FALSE(get_correction(long_name.c_str(), buffer, sizeof buffer, cause));
  // A short buffer keeps the start of the line.
  SetValue("short", "123456789\n");
  // Room for three characters and the terminator, so "123456789" is cut to "123" and still counts
  // as read.
  char small[4];
  EXPECT_TRUE(get_correction("short", small, sizeof small, cause));
  EXPECT_STREQ(small, "123");
}

// A device without the command must not have its values refused, so a failed start is treated like
// a missing correction. PATH names a directory that does not exist, which keeps a real command
// from being found.
TEST(Correction, MissingCommandLetsTheRulePass) {
  ScopedEnv path("PATH", "/nonexistent-dir");
  Tree spec = Json(R"({"mode": "value", "type": "integer", "validate-correction": "txpower"})");
  Cause cause;
  EXPECT_TRUE(validate_param("p", "8", nullptr, nullptr, spec.get(), nullptr, cause));
}

}  // namespace
}  // namespace libvalidator
