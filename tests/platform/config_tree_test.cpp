/*
 * Exercises the configuration tree through its C functions and the Lcw closure walks: reading
 * text, querying, converting, changing, merging, walking and writing. Many tests build a tree from
 * JSON, act on it and compare its compact form, which shows member order, number spelling and
 * nulls in one string. A Tree owns its root, while nodes found by queries lie inside that tree and
 * texts belong to their nodes, so neither may be used once the tree is gone. Tables of cases hold
 * the edge values, and output variables start with odd values to show whether a call wrote to
 * them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "libvalidator/config_tree.h"
#include "support/test_support.h"

namespace {

using libvalidator::testing::DeviceRoot;
using libvalidator::testing::Json;
using libvalidator::Tree;

// Returns a copy, so the result outlives both the node and a later call that refreshes its text.
// That lets a test serialize a temporary tree or compare the states before and after a change.
std::string Compact(lcw_data_t* node) {
  char const* text = cfg_serialize_compact(node);
  return text ? text : "(null)";
}

// Lets two texts be compared by content even when one or both are null, which a std::string could
// not be built from.
std::string TextOr(char const* text, char const* fallback = "(null)") {
  return text ? text : fallback;
}

// Passes the size along, so a NUL byte inside the text reaches the reader instead of cutting the
// text short.
Tree Parse(std::string const& text, cfg_parse_error* error = nullptr) {
  return Tree(cfg_parse_buffer_ex(text.data(), text.size(), error));
}

// Parsing

TEST(ConfigTreeParse, AcceptsDocumentsAndTopLevelScalars) {
  struct Case {
    char const* text;
    element_type kind;
    char const* compact;
  };
  Case const cases[] = {
      {R"({"a":1,"b":[true,null,"x"]})", ELEMENT_OBJECT, R"({"a":1,"b":[true,null,"x"]})"},
      {" \t\r\n[ ]\n", ELEMENT_ARRAY, "[]"},
      {"5", ELEMENT_SIMPLE, "5"},
      {"-0", ELEMENT_SIMPLE, "0"},
      {"\"x\"", ELEMENT_SIMPLE, "\"x\""},
      {"2.50", ELEMENT_SIMPLE, "2.50"},
      {"1E2", ELEMENT_SIMPLE, "1E2"},
      {"false", ELEMENT_SIMPLE, "false"},
      // Beyond 64 bits an integer keeps its text.
      {"99999999999999999999", ELEMENT_SIMPLE, "99999999999999999999"},
      {R"("\u00e9\ud83d\ude00\/")", ELEMENT_SIMPLE, "\"\xc3\xa9\xf0\x9f\x98\x80/\""},
      // A repeated key keeps the first position and the last value.
      {R"({"a":1,"b":2,"a":3})", ELEMENT_OBJECT, R"({"a":3,"b":2})"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.text);
    cfg_parse_error error{};
    Tree tree = Parse(c.text, &error);
    ASSERT_NE(tree, nullptr) << error.message;
    EXPECT_EQ(cfg_get_type(tree.get()), c.kind);
    EXPECT_EQ(Compact(tree.get()), c.compact);
  }
}

TEST(ConfigTreeParse, RefusesMalformedTextWithPosition) {
  struct Case {
    // A std::string with an explicit length where needed: the last case holds a NUL byte, at which
    // a plain C string would end.
    std::string text;
    int line;
    int column;
    char const* message;
  };
  // The position is that of the first byte that cannot continue the document. "[1,]" is refused at
  // the bracket in column 4, not at the comma, and "[tru]" at the bracket in column 5. Text that
  // ends too early is refused one past its last byte, so "tru" gives column 4. A bad escape is
  // reported at its backslash, and half a surrogate pair counts as one.
  Case const cases[] = {
      {"", 1, 1, "unexpected end of text"},
      {"  \n ", 2, 2, "unexpected end of text"},
      {"null", 1, 1, "the document is null"},
      {"{'a':1}", 1, 2, "unexpected character"},
      {"[NaN]", 1, 2, "unexpected character"},
      {"Infinity", 1, 1, "unexpected character"},
      {"[1,]", 1, 4, "unexpected character: a comma before the end of a list or object"},
      {"{\"a\":1,}", 1, 8, "unexpected character: a comma before the end of a list or object"},
      {"{\"a\" 1}", 1, 6, "unexpected character"},
      {"[1 2]", 1, 4, "unexpected character"},
      {"{} x", 1, 4, "text after the document"},
      {"[1] [2]", 1, 5, "text after the document"},
      {"/* c */ {}", 1, 1, "unexpected character"},
      {"[1,\n 2,\n x]", 3, 2, "unexpected character"},
      {"[tru]", 1, 5, "unexpected character"},
      {"tru", 1, 4, "unexpected end of text"},
      {"TRUE", 1, 1, "unexpected character"},
      {"01", 1, 2, "invalid number"},
      {"1.", 1, 3, "invalid number"},
      {"-", 1, 2, "invalid number"},
      {"1e+", 1, 4, "invalid number"},
      {"+1", 1, 1, "unexpected character"},
      {".5", 1, 1, "unexpected character"},
      {"[\"abc", 1, 6, "unexpected end of text"},
      {"\"a\tb\"", 1, 3, "control character in string"},
      {R"("a\x")", 1, 3, "invalid escape in string"},
      {R"("\u12")", 1, 2, "invalid escape in string"},
      {R"("\ud83d")", 1, 2, "invalid escape in string"},
      {R"("\ude00")", 1, 2, "invalid escape in string"},
      {R"(["ok","a\u0000b"])", 1, 9, "NUL character in string"},
      {std::string("{\"a\":\n\"x\0y\"}", 11), 2, 3, "NUL byte in text"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.text);
    cfg_parse_error error{};
    EXPECT_EQ(Parse(c.text, &error), nullptr);
    EXPECT_EQ(error.line, c.line);
    EXPECT_EQ(error.column, c.column);
    EXPECT_STREQ(error.message, c.message);
  }
}

TEST(ConfigTreeParse, NulTerminatedFormStopsAtTheTerminator) {
  Tree tree(cfg_parse_buffer("{\"a\": [1, 2]}"));
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(cfg_get_array_length(cfg_get_subtree(tree.get(), "a")), 2);
  // This form has no error output, so a null result is all a caller learns. A null text gives the
  // same answer as a broken one.
  EXPECT_EQ(cfg_parse_buffer("{\"a\": "), nullptr);
  EXPECT_EQ(cfg_parse_buffer(nullptr), nullptr);
}

TEST(ConfigTreeParse, BoundsNesting) {
  auto nested = [](size_t depth, char open, char close) {
    return std::string(depth, open) + std::string(depth, close);
  };
  // The limit itself is still accepted; one level more is refused below.
  EXPECT_NE(Parse(nested(CFG_MAX_DEPTH, '[', ']')), nullptr);
  std::string objects;
  // Each round opens one object as the value of the one before. The 1 put in the middle is a
  // scalar and adds no level.
  for (int i = 0; i < CFG_MAX_DEPTH; ++i) objects += "{\"k\":";
  EXPECT_NE(Parse(objects + "1" + std::string(CFG_MAX_DEPTH, '}')), nullptr);

  cfg_parse_error error{};
  EXPECT_EQ(Parse(nested(CFG_MAX_DEPTH + 1, '[', ']'), &error), nullptr);
  // The error points at the first bracket beyond the limit, not at the end of the text.
  EXPECT_EQ(error.column, CFG_MAX_DEPTH + 1);
  EXPECT_STREQ(error.message, "nesting too deep");
  // Hostile depth is refused, not followed.
  EXPECT_EQ(Parse(std::string(1000000, '['), &error), nullptr);
  // The brackets are not closed either, so this message rather than "unexpected end of text" shows
  // that reading stopped at the limit.
  EXPECT_STREQ(error.message, "nesting too deep");
}

TEST(ConfigTreeParse, KeepsTextOfNumbersWithAnyLocaleIndependentForm) {
  // 1e-400 is too small for a double and reads as 0, and -1e400 is too large for one. Both are
  // accepted, and the text of the large one comes back as written.
  Tree tree = Json(R"({"gain": 2.50, "tiny": 1e-400, "huge": -1e400, "int": 7})");
  EXPECT_STREQ(cfg_get_param(tree.get(), "gain"), "2.50");
  EXPECT_DOUBLE_EQ(cfg_get_double_param(tree.get(), "gain"), 2.5);
  EXPECT_STREQ(cfg_get_param(tree.get(), "huge"), "-1e400");
  EXPECT_EQ(cfg_get_double_param(tree.get(), "tiny"), 0.0);
  EXPECT_STREQ(cfg_get_param(tree.get(), "int"), "7");
}

TEST(ConfigTreeLoad, ReadsFilesAndReportsFailures) {
  DeviceRoot root;
  std::string const good = root.Write("/data/good.json", "{\"a\": {\"b\": \"c\"}}\n");
  std::string const bad = root.Write("/data/bad.json", "{\n  \"a\": [1,\n  }\n");
  cfg_parse_error error{};

  Tree tree(cfg_load_config_file_ex(good.c_str(), &error));
  ASSERT_NE(tree, nullptr);
  EXPECT_STREQ(cfg_get_param_from_path(tree.get(), "/a/b"), "c");
  // Wrapped in a Tree so that the loaded document is released after the comparison.
  EXPECT_NE(Tree(cfg_load_config_file(good.c_str())), nullptr);

  EXPECT_EQ(cfg_load_config_file_ex(bad.c_str(), &error), nullptr);
  EXPECT_EQ(error.line, 3);
  EXPECT_EQ(error.column, 3);

  EXPECT_EQ(cfg_load_config_file_ex(root.Path("/data/missing.json").c_str(), &error), nullptr);
  EXPECT_EQ(error.line, 0);
  EXPECT_STREQ(error.message, "cannot open file");
  // A directory is refused like a missing file.
  EXPECT_EQ(cfg_load_config_file(root.Path("/data").c_str()), nullptr);
  EXPECT_EQ(cfg_load_config_file(nullptr), nullptr);
}

// Queries

TEST(ConfigTreeQuery, NullMembersArePresentButHaveNoNode) {
  Tree tree = Json(R"({"n": null, "s": "x"})");
  // Of the calls in this test, only cfg_contain_param tells a null member from a missing one; the
  // node lookups give null for "n" although it is there.
  EXPECT_NE(cfg_contain_param(tree.get(), "n"), 0);
  EXPECT_EQ(cfg_contain_param(tree.get(), "missing"), 0);
  EXPECT_EQ(cfg_get_child_type(tree.get(), "n"), ELEMENT_NONE);
  EXPECT_EQ(cfg_get_child(tree.get(), "n"), nullptr);
  EXPECT_EQ(cfg_get_param(tree.get(), "n"), nullptr);
  EXPECT_EQ(cfg_get_subtree(tree.get(), "n"), nullptr);
  EXPECT_EQ(cfg_get_child_type(tree.get(), "s"), ELEMENT_SIMPLE);
}

TEST(ConfigTreeQuery, ReturnsNodesInsideTheTree) {
  Tree tree = Json(R"({"a": {"b": [10, {"c": "d"}]}})");
  lcw_data_t* a = cfg_get_subtree(tree.get(), "a");
  ASSERT_NE(a, nullptr);
  // These comparisons are of addresses: different ways to the same place have to give the very
  // node, not a copy of it.
  EXPECT_EQ(cfg_get_child(tree.get(), "a"), a);
  EXPECT_EQ(cfg_get_subtree_from_path(tree.get(), "/a"), a);
  lcw_data_t* element = cfg_get_array_element(cfg_get_subtree(a, "b"), 1);
  EXPECT_EQ(cfg_get_subtree_from_path(tree.get(), "/a/b/1"), element);
  // A change through a queried node is a change of the tree.
  ASSERT_EQ(cfg_set_param(element, "c", "changed"), 0);
  EXPECT_STREQ(cfg_get_param_from_path(tree.get(), "/a/b/1/c"), "changed");
  // cfg_get_subtree gives containers only, cfg_get_child any member.
  EXPECT_EQ(cfg_get_subtree(cfg_get_subtree(tree.get(), "a"), "missing"), nullptr);
  Tree simple = Json(R"({"v": 1})");
  EXPECT_EQ(cfg_get_subtree(simple.get(), "v"), nullptr);
  EXPECT_NE(cfg_get_child(simple.get(), "v"), nullptr);
}

TEST(ConfigTreeQuery, ResolvesPaths) {
  Tree tree = Json(R"({"wlan": {"radio": {"channel": "36"}, "list": [{"name": "x"}, "y"]},
                       "obj": {"0": "zero"}})");
  struct Case {
    char const* path;
    char const* text;
  };
  // Empty steps are skipped, so doubled, leading and trailing slashes make no difference. The
  // container decides what a step means: "0" is an index in a list but a key in "obj". In a list,
  // a step that is not wholly a valid index finds nothing, as "-1" and "01x" show. "/wlan/radio"
  // exists but is an object and so has no text.
  Case const cases[] = {
      {"/wlan/radio/channel", "36"},
      {"//wlan//radio/channel/", "36"},
      {"wlan/radio/channel", "36"},
      {"/wlan/list/0/name", "x"},
      {"/wlan/list/1", "y"},
      {"/obj/0", "zero"},
      {"/wlan/list/2", nullptr},
      {"/wlan/list/-1", nullptr},
      {"/wlan/list/name", nullptr},
      {"/wlan/list/01x", nullptr},
      {"/wlan/radio/channel/deeper", nullptr},
      {"/wlan/radio", nullptr},
      {"/nothing", nullptr},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(TextOr(cfg_get_param_from_path(tree.get(), c.path)), TextOr(c.text));
  }
  // A path without any steps names the starting node itself, while a null path names nothing.
  EXPECT_EQ(cfg_get_subtree_from_path(tree.get(), "/"), tree.get());
  EXPECT_EQ(cfg_get_subtree_from_path(tree.get(), ""), tree.get());
  EXPECT_EQ(cfg_get_subtree_from_path(tree.get(), nullptr), nullptr);
  EXPECT_EQ(cfg_get_subtree_from_path(nullptr, "/"), nullptr);
}

TEST(ConfigTreeQuery, NullNodesAnswerNothing) {
  // Still 42 after the failed conversion below, so a failed call leaves the caller's variable
  // alone.
  int out = 42;
  EXPECT_EQ(cfg_get_type(nullptr), ELEMENT_NONE);
  EXPECT_EQ(cfg_get_child_type(nullptr, "a"), ELEMENT_NONE);
  EXPECT_EQ(cfg_contain_param(nullptr, "a"), 0);
  EXPECT_EQ(cfg_get_param(nullptr, "a"), nullptr);
  EXPECT_EQ(cfg_get_int_param(nullptr, "a"), 0);
  EXPECT_EQ(cfg_get_boolean_param(nullptr, "a"), 0);
  EXPECT_EQ(cfg_get_double_param(nullptr, "a"), 0.0);
  EXPECT_EQ(cfg_get_subtree(nullptr, "a"), nullptr);
  EXPECT_EQ(cfg_get_child(nullptr, "a"), nullptr);
  EXPECT_EQ(cfg_object_to_string(nullptr), nullptr);
  EXPECT_EQ(cfg_object_to_int(nullptr, &out), 0);
  EXPECT_EQ(out, 42);
  EXPECT_EQ(cfg_get_array_length(nullptr), 0);
  EXPECT_EQ(cfg_get_array_element(nullptr, 0), nullptr);
  EXPECT_EQ(cfg_deep_copy(nullptr), nullptr);
  EXPECT_EQ(cfg_serialize_compact(nullptr), nullptr);
  EXPECT_EQ(cfg_serialize_pretty(nullptr), nullptr);
  EXPECT_EQ(cfg_insert_child_string(nullptr, "a", "b"), -1);
  EXPECT_EQ(cfg_insert_empty_subtree(nullptr, "a"), nullptr);
  EXPECT_EQ(cfg_del_child(nullptr, "a"), -1);
  // Releasing null does nothing, so callers need no check of their own.
  cfg_release(nullptr);
  // A null key on an object is no member.
  Tree tree = Json(R"({"a": 1})");
  EXPECT_EQ(cfg_get_child(tree.get(), nullptr), nullptr);
  EXPECT_EQ(cfg_contain_param(tree.get(), nullptr), 0);
}

TEST(ConfigTreeValue, GivesTextOfSimpleValuesOnly) {
  Tree tree = Json(R"({"s": "text", "i": -12, "d": 2.50, "e": 1.0e3, "t": true, "f": false,
                       "o": {}, "a": [], "n": null})");
  struct Case {
    char const* key;
    char const* text;
  };
  // Numbers give the text they were written with, 2.50 and not 2.5. Containers and nulls have no
  // text at all, which is not the same as an empty one.
  Case const cases[] = {{"s", "text"}, {"i", "-12"},   {"d", "2.50"},  {"e", "1.0e3"}, {"t", "true"},
                        {"f", "false"}, {"o", nullptr}, {"a", nullptr}, {"n", nullptr}};
  for (Case const& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(TextOr(cfg_object_to_string(cfg_get_child(tree.get(), c.key))), TextOr(c.text));
    EXPECT_EQ(TextOr(cfg_get_param(tree.get(), c.key)), TextOr(c.text));
  }
  // The text belongs to the node and stays put across calls.
  lcw_data_t* number = cfg_get_child(tree.get(), "i");
  char const* first = cfg_object_to_string(number);
  // Compares the pointers, not the characters: a second call may not move a text that the caller
  // still holds.
  EXPECT_EQ(cfg_object_to_string(number), first);
}

TEST(ConfigTreeValue, ConvertsIntegersAndDecimalTexts) {
  struct Case {
    char const* json;
    bool ok;
    int value;
  };
  // Strings convert as well when they are wholly decimal: an optional minus and digits, with
  // leading zeros allowed, so "007" gives 7. A plus sign, a blank or a fraction refuses them, and
  // the JSON number 5.0 is refused too. The smallest int is written as -2147483647 - 1 because the
  // literal 2147483648 does not fit an int.
  Case const cases[] = {
      // converted
      {"5", true, 5},
      {"-5", true, -5},
      {"\"42\"", true, 42},
      {"\"-0\"", true, 0},
      {"\"007\"", true, 7},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, -2147483647 - 1},
      {"\"2147483647\"", true, 2147483647},
      {"\"-2147483648\"", true, -2147483647 - 1},
      // out of range
      {"2147483648", false, 0},
      {"-2147483649", false, 0},
      {"\"2147483648\"", false, 0},
      {"\"99999999999999999999999\"", false, 0},
      {"99999999999999999999", false, 0},
      // not integers
      {"5.0", false, 0},
      {"true", false, 0},
      {"\"+1\"", false, 0},
      {"\" 1\"", false, 0},
      {"\"1 \"", false, 0},
      {"\"\"", false, 0},
      {"\"-\"", false, 0},
      {"\"1.5\"", false, 0},
      {"\"12a\"", false, 0},
      {"[1]", false, 0},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.json);
    Tree node = Json(c.json);
    // Starts with a value found nowhere in the table, so the check below can tell "left alone"
    // from "set to 0".
    int out = 12345;
    EXPECT_EQ(cfg_object_to_int(node.get(), &out) != 0, c.ok);
    EXPECT_EQ(out, c.ok ? c.value : 12345);
    // Reads the same value as a member. cfg_get_int_param cannot report failure and gives 0, so a
    // caller that must tell a stored 0 from a bad value needs cfg_object_to_int.
    Tree holder = Json(std::string("{\"v\":") + c.json + "}");
    EXPECT_EQ(cfg_get_int_param(holder.get(), "v"), c.ok ? c.value : 0);
  }
}

TEST(ConfigTreeValue, ReadsBooleansAndDoubles) {
  Tree tree = Json(R"({"jt": true, "jf": false, "st": "true", "sf": "false", "up": "TRUE",
                       "one": 1, "n": null,
                       "d": -2.5, "i": 3, "sd": "-1.5e1", "si": "12", "bad": "2.", "hex": "0x10",
                       "inf": "inf", "blank": " 1"})");
  struct Case {
    char const* key;
    int boolean;
    double number;
  };
  // Only true and the exact string "true" read as 1; "TRUE" and the number 1 do not. Strings read
  // as doubles when they follow the JSON number form, so "-1.5e1" gives -15, whereas "2.", "0x10",
  // "inf" and " 1" give 0 although strtod would take them.
  Case const cases[] = {
      {"jt", 1, 0},   {"jf", 0, 0},    {"st", 1, 0},   {"sf", 0, 0},    {"up", 0, 0},
      {"one", 0, 1},  {"n", 0, 0},     {"d", 0, -2.5}, {"i", 0, 3},     {"sd", 0, -15},
      {"si", 0, 12},  {"bad", 0, 0},   {"hex", 0, 0},  {"inf", 0, 0},   {"blank", 0, 0},
      {"missing", 0, 0},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(cfg_get_boolean_param(tree.get(), c.key), c.boolean);
    EXPECT_DOUBLE_EQ(cfg_get_double_param(tree.get(), c.key), c.number);
  }
}

// The readings that never print: every kind answered by exactly one of them.
TEST(ConfigTreeValue, ReadsKindsWithoutPrinting) {
  Tree tree = Json(R"({"s": "a\u00e9b", "e": "", "i": -7, "big": 9007199254740993, "d": 2.50,
                       "t": true, "f": false, "digits": "12", "n": null, "o": {}, "a": []})");
  // For kinds a reading does not cover, the table holds what the variables start with below: 0 for
  // the integer and -1 for the boolean. A null text marks everything that is not a string.
  struct Case {
    char const* key;
    cfg_value_kind kind;
    char const* text;  // of a string
    int64_t integer;
    int boolean;
  };
  // The big integer is 2^53 + 1, which a double cannot hold exactly, so it would come back changed
  // if it passed through one. The digits string stays a string here, although cfg_object_to_int
  // would convert it. The literal with the accented letter is split because "b" would otherwise be
  // read as part of the hex escape.
  Case const cases[] = {
      {"s", CFG_VALUE_STRING, "a\xc3\xa9" "b", 0, -1},
      {"e", CFG_VALUE_STRING, "", 0, -1},
      {"digits", CFG_VALUE_STRING, "12", 0, -1},
      {"i", CFG_VALUE_INTEGER, nullptr, -7, -1},
      {"big", CFG_VALUE_INTEGER, nullptr, 9007199254740993LL, -1},
      {"d", CFG_VALUE_DOUBLE, nullptr, 0, -1},
      {"t", CFG_VALUE_BOOLEAN, nullptr, 0, 1},
      {"f", CFG_VALUE_BOOLEAN, nullptr, 0, 0},
      {"n", CFG_VALUE_NONE, nullptr, 0, -1},
      {"o", CFG_VALUE_NONE, nullptr, 0, -1},
      {"a", CFG_VALUE_NONE, nullptr, 0, -1},
      {"missing", CFG_VALUE_NONE, nullptr, 0, -1},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.key);
    lcw_data_t* node = cfg_get_child(tree.get(), c.key);
    EXPECT_EQ(cfg_value_kind_of(node), c.kind);
    size_t length = 99;
    char const* text = cfg_string_of(node, &length);
    if (c.text) {
      // An empty string has to give a non-null pointer with length 0; null is kept for nodes that
      // are not strings.
      ASSERT_NE(text, nullptr);
      // Built from pointer and length, so the reported length is checked along with the
      // characters.
      EXPECT_EQ(std::string(text, length), c.text);
    } else {
      EXPECT_EQ(text, nullptr);
    }
    int64_t integer = 0;
    EXPECT_EQ(cfg_integer_of(node, &integer) != 0, c.kind == CFG_VALUE_INTEGER);
    // Checked for failed readings too, where the variable has to keep its 0.
    EXPECT_EQ(integer, c.integer);
    int boolean = -1;
    EXPECT_EQ(cfg_boolean_of(node, &boolean) != 0, c.kind == CFG_VALUE_BOOLEAN);
    EXPECT_EQ(boolean, c.boolean);
  }
}

// Changes

TEST(ConfigTreeChange, ReplacingKeepsPositionAndNewMembersGoLast) {
  Tree tree = Json(R"({"a": 1, "b": {"x": [1, 2]}, "c": 3})");
  // The whole object is swapped for a text and "b" keeps its place between its neighbours.
  ASSERT_EQ(cfg_set_param(tree.get(), "b", "text"), 0);
  ASSERT_EQ(cfg_set_int_param(tree.get(), "a", 9), 0);
  // Any nonzero int counts as true, so the 7 is written as true below.
  ASSERT_EQ(cfg_set_boolean_param(tree.get(), "d", 7), 0);
  ASSERT_NE(cfg_insert_empty_array(tree.get(), "c"), nullptr);
  lcw_data_t* e = cfg_insert_empty_subtree(tree.get(), "e");
  ASSERT_NE(e, nullptr);
  // The insert returns the new node inside the tree, which can be filled directly and must not be
  // released on its own.
  EXPECT_EQ(cfg_get_subtree(tree.get(), "e"), e);
  EXPECT_EQ(Compact(tree.get()), R"({"a":9,"b":"text","c":[],"d":true,"e":{}})");
}

TEST(ConfigTreeChange, InsertsDeepCopies) {
  Tree tree = Json(R"({"keep": 1})");
  Tree child = Json(R"({"list": [1, {"d": 2.50}]})");
  ASSERT_EQ(cfg_insert_child(tree.get(), "child", child.get()), 0);
  // The original is changed and then released. The inserted member has to show neither, which
  // proves that it shares nothing with the original.
  ASSERT_EQ(cfg_set_param(child.get(), "list", "changed"), 0);
  child.reset();
  EXPECT_EQ(Compact(tree.get()), R"({"keep":1,"child":{"list":[1,{"d":2.50}]}})");

  // The child may be the member it replaces, or the parent itself.
  ASSERT_EQ(cfg_insert_child(tree.get(), "child", cfg_get_child(tree.get(), "child")), 0);
  // The copy is of the tree as it stood before the insertion, so "self" does not contain another
  // "self".
  ASSERT_EQ(cfg_insert_child(tree.get(), "self", tree.get()), 0);
  EXPECT_EQ(Compact(tree.get()),
            R"({"keep":1,"child":{"list":[1,{"d":2.50}]},)"
            R"("self":{"keep":1,"child":{"list":[1,{"d":2.50}]}}})");
  EXPECT_EQ(cfg_insert_child(tree.get(), "none", nullptr), -1);
}

TEST(ConfigTreeChange, ArraysAppendWithNullKeyOnly) {
  Tree array(cfg_get_empty_array());
  ASSERT_EQ(cfg_insert_child_string(array.get(), nullptr, "a"), 0);
  // The 0 is a null key, not an index: the 5 is appended after "a".
  ASSERT_EQ(cfg_insert_child_int(array.get(), 0, 5), 0);
  Tree element = Json(R"({"x": null})");
  ASSERT_EQ(cfg_insert_child(array.get(), nullptr, element.get()), 0);
  ASSERT_NE(cfg_insert_empty_subtree(array.get(), nullptr), nullptr);
  EXPECT_EQ(Compact(array.get()), R"(["a",5,{"x":null},{}])");

  // A key on an array, or no key on an object, is refused.
  EXPECT_EQ(cfg_insert_child_string(array.get(), "k", "a"), -1);
  Tree object(cfg_get_empty());
  EXPECT_EQ(cfg_insert_child_string(object.get(), nullptr, "a"), -1);
  // A null value is refused like a null key; it does not store a JSON null.
  EXPECT_EQ(cfg_set_param(object.get(), "k", nullptr), -1);
  Tree simple = Json("\"s\"");
  EXPECT_EQ(cfg_set_param(simple.get(), "k", "v"), -1);
  // The refused calls have left the object as it was.
  EXPECT_EQ(Compact(object.get()), "{}");
}

TEST(ConfigTreeChange, DeletesMembers) {
  Tree tree = Json(R"({"a": {"deep": [1]}, "n": null, "b": 2})");
  EXPECT_EQ(cfg_del_child(tree.get(), "a"), 0);
  // A null member can be deleted because it is present, even though lookups give no node for it.
  EXPECT_EQ(cfg_del_child(tree.get(), "n"), 0);
  // The second deletion finds nothing and says so, which lets a caller tell "removed" from "was
  // not there".
  EXPECT_EQ(cfg_del_child(tree.get(), "a"), -1);
  EXPECT_EQ(Compact(tree.get()), R"({"b":2})");
}

TEST(ConfigTreeMerge, MergesObjectsAndReplacesEverythingElse) {
  struct Case {
    char const* destination;
    char const* source;
    char const* merged;
  };
  // Members found on both sides are merged only if both are objects. In the first case "x" stays,
  // "y" is replaced in its place, "z" is added inside "a", and "c" goes after "b". For any other
  // pair the source wins, even when it is null.
  Case const cases[] = {
      {R"({"a":{"x":1,"y":2},"b":3})", R"({"a":{"y":"new","z":{}},"c":4})",
       R"({"a":{"x":1,"y":"new","z":{}},"b":3,"c":4})"},
      // arrays are replaced, not joined
      {R"({"l":[1,2,3]})", R"({"l":[4]})", R"({"l":[4]})"},
      {R"({"o":{"x":1}})", R"({"o":"flat"})", R"({"o":"flat"})"},
      {R"({"o":"flat"})", R"({"o":{"x":1}})", R"({"o":{"x":1}})"},
      {R"({"o":{"x":1}})", R"({"o":null})", R"({"o":null})"},
      {R"({"a":1})", R"({})", R"({"a":1})"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.source);
    // Both functions are held to the same results, each on freshly parsed trees, so that one merge
    // cannot influence the next.
    for (auto merge : {cfg_merge, cfg_merge_copy}) {
      Tree destination = Json(c.destination);
      Tree source = Json(c.source);
      // Starts nonzero, so success has to write the 0 itself.
      int error = 7;
      merge(destination.get(), source.get(), &error);
      EXPECT_EQ(error, 0);
      EXPECT_EQ(Compact(destination.get()), c.merged);
      // The source must come out of the merge unchanged, whichever of the two functions is used.
      EXPECT_EQ(Compact(source.get()), Compact(Json(c.source).get()));
      // The destination owns what it took.
      source.reset();
      EXPECT_EQ(Compact(destination.get()), c.merged);
    }
  }
}

TEST(ConfigTreeMerge, ReportsSidesThatAreNotObjects) {
  Tree object = Json(R"({"a":1})");
  Tree array = Json("[1]");
  for (auto merge : {cfg_merge, cfg_merge_copy}) {
    int error = 0;
    merge(object.get(), array.get(), &error);
    EXPECT_NE(error, 0);
    // Set back before each call, otherwise the failure before it would make the next check pass.
    error = 0;
    merge(array.get(), object.get(), &error);
    EXPECT_NE(error, 0);
    error = 0;
    merge(object.get(), nullptr, &error);
    EXPECT_NE(error, 0);
    // Neither a null destination nor a null error pointer may crash the merge.
    merge(nullptr, object.get(), nullptr);
  }
  // The failed merges have not touched the destination.
  EXPECT_EQ(Compact(object.get()), R"({"a":1})");
}

TEST(ConfigTreeMerge, SurvivesSourceInsideDestination) {
  Tree tree = Json(R"({"a":{"a":{"v":1},"w":2},"b":3})");
  int error = 1;
  // Source and destination are the same node here, and every member already has its merged value.
  cfg_merge(tree.get(), tree.get(), &error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(Compact(tree.get()), R"({"a":{"a":{"v":1},"w":2},"b":3})");
  // The source's own member "a" replaces the member that holds the source.
  cfg_merge(cfg_get_subtree(tree.get(), "a"), cfg_get_subtree_from_path(tree.get(), "/a/a"),
            &error);
  // The destination is the outer "a" and the source the inner one, {"v":1}. Its one member goes
  // after "w", and the inner "a" stays as it was.
  EXPECT_EQ(error, 0);
  EXPECT_EQ(Compact(tree.get()), R"({"a":{"a":{"v":1},"w":2,"v":1},"b":3})");

  // Here the merge replaces the very member it reads from.
  Tree holder = Json(R"({"a":{"a":5,"l":{"x":[1]}}})");
  // The source is the member "a" of the destination. Its own "a":5 takes that member's place
  // first, yet "l" must still be read from the source afterwards, so the old value has to last
  // until the merge is done.
  cfg_merge(holder.get(), cfg_get_subtree(holder.get(), "a"), &error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(Compact(holder.get()), R"({"a":5,"l":{"x":[1]}})");
}

// Walks

struct Visit {
  std::vector<std::string> seen;
  // Left empty it matches no key or text in these trees, so the walk runs to its end.
  std::string stop_at;
};

// Notes "key=text", with "-" for a child that has no text, be it a container or a null. The member
// is recorded before the stop is decided, so the one that ends the walk is in the list as well.
int RecordMember(char const* key, void* child, void* context) {
  auto* visit = static_cast<Visit*>(context);
  visit->seen.push_back(std::string(key) + "=" +
                        TextOr(cfg_object_to_string(static_cast<lcw_data_t*>(child)), "-"));
  return visit->stop_at == key;
}

// The counterpart for arrays. Elements have no key, so the text decides where to stop.
int RecordElement(void* element, void* context) {
  auto* visit = static_cast<Visit*>(context);
  std::string const text = TextOr(cfg_object_to_string(static_cast<lcw_data_t*>(element)), "-");
  visit->seen.push_back(text);
  return visit->stop_at == text;
}

TEST(ConfigTreeWalk, VisitsInOrderAndStopsOnRequest) {
  Tree tree = Json(R"({"z": "1", "a": null, "m": {}, "b": 2})");
  Visit all;
  EXPECT_EQ(cfg_iterate_objects(tree.get(), RecordMember, &all), 0);
  EXPECT_EQ(all.seen, (std::vector<std::string>{"z=1", "a=-", "m=-", "b=2"}));
  Visit stopped{{}, "a"};
  // A nonzero result from the walk tells the caller that it was stopped early; a complete walk
  // gives 0.
  EXPECT_NE(cfg_iterate_objects(tree.get(), RecordMember, &stopped), 0);
  EXPECT_EQ(stopped.seen, (std::vector<std::string>{"z=1", "a=-"}));

  Tree array = Json(R"(["x", null, 3, "y"])");
  Visit elements;
  EXPECT_EQ(cfg_iterate_array(array.get(), RecordElement, &elements), 0);
  EXPECT_EQ(elements.seen, (std::vector<std::string>{"x", "-", "3", "y"}));
  Visit until_three{{}, "3"};
  EXPECT_NE(cfg_iterate_array(array.get(), RecordElement, &until_three), 0);
  // The null counts as a visit here: "x", the null and 3 make three, and "y" is not reached.
  EXPECT_EQ(until_three.seen.size(), 3u);

  // Walks over the wrong kind or a null node visit nothing.
  Visit none;
  // Both results are 0, the same as for a complete walk, so the return value does not show that
  // the kind was wrong.
  EXPECT_EQ(cfg_iterate_objects(array.get(), RecordMember, &none), 0);
  EXPECT_EQ(cfg_iterate_array(tree.get(), RecordElement, &none), 0);
  EXPECT_EQ(cfg_iterate_objects(nullptr, RecordMember, &none), 0);
  EXPECT_TRUE(none.seen.empty());
}

TEST(ConfigTreeWalk, ClosureWalksSkipNullElements) {
  Tree tree = Json(R"({"a": 1, "n": null, "b": 2})");
  std::vector<std::string> keys;
  EXPECT_EQ(Lcw::cfg_iterate_objects(tree.get(),
                                     [&](char const* key, lcw_data_t* child) {
                                       keys.push_back(key);
                                       // An object's null member is still visited, with its key
                                       // and a null child, so closures over objects have to check
                                       // the child.
                                       if (!child) keys.back() += "(null)";
                                       return Lcw::Continue;
                                     }),
            0);
  EXPECT_EQ(keys, (std::vector<std::string>{"a", "n(null)", "b"}));
  EXPECT_NE(Lcw::cfg_iterate_objects(tree.get(), [](char const*, lcw_data_t*) { return Lcw::Stop; }),
            0);

  Tree array = Json(R"([null, "x", null, "y", "z"])");
  std::vector<std::string> texts;
  // The closure takes a reference, which cannot stand for a null, so null elements are passed
  // over. The callback form above does visit them. The walk ends at "y" without reaching "z".
  EXPECT_NE(Lcw::cfg_iterate_array(*array,
                                   [&](lcw_data_t& element) {
                                     texts.push_back(cfg_object_to_string(&element));
                                     return texts.back() == "y" ? Lcw::Stop : Lcw::Continue;
                                   }),
            0);
  EXPECT_EQ(texts, (std::vector<std::string>{"x", "y"}));
}

TEST(ConfigTreeWalk, CallbackMayReplaceOrDeleteTheCurrentMember) {
  Tree tree = Json(R"({"a": 1, "b": {"x": 1}, "c": 3})");
  std::vector<std::string> keys;
  Lcw::cfg_iterate_objects(tree.get(), [&](char const* key, lcw_data_t*) {
    // The key is copied before the member is changed, so the comparisons below do not depend on
    // the text of a member that may already be gone.
    keys.push_back(key);
    if (keys.back() == "b") cfg_del_child(tree.get(), "b");
    if (keys.back() == "c") cfg_set_param(tree.get(), "c", "replaced");
    return Lcw::Continue;
  });
  // Deleting "b" during its own visit must not make the walk lose its way to "c".
  EXPECT_EQ(keys, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(Compact(tree.get()), R"({"a":1,"c":"replaced"})");
}

// Serialization

TEST(ConfigTreeSerialize, WritesCompactAndIndentedJson) {
  Tree tree = Json(R"({"path": "/a/b", "esc": "q\"b\\n\n\u0001", "d": 2.50, "e": [], "o": {},
                       "l": [1, {"k": null}]})");
  EXPECT_EQ(Compact(tree.get()),
            R"({"path":"/a/b","esc":"q\"b\\n\n\u0001","d":2.50,"e":[],"o":{},"l":[1,{"k":null}]})");
  // Two spaces per level and one member or element to a line, while empty containers stay on one
  // line. There is no newline after the last brace.
  EXPECT_STREQ(cfg_serialize_pretty(tree.get()),
               "{\n"
               "  \"path\": \"/a/b\",\n"
               "  \"esc\": \"q\\\"b\\\\n\\n\\u0001\",\n"
               "  \"d\": 2.50,\n"
               "  \"e\": [],\n"
               "  \"o\": {},\n"
               "  \"l\": [\n"
               "    1,\n"
               "    {\n"
               "      \"k\": null\n"
               "    }\n"
               "  ]\n"
               "}");
  // The writers' texts read back as the same tree.
  Tree again = Json(cfg_serialize_pretty(tree.get()));
  EXPECT_EQ(Compact(again.get()), Compact(tree.get()));
}

TEST(ConfigTreeSerialize, TextsBelongToTheNode) {
  Tree tree = Json(R"({"a": [1, "two"]})");
  char const* compact = cfg_serialize_compact(tree.get());
  // Asked for before the compact text is checked, so that a buffer shared by the two forms would
  // show.
  char const* pretty = cfg_serialize_pretty(tree.get());
  // The two forms are kept apart; asking again refreshes after a change.
  EXPECT_STREQ(compact, R"({"a":[1,"two"]})");
  EXPECT_NE(std::string(pretty).find('\n'), std::string::npos);
  ASSERT_EQ(cfg_set_int_param(tree.get(), "b", 3), 0);
  // Asked for again instead of reading the earlier pointer, because a text shows the tree as it
  // was when it was made.
  EXPECT_STREQ(cfg_serialize_compact(tree.get()), R"({"a":[1,"two"],"b":3})");
  lcw_data_t* two = cfg_get_array_element(cfg_get_subtree(tree.get(), "a"), 1);
  // The serialized form of a string node has quotes and its plain text has none. Asking one node
  // for both must not mix them up.
  EXPECT_STREQ(cfg_serialize_compact(two), "\"two\"");
  EXPECT_STREQ(cfg_object_to_string(two), "two");
  // A copy does not take the original's texts along.
  Tree copy(cfg_deep_copy(tree.get()));
  EXPECT_STREQ(cfg_serialize_compact(copy.get()), R"({"a":[1,"two"],"b":3})");
}

// Trees built through the API may nest far deeper than the reader allows.
TEST(ConfigTreeDeep, CopiesMergesWritesAndReleasesWithoutRecursion) {
  // Objects and arrays in turn, 200000 levels.
  Tree tree(cfg_get_empty());
  lcw_data_t* node = tree.get();
  for (int i = 0; i < 100000; ++i) {
    // The inner call puts an array under "k" and the outer one appends an object to it, so each
    // round goes two levels down. Should the inner call fail, the outer one gets a null parent and
    // returns null too, which the assertion catches.
    node = cfg_insert_empty_subtree(cfg_insert_empty_array(node, "k"), nullptr);
    ASSERT_NE(node, nullptr);
  }
  ASSERT_EQ(cfg_set_param(node, "leaf", "v"), 0);

  Tree copy(cfg_deep_copy(tree.get()));
  ASSERT_NE(copy, nullptr);
  std::string const text = Compact(copy.get());
  // Compares the complete texts, so a level lost anywhere on the way down would show.
  EXPECT_EQ(text, Compact(tree.get()));
  EXPECT_NE(text.find(R"({"leaf":"v"})"), std::string::npos);

  // Here "k" is an object and in the deep tree it is an array, so the merge replaces it and "old"
  // disappears.
  Tree merged = Json(R"({"k": {"old": 1}})");
  int error = 1;
  cfg_merge(merged.get(), tree.get(), &error);
  EXPECT_EQ(error, 0);
  // Merges a second deep tree over the first: the deep array taken before has to be freed when the
  // new one replaces it.
  cfg_merge(merged.get(), copy.get(), &error);
  EXPECT_EQ(error, 0);
  // Replacing and deleting a deep member frees it without recursion too.
  ASSERT_EQ(cfg_insert_child(tree.get(), "other", copy.get()), 0);
  ASSERT_EQ(cfg_set_param(tree.get(), "other", "flat"), 0);
  // The trees that are still deep are released when the test ends, so their Tree destructors go
  // through the same depth.
  ASSERT_EQ(cfg_del_child(merged.get(), "k"), 0);
}

}  // namespace
