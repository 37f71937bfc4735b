// What the schema says of a specification's parts, for editors: the
// keywords of each rule it holds, the board and the cases it follows, what
// it names as left out.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ajv_runner.h"
#include "libvalidator/libvalidator.h"
#include "support/test_support.h"

namespace libvalidator {
namespace {

using testing::Json;

// The schema of `spec` as a tree, and its notes.
Tree Schema(char const* spec, SchemaOptions const& options = SchemaOptions(),
            std::vector<SchemaNote>* notes = nullptr) {
  Tree const tree = Json(spec);
  return Json(json_schema(tree.get(), options, notes));
}

// The compact schema of the member `name` of the root.
std::string Member(lcw_data_t* schema, char const* name) {
  return testing::Compact(cfg_get_child(cfg_get_child(schema, "properties"), name));
}

TEST(SchemaShape, StatesTheRulesOfEachParameterForEditors) {
  SchemaOptions strict;
  strict.strict = true;
  Tree const schema = Schema(R"({
    "vlan": {"mode": "value", "type": "integer", "range": [1, 4094]},
    "led": {"mode": "value", "type": "enum", "range": ["on", "off", 5]},
    "name": {"mode": "value", "type": "string", "maximal-length": 8, "pattern": "[a-z]+"},
    "on": {"mode": "value", "type": "boolean"},
    "free": {"mode": "value", "type": "string"}})", strict);
  struct Expected {
    char const* member;
    char const* schema;
  };
  for (Expected const& expected : std::vector<Expected>{
           // A number also as the text the check reads, "007" as 7.
           {"vlan", R"({"anyOf":[{"type":"integer","minimum":1,"maximum":4094},)"
                    R"({"type":"string","pattern":"^(?:0*(?:[1-9]|[1-9][0-9]|[1-9][0-9]{2}|[1-3][0-9]{3}|4(?:0(?:[0-8][0-9]|9[0-4]))))$"}],)"
                    R"("description":"a decimal integer, optionally within a range. Valid values: from 1 to 4094"})"},
           {"led", R"({"enum":["on","off","5",5],"description":"one of a list of values, or the name of a member of a configuration node. Valid values: one of on, off, 5"})"},
           // No number's text is made of letters; "true" and "false" are.
           {"name", R"({"x-libvalidator-bytes":"lengths count bytes, JSON Schema characters: a text beyond ASCII may pass the schema's lengths and still be too long or too short",)"
                    R"("anyOf":[{"type":"string","pattern":"^(?:force_)?encrypted:"},{"const":""},)"
                    R"({"type":"string","maxLength":8,"pattern":"^(?:[a-z]+)$"},{"enum":[true,false]}],)"
                    R"("description":"a text, with optional lengths and pattern, a decimal number, or a member name"})"},
           {"on", R"({"enum":[true,false,"true","false"],"description":"true or false. Valid values: one of true, false"})"},
           // Without a pattern the string rules check nothing.
           {"free", R"({"type":["string","number","boolean"],"description":"a text, with optional lengths and pattern, a decimal number, or a member name"})"},
       }) {
    SCOPED_TRACE(expected.member);
    EXPECT_EQ(Member(schema.get(), expected.member), expected.schema);
  }
  EXPECT_EQ(testing::Compact(cfg_get_child(schema.get(), "additionalProperties")), "false");
}

// A oneOf whose alternatives are missing or no list accepts what a check
// accepts then: any simple value (this crashed the export once).
TEST(SchemaShape, OneOfWithoutAlternativesAcceptsAnySimpleValue) {
  for (char const* alternatives : {"", R"(, "oneOf": {"mode": "value"})", R"(, "oneOf": [])"}) {
    SCOPED_TRACE(alternatives);
    std::string const spec = std::string(R"({"dns": {"mode": "value", "type": "oneOf")") + alternatives + "}}";
    EXPECT_NE(Member(Schema(spec.c_str()).get(), "dns").find(R"("type":["string","number","boolean")"),
              std::string::npos);
  }
}

TEST(SchemaShape, FollowsTheBoardsFragment) {
  char const* spec = R"({"led": {"mode": "value", "type": "enum", "range": ["on", "off"], "switch-board": {
    "ap-4x4": {"range": ["on", "off", "locate"]}, "$DEFAULT": {"range": ["on", "off", "blink"]}}}})";
  SchemaOptions options;
  options.strict = true;
  EXPECT_NE(Member(Schema(spec, options).get(), "led").find(R"("enum":["on","off","blink"])"), std::string::npos);
  options.board_type = "ap-4x4";
  EXPECT_NE(Member(Schema(spec, options).get(), "led").find(R"("enum":["on","off","locate"])"), std::string::npos);
  options.board_type = "other";
  EXPECT_NE(Member(Schema(spec, options).get(), "led").find(R"("enum":["on","off","blink"])"), std::string::npos);
}

TEST(SchemaShape, NamesWhatItLeavesOut) {
  std::vector<SchemaNote> notes;
  Schema(R"({"vlans": {"mode": "object-list", "$item": {"mode": "object", "key": "name", "attributes": {
      "name": {"mode": "value", "type": "string"}}}},
    "vap": {"mode": "object", "attributes": {
      "vlan": {"mode": "value", "type": "enum", "$ref": "/vlans"},
      "serial": {"mode": "value", "type": "string", "immutable": "fixed"},
      "mode": {"mode": "value", "type": "enum", "range": ["a", "b"]},
      "key": {"mode": "value", "type": "string", "conditions": [
        {"condition-param-path": "/vap/mode", "condition-param-cases": {"a": {"pattern": "[0-9]+"}}}]}}}})",
         SchemaOptions(), &notes);
  std::vector<std::string> said;
  for (SchemaNote const& note : notes) said.push_back(note.path + " " + note.rule);
  EXPECT_EQ(said, (std::vector<std::string>{"vlans/* key", "vap/vlan ref", "vap/serial previous",
                                            "vap/key condition"}));
}

// The cases chosen by a sibling are rules of the object: ajv applies the
// case of the sibling's value, and only where the value's text is sure.
TEST(SchemaShape, AppliesTheCaseASiblingChooses) {
  std::string why;
  if (!testing::AjvReady(&why)) GTEST_SKIP() << why;
  Tree const spec = Json(R"({"radio": {"mode": "object", "attributes": {
    "band": {"mode": "value", "type": "enum", "range": [2, 5, 6]},
    "bandwidth": {"mode": "value", "type": "switch-type", "switch-type-param": "band",
                  "switch-type-cases": {
                    "2": {"type": "enum", "range": ["20", "40"]},
                    "$DEFAULT": {"type": "enum", "range": ["20", "40", "80", "160"]}}}}}})");
  std::string const schema = json_schema(spec.get(), SchemaOptions(), nullptr);
  Validator const session = Validator::compile(spec.get(), Options());
  struct Case {
    char const* config;
    bool ajv;
  };
  std::vector<Case> const cases = {
      {R"({"radio": {"band": "2", "bandwidth": 40}})", true},
      {R"({"radio": {"band": "2", "bandwidth": 80}})", false},
      {R"({"radio": {"band": 6, "bandwidth": 160}})", true},
      {R"({"radio": {"band": 6, "bandwidth": 320}})", false},
      // 2 may be written 2.0, whose text is not "2": the number chooses no case.
      {R"({"radio": {"band": 2, "bandwidth": 80}})", true},
  };
  std::vector<std::string> documents;
  for (Case const& one : cases) documents.push_back(one.config);
  std::vector<std::string> const verdicts = testing::AjvJudge(schema, documents);
  ASSERT_EQ(verdicts.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].config);
    EXPECT_EQ(verdicts[i] == "1", cases[i].ajv) << verdicts[i];
    Tree config = Json(cases[i].config);
    if (session.check(config.get()).valid) EXPECT_EQ(verdicts[i], "1");
  }
}

}  // namespace
}  // namespace libvalidator
