/*
 * Checks how a path is matched to its part of the specification, and the walk that uses such
 * matches over a whole configuration. Lookups come in pairs told apart by argument order: root
 * first gives the element's own specification, path first gives the map in which its members are
 * looked up. iterate_node walks the configuration next to the specification and keeps the current
 * position on the path stack of the Cause. That stack is emptied on success and left standing on
 * failure, where it names the element.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libvalidator/helpers.h"
#include "libvalidator/services.h"
#include "support/test_support.h"

namespace libvalidator {
namespace {

using testing::Json;
using libvalidator::Tree;

// Besides ordinary nodes it has broken ones: "bare" lacks attributes, "nolist" lacks an $item, and
// "odd" has an unknown mode.
constexpr char kSpec[] = R"({
  "wlan": {"mode": "object", "attributes": {
    "vaps": {"mode": "object-list", "$item": {"mode": "object", "key": "name", "attributes": {
      "ssid": {"mode": "value", "type": "string",
               "alternative-type": {"mode": "value", "type": "integer"}},
      "rates": {"mode": "value-list", "$item": {"mode": "value", "type": "integer"}}}}},
    "bare": {"mode": "object"},
    "nolist": {"mode": "object-list"},
    "odd": {"mode": "strange", "inner": {"mode": "value", "type": "boolean"}}}},
  "vlans": {"mode": "value-list", "$item": {"mode": "value", "type": "integer"}}
})";

// Names a returned node by the JSON it holds.
std::string Show(lcw_data_t* node) { return node ? cfg_serialize_compact(node) : "null"; }

TEST(SpecLookup, ElementSpecificationAndMemberMapByPath) {
  Tree spec = Json(kSpec);
  lcw_data_t* root = spec.get();
  lcw_data_t* wlan = cfg_get_subtree(root, "wlan");
  lcw_data_t* attrs = cfg_get_subtree(wlan, "attributes");
  lcw_data_t* vaps = cfg_get_subtree(attrs, "vaps");
  lcw_data_t* item = cfg_get_subtree(vaps, "$item");
  lcw_data_t* item_attrs = cfg_get_subtree(item, "attributes");
  lcw_data_t* ssid = cfg_get_subtree(item_attrs, "ssid");
  lcw_data_t* odd = cfg_get_subtree(attrs, "odd");

  // For an object the two results differ: "wlan" gives the node itself and its "attributes". An
  // object list is its own member map, since any item name leads to $item, as "guest" does. "bare"
  // has a specification but no map. Value lists give null for both, and empty components, as in
  // "wlan//vaps", are skipped.
  struct Case {
    char const* path;
    lcw_data_t* element;
    lcw_data_t* members;
  } const cases[] = {
      {"", root, root},
      {"/", root, root},
      {"wlan", wlan, attrs},
      {"/wlan/", wlan, attrs},
      {"wlan//vaps", vaps, vaps},
      {"wlan/vaps/guest", item, item_attrs},
      {"wlan/vaps/guest/ssid", ssid, ssid},
      {"wlan/vaps/guest/ssid/alternative-type", cfg_get_subtree(ssid, "alternative-type"),
       cfg_get_subtree(ssid, "alternative-type")},
      {"wlan/vaps/guest/rates", nullptr, nullptr},
      {"wlan/vaps/guest/rates/0", nullptr, nullptr},
      {"vlans", nullptr, nullptr},
      {"wlan/missing", nullptr, nullptr},
      {"wlan/vaps/guest/missing", nullptr, nullptr},
      {"wlan/bare", cfg_get_subtree(attrs, "bare"), nullptr},
      {"wlan/bare/x", nullptr, nullptr},
      {"wlan/nolist/item", nullptr, nullptr},
      {"wlan/odd/inner", cfg_get_subtree(odd, "inner"), cfg_get_subtree(odd, "inner")},
      {"wlan/odd/inner/x", nullptr, nullptr},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.path);
    // Compared as text first, so that a failure prints readable JSON; the next check demands the
    // very same node, not just equal content.
    EXPECT_EQ(Show(get_spec_for_path(root, c.path)), Show(c.element));
    EXPECT_EQ(get_spec_for_path(root, c.path), c.element);
    // Only the order of the arguments selects the member map here; swapping them still compiles
    // and gives a different node.
    EXPECT_EQ(get_spec_for_path(c.path, root), c.members);
    std::vector<std::string> components = split_string(c.path, '/');
    // The component versions must agree with the text versions for the same path.
    EXPECT_EQ(get_spec_for_node(root, components), c.element);
    EXPECT_EQ(get_spec_for_node(components, root), c.members);
  }
  EXPECT_EQ(get_spec_for_path(nullptr, "wlan"), nullptr);
}

class NodeWalk : public ::testing::Test {
 protected:
  void SetUp() override { spec_ = Json(kSpec); }
  bool Walk(char const* config, char const* path = "/", element_type kind = ELEMENT_OBJECT) {
    // The tree is kept in the fixture, so it outlives the call. cause_ is not reset here: a test
    // that walks again after a failure has to assign a new one first.
    config_ = Json(config);
    return iterate_node(config_.get(), path, spec_.get(), kind, cause_);
  }
  Tree spec_, config_;
  Cause cause_;
};

TEST_F(NodeWalk, WholeConfigurationFitsAndPathIsRestored) {
  std::vector<std::string> seen;
  // Called for each element once it is on the path, parents before children. Items of a value list
  // have no name and arrive as null; their index is in the path.
  cause_.observer = [&seen](char const* name, lcw_data_t*, lcw_data_t*, Cause const& cause) {
    seen.push_back((name ? name : "(null)") + std::string("@") + stack_print(cause.path));
  };
  EXPECT_TRUE(Walk(R"({"wlan": {"vaps": {"g": {"ssid": "x", "rates": [1, 2]}}}, "vlans": [3]})"));
  EXPECT_TRUE(cause_.path.empty());
  // The root is pushed as "/" and the parts are joined by slashes, which is why each inner path
  // begins with two.
  std::vector<std::string> expected = {
      "/@/",          "wlan@//wlan",          "vaps@//wlan/vaps",   "g@//wlan/vaps/g",
      "ssid@//wlan/vaps/g/ssid",              "rates@//wlan/vaps/g/rates",
      "(null)@//wlan/vaps/g/rates/0",         "(null)@//wlan/vaps/g/rates/1",
      "vlans@//vlans", "(null)@//vlans/0",
  };
  EXPECT_EQ(seen, expected);
}

TEST_F(NodeWalk, FailuresNameTheirElement) {
  // An unspecified member is named itself, as in "//other". Under "bare" and "nolist" the path
  // stops at the container, because it is the container whose specification is incomplete.
  struct Case {
    char const* config;
    char const* reason;
    char const* path;
  } const cases[] = {
      {R"({"other": 1})", "invalid parameter in object", "//other"},
      {R"({"wlan": {"vaps": {"g": {"extra": 1}}}})", "invalid parameter in object",
       "//wlan/vaps/g/extra"},
      {R"({"wlan": {"bare": {"x": 1}}})", "invalid parameter in object", "//wlan/bare"},
      {R"({"wlan": {"nolist": {"i": {}}}})", "invalid parameter in object", "//wlan/nolist"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.config);
    // A new Cause for each case, since the failed walk before it leaves its path on the stack.
    Cause strict;
    strict.accept_unspecified = false;
    cause_ = strict;
    EXPECT_FALSE(Walk(c.config));
    EXPECT_EQ(cause_.reason, c.reason);
    EXPECT_EQ(stack_print(cause_.path), c.path);
  }
}

TEST_F(NodeWalk, InnerReasonsOfListsAndObjects) {
  Cause strict;
  strict.accept_unspecified = false;
  ASSERT_NE(get_spec_for_path(spec_.get(), "wlan/bare"), nullptr);
  // Called directly, the steps give their own reasons. In a whole walk the enclosing object
  // reports "invalid parameter in object" instead, as the "bare" and "nolist" cases show.
  EXPECT_FALSE(_iterate_object(nullptr, nullptr, strict));
  EXPECT_EQ(strict.reason, "no specification for object attributes");
  EXPECT_FALSE(_iterate_object_list(nullptr, nullptr, strict));
  EXPECT_EQ(strict.reason, "no specification for object list item");
  EXPECT_FALSE(_iterate_value_list(nullptr, nullptr, strict));
  EXPECT_EQ(strict.reason, "no specification for value list item");
  EXPECT_FALSE(_iterate_node("x", nullptr, ELEMENT_SIMPLE, nullptr, strict));
  EXPECT_EQ(strict.reason, "no specification for object");
}

TEST_F(NodeWalk, SubtreeByPathAndKindMismatch) {
  // A subtree found by its path; an array where an object is specified is
  // accepted without being entered.
  EXPECT_TRUE(Walk(R"({"ssid": "x"})", "/wlan/vaps/g", ELEMENT_OBJECT));
  EXPECT_TRUE(Walk("[1, 2]", "/wlan", ELEMENT_ARRAY));
  // The lookup finds nothing for a value list, so this passes only because a new Cause is lenient
  // by default.
  EXPECT_TRUE(Walk(R"({"a": 1})", "wlan/vaps/g/rates", ELEMENT_OBJECT));

  Cause strict;
  strict.accept_unspecified = false;
  cause_ = strict;
  EXPECT_FALSE(Walk(R"({"junk": 1})", "/wlan/vaps/g", ELEMENT_OBJECT));
  // A walk that starts at a subtree puts only the last component of its path on the stack, so the
  // result is "g/junk" and not the full path.
  EXPECT_EQ(stack_print(cause_.path), "g/junk");

  Cause kind;
  cause_ = kind;
  // An unknown kind fails even in lenient mode, and here, unlike in the monitoring check, a reason
  // is given.
  EXPECT_FALSE(Walk("{}", "/", static_cast<element_type>(3)));
  EXPECT_EQ(cause_.reason, "value has invalid type");
}

TEST_F(NodeWalk, MissingSpecificationRoot) {
  Tree config = Json("{}");
  Cause lenient;
  // The same null specification is accepted or refused by accept_unspecified alone, even for an
  // empty configuration.
  EXPECT_TRUE(iterate_node(config.get(), "/", nullptr, ELEMENT_OBJECT, lenient));
  Cause strict;
  strict.accept_unspecified = false;
  EXPECT_FALSE(iterate_node(config.get(), "/", nullptr, ELEMENT_OBJECT, strict));
  EXPECT_EQ(strict.reason, "spec is empty");
}

}  // namespace
}  // namespace libvalidator
