/*
 * Checks how text is quoted for JSON under two byte policies and how UTF-8 sequences are measured.
 * Bytes that start no valid sequence have length 0, and the well_formed policy replaces such bytes
 * where keep passes them through.
 */
#include <gtest/gtest.h>

#include <string>

#include "libvalidator/json_text.h"

namespace libvalidator {
namespace {

TEST(JsonText, QuotesForEachReader) {
  struct Case {
    std::string text;
    std::string kept;         // JsonBytes::keep
    std::string well_formed;  // JsonBytes::well_formed
  } const cases[] = {
      {"", R"("")", R"("")"},
      {"plain", R"("plain")", R"("plain")"},
      {"q\"b\\", R"("q\"b\\")", R"("q\"b\\")"},
      {"\n\r\t", R"("\n\r\t")", R"("\n\r\t")"},
      // \b and \f have short forms only where bytes are kept
      {"\b\f\x01\x1f", R"("\b\f\u0001\u001f")", R"("\u0008\u000c\u0001\u001f")"},
      {"del\x7f", "\"del\x7f\"", R"("del\u007f")"},
      {"na\xc3\xafve \xe2\x98\x83 \xf0\x9f\x98\x80", "\"na\xc3\xafve \xe2\x98\x83 \xf0\x9f\x98\x80\"",
       "\"na\xc3\xafve \xe2\x98\x83 \xf0\x9f\x98\x80\""},
      // bytes outside well-formed UTF-8: a stray continuation, an overlong
      // form, a surrogate, a sequence cut short
      {"a\x80z", "\"a\x80z\"", R"("a\ufffdz")"},
      {"\xc0\xaf", "\"\xc0\xaf\"", R"("\ufffd\ufffd")"},
      {"\xed\xa0\x80", "\"\xed\xa0\x80\"", R"("\ufffd\ufffd\ufffd")"},
      {"\xe2\x98", "\"\xe2\x98\"", R"("\ufffd\ufffd")"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.kept);
    // The prefix shows that the call appends and does not overwrite.
    std::string kept = "prefix ";
    json_append_quoted(kept, c.text, JsonBytes::keep);
    EXPECT_EQ(kept, "prefix " + c.kept);
    std::string well_formed;
    json_append_quoted(well_formed, c.text, JsonBytes::well_formed);
    EXPECT_EQ(well_formed, c.well_formed);
  }
}

TEST(JsonText, Utf8SequenceLengths) {
  struct Case {
    std::string text;
    size_t at;
    size_t length;
  } const cases[] = {
      {"a", 0, 1},           {"\xc3\xaf", 0, 2},     {"\xe2\x98\x83", 0, 3},
      {"\xf4\x8f\xbf\xbf", 0, 4},                    {"\xf4\x90\x80\x80", 0, 0},  // past U+10FFFF
      {"\xc3\xaf", 1, 0},    {"\xc1\xbf", 0, 0},     {"\xe0\x9f\xbf", 0, 0},
      {"\xed\x9f\xbf", 0, 3}, {"\xed\xa0\x80", 0, 0}, {"\xf0\x9f\x98", 0, 0},
      {"a", 1, 0},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text) + " at " + std::to_string(c.at));
    EXPECT_EQ(utf8_sequence_length(c.text, c.at), c.length);
  }
  // Here the replacement is the raw bytes ef bf bd, not an escape.
  EXPECT_EQ(well_formed_utf8("a\x80\xe2\x98\x83"), "a\xef\xbf\xbd\xe2\x98\x83");
}

}  // namespace
}  // namespace libvalidator
