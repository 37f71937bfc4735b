/*
 * Exercises the step that turns a written specification into the one in force for a given device
 * and configuration. Fragments are chosen by board type, by a sibling's value, by a file's
 * existence or by a switch-type parameter, then merged over the base. Two kinds of call behave
 * differently: the board merge edits the tree it is given, while the condition and switch-type
 * calls return a separate tree that the tests hold in a Tree. Failures come back as null with the
 * text in Cause. The path tests cover the lookups that such selections name, and the last test
 * walks a specification along a configuration path.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "libvalidator/board.h"
#include "libvalidator/spec.h"
#include "support/test_support.h"

namespace libvalidator {
namespace {

using testing::Compact;
using testing::DeviceRoot;
using testing::Json;
using libvalidator::Tree;

// Loads a board type through the board information file, as start-up does.
class BoardType {
 public:
  // A null type leaves the file unwritten but still runs the load, which gives the state of a
  // device without board information.
  explicit BoardType(char const* type) {
    if (type) root_.Write("/defaults/board_info.json", std::string(R"({"board-type": ")") + type + "\"}");
    libfactory_load(get_board_info());
  }
  // The destructor body runs before root_ is destroyed, so the board information is released while
  // its directory object still exists.
  ~BoardType() { libfactory_release(get_board_info()); }

 private:
  DeviceRoot root_;
};

TEST(SwitchBoard, MergesTheBoardsFragmentOrTheDefault) {
  // A fragment named after the board wins over "$DEFAULT", which also serves an unknown board and
  // a device with no board at all.
  char const* const spec_text = R"({"mode": "value", "type": "integer", "switch-board": {
      "ap-2x2": {"range": [1, 2]}, "ap-4x4": {"range": [1, 4]}, "$DEFAULT": {"range": [1, 9]}}})";
  struct Case {
    char const* board;
    char const* expected;
  } const cases[] = {
      {"ap-4x4", R"({"mode":"value","type":"integer","range":[1,4]})"},
      {"outdoor", R"({"mode":"value","type":"integer","range":[1,9]})"},
      {nullptr, R"({"mode":"value","type":"integer","range":[1,9]})"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.board ? c.board : "no board information");
    BoardType board(c.board);
    // get_board_type() may be null here, and building a std::string from null is undefined, hence
    // the guard; both sides then compare as empty text.
    EXPECT_EQ(get_board_type() ? std::string(get_board_type()) : "", c.board ? c.board : "");
    // Parsed again for each case because the update below edits the tree: after one run the
    // "switch-board" member is gone and the next board would have nothing to select from.
    Tree spec = Json(spec_text);
    // The second argument points into the tree of the first, and the call removes that node, so
    // such a pointer must not be kept past it.
    update_spec_by_board_type(spec.get(), cfg_get_subtree(spec.get(), "switch-board"));
    EXPECT_EQ(Compact(spec.get()), c.expected);
  }
}

TEST(SwitchBoard, WithoutAMatchingFragmentOnlyRemovesItself) {
  BoardType board("ap-4x4");
  // Neither "ap-4x4" nor "$DEFAULT" is listed, so no range may arrive, yet the selector itself
  // still has to go.
  Tree spec = Json(R"({"type": "integer", "switch-board": {"other": {"range": [1, 2]}}})");
  update_spec_by_board_type(spec.get(), cfg_get_subtree(spec.get(), "switch-board"));
  EXPECT_EQ(Compact(spec.get()), R"({"type":"integer"})");
}

TEST(SwitchBoard, FragmentNamingSwitchBoardIsSafe) {
  BoardType board(nullptr);
  // The chosen fragment has a member with the same name as the node it lives in. Merging that
  // member would replace the tree being read from, or leave a new selector behind; the expected
  // result keeps the range and neither of the two "switch-board" nodes.
  Tree spec = Json(R"({"type": "integer", "switch-board": {"$DEFAULT": {"switch-board": {"x": 1}, "range": [0, 1]}}})");
  update_spec_by_board_type(spec.get(), cfg_get_subtree(spec.get(), "switch-board"));
  EXPECT_EQ(Compact(spec.get()), R"({"type":"integer","range":[0,1]})");
}

TEST(Conditions, MergeTheCaseSelectedByASibling) {
  // A case key is a comma-separated list whose pieces keep their spaces: "a, b" stands for "a" and
  // " b". So "a" matches the first and the third case and the earlier one wins with [1,13], while
  // " b" with its space matches the third alone and gives [0,0]. "d" matches nothing, which is no
  // error: the base comes back without its conditions.
  char const* const spec_text = R"({"mode": "value", "type": "integer", "conditions": [
      {"condition-param-path": "band", "condition-param-cases": {
          "a,b": {"range": [1, 13]}, "c": {"range": [36, 165]}, "a, b": {"range": [0, 0]}}}]})";
  struct Case {
    char const* band;
    char const* expected;
  } const cases[] = {
      {"b", R"({"mode":"value","type":"integer","range":[1,13]})"},
      {"a", R"({"mode":"value","type":"integer","range":[1,13]})"},
      {" b", R"({"mode":"value","type":"integer","range":[0,0]})"},
      {"d", R"({"mode":"value","type":"integer"})"},
  };
  // Parsed once for the whole loop, unlike the board test, as the call has to leave its input
  // unchanged; the last check of this test depends on that.
  Tree spec = Json(spec_text);
  for (Case const& c : cases) {
    SCOPED_TRACE(c.band);
    Tree parent = Json(std::string(R"({"band": ")") + c.band + "\"}");
    Cause cause;
    Tree effective(get_spec_by_conditions(spec.get(), parent.get(), parent.get(), cause));
    EXPECT_EQ(Compact(effective.get()), c.expected);
  }
  EXPECT_NE(Compact(spec.get()).find("conditions"), std::string::npos) << "the original stays as it was";
}

TEST(Conditions, FileExistsSelectsTrueOrFalse) {
  DeviceRoot root;
  // The file is empty on purpose: existence decides, not content.
  std::string const present = root.Write("/flag", "");
  for (auto const& [file, expected] : {std::pair{present, R"({"type":"string","x":"yes"})"},
                                       std::pair{root.Path("/absent"), R"({"type":"string","x":"no"})"}}) {
    // The outcome of the file test is turned into the text "true" or "false", which then picks a
    // case just as a parameter's value would.
    Tree spec = Json(R"({"type": "string", "conditions": [{"condition-file-exists": ")" + file +
                     R"(", "condition-param-cases": {"true": {"x": "yes"}, "false": {"x": "no"}}}]})");
    Cause cause;
    // Null parent and root are enough here, since a file condition looks up no parameter.
    Tree effective(get_spec_by_conditions(spec.get(), nullptr, nullptr, cause));
    EXPECT_EQ(Compact(effective.get()), expected);
  }
}

// A wrong condition stops the resolution, in contrast to a value that no case lists. The second
// row has no path at all and is reported as a parameter with an empty name; in the last row the
// case is found, but 5 is not an object and cannot be merged.
TEST(Conditions, ReportMissingParametersAndBrokenCases) {
  struct Case {
    char const* conditions;
    char const* reason;
  } const cases[] = {
      {R"([{"condition-param-path": "missing", "condition-param-cases": {}}])",
       "invalid condition parameter path in specification (referenced parameter 'missing' not found)"},
      {R"([{"condition-param-cases": {"a": {}}}])",
       "invalid condition parameter path in specification (referenced parameter '' not found)"},
      {R"([{"condition-param-path": "band"}])", "invalid condition in specification (condition-param-cases not set)"},
      {R"([{"condition-param-path": "band", "condition-param-cases": {"a": 5}}])",
       "cannot merge conditional specification (case 'a' for param 'band')"},
  };
  Tree parent = Json(R"({"band": "a"})");
  for (Case const& c : cases) {
    SCOPED_TRACE(c.conditions);
    Tree spec = Json(std::string(R"({"type": "integer", "conditions": )") + c.conditions + "}");
    // A new Cause per row keeps a reason left by the previous row from satisfying the check.
    Cause cause;
    EXPECT_EQ(get_spec_by_conditions(spec.get(), parent.get(), parent.get(), cause), nullptr);
    EXPECT_EQ(cause.reason, c.reason);
  }
}

TEST(SwitchType, SelectsTheCaseOrTheDefault) {
  // The case is merged over the base: "mode" survives, "type" is replaced, and the "switch-type"
  // members disappear. With kind "port" this gives integer [1,65535]; kind "x" is not listed and
  // falls to "$DEFAULT".
  char const* const spec_text = R"({"mode": "value", "type": "switch-type", "switch-type-param": "kind",
      "switch-type-cases": {"port": {"type": "integer", "range": [1, 65535]}, "$DEFAULT": {"type": "string"}}})";
  Tree spec = Json(spec_text);
  Cause cause;
  Tree port_parent = Json(R"({"kind": "port"})");
  Tree other_parent = Json(R"({"kind": "x"})");
  // Both calls read the same specification, so the first must not alter it.
  Tree port(get_spec_by_param_value(spec.get(), port_parent.get(), nullptr, cause));
  Tree other(get_spec_by_param_value(spec.get(), other_parent.get(), nullptr, cause));
  EXPECT_EQ(Compact(port.get()), R"({"mode":"value","type":"integer","range":[1,65535]})");
  EXPECT_EQ(Compact(other.get()), R"({"mode":"value","type":"string"})");
}

// Rows follow the order of the checks: parameter name, its value, the case list, the matching
// case, the merge. The second row also lacks a case list, yet the parameter is what gets reported,
// so reordering the checks would change the messages.
TEST(SwitchType, ReportsEachMissingPiece) {
  struct Case {
    char const* spec;
    char const* reason;
  } const cases[] = {
      {R"({"type": "switch-type"})", "switch-type parameter not set in specification"},
      {R"({"type": "switch-type", "switch-type-param": "nope"})",
       "invalid switch-type parameter value in specification (referenced parameter not found)"},
      {R"({"type": "switch-type", "switch-type-param": "kind"})", "switch-type-cases list not set in specification"},
      {R"({"type": "switch-type", "switch-type-param": "kind", "switch-type-cases": {"y": {}}})",
       "invalid switch-type-cases list in specification (case x for param kind not found)"},
      {R"({"type": "switch-type", "switch-type-param": "kind", "switch-type-cases": {"x": []}})",
       "cannot merge switch-type specification (case x for param kind)"},
  };
  Tree parent = Json(R"({"kind": "x"})");
  for (Case const& c : cases) {
    SCOPED_TRACE(c.spec);
    Tree spec = Json(c.spec);
    Cause cause;
    EXPECT_EQ(get_spec_by_param_value(spec.get(), parent.get(), nullptr, cause), nullptr);
    EXPECT_EQ(cause.reason, c.reason);
  }
}

TEST(ParamPaths, ResolveAbsoluteRelativeAndSiblingForms) {
  Tree root = Json(R"({"q": "top", "a": {"q": "in-a", "x": {"c": "via-placeholder"},
                       "b": {"p": "1", "q": "in-b", "k": "x"}}})");
  // The holder of the element "p"; sibling names such as "q" are looked up in it.
  lcw_data_t* b = cfg_get_subtree_from_path(root.get(), "/a/b");
  Cause cause;
  // The path names the element itself, so "./" means its holder a/b and "../" means a. Steps
  // beyond the top stay there, which is why "../../../q" finds "top". A placeholder is resolved
  // first by the same forms: "${./k}" gives "x", and "/a/x/c" is then read.
  cause.path = {"a", "b", "p"};
  struct Case {
    char const* path;
    char const* expected;  // null: no value
  } const cases[] = {
      {"/a/q", "in-a"},         {"./q", "in-b"},          {"../q", "in-a"},
      {"../../../q", "top"},    {"q", "in-b"},            {"missing", nullptr},
      {"/a/${./k}/c", "via-placeholder"}, {"/a/${k}/c", "via-placeholder"},
      {"/a/${/a/b/k}/c", "via-placeholder"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.path);
    char const* text = cfg_get_param_from_path_helper(root.get(), b, c.path, cause);
    if (c.expected)
      EXPECT_STREQ(text, c.expected);
    else
      EXPECT_EQ(text, nullptr);
  }
  // The test fills in the path's parts alone; the joined text has to be there once the lookups
  // have run.
  EXPECT_EQ(cause.path_string, "a/b/p");
}

TEST(ParamPaths, PlaceholdersReportMissingNames) {
  Tree root = Json(R"({"k": "v"})");
  Cause cause;
  char text[] = "/x/${nope}/y";
  EXPECT_EQ(replace_placeholders(root.get(), root.get(), text, cause), nullptr);
  EXPECT_EQ(cause.reason, "invalid condition parameter path in specification (referenced parameter nope not found)");

  // Without a closing brace the name extends to the end of the text, so "${k" still resolves to
  // "v".
  char unclosed[] = "/x/${k";
  char* replaced = replace_placeholders(root.get(), root.get(), unclosed, cause);
  EXPECT_STREQ(replaced, "/x/v");
  // The replaced text is allocated with the C allocator and belongs to the caller.
  std::free(replaced);

  char empty[] = "";
  EXPECT_EQ(replace_placeholders(root.get(), root.get(), empty, cause), nullptr);
}

TEST(CurrentSpec, FollowsObjectsAndObjectLists) {
  Tree spec = Json(R"({"vlans": {"mode": "object-list", "$item": {"mode": "object", "attributes": {
                         "id": {"mode": "value", "type": "integer"}}}},
                       "ports": {"mode": "value-list", "$item": {"mode": "value", "type": "integer"}}})");
  Cause cause;
  // "vlan10" appears nowhere in the specification: below an object-list, an element's name leads
  // to "$item", whose attributes then supply "id".
  cause.path = {"vlans", "vlan10", "id"};
  EXPECT_EQ(Compact(validator_get_current_spec(spec.get(), cause)), R"({"mode":"value","type":"integer"})");
  // A path that ends at a list yields the list's own specification, not that of its elements.
  cause.path = {"ports"};
  EXPECT_EQ(get_spec_mode(validator_get_current_spec(spec.get(), cause)), spec_mode_value_list);
  cause.path = {"nothing", "here"};
  EXPECT_EQ(validator_get_current_spec(spec.get(), cause), nullptr);
  EXPECT_EQ(validator_get_current_spec(nullptr, cause), nullptr);
}

}  // namespace
}  // namespace libvalidator
