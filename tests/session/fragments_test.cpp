// Board fragments ("switch-board") in a session: the walk merges a
// fragment into the specification the first time its parameter reaches the
// pipeline, after the parameter's do_not_validate and mode were looked at,
// and every later use in the same check sees the merged specification. A
// session's first finding must be the walk's in every such case.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libvalidator/libvalidator.h"
#include "support/test_support.h"

namespace libvalidator {
namespace {

using testing::Compact;

struct Case {
  char const* name;
  char const* spec;
  std::vector<char const*> configs;
};

// Checked by the walk on a fresh specification, and by one session.
void ExpectTheWalksAnswers(Case const& c, char const* board_type) {
  SCOPED_TRACE(c.name);
  Options options;
  options.board_type = board_type;
  Validator const session = Validator::compile_text(c.spec, options);
  ASSERT_TRUE(session.usable());
  testing::DeviceRoot root;
  root.Write("/defaults/board_info.json", std::string("{\"board-type\": \"") + board_type + "\"}");
  init_global_config();
  for (char const* text : c.configs) {
    SCOPED_TRACE(text);
    Tree spec(cfg_parse_buffer(c.spec));
    Tree walked(cfg_parse_buffer(text));
    ASSERT_TRUE(spec && walked);
    Cause cause;
    bool const valid = validate_config_json(walked.get(), nullptr, spec.get(), cause);
    Tree checked(cfg_parse_buffer(text));
    // Twice, so that nothing one check does to the session shows in the next.
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round);
      Report const report = session.check(checked.get());
      ASSERT_EQ(report.valid, valid) << cause.path_string << ": " << cause.reason;
      if (valid) continue;
      ASSERT_EQ(report.findings.size(), 1u);
      EXPECT_EQ(report.findings[0].path, cause.path_string);
      EXPECT_EQ(report.findings[0].reason, cause.reason);
      EXPECT_EQ(report.findings[0].description, Compact(cause.description));
    }
  }
  testing::DeviceRoot none;
  init_global_config();
}

Case const kCases[] = {
    // The fragment's do_not_validate comes after the walk's look at it.
    {"do_not_validate added",
     R"({"s": {"mode": "value", "type": "integer", "range": [1, 2],
               "switch-board": {"$DEFAULT": {"do_not_validate": 1}}}})",
     {R"({"s": 99})", R"({"s": 1})", R"({"s": {}})"}},
    // ... and holds for every later use in the same check.
    {"do_not_validate added, in a value list",
     R"({"l": {"mode": "value-list", "$item": {"mode": "value", "type": "integer", "range": [1, 2],
               "switch-board": {"$DEFAULT": {"do_not_validate": 1}}}}})",
     {R"({"l": [99, 99]})", R"({"l": [1, 99]})", R"({"l": [1, "x", 3]})"}},
    {"do_not_validate added, in object-list items",
     R"({"o": {"mode": "object-list", "$item": {"mode": "object", "key": "name", "attributes": {
               "name": {"mode": "value", "type": "string"},
               "v": {"mode": "value", "type": "integer", "range": [1, 2],
                     "switch-board": {"$DEFAULT": {"do_not_validate": 1}}}}}}})",
     {R"({"o": {"a": {"name": "a", "v": 1}, "b": {"name": "b", "v": 99}}})",
      R"({"o": {"a": {"name": "a", "v": 1}, "b": {"name": "b", "v": {}}}})",
      R"({"o": {"a": {"name": "a", "v": {}}, "b": {"name": "b", "v": 1}}})"}},
    // A mode the fragment brings is never asked for at the first use.
    {"mode changed",
     R"({"s": {"mode": "value", "type": "integer", "range": [1, 2],
               "switch-board": {"$DEFAULT": {"mode": "object"}}},
         "l": {"mode": "value-list", "$item": {"mode": "value", "type": "integer",
               "switch-board": {"$DEFAULT": {"mode": "value-list"}}}}})",
     {R"({"s": 5})", R"({"s": 1})", R"({"s": [1]})", R"({"l": [1, 2]})", R"({"l": [1, [2]]})"}},
    {"type and range changed",
     R"({"s": {"mode": "value", "type": "integer", "range": [1, 2],
               "switch-board": {"ap": {"type": "enum", "range": ["on", "off"]},
                                "$DEFAULT": {"range": [1, 9]}}}})",
     {R"({"s": 5})", R"({"s": "on"})", R"({"s": 10})", R"({"s": {}})", R"({"s": [1]})"}},
    // A value of the wrong kind is described as the walk sees the element
    // then: before its first use without the fragment, after it with it.
    {"value replaced by an object",
     R"({"led": {"mode": "value", "type": "enum", "range": ["on", "off"],
                 "switch-board": {"$DEFAULT": {"range": ["on", "off", "blink"]}}},
         "leds": {"mode": "value-list", "$item": {"mode": "value", "type": "enum", "range": ["on"],
                  "switch-board": {"$DEFAULT": {"range": ["on", "off"]}}}}})",
     {R"({"led": {}})", R"({"led": []})", R"({"led": "blink", "leds": ["on", {}]})",
      R"({"leds": [{}]})", R"({"leds": ["on", []]})"}},
    {"conditions added",
     R"({"band": {"mode": "value", "type": "string"},
         "width": {"mode": "value", "type": "integer", "range": [1, 200],
                   "switch-board": {"$DEFAULT": {"conditions": [{"condition-param-path": "band",
                       "condition-param-cases": {"2": {"range": [20, 40]}, "5": {"range": [20, 160]}}}]}}}})",
     {R"({"band": "2", "width": 80})", R"({"band": "5", "width": 80})", R"({"width": 300})",
      R"({"band": "2", "width": {}})"}},
    // The alternative's own fragment is merged at the alternative's first use.
    {"fragment of the alternative type",
     R"({"s": {"mode": "value", "type": "integer", "range": [1, 2],
               "alternative-type": {"mode": "value", "type": "enum", "range": ["auto"],
                   "switch-board": {"$DEFAULT": {"range": ["auto", "off"]}}},
               "switch-board": {"$DEFAULT": {"range": [1, 3]}}}})",
     {R"({"s": 3})", R"({"s": "off"})", R"({"s": "x"})", R"({"s": 4})"}},
    {"fragments of oneOf alternatives",
     R"({"s": {"mode": "value", "type": "oneOf", "oneOf": [
               {"mode": "value", "type": "integer", "range": [1, 2],
                "switch-board": {"$DEFAULT": {"do_not_validate": 1}}},
               {"mode": "value", "type": "enum", "range": ["a"]}]}})",
     {R"({"s": 5})", R"({"s": "a"})", R"({"s": "b"})"}},
    // A fragment that names no member of the board, and one for this board.
    {"board's own fragment",
     R"({"s": {"mode": "value", "type": "integer", "range": [1, 2],
               "switch-board": {"ap": {"range": [1, 5]}, "other": {"do_not_validate": 1}}}})",
     {R"({"s": 4})", R"({"s": 6})"}},
};

TEST(BoardFragments, AnswerAsTheWalkWhateverTheyChange) {
  for (Case const& c : kCases) {
    ExpectTheWalksAnswers(c, "ap");
    ExpectTheWalksAnswers(c, "");
  }
}

}  // namespace
}  // namespace libvalidator
