// Places in a document's text: protocol positions in each encoding, the
// library's byte places, and edits applied in step with the client.

#include "text.h"

#include <gtest/gtest.h>

#include <string>

#include "documents.h"
#include "support/test_support.h"

namespace validator_lsp {
namespace {

using libvalidator::testing::Json;

// "ä" is two bytes and one UTF-16 unit; "𝄞" four bytes and two units.
std::string const kText = "{\n  \"a\": \"\xc3\xa4\xf0\x9d\x84\x9ex\",\r\n  \"b\": 1\n}";

struct OffsetCase {
  Position position;
  Encoding encoding;
  size_t offset;
};

TEST(Text, PositionsAndOffsetsInEachEncoding) {
  size_t const value = kText.find('\xc3');  // the line's "ä"
  size_t const x = kText.find('x');
  OffsetCase const cases[] = {
      {{0, 0}, Encoding::utf16, 0},
      {{1, 8}, Encoding::utf16, value},
      {{1, 9}, Encoding::utf16, value + 2},   // past "ä"
      {{1, 11}, Encoding::utf16, x},          // past both units of "𝄞"
      {{1, 10}, Encoding::utf16, value + 2},  // inside the pair: its start
      {{1, 10}, Encoding::utf32, x},
      {{1, 14}, Encoding::utf8, x},
      {{1, 99}, Encoding::utf16, kText.find('\n', value)},  // past the line: its end
      {{2, 2}, Encoding::utf16, kText.find("\"b\"")},
      {{9, 0}, Encoding::utf16, kText.size()},  // past the text: its end
  };
  for (OffsetCase const& c : cases) {
    SCOPED_TRACE(testing::Message() << c.position.line << ":" << c.position.character << " "
                                    << encoding_name(c.encoding));
    EXPECT_EQ(offset_of(kText, c.position, c.encoding), c.offset);
  }
  // Back from offsets; "\r" is the last byte of its line.
  LineIndex const utf16(kText, Encoding::utf16);
  EXPECT_EQ(utf16.position(x).character, 11);
  EXPECT_EQ(utf16.position(kText.find('\r')).line, 1);
  EXPECT_EQ(utf16.position(kText.find("\"b\"")).line, 2);
  EXPECT_EQ(utf16.position(kText.size()).line, 3);
  LineIndex const utf8(kText, Encoding::utf8);
  EXPECT_EQ(utf8.position(x).character, 14);
}

TEST(Text, LibraryPlacesAreBytesFromOne) {
  LineIndex const index(kText, Encoding::utf16);
  EXPECT_EQ(index.offset(0, 0), 0u);
  EXPECT_EQ(index.offset(2, 9), kText.find('\xc3'));
  EXPECT_EQ(index.offset(3, 3), kText.find("\"b\""));
  EXPECT_EQ(index.offset(2, 999), kText.find('\n', kText.find('\xc3')));
  EXPECT_EQ(index.offset(99, 1), kText.size());
}

struct EditCase {
  char const* change;  // an entry of contentChanges
  char const* after;
};

TEST(Documents, EditsApplyInOrder) {
  Documents documents;
  documents.open("file:///a.json", "{\"a\": \"\xc3\xa4\"}\n", 1, 1000);
  Document& document = *documents.find("file:///a.json");
  EditCase const cases[] = {
      // after "ä" (one unit): insert
      {R"({"range": {"start": {"line": 0, "character": 8}, "end": {"line": 0, "character": 8}}, "text": "b"})",
       "{\"a\": \"\xc3\xa4"
       "b\"}\n"},
      // replace across the line end
      {R"({"range": {"start": {"line": 0, "character": 10}, "end": {"line": 1, "character": 0}}, "text": ", \"c\": 1}\n"})",
       "{\"a\": \"\xc3\xa4"
       "b\", \"c\": 1}\n"},
      // a range that ends before it starts inserts at its start
      {R"({"range": {"start": {"line": 0, "character": 1}, "end": {"line": 0, "character": 0}}, "text": " "})",
       "{ \"a\": \"\xc3\xa4"
       "b\", \"c\": 1}\n"},
      {R"({"text": "{}"})", "{}"},
  };
  for (EditCase const& c : cases) {
    SCOPED_TRACE(c.change);
    auto const change = Json(c.change);
    EXPECT_TRUE(apply_change(document, change.get(), Encoding::utf16, 1000));
    EXPECT_EQ(document.text, c.after);
  }
}

TEST(Documents, TextsBeyondTheLimitAreRefusedUntilAWholeTextFits) {
  Documents documents;
  EXPECT_FALSE(documents.open("file:///a.json", std::string(20, 'x'), 1, 10));
  Document& document = *documents.find("file:///a.json");
  EXPECT_EQ(document.refused, 20u);
  EXPECT_TRUE(document.text.empty());
  // A range edit of an unknown text cannot apply.
  auto const edit = Json(
      R"({"range": {"start": {"line": 0, "character": 0}, "end": {"line": 0, "character": 0}}, "text": "y"})");
  EXPECT_FALSE(apply_change(document, edit.get(), Encoding::utf16, 10));
  auto const whole = Json(R"({"text": "{}"})");
  EXPECT_TRUE(apply_change(document, whole.get(), Encoding::utf16, 10));
  EXPECT_EQ(document.refused, 0u);
  // An edit that makes it too large refuses it again.
  auto const grow = Json(
      R"({"range": {"start": {"line": 0, "character": 1}, "end": {"line": 0, "character": 1}}, "text": "0123456789"})");
  EXPECT_TRUE(apply_change(document, grow.get(), Encoding::utf16, 10));
  EXPECT_EQ(document.refused, 12u);
}

}  // namespace
}  // namespace validator_lsp
