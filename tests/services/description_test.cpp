/*
 * Checks the texts offered to a user whose value was refused. validator_build_description finds
 * the parameter's specification by the path in the Cause and stores a small tree there: "key" is a
 * template with placeholders #p0, #p1 and so on, and "params" holds their values as text. The path
 * must therefore be set before the call. When no template fits, the description stays null.
 * make_simple_description builds the other form, a single fixed text.
 */
#include <gtest/gtest.h>

#include <string>

#include "libvalidator/services.h"
#include "support/test_support.h"

namespace libvalidator {
namespace {

using testing::Json;
using libvalidator::Tree;

// The description built for the parameter "p" of the object "o", whose
// specification is `param_spec`; "" when none is built.
std::string DescriptionFor(std::string const& param_spec) {
  // The parameter sits inside an object, so the lookup has to step through "attributes" to follow
  // the path o, p.
  Tree spec = Json(R"({"o": {"mode": "object", "attributes": {"p": )" + param_spec + "}}}");
  Cause cause;
  cause.path = {"o", "p"};
  validator_build_description(spec.get(), cause);
  // The serialized text is copied into the returned string, so the result does not depend on the
  // local Cause.
  return cause.description ? cfg_serialize_compact(cause.description) : "";
}

TEST(Description, BuildsTemplatesForIntegerAndEnumRanges) {
  // An integer needs an array of exactly two bounds: [5], [1, 2, 3] and an object with two members
  // all give nothing. An enum takes any length, even none, and then the template ends after "from
  // ". The cases of a switch-type are not looked into, so its enum gives no description.
  struct Case {
    char const* spec;
    char const* description;
  } const cases[] = {
      {R"({"mode": "value", "type": "integer", "range": [1, 4094]})",
       R"({"params":{"#p0":"1","#p1":"4094"},"key":"You should enter value from #p0 to #p1"})"},
      {R"({"mode": "value", "type": "integer", "range": ["-5", "5"]})",
       R"({"params":{"#p0":"-5","#p1":"5"},"key":"You should enter value from #p0 to #p1"})"},
      {R"({"mode": "value", "type": "enum", "range": ["a", "b", 3]})",
       R"({"params":{"#p0":"a","#p1":"b","#p2":"3"},"key":"You should enter value from #p0\/#p1\/#p2\/"})"},
      {R"({"mode": "value", "type": "enum", "range": []})",
       R"({"params":{},"key":"You should enter value from "})"},
      // A "range" object is present but has no elements.
      {R"({"mode": "value", "type": "enum", "range": {"a": 1}})",
       R"({"params":{},"key":"You should enter value from "})"},
      // no description
      {R"({"mode": "value", "type": "integer", "range": [5]})", ""},
      {R"({"mode": "value", "type": "integer", "range": [1, 2, 3]})", ""},
      {R"({"mode": "value", "type": "integer"})", ""},
      {R"({"mode": "value", "type": "string", "range": [1, 2]})", ""},
      {R"({"mode": "value", "range": [1, 2]})", ""},
      {R"({"mode": "value", "type": "integer", "range": {"a": 1, "b": 2}})", ""},
      {R"({"mode": "value", "type": "switch-type", "switch-type-param": "x",
           "switch-type-cases": {"$DEFAULT": {"type": "enum", "range": ["a"]}}})", ""},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.spec);
    std::string description = DescriptionFor(c.spec);
    // The serializer may or may not escape "/"; compare without escapes.
    std::string expected = c.description;
    // Each pass drops one backslash and keeps the slash after it; the loop ends when no escaped
    // slash is left. Both texts are treated alike.
    for (size_t at; (at = expected.find("\\/")) != std::string::npos;) expected.erase(at, 1);
    for (size_t at; (at = description.find("\\/")) != std::string::npos;) description.erase(at, 1);
    EXPECT_EQ(description, expected);
  }
}

TEST(Description, EnumOfElevenValuesNumbersEveryPlaceholder) {
  std::string range;
  // Builds "v0" to "v10"; the comma goes before each value but the first. Eleven values are the
  // fewest that give an index of two digits.
  for (int i = 0; i < 11; ++i) range += (i ? ",\"v" : "\"v") + std::to_string(i) + "\"";
  Tree spec = Json(R"({"p": {"mode": "value", "type": "enum", "range": [)" + range + "]}}");
  Cause cause;
  cause.path = {"p"};
  validator_build_description(spec.get(), cause);
  ASSERT_NE(cause.description, nullptr);
  std::string key = cfg_get_param(cause.description, "key");
  // Each enum placeholder is followed by a slash, the last one too, so the key ends in the five
  // characters "#p10/".
  EXPECT_EQ(key.substr(key.size() - 5), "#p10/");
  EXPECT_STREQ(cfg_get_param(cfg_get_subtree(cause.description, "params"), "#p10"), "v10");
}

TEST(Description, NothingForRootNullOrUnknownPath) {
  Tree spec = Json(R"({"p": {"mode": "value", "type": "enum", "range": ["a"]}})");
  // An empty path means the root, which is no parameter and has no range to describe.
  Cause at_root;
  validator_build_description(spec.get(), at_root);
  EXPECT_EQ(at_root.description, nullptr);
  Cause unknown;
  unknown.path = {"q"};
  validator_build_description(spec.get(), unknown);
  EXPECT_EQ(unknown.description, nullptr);
  Cause no_spec;
  no_spec.path = {"p"};
  validator_build_description(nullptr, no_spec);
  EXPECT_EQ(no_spec.description, nullptr);
}

TEST(Description, ReplacesEarlierDescriptionOfSameCause) {
  Tree spec = Json(R"({"a": {"mode": "value", "type": "enum", "range": ["x"]},
                       "b": {"mode": "value", "type": "integer", "range": [1, 2]}})");
  Cause cause;
  cause.path = {"a"};
  validator_build_description(spec.get(), cause);
  // The same Cause moves from the enum "a" to the integer "b". The key must now be the one for two
  // bounds, with nothing left of the enum's template.
  cause.path = {"b"};
  validator_build_description(spec.get(), cause);
  ASSERT_NE(cause.description, nullptr);
  EXPECT_STREQ(cfg_get_param(cause.description, "key"), "You should enter value from #p0 to #p1");
}

TEST(Description, SimpleDescriptionHoldsOneText) {
  Tree description(make_simple_description("IP address"));
  ASSERT_NE(description, nullptr);
  // There is no "key" and no "params" here, so a reader of descriptions has to expect either form.
  EXPECT_STREQ(cfg_serialize_compact(description.get()), R"({"description":"IP address"})");
}

}  // namespace
}  // namespace libvalidator
