/*
 * Checks what a setting is said to accept: a list of names, a range, a description, or nothing at
 * all. The first two tests hand get_valid_values_for_spec one specification element together with
 * the configuration root and the node that holds the setting. The later ones give
 * get_valid_values_list a whole specification and a path, so the element and its parent have to be
 * found from the path. Show turns answers into compact text for comparison, with a missing tree
 * reading as null.
 */
#include <gtest/gtest.h>

#include <string>

#include "libvalidator/services.h"
#include "support/test_support.h"

namespace libvalidator {
namespace {

using testing::Json;
using libvalidator::Tree;

// A null pointer becomes the text null, so the tables can expect "no answer" in the same way as
// any other answer.
std::string Show(lcw_data_t* node) {
  std::string text = node ? cfg_serialize_compact(node) : "null";
  // Drops the backslash of an escaped slash, so a\/b compares as a/b. Each pass removes one
  // character, which is why the loop ends.
  for (size_t at; (at = text.find("\\/")) != std::string::npos;) text.erase(at, 1);
  return text;
}

TEST(ValidValues, AnswerByReferenceDescriptionOrType) {
  // The member names of vlans are the expected list, in this order. An empty object must give [],
  // while a reference to a missing path gives null. The mode b selects both the switch case "b"
  // and the condition case "a,b", which names two values separated by a comma.
  Tree root = Json(R"({"vlans": {"staff": {}, "guest": {}}, "empty": {}, "mode": "b"})");
  struct Case {
    char const* spec;
    char const* answer;
  } const cases[] = {
      {R"({"type": "string", "$ref": "/vlans"})", R"(["staff","guest"])"},
      {R"({"type": "enum", "$ref": "/empty"})", "[]"},
      {R"({"type": "string", "$ref": "/none"})", "null"},
      {R"({"type": "string", "$ref": "/vlans", "clish-format-description": "a vlan"})",
       R"(["staff","guest"])"},
      {R"({"type": "string", "clish-format-description": "a vlan"})",
       R"({"description":"a vlan"})"},
      // Present without a text, it still answers instead of the type.
      {R"({"type": "inet:host", "clish-format-description": {"en": "host"}})",
       R"({"description":""})"},
      {R"({"type": "inet:host"})", R"({"description":"IP address or domain name"})"},
      {R"({"type": "tcp-port"})", R"({"description":"TCP port, [1025..65535]"})"},
      {R"({"type": "no-such-type"})", "null"},
      {R"({"type": "integer "})", "null"},
      {R"({"range": [1, 2]})", "null"},
      {R"({"type": "switch-type", "switch-type-param": "/mode", "switch-type-cases": {
           "b": {"type": "string", "clish-format-description": "case b"},
           "$DEFAULT": {"type": "string", "clish-format-description": "other"}}})",
       R"({"description":"case b"})"},
      {R"({"type": "string", "clish-format-description": "plain", "conditions": [
           {"condition-param-path": "/mode", "condition-param-cases": {
             "a,b": {"clish-format-description": "conditional"}}}]})",
       R"({"description":"conditional"})"},
      // A condition that cannot be resolved gives no answer.
      {R"({"type": "string", "conditions": [{"condition-param-path": "/nothing",
           "condition-param-cases": {"x": {}}}]})",
       "null"},
      {R"({"type": "switch-type", "switch-type-param": "/mode", "switch-type-cases": {
           "b": {"clish-format-description": "no type of its own"}}})",
       "null"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.spec);
    Tree spec = Json(c.spec);
    // Taken before the call, because a switch case or condition merged into the specification in
    // place would show up only as a difference afterwards.
    std::string before = Show(spec.get());
    Cause cause;
    // The root is passed twice, as the whole configuration and as the parent of the setting. Tree
    // takes over the returned pointer.
    Tree answer(get_valid_values_for_spec(root.get(), root.get(), spec.get(), cause));
    EXPECT_EQ(Show(answer.get()), c.answer);
    EXPECT_EQ(Show(spec.get()), before) << "the caller's specification must not change";
  }
}

TEST(ValidValues, SwitchTypeCaseReachesTypeFunction) {
  Tree root = Json(R"({"radio": {"band": "5GHz"}})");
  // The two cases list different ranges, so the result shows which one was chosen: 5GHz gives
  // three values, the default would give just 20.
  Tree spec = Json(R"({"type": "switch-type", "switch-type-param": "band", "switch-type-cases": {
      "5GHz": {"type": "enum", "range": ["20", "40", "80"]},
      "$DEFAULT": {"type": "enum", "range": ["20"]}}})");
  Cause cause;
  // The path band has no leading slash and is looked up from this node. The root has no band
  // member of its own.
  Tree answer(get_valid_values_for_spec(root.get(), cfg_get_subtree(root.get(), "radio"),
                                        spec.get(), cause));
  EXPECT_EQ(Show(answer.get()), R"({"range":["20","40","80"]})");
}

// The $item level stands for whatever name an item has, so in wlan/vaps/a/security the part a is
// matched by $item. The condition on security reads its sibling kind through a relative path.
constexpr char kSpec[] = R"({
  "wlan": {"mode": "object", "attributes": {
    "vaps": {"mode": "object-list", "$item": {"mode": "object", "key": "name", "attributes": {
      "security": {"mode": "value", "type": "string", "clish-format-description": "generic",
        "conditions": [{"condition-param-path": "kind", "condition-param-cases": {
          "open": {"clish-format-description": "nothing to enter"},
          "wpa": {"clish-format-description": "8 to 63 characters"}}}]},
      "kind": {"mode": "value", "type": "string", "clish-format-description": "kind"},
      "vlan": {"mode": "value", "type": "string", "$ref": "/vlans"}}}}}},
  "vlans": {"mode": "object-list", "$item": {"mode": "object"}},
  "flag": {"mode": "value", "type": "inet:ip-address"}
})";

TEST(ValidValuesList, FollowsObjectListItemsToTheirParent) {
  Tree spec = Json(kSpec);
  // Items a and b differ in kind alone, so differing answers for security prove that the parent
  // came from the item named in the path.
  Tree config = Json(R"({"wlan": {"vaps": {"a": {"kind": "open"}, "b": {"kind": "wpa"}}},
                         "vlans": {"v1": {}, "v2": {}}})");
  struct Case {
    char const* path;
    char const* answer;
  } const cases[] = {
      {"wlan/vaps/a/security", R"({"description":"nothing to enter"})"},
      {"/wlan/vaps/b/security/", R"({"description":"8 to 63 characters"})"},
      {"wlan/vaps/a/vlan", R"(["v1","v2"])"},
      {"flag", R"({"description":"IP address"})"},
      // ends at an object, an object list or nowhere
      {"wlan", "null"},
      {"wlan/vaps", "null"},
      {"wlan/vaps/a", "null"},
      {"wlan/nothing", "null"},
      {"", "null"},
      {"/", "null"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.path);
    Tree answer(get_valid_values_list(config.get(), spec.get(), c.path));
    EXPECT_EQ(Show(answer.get()), c.answer);
  }
  EXPECT_EQ(get_valid_values_list(config.get(), spec.get(), nullptr), nullptr);
}

TEST(ValidValuesList, WorksWithoutConfiguration) {
  Tree spec = Json(kSpec);
  // No item x exists, yet the description comes from the specification alone and needs no
  // configuration.
  Tree kind(get_valid_values_list(nullptr, spec.get(), "wlan/vaps/x/kind"));
  EXPECT_EQ(Show(kind.get()), R"({"description":"kind"})");
  // The condition's sibling is missing: no answer.
  Tree security(get_valid_values_list(nullptr, spec.get(), "wlan/vaps/x/security"));
  EXPECT_EQ(security, nullptr);
}

}  // namespace
}  // namespace libvalidator
