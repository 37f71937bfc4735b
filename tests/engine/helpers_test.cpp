/*
 * Checks the text helpers on their own, with no device root or specification: splitting, quoting,
 * appending, path normalisation and name suggestions. The tests pin the edge cases that callers
 * depend on, such as empty input and results that do not fit. Two of the helpers return C strings
 * that the caller must free.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "libvalidator/helpers.h"

namespace libvalidator {
namespace {

TEST(SplitString, LeavesOutEmptyPieces) {
  EXPECT_EQ(split_string("a,,b", ','), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(split_string("", ','), std::vector<std::string>{});
  EXPECT_EQ(split_string("/x", '/'), std::vector<std::string>{"x"});
  EXPECT_EQ(split_string("/a//b/", '/'), (std::vector<std::string>{"a", "b"}));
  // Pieces are not trimmed, so the space stays part of the second one.
  EXPECT_EQ(split_string("a, b", ','), (std::vector<std::string>{"a", " b"}));
}

// A backslash passes through unchanged, so a\b becomes "a\b" with the quotes added. The result is
// therefore not a JSON encoding of arbitrary text.
TEST(EscapeDoubleQuotes, EscapesOnlyDoubleQuotes) {
  struct Case {
    char const* text;
    char const* literal;
  } const cases[] = {
      {"", "\"\""},
      {"\"", "\"\\\"\""},
      {"a\\b", "\"a\\b\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
  };
  for (Case const& c : cases) {
    char* literal = escape_double_quotes(c.text);
    EXPECT_STREQ(literal, c.literal);
    std::free(literal);
  }
}

TEST(PutToStringEnd, BuildsAHeapString) {
  unsigned long length = 0;
  // Appending nothing to nothing allocates nothing, so a caller has to expect null when no text
  // was ever added.
  EXPECT_EQ(put_to_string_end(nullptr, "", &length), nullptr);
  char* text = put_to_string_end(nullptr, "ab", &length);
  // The returned pointer replaces the old one after each call, because growing the string may move
  // it; length carries the current size between calls.
  text = put_to_string_end(text, "", &length);
  text = put_to_string_end(text, "cde", &length);
  EXPECT_STREQ(text, "abcde");
  EXPECT_EQ(length, 5u);
  std::free(text);
}

// The path is worked out from its text without needing the directories to exist. ".." at the top
// stays there, "..." is an ordinary name, and a path that does not start with "/" is refused.
TEST(Xrealpath, NormalisesTextually) {
  struct Case {
    char const* path;
    char const* normalised;  // null: fails
  } const cases[] = {
      {"//a/./b/../c/", "/a/c"}, {"/..", "/"}, {"/a/.../b", "/a/.../b"}, {"a/b", nullptr},
      {"/", "/"},                {"/a/../../b", "/b"}, {"", nullptr},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.path);
    char out[64];
    char* result = xrealpath(c.path, out, sizeof out);
    if (c.normalised)
      EXPECT_STREQ(result, c.normalised);
    else
      EXPECT_EQ(result, nullptr);
  }
  char out[64];
  EXPECT_EQ(xrealpath(nullptr, out, sizeof out), nullptr);
}

TEST(Xrealpath, FailsWhenTheResultDoesNotFit) {
  // Every component is written with its "/" before the end is trimmed.
  char out[6];
  // "/abc" is first written as "/abc/", 5 characters and the terminator, which just fills the 6
  // bytes. "/abcd" needs 7. "/abcde/.." fails too, although its result "/" would fit, since the
  // longer text comes first.
  EXPECT_STREQ(xrealpath("/abc", out, sizeof out), "/abc");
  EXPECT_EQ(xrealpath("/abcd", out, sizeof out), nullptr);
  EXPECT_EQ(xrealpath("/abcde/..", out, sizeof out), nullptr);
}

// The first path names an element, so its last part is dropped before stepping: from a/b/c, "./"
// is /a/b and "../" is /a. Surplus steps end at the top, and a null argument gives empty text.
TEST(GetRelativePath, StepsFromTheElementToItsHolder) {
  EXPECT_EQ(get_relative_path("a/b/c", "../x"), "/a/x");
  EXPECT_EQ(get_relative_path("a/b/c", "./x"), "/a/b/x");
  EXPECT_EQ(get_relative_path("a/b/c", "../../../../x"), "/x");
  EXPECT_EQ(get_relative_path(nullptr, "x"), "");
  EXPECT_EQ(get_relative_path("a", nullptr), "");
}

// "chan" is too far from "channels" to pass as a typing slip and is found as a prefix, whereas
// "ch" is below the 3-character minimum and fits several commands.
TEST(SuggestName, FindsNearMissesAndPrefixesOnly) {
  std::vector<std::string> const commands = {"check", "channels", "convert", "lint", "types"};
  struct Case {
    char const* name;
    char const* suggestion;
  } const cases[] = {
      {"chek", "check"},         // a letter left out
      {"chekc", "check"},        // neighbours swapped
      {"CHECK", "check"},        // another letter case
      {"chan", "channels"},      // a prefix of 3 characters or more
      {"lnit", "lint"},
      {"ch", ""},                // too short to tell
      {"frobnicate", ""},        // nothing near
      {"", ""},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(suggest_name(c.name, commands), c.suggestion);
  }
}

}  // namespace
}  // namespace libvalidator
