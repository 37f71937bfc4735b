#ifndef LIBVALIDATOR_TOOLS_VALIDATOR_LSP_CURSOR_H_
#define LIBVALIDATOR_TOOLS_VALIDATOR_LSP_CURSOR_H_

// What the cursor stands in, read from the text alone: a document being
// typed is seldom JSON, so this scanner forgives what the reader refuses (a
// string not closed by the line's end, a missing comma, a bare word) and
// still names the member at the cursor and its path.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace validator_lsp {

struct Cursor {
  enum class Place {
    none,   // between tokens where nothing is typed (after a key, after a value)
    key,    // a member's name, or where one is expected
    value,  // a member's value or an array's element, or where one is expected
  };
  Place place = Place::none;
  // The containers from the root's members to the one that holds the
  // cursor: member names, and array elements by their index ("0", "1").
  std::vector<std::string> path;
  bool in_array = false;  // the container that holds the cursor is an array
  // The member: the name under the cursor (key), or the member whose value
  // is under the cursor (value in an object).
  std::string key;
  // The token under the cursor, quotes included, or an empty range at the
  // cursor; `token` is its text (decoded for strings).
  size_t start = 0;
  size_t end = 0;
  bool quoted = false;
  std::string token;
  // The other members of the object that holds the cursor, in text order,
  // and those of them whose value is a string, with that text.
  std::vector<std::string> members;
  std::vector<std::pair<std::string, std::string>> texts;
};

enum class CursorMode {
  completion,  // the cursor stands between two bytes: a token it ends counts
  hover,       // the cursor stands on the byte at the offset
};

Cursor cursor_at(std::string_view text, size_t offset, CursorMode mode);

// The text of `member` among `cursor.texts`, or "".
std::string member_text(Cursor const& cursor, std::string_view member);

// Where the JSON token that starts at `offset` ends: past a string's closing
// quote, past a number or word; one byte for a bracket or anything else.
size_t token_end(std::string_view text, size_t offset);

// When the value at `offset` is an object member's, where its name stands
// (quotes included); false for an array element or the root.
bool member_name_before(std::string_view text, size_t offset, size_t& start, size_t& end);

}  // namespace validator_lsp

#endif  // LIBVALIDATOR_TOOLS_VALIDATOR_LSP_CURSOR_H_
