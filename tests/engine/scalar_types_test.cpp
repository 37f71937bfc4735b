/*
 * Checks the integer, boolean and enum validators directly, without the pipeline's common rules.
 * Tables of JSON values run through ExpectCases, which compares the verdict and, on refusal, the
 * exact reason. Further tests cover rewriting booleans in the configuration, the digit tests and
 * the descriptions of valid values. The last test runs many values through sessions and compares
 * their answers with the ordinary walk, so a change to a validator's rules has to be made on both
 * sides.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libvalidator/scalar_types.h"
#include "libvalidator/spec.h"
#include "support/test_support.h"

namespace libvalidator {
namespace {

using testing::Json;
using libvalidator::Tree;

// As the value is JSON, 42 is a number and "42" in quotes a string; the tables use both, since the
// validators accept either form.
struct Case {
  char const* value;  // JSON text of the value node
  bool valid;
  char const* reason;
};

// Parses the specification once and gives each row its own value and Cause. The root matters for
// "$ref" alone and is otherwise left null.
void ExpectCases(ValidatorFn validator, char const* spec_text, std::initializer_list<Case> cases,
                 lcw_data_t* root = nullptr) {
  Tree spec = Json(spec_text);
  for (Case const& c : cases) {
    SCOPED_TRACE(std::string(spec_text) + " <- " + c.value);
    Tree value = Json(c.value);
    Cause cause;
    // Parent and name are null, so a validator has no member it could rewrite and the rows stay
    // independent.
    EXPECT_EQ(validator(value.get(), spec.get(), root, nullptr, nullptr, true, cause), c.valid);
    if (!c.valid) {
      EXPECT_EQ(cause.reason, c.reason);
    }
  }
}

// Without a range the text is judged by its characters and not converted, so 40 digits pass and
// leading zeros do no harm. A lone minus has no digit after it and fails.
TEST(Integer, AcceptsOptionalMinusAndDigitsOnly) {
  ExpectCases(validate_integer, R"({"type": "integer"})",
              {
                  // valid
                  {R"("-0")", true, ""},
                  {R"("007")", true, ""},
                  {R"("-15")", true, ""},
                  {"42", true, ""},
                  {R"("1234567890123456789012345678901234567890")", true, ""},
                  // refused
                  {R"("+5")", false, "invalid integer parameter value"},
                  {R"(" 5")", false, "invalid integer parameter value"},
                  {R"("5 ")", false, "invalid integer parameter value"},
                  {R"("1.0")", false, "invalid integer parameter value"},
                  {"1.5", false, "invalid integer parameter value"},
                  {R"("-")", false, "invalid integer parameter value"},
                  {R"("")", false, "invalid integer parameter value"},
                  {"true", false, "invalid integer parameter value"},
                  {"{}", false, "invalid integer parameter value"},
              });
}

// Both ends belong to the range. A value too large for an int, such as 99999999999, is reported as
// a range specification error and not as out of range.
TEST(Integer, ChecksTheRangeInclusively) {
  ExpectCases(validate_integer, R"({"range": [1, 10]})",
              {
                  {R"("1")", true, ""},
                  {R"("10")", true, ""},
                  {R"("11")", false, "invalid integer parameter value - out of range [1..10]"},
                  {R"("-3")", false, "invalid integer parameter value - out of range [1..10]"},
                  {R"("99999999999")", false, "invalid integer parameter range specification"},
              });
  // The limits of a 32-bit int are still valid as bounds and as values, so the overflow check must
  // not reject them.
  ExpectCases(validate_integer, R"({"range": [-2147483648, 2147483647]})",
              {{R"("-2147483648")", true, ""}, {R"("2147483647")", true, ""}});
  // A range needs two numbers; with one element, or with text in place of a number, the value is
  // refused even though it is a proper integer.
  ExpectCases(validate_integer, R"({"range": [5]})",
              {{R"("5")", false, "invalid integer parameter range specification"}});
  ExpectCases(validate_integer, R"({"range": ["a", 3]})",
              {{R"("1")", false, "invalid integer parameter range specification"}});
}

TEST(Boolean, AcceptsExactlyTrueAndFalse) {
  ExpectCases(validate_boolean, "{}",
              {
                  {R"("true")", true, ""},
                  {R"("false")", true, ""},
                  {"true", true, ""},
                  {"false", true, ""},
                  {R"("TRUE")", false, "invalid boolean parameter value"},
                  {R"("1")", false, "invalid boolean parameter value"},
                  {"1", false, "invalid boolean parameter value"},
                  {R"("")", false, "invalid boolean parameter value"},
              });
}

// Mode 1 turns the text "true" into a JSON boolean, mode 2 turns a boolean into text. The change
// is made in the caller's configuration, which is why the member is reached through its parent and
// name.
TEST(Boolean, ConvertsTheMemberInPlaceWhenAsked) {
  Tree parent = Json(R"({"enabled": "true", "other": false})");
  Cause cause;
  cause.bool_conversion = 1;
  EXPECT_TRUE(testing::CheckMember(validate_boolean, parent.get(), "enabled", cause));
  cause.bool_conversion = 2;
  EXPECT_TRUE(testing::CheckMember(validate_boolean, parent.get(), "other", cause));
  EXPECT_STREQ(cfg_serialize_compact(parent.get()), R"({"enabled":true,"other":"false"})");

  // Without a name (value-list elements) nothing is rewritten.
  Tree list = Json(R"(["true"])");
  EXPECT_TRUE(
      validate_boolean(cfg_get_array_element(list.get(), 0), nullptr, nullptr, list.get(), nullptr, true, cause));
  EXPECT_STREQ(cfg_serialize_compact(list.get()), R"(["true"])");
}

TEST(Enum, MatchesTheRangeByExactText) {
  // Numbers in the range and in the value are compared by their text: 5 matches "5" in either
  // form, while "05" does not.
  ExpectCases(validate_enum, R"({"range": ["a", "b", 5]})",
              {
                  {R"("a")", true, ""},
                  {R"("5")", true, ""},
                  {"5", true, ""},
                  {R"("05")", false, "invalid enum parameter value"},
                  {R"("A")", false, "invalid enum parameter value"},
                  {R"("")", false, "invalid enum parameter value"},
              });
  ExpectCases(validate_enum, R"({"range": ["", "x"]})", {{R"("")", true, ""}});
  // An entry that is no scalar spoils the specification: "x" is refused although it stands later
  // in the same list.
  ExpectCases(validate_enum, R"({"range": [{"a": 1}, "x"]})",
              {{R"("x")", false, "invalid enum parameter specification"}});
  ExpectCases(validate_enum, R"({"type": "enum"})",
              {{R"("x")", false, "invalid enum parameter range specification"}});
}

// The names of the node's members are the choices; their content plays no part. Empty text needs
// "can-be-empty" to pass. A reference to a node that does not exist accepts anything, so a
// mistyped path switches the check off.
TEST(Enum, RefTakesTheMemberNamesOfAConfigurationNode) {
  Tree config = Json(R"({"profiles": {"x": {}, "y": {}}})");
  ExpectCases(validate_enum, R"({"$ref": "/profiles"})",
              {
                  {R"("x")", true, ""},
                  {R"("z")", false, "invalid enum parameter value"},
                  {R"("")", false, "invalid enum parameter value"},
              },
              config.get());
  ExpectCases(validate_enum, R"({"$ref": "/profiles", "can-be-empty": 1})", {{R"("")", true, ""}}, config.get());
  ExpectCases(validate_enum, R"({"$ref": "/missing"})", {{R"("anything")", true, ""}}, config.get());
  // Without a configuration root the reference cannot be checked.
  ExpectCases(validate_enum, R"({"$ref": "/profiles"})", {{R"("z")", true, ""}});
}

// Empty text counts as digits in both tests, so a caller that needs a number must check for
// emptiness itself. The stricter test refuses a first zero even when it is the whole text: "0"
// fails and "10" passes.
TEST(DigitTests, FollowTheirDefinitions) {
  struct DigitCase {
    char const* text;
    bool digits;
    bool digits_no_leading_zero;
  } const cases[] = {
      {"", true, true}, {"0", true, false}, {"01", true, false}, {"10", true, true}, {"1a", false, false},
      {"-1", false, false},
  };
  for (DigitCase const& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(is_digit_string(c.text, 0), c.digits);
    EXPECT_EQ(is_digit_string2(c.text, 0), c.digits_no_leading_zero);
  }
  // The parameter test objects to text that is no integer, here "x", and lets a missing member or
  // an object pass.
  Tree node = Json(R"({"n": "12", "s": "x", "o": {}})");
  EXPECT_TRUE(is_integer_param(node.get(), "n"));
  EXPECT_FALSE(is_integer_param(node.get(), "s"));
  EXPECT_TRUE(is_integer_param(node.get(), "missing"));
  EXPECT_TRUE(is_integer_param(node.get(), "o"));
  EXPECT_TRUE(is_unsig_integer_val(cfg_get_child(node.get(), "n")));
  // The two value tests differ on null: the unsigned one accepts it, the signed one refuses it.
  EXPECT_TRUE(is_unsig_integer_val(nullptr));
  EXPECT_FALSE(is_sig_integer_val(nullptr));
  EXPECT_TRUE(is_sig_integer_val(Json(R"("-12")").get()));
}

// The shape of the answer depends on the specification: an integer with a range gives its bounds,
// one without gives a description. The boolean answer needs no specification, and an enum without
// a range yields an empty list, not null.
TEST(ValidValues, DescribeIntegerBooleanAndEnum) {
  Cause cause;
  Tree ranged = Json(R"({"range": [1, 4094]})");
  Tree plain = Json(R"({"type": "integer"})");
  Tree choices = Json(R"({"range": ["wpa2", "wpa3"]})");
  Tree a(get_valid_values_for_spec_integer(nullptr, nullptr, ranged.get(), cause));
  Tree b(get_valid_values_for_spec_integer(nullptr, nullptr, plain.get(), cause));
  Tree c(get_valid_values_for_spec_bool(nullptr, nullptr, nullptr, cause));
  Tree d(get_valid_values_for_spec_enum(nullptr, nullptr, choices.get(), cause));
  Tree e(get_valid_values_for_spec_enum(nullptr, nullptr, plain.get(), cause));
  EXPECT_STREQ(cfg_serialize_compact(a.get()), R"({"integer":[1,4094]})");
  EXPECT_STREQ(cfg_serialize_compact(b.get()), R"({"description":"integer"})");
  EXPECT_STREQ(cfg_serialize_compact(c.get()), R"({"range":["true","false"]})");
  EXPECT_STREQ(cfg_serialize_compact(d.get()), R"({"range":["wpa2","wpa3"]})");
  EXPECT_STREQ(cfg_serialize_compact(e.get()), R"({"range":[]})");
}

// A session checks these types by their compiled rules (numbers and
// booleans read without printing); its answers are the validators', for each
// value alone and for each element of a list.
TEST(ScalarTypes, CompiledChecksAnswerAsTheValidators) {
  // A specification and the values to try against it; some of the specifications are malformed on
  // purpose, so that refusals are compared as well.
  struct Family {
    char const* spec;
    std::vector<char const*> values;
  };
  // Values sit on both sides of the bounds used below (4094 and 4095, 5 and 6, -5 and -6) and of
  // the 32-bit limits. Others differ in form alone, such as 5, 5.0, "5" and "05", where reading a
  // number without printing it could give another answer than comparing text.
  std::vector<char const*> const kAnything = {
      "0", "1", "-1", "5", "6", "-5", "-6", "4094", "4095", "\"4095\"", "\"5\"", "\"05\"",
      "\"+5\"", "\"-\"", "\"\"", "\" 5\"", "1.5", "5.0", "-0", "2147483647", "2147483648",
      "-2147483648", "-2147483649", "99999999999999999999", "true", "false", "\"true\"",
      "\"TRUE\"", "\"on\"", "\"x\"", "\"a b\""};
  Family const families[] = {
      {R"({"mode": "value", "type": "integer", "range": [1, 4094]})", kAnything},
      {R"({"mode": "value", "type": "integer", "range": [-5, 5]})", kAnything},
      {R"({"mode": "value", "type": "integer"})", kAnything},
      {R"({"mode": "value", "type": "integer", "range": ["a", 2]})", kAnything},
      {R"({"mode": "value", "type": "integer", "range": {"a": 1}})", kAnything},
      {R"({"mode": "value", "type": "boolean"})", kAnything},
      {R"({"mode": "value", "type": "enum", "range": ["on", 5, true, "05", 1.5, "-0", 0]})", kAnything},
      {R"({"mode": "value", "type": "enum", "range": ["a", {}, "x"]})", kAnything},
      {R"({"mode": "value", "type": "enum"})", kAnything},
      {R"({"mode": "value", "type": "enum", "$ref": "/names"})", kAnything},
      {R"({"mode": "value", "type": "enum", "$ref": "/names", "can-be-empty": 1})", kAnything},
      {R"({"mode": "value", "type": "enum", "$ref": "/nothing"})", kAnything},
  };
  for (Family const& family : families) {
    // The same specification is used for the single member "v" and for the elements of "l".
    // "names" is the target of "$ref" and is itself excluded from validation.
    std::string const spec = std::string(R"({"names": {"mode": "object", "do_not_validate": 1},)") +
                             R"("v": )" + family.spec +
                             R"(, "l": {"mode": "value-list", "$item": )" + family.spec + "}}";
    std::vector<std::string> configs;
    std::string list;
    // Each value adds two configurations, so 31 values make 62. The list keeps its earlier
    // elements and grows by one: after 0 and 1 it is [0, 1].
    for (char const* value : family.values) {
      configs.push_back(std::string(R"({"names": {"on": 1, "x": 2, "5": 3}, "v": )") + value + "}");
      list += (list.empty() ? "" : ", ") + std::string(value);
      // "names" is shorter here than for the single value, so with "$ref" the text "x" is a valid
      // choice for "v" but not in the list.
      configs.push_back(std::string(R"({"names": {"on": 1}, "l": [)") + list + "]}");
    }
    testing::ExpectSessionAgreesWithWalk(spec, configs);
  }
}

}  // namespace
}  // namespace libvalidator
