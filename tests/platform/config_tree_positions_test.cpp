// The reader's position sink: where every node stands, told once as its
// value ends.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "libvalidator/config_tree.h"
#include "support/test_support.h"

namespace {

using libvalidator::Tree;

// One report, with the key copied into a string. The has_key flag keeps an empty key apart from no
// key, and node is null for a JSON null. The node pointers serve as identities only: the helpers
// compare them and look them up, but do not read through them.
struct Told {
  lcw_data_t const* node;
  lcw_data_t const* parent;
  bool has_key;
  std::string key;
  int index;
  bool replaces;
  cfg_text_place start, end, key_start;
};

// On a failed parse the tree is empty, but told keeps the reports made before the failure and
// error says where it happened.
struct Recording {
  Tree tree;
  std::vector<Told> told;
  cfg_parse_error error{};
};

// The callback handed to the reader, with the vector of reports as its context. Returning 0 lets
// the parse go on; a nonzero value would stop it.
int Record(cfg_position const* position, void* context) {
  auto* told = static_cast<std::vector<Told>*>(context);
  told->push_back(Told{position->node, position->parent, position->key != nullptr,
                       position->key ? position->key : "", position->index, position->replaces != 0,
                       position->start, position->end, position->key_start});
  return 0;
}

Recording Parse(std::string const& text) {
  Recording recording;
  recording.tree.reset(cfg_parse_buffer_positions(text.data(), text.size(), &recording.error, Record,
                                                  &recording.told));
  return recording;
}

std::string At(cfg_text_place const& place) {
  return std::to_string(place.line) + ":" + std::to_string(place.column);
}

// "PATH START-END [key AT] [null] [replaces]", PATH from the parents told.
std::vector<std::string> Describe(std::vector<Told> const& told) {
  // Filled before any path is built, because a parent is reported after its children. Null values
  // are left out: they have no node and cannot be a parent.
  std::map<lcw_data_t const*, Told const*> by_node;
  for (Told const& t : told)
    if (t.node) by_node[t.node] = &t;
  auto path_of = [&](Told const& t) {
    std::string path;
    // Climbs from the node to the root and puts each step in front: for element 0 of "b" in "a"
    // the path grows from "0" to "b/0" to "a/b/0". The count check keeps operator[] from inserting
    // an entry for an unknown parent, which ends the climb instead.
    for (Told const* at = &t; at && at->parent; at = by_node.count(at->parent) ? by_node[at->parent] : nullptr)
      path = (at->has_key ? at->key : std::to_string(at->index)) + (path.empty() ? "" : "/" + path);
    return path.empty() ? std::string("(root)") : path;
  };
  std::vector<std::string> out;
  for (Told const& t : told) {
    std::string line = path_of(t) + " " + At(t.start) + "-" + At(t.end);
    if (t.has_key) line += " key " + At(t.key_start);
    if (!t.node) line += " null";
    if (t.replaces) line += " replaces";
    out.push_back(line);
  }
  return out;
}

// What must hold of every report of any document: places agree with the
// text, the value's bytes lie between start and end, and every node of the
// tree is told once with its parent, key or index.
void ExpectConsistent(std::string const& text, Recording const& recording) {
  // The line and column of every offset.
  std::vector<std::pair<int, int>> places;
  int line = 1, column = 1;
  for (char c : text) {
    // Stored before the position advances, so a newline still belongs to the line it ends.
    places.emplace_back(line, column);
    if (c == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  // One entry past the last byte, because an end is exclusive: the root of "42" ends at offset 2,
  // which is 1:3.
  places.emplace_back(line, column);
  auto expect_place = [&](cfg_text_place const& place) {
    // A fatal failure returns from this lambda only, but it does prevent the two lookups below
    // from reading past the table.
    ASSERT_LT(place.offset, places.size());
    EXPECT_EQ(place.line, places[place.offset].first) << place.offset;
    EXPECT_EQ(place.column, places[place.offset].second) << place.offset;
  };
  size_t last_end = 0;
  std::map<lcw_data_t const*, size_t> seen;
  for (size_t i = 0; i < recording.told.size(); ++i) {
    Told const& t = recording.told[i];
    SCOPED_TRACE(At(t.start));
    expect_place(t.start);
    expect_place(t.end);
    ASSERT_LT(t.start.offset, t.end.offset);
    // Reports come as values end, so end offsets may not fall: in "[1]" the element ends at 2 and
    // the array at 3.
    EXPECT_GE(t.end.offset, last_end) << "ends go backwards";
    last_end = t.end.offset;
    std::string const value = text.substr(t.start.offset, t.end.offset - t.start.offset);
    // front and back need a non-empty value, which the ASSERT_LT above ensures.
    char const first = value.front(), final = value.back();
    if (first == '{') EXPECT_EQ(final, '}');
    if (first == '[') EXPECT_EQ(final, ']');
    if (first == '"') EXPECT_EQ(final, '"');
    if (!t.node) EXPECT_EQ(value, "null");
    EXPECT_EQ(t.has_key, t.key_start.line != 0);
    if (t.has_key) {
      expect_place(t.key_start);
      EXPECT_EQ(text[t.key_start.offset], '"');
      EXPECT_LT(t.key_start.offset, t.start.offset);
      EXPECT_EQ(t.index, -1);
    }
    // Maps each node to the number of its report, which the walk below uses both to find the
    // report and to compare order.
    if (t.node) EXPECT_TRUE(seen.emplace(t.node, i).second) << "a node told twice";
  }
  // Walk the tree: each node told once, after its children, with the
  // parent and key or index that hold it.
  std::function<void(lcw_data_t*, lcw_data_t*, char const*, int)> walk =
      [&](lcw_data_t* node, lcw_data_t* parent, char const* key, int index) {
        // A null member or element has no node to look up; its report was checked in the loop
        // above.
        if (!node) return;
        auto found = seen.find(node);
        ASSERT_NE(found, seen.end()) << "a node never told";
        Told const& t = recording.told[found->second];
        EXPECT_EQ(t.parent, parent);
        EXPECT_EQ(t.key, key ? key : "");
        EXPECT_EQ(t.index, index);
        // The lookup of the parent cannot fail, since the walk goes down to a child only after
        // finding the parent's own report.
        if (parent) EXPECT_LT(found->second, seen.at(parent));
        if (cfg_get_type(node) == ELEMENT_OBJECT) {
          Lcw::cfg_iterate_objects(node, [&](char const* name, lcw_data_t* child) {
            walk(child, node, name, -1);
            return Lcw::Continue;
          });
        } else if (cfg_get_type(node) == ELEMENT_ARRAY) {
          for (int i = 0; i < cfg_get_array_length(node); ++i)
            walk(cfg_get_array_element(node, i), node, nullptr, i);
        }
      };
  // The root is expected with no parent, no key and index -1.
  walk(recording.tree.get(), nullptr, nullptr, -1);
  ASSERT_FALSE(recording.told.empty());
  EXPECT_EQ(recording.told.back().parent, nullptr) << "the root comes last";
}

TEST(ConfigTreePositions, TellsEveryNodeWhereItStands) {
  struct Case {
    char const* name;
    std::string text;
    std::vector<std::string> told;
  };
  // Ends are one past the last byte: in the first case the 1 fills column 14 and is told as
  // 1:14-1:15. The array around it starts earlier, at 1:13, but is told after both of its
  // elements.
  Case const cases[] = {
      {"nested objects and arrays",
       "{\"a\": {\"b\": [1, \"x\"]},\n \"c\": true}",
       {"a/b/0 1:14-1:15", "a/b/1 1:17-1:20", "a/b 1:13-1:21 key 1:8", "a 1:7-1:22 key 1:2",
        "c 2:7-2:11 key 2:2", "(root) 1:1-2:12"}},
      // Columns count the bytes as written; keys are told decoded.
      {"escapes",
       R"({"k\"ey": "v\u00e9", "\u0041": 1})",
       {"k\"ey 1:11-1:20 key 1:2", "A 1:32-1:33 key 1:22", "(root) 1:1-1:34"}},
      {"multi-byte UTF-8",
       "{\"\xc3\xa9\": \"\xc3\xbc\", \"n\": 2}",
       {"\xc3\xa9 1:8-1:12 key 1:2", "n 1:19-1:20 key 1:14", "(root) 1:1-1:21"}},
      // A "\r" is the last column of its line.
      {"CRLF line ends",
       "{\r\n  \"a\": 1,\r\n  \"b\": [\r\n    null\r\n  ]\r\n}",
       {"a 2:8-2:9 key 2:3", "b/0 4:5-4:9 null", "b 3:8-5:4 key 3:3", "(root) 1:1-6:2"}},
      // Both occurrences are told; the tree keeps the later one.
      {"a member written twice",
       R"({"a": 1, "b": 2, "a": {"c": 3}})",
       {"a 1:7-1:8 key 1:2", "b 1:15-1:16 key 1:10", "a/c 1:29-1:30 key 1:24",
        "a 1:23-1:31 key 1:18 replaces", "(root) 1:1-1:32"}},
      {"empty containers", R"({"o": {}, "l": []})",
       {"o 1:7-1:9 key 1:2", "l 1:16-1:18 key 1:11", "(root) 1:1-1:19"}},
      {"numbers as written", "[-1.5e3, 0]", {"0 1:2-1:8", "1 1:10-1:11", "(root) 1:1-1:12"}},
      {"a simple root between blanks", "  42 \n", {"(root) 1:3-1:5"}},
      {"a null member", R"({"n": null})", {"n 1:7-1:11 key 1:2 null", "(root) 1:1-1:12"}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    Recording const recording = Parse(c.text);
    ASSERT_TRUE(recording.tree) << recording.error.message;
    EXPECT_EQ(Describe(recording.told), c.told);
    ExpectConsistent(c.text, recording);
  }
}

TEST(ConfigTreePositions, HoldsOnTheRepositorysDocuments) {
  namespace fs = std::filesystem;
  // Counts the documents really compared, so that an empty folder or a reader that refuses
  // everything cannot pass unnoticed.
  size_t documents = 0;
  for (char const* folder : {"examples", "tests/data", "bench"}) {
    for (auto const& file : fs::recursive_directory_iterator(libvalidator::testing::SourcePath(folder))) {
      if (file.path().extension() != ".json") continue;
      std::string const text = libvalidator::testing::ReadFile(file.path().string());
      Recording const recording = Parse(text);
      if (!recording.tree) continue;  // a fixture that is broken on purpose
      SCOPED_TRACE(file.path().string());
      ExpectConsistent(text, recording);
      // The same tree as without the sink.
      Tree plain(cfg_parse_buffer_ex(text.data(), text.size(), nullptr));
      EXPECT_STREQ(cfg_serialize_compact(recording.tree.get()), cfg_serialize_compact(plain.get()));
      ++documents;
    }
  }
  EXPECT_GT(documents, 10u);
}

TEST(ConfigTreePositions, TellsTheDeepestNestingFirst) {
  // Each array holds just the next one, so there are as many reports as levels. The innermost
  // comes first and starts at the last opening bracket; with three levels, "[[[]]]", that would be
  // 1:3, and the root would end at 1:7.
  std::string const text = std::string(CFG_MAX_DEPTH, '[') + std::string(CFG_MAX_DEPTH, ']');
  Recording const recording = Parse(text);
  ASSERT_TRUE(recording.tree) << recording.error.message;
  ASSERT_EQ(recording.told.size(), static_cast<size_t>(CFG_MAX_DEPTH));
  EXPECT_EQ(At(recording.told.front().start), "1:" + std::to_string(CFG_MAX_DEPTH));
  EXPECT_EQ(At(recording.told.back().end), "1:" + std::to_string(2 * CFG_MAX_DEPTH + 1));
  ExpectConsistent(text, recording);
}

// Errors are those of the plain reader; the nodes told before the failure
// are released with the rest (the sanitizer build sees a leak otherwise).
TEST(ConfigTreePositions, FailsAsThePlainReaderDoes) {
  // The texts fail at different stages: after some elements were told, while a repeated member is
  // being read again, after a whole document, and before anything was told.
  char const* const texts[] = {
      "{\"a\": [1, 2,]}", "{\"a\": {\"b\": 1}, \"a\": [tru]}", "{\"a\": 1", "[1] 2", "null", "",
      "{\"a\": \"\\u0000\"}",
  };
  for (char const* text : texts) {
    SCOPED_TRACE(text);
    Recording const recording = Parse(text);
    cfg_parse_error plain{};
    Tree tree(cfg_parse_buffer_ex(text, std::strlen(text), &plain));
    EXPECT_FALSE(recording.tree);
    EXPECT_FALSE(tree);
    EXPECT_EQ(recording.error.line, plain.line);
    EXPECT_EQ(recording.error.column, plain.column);
    EXPECT_STREQ(recording.error.message, plain.message);
  }
  // The null document is told, with no node.
  Recording const null = Parse(" null");
  ASSERT_EQ(Describe(null.told), std::vector<std::string>{"(root) 1:2-1:6 null"});
}

TEST(ConfigTreePositions, CallbackStopsTheParseAtTheNode) {
  // Lets the given number of reports pass and refuses the next one.
  struct Stop {
    int after;
    int calls = 0;
  };
  auto stop = [](cfg_position const*, void* context) -> int {
    auto* s = static_cast<Stop*>(context);
    // The count is raised before the comparison: with after set to 1 the first call returns 0 and
    // the second returns 1.
    return ++s->calls > s->after ? 1 : 0;
  };
  std::string const text = "{\"a\": 1,\n \"b\": [2, 3]}";
  Stop s{1};
  cfg_parse_error error{};
  Tree tree(cfg_parse_buffer_positions(text.data(), text.size(), &error, stop, &s));
  EXPECT_FALSE(tree);
  // The refused call is the last one: neither the element 3 nor the containers are told
  // afterwards.
  EXPECT_EQ(s.calls, 2);
  EXPECT_STREQ(error.message, "stopped by the position callback");
  // The error names the start of the refused value, column 8, although the callback runs once the
  // value has ended.
  EXPECT_EQ(error.line, 2);  // the element 2
  EXPECT_EQ(error.column, 8);

  // Without a callback it is the plain reader.
  Tree plain(cfg_parse_buffer_positions(text.data(), text.size(), &error, nullptr, nullptr));
  ASSERT_TRUE(plain);
  EXPECT_STREQ(cfg_serialize_compact(plain.get()), R"({"a":1,"b":[2,3]})");
}

}  // namespace
