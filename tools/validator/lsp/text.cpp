/*
 * Converts between byte offsets in a text and line/character positions counted in the units of an
 * agreed encoding. Both directions measure a character with character_at, so they agree on its
 * width and on malformed bytes. offset_of scans from the start of the text on each call, while
 * LineIndex records the line starts once and then finds a line by binary search. An index
 * describes the text as it was when built, so an edit through replace_range calls for a new one.
 */
#include "text.h"

#include <algorithm>

#include "libvalidator/json_text.h"

namespace validator_lsp {

namespace {

// Code units of the character that starts at text[at], and its bytes. A byte
// outside a well-formed sequence is one character of one unit (the client
// sees U+FFFD there).
void character_at(std::string_view text, size_t at, Encoding encoding, size_t& bytes,
                  int64_t& units) {
  bytes = libvalidator::utf8_sequence_length(text, at);
  // A malformed byte still has to take up one byte, or the loop in LineIndex::position would stay
  // on it forever.
  if (bytes == 0) bytes = 1;
  switch (encoding) {
    case Encoding::utf8: units = static_cast<int64_t>(bytes); break;
    // A four-byte sequence is a code point above U+FFFF, which UTF-16 writes as a surrogate pair:
    // U+1F600 is 4 bytes and 2 units, U+00E9 is 2 bytes and 1 unit.
    case Encoding::utf16: units = bytes == 4 ? 2 : 1; break;
    case Encoding::utf32: units = 1; break;
  }
}

size_t line_end(std::string_view text, size_t start) {
  size_t const end = text.find('\n', start);
  return end == std::string_view::npos ? text.size() : end;
}

}  // namespace

char const* encoding_name(Encoding encoding) {
  switch (encoding) {
    case Encoding::utf8: return "utf-8";
    case Encoding::utf32: return "utf-32";
    case Encoding::utf16: break;
  }
  return "utf-16";
}

size_t offset_of(std::string_view text, Position position, Encoding encoding) {
  size_t start = 0;
  for (int64_t line = 0; line < position.line; ++line) {
    size_t const end = text.find('\n', start);
    if (end == std::string_view::npos) return text.size();
    start = end + 1;
  }
  size_t const end = line_end(text, start);
  size_t at = start;
  int64_t units = 0;
  while (at < end && units < position.character) {
    size_t bytes = 0;
    int64_t width = 0;
    character_at(text, at, encoding, bytes, width);
    // In UTF-8 the same test stops inside a multi-byte sequence: character 1 of a line starting
    // with U+00E9 gives 0 + 2 > 1, so the offset stays at the line's start.
    if (units + width > position.character) break;  // inside a surrogate pair
    units += width;
    at += bytes;
  }
  return std::min(at, end);
}

void replace_range(std::string& text, size_t from, size_t to, std::string_view replacement) {
  from = std::min(from, text.size());
  // Raising `to` to `from` keeps the unsigned length from wrapping: from 5, to 2 becomes an
  // insertion at 5.
  to = std::min(std::max(to, from), text.size());
  text.replace(from, to - from, replacement.data(), replacement.size());
}

LineIndex::LineIndex(std::string_view text, Encoding encoding) : text_(text), encoding_(encoding) {
  starts_.push_back(0);
  for (size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', at + 1))
    starts_.push_back(at + 1);
}

Position LineIndex::position(size_t offset) const {
  offset = std::min(offset, text_.size());
  size_t const line = static_cast<size_t>(std::upper_bound(starts_.begin(), starts_.end(), offset) -
                                          starts_.begin()) -
                      1;
  Position out;
  out.line = static_cast<int64_t>(line);
  if (encoding_ == Encoding::utf8) {
    out.character = static_cast<int64_t>(offset - starts_[line]);
    return out;
  }
  // An offset inside a sequence counts that whole character, whereas offset_of goes back to its
  // start.
  for (size_t at = starts_[line]; at < offset;) {
    size_t bytes = 0;
    int64_t units = 0;
    character_at(text_, at, encoding_, bytes, units);
    out.character += units;
    at += bytes;
  }
  return out;
}

size_t LineIndex::offset(int line, int column) const {
  if (line <= 0) return 0;
  size_t const index = static_cast<size_t>(line) - 1;
  if (index >= starts_.size()) return text_.size();
  size_t const start = starts_[index];
  size_t const end = line_end(text_, start);
  // Columns below 1 count as 1, and a column past the line stops at its line feed.
  return std::min(start + static_cast<size_t>(std::max(column, 1) - 1), end);
}

}  // namespace validator_lsp
