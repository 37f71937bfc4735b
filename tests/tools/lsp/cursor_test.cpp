// What the cursor stands in, read from texts that are JSON and texts that
// are being typed.

#include "cursor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace validator_lsp {
namespace {

using Place = Cursor::Place;

// `marked` holds one "|": the cursor.
Cursor At(std::string const& marked, CursorMode mode, std::string* text = nullptr) {
  // The offset of the mark is also the cursor's offset once the mark is erased: "ab|c" gives 2 in
  // "abc", just before the c. A text without a mark would make erase throw std::out_of_range.
  size_t const at = marked.find('|');
  std::string plain = marked;
  plain.erase(at, 1);
  // Handed back because the cursor's start and end are offsets into the text without the mark.
  if (text != nullptr) *text = plain;
  return cursor_at(plain, at, mode);
}

struct CursorCase {
  char const* text;
  CursorMode mode;
  Place place;
  // Runs from the outermost name down to the object or array around the cursor, with list elements
  // as their index: {"x", "1"} is the second element of x.
  std::vector<std::string> path;
  char const* key;
  // The whole token without its quotes, not just the part before the cursor: host|name gives
  // hostname.
  char const* token;
  // Names in the object around the cursor, before and after it. A key being edited is left out,
  // but the name of a value being edited is included.
  std::vector<std::string> members;
};

TEST(Cursor, NamesTheMemberAndItsPath) {
  // The mode decides what a spot right before a token means: completion at |"c" gives an empty new
  // key and lists c as a member, while hover at |"on" reads the token "on".
  auto const completion = CursorMode::completion;
  auto const hover = CursorMode::hover;
  CursorCase const cases[] = {
      // keys
      {R"({"system": {"host|name": "ap", "led": true}})",
       completion,
       Place::key,
       {"system"},
       "hostname",
       "hostname",
       {"led"}},
      {R"({"system": {"|hostname": "ap"}})",
       hover,
       Place::key,
       {"system"},
       "hostname",
       "hostname",
       {}},
      {R"({"system": {"hostname": "ap", |}})",
       completion,
       Place::key,
       {"system"},
       "",
       "",
       {"hostname"}},
      {R"({"a": {}, "b": 1, |"c": 2})", completion, Place::key, {}, "", "", {"a", "b", "c"}},
      // values
      {R"({"system": {"led": "o|n"}})", completion, Place::value, {"system"}, "led", "on", {"led"}},
      {R"({"system": {"led": |"on"}})", hover, Place::value, {"system"}, "led", "on", {"led"}},
      {R"({"system": {"led": "on"|}})", hover, Place::none, {"system"}, "", "", {"led"}},
      {R"({"system": {"led": t|rue}})",
       completion,
       Place::value,
       {"system"},
       "led",
       "true",
       {"led"}},
      {R"({"system": {"led": |}})", completion, Place::value, {"system"}, "led", "", {"led"}},
      {R"({"vlans": {"guest": {"id": 5|}}})",
       completion,
       Place::value,
       {"vlans", "guest"},
       "id",
       "5",
       {"id"}},
      // arrays: the list's elements by index
      {R"({"ntp": ["a", "b|"]})", completion, Place::value, {"ntp"}, "", "b", {}},
      {R"({"x": [{"a": 1}, {"|"}]})", completion, Place::key, {"x", "1"}, "", "", {}},
      // nothing to say
      {R"({"system": {"led"| : 1}})", completion, Place::none, {"system"}, "", "", {"led"}},
      {R"({"system": {"led"|: 1}})", hover, Place::none, {"system"}, "", "", {"led"}},
      {R"(|{})", completion, Place::none, {}, "", "", {}},
      // being typed: a string not closed ends at the line's end; a comma missing
      {"{\"wlan\": {\"ss|\n  \"vlan\": \"x\"}}",
       completion,
       Place::key,
       {"wlan"},
       "ss",
       "ss",
       {"vlan"}},
      {R"({"wlan": {"ssid": "x" "vl|"}})", completion, Place::key, {"wlan"}, "vl", "vl", {"ssid"}},
      {R"({"wlan": {"ssid" "vl|"}})", completion, Place::key, {"wlan"}, "vl", "vl", {"ssid"}},
      {R"({"wlan": {"ssid": "x", "vlan": "|)",
       completion,
       Place::value,
       {"wlan"},
       "vlan",
       "",
       {"ssid", "vlan"}},
      {R"({"wlan": {"ssid": "x", |)", completion, Place::key, {"wlan"}, "", "", {"ssid"}},
      // escapes in names
      {R"({"a\"b": {"c\u00e9": "|"}})",
       completion,
       Place::value,
       {"a\"b"},
       "c\xc3\xa9",
       "",
       {"c\xc3\xa9"}},
  };
  for (CursorCase const& c : cases) {
    SCOPED_TRACE(c.text);
    Cursor const cursor = At(c.text, c.mode);
    EXPECT_EQ(cursor.place, c.place);
    EXPECT_EQ(cursor.path, c.path);
    // Outside a key or value the key is not compared, so the empty strings in those rows are only
    // fillers.
    if (c.place != Place::none) EXPECT_EQ(cursor.key, c.key);
    EXPECT_EQ(cursor.token, c.token);
    EXPECT_EQ(cursor.members, c.members);
  }
}

TEST(Cursor, TokenRangeCoversQuotesAndStopsAtTheLineEnd) {
  std::string text;
  Cursor cursor = At(R"({"a": "x|yz", "b": 1})", CursorMode::completion, &text);
  // The range takes in both quotes, unlike the token: five characters here for the three of xyz.
  EXPECT_EQ(text.substr(cursor.start, cursor.end - cursor.start), "\"xyz\"");
  EXPECT_TRUE(cursor.quoted);
  cursor = At("{\"a\": \"x|y\n}", CursorMode::completion, &text);
  // An unclosed string ends before the line break, so the brace on the next line stays outside the
  // range.
  EXPECT_EQ(text.substr(cursor.start, cursor.end - cursor.start), "\"xy");
  cursor = At(R"({"a": |})", CursorMode::completion, &text);
  // With no token yet, the range is an empty one.
  EXPECT_EQ(cursor.start, cursor.end);
  EXPECT_FALSE(cursor.quoted);
}

TEST(Cursor, NestingDeeperThanAnyDocumentIsCountedNotKept) {
  // The brackets all close again before the cursor, so it stands in the outermost object with an
  // empty path. Code that recursed once per level could run out of stack at this depth.
  std::string const text =
      "{\"a\": " + std::string(100000, '[') + std::string(100000, ']') + ", |}";
  Cursor const cursor = At(text, CursorMode::completion);
  EXPECT_EQ(cursor.place, Place::key);
  EXPECT_TRUE(cursor.path.empty());
  EXPECT_EQ(cursor.members, std::vector<std::string>{"a"});
}

TEST(Cursor, KeepsTheTextsOfStringMembers) {
  Cursor const cursor = At(R"({"x": {"mode": "value", "type": "integer", "range": [1, 2], |}})",
                           CursorMode::completion);
  EXPECT_EQ(member_text(cursor, "mode"), "value");
  EXPECT_EQ(member_text(cursor, "type"), "integer");
  // range is a member too, but its value is an array, so there is no text to return.
  EXPECT_EQ(member_text(cursor, "range"), "");
}

struct TokenCase {
  char const* text;  // "|" before the token
  char const* token;
  bool member;  // a member's value: its name is found
  char const* name;
};

TEST(Cursor, TokensAndTheNamesBeforeThem) {
  TokenCase const cases[] = {
      {R"({"a": |"x\"y", "b": 2})", R"("x\"y")", true, R"("a")"},
      {R"({"a":|-12.5e3})", "-12.5e3", true, R"("a")"},
      {R"({"a\"b" :  |{"c": 1}})", "{", true, R"("a\"b")"},
      {R"({"a": [|[1]]})", "[", false, ""},
      {R"(|{"a": 1})", "{", false, ""},
      {"{\"a\": \"unclosed|\n", "\n", false, ""},
  };
  for (TokenCase const& c : cases) {
    SCOPED_TRACE(c.text);
    std::string text = c.text;
    size_t const at = text.find('|');
    text.erase(at, 1);
    // token_end returns an offset into the text, not a length. The first row shows that an escaped
    // quote does not end a string.
    EXPECT_EQ(text.substr(at, token_end(text, at) - at), c.token);
    size_t start = 0;
    size_t end = 0;
    EXPECT_EQ(member_name_before(text, at, start, end), c.member);
    // start and end are looked at only when a name was found; they cover it as written, with its
    // quotes and escapes.
    if (c.member) EXPECT_EQ(text.substr(start, end - start), c.name);
  }
}

}  // namespace
}  // namespace validator_lsp
