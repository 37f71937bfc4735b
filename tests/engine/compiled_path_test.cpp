// A compiled path finds what cfg_get_param_from_path_helper finds, for every
// form of path and path stack, or says that it cannot.

#include "engine/compiled_path.h"

#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

#include "libvalidator/spec.h"
#include "support/test_support.h"

namespace libvalidator {
namespace {

using testing::Json;

TEST(CompiledPath, FindsWhatTheHelperFinds) {
  Tree root = Json(R"({"radios": {"r0": {"band": 5, "vht": {"1": {"mcs-limit": "mcs9"},
                                                            "2": {"mcs-limit": "off"}},
                                          "list": [{"x": "first"}, "second"]}},
                       "top": "t", "n": null, "a.b": "dotted", "": "empty key"})");
  lcw_data_t* r0 = cfg_get_subtree_from_path(root.get(), "/radios/r0");
  lcw_data_t* vht = cfg_get_subtree_from_path(root.get(), "/radios/r0/vht");
  struct Case {
    char const* path;
    std::list<std::string> stack;
    lcw_data_t* parent;
  };
  std::list<std::string> const at_band = {"radios", "r0", "band"};
  std::list<std::string> const at_vht = {"radios", "r0", "vht", "ops"};
  Case const cases[] = {
      // absolute
      {"/top", at_band, r0}, {"/radios/r0/band", {}, r0}, {"//radios//r0/band/", {}, r0},
      {"/radios/r0/list/0/x", {}, r0}, {"/radios/r0/list/1", {}, r0}, {"/radios/r0/list/2", {}, r0},
      {"/radios/r0/list/01/x", {}, r0}, {"/radios/r0/list/-1", {}, r0}, {"/n", {}, r0},
      {"/missing", {}, r0}, {"/", {}, r0}, {"/a.b", {}, r0},
      // relative to the element
      {"../1/mcs-limit", at_vht, vht}, {"../2/mcs-limit", at_vht, vht}, {"../3/mcs-limit", at_vht, vht},
      {"./1/mcs-limit", at_vht, vht}, {"../../band", at_vht, vht}, {"../../../../../../top", at_vht, vht},
      {"../band", at_band, r0}, {"./../band", at_band, r0}, {"..", at_band, r0}, {".", at_band, r0},
      {"../list/0/x", at_band, r0}, {"../band", {}, nullptr}, {"../top", {"top"}, root.get()},
      {"../band", {"radios", "", "r0", ".", "band"}, r0},
      // a member of the parent
      {"band", at_band, r0}, {"vht", at_band, r0}, {"list/0", at_band, r0}, {"a.b", {}, root.get()},
  };
  for (Case const& c : cases) {
    std::string stack;
    for (std::string const& key : c.stack) stack += "/" + key;
    SCOPED_TRACE(std::string(c.path) + " at " + stack);
    Cause cause;
    cause.path = c.stack;
    char const* expected = cfg_get_param_from_path_helper(root.get(), c.parent, c.path, cause);
    bool exact = false;
    lcw_data_t* found = CompiledPath(c.path).find(root.get(), c.parent, cause, &exact);
    ASSERT_TRUE(exact);
    // The helper answers a simple node's text; other nodes it answers null.
    char const* text = cfg_get_type(found) == ELEMENT_SIMPLE ? cfg_object_to_string(found) : nullptr;
    EXPECT_EQ(text ? std::string(text) : "(none)", expected ? std::string(expected) : "(none)");
    // From the nodes along the path stack, as a session keeps them: the same.
    std::vector<lcw_data_t*> nodes;
    lcw_data_t* node = root.get();
    for (std::string const& key : c.stack) nodes.push_back(node = path_step(node, key));
    ValueContext const context{nullptr, root.get(), c.parent, nullptr, true, cause, nodes.data(),
                               nodes.size()};
    exact = false;
    EXPECT_EQ(CompiledPath(c.path).find(context, &exact), found);
    EXPECT_TRUE(exact);
  }
}

TEST(CompiledPath, SaysWhereItCannotBeSure) {
  Tree root = Json(R"({"a": {"b/c": {"d": 1}, "x": "${y}"}})");
  struct Case {
    char const* path;
    std::list<std::string> stack;
  };
  Case const cases[] = {
      {"/a/${x}", {"a", "d"}},      // a placeholder
      {"../d", {"a", "b/c", "e"}},  // a key holding "/"
      {"../d", {"a", "..", "e"}},
      {"../d", {"a", "${x}", "e"}},  // the helper substitutes keys of the path stack too
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.path);
    Cause cause;
    cause.path = c.stack;
    bool exact = true;
    EXPECT_EQ(CompiledPath(c.path).find(root.get(), nullptr, cause, &exact), nullptr);
    EXPECT_FALSE(exact);
  }
  // A placeholder in a member name is a member name like any other.
  bool exact = false;
  EXPECT_NE(CompiledPath("x").find(root.get(), cfg_get_child(root.get(), "a"), Cause(), &exact), nullptr);
  EXPECT_TRUE(exact);
}

}  // namespace
}  // namespace libvalidator
