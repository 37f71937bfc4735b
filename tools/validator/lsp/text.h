#ifndef LIBVALIDATOR_TOOLS_VALIDATOR_LSP_TEXT_H_
#define LIBVALIDATOR_TOOLS_VALIDATOR_LSP_TEXT_H_

// Places in a document's text. The protocol counts a line's characters in
// the code units of an encoding agreed at initialisation (UTF-16 unless the
// client offers another); the library counts bytes from 1. Lines end at
// "\n" for both ("\r\n" too, its "\r" being the line's last byte).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace validator_lsp {

enum class Encoding { utf8, utf16, utf32 };

// "utf-8", "utf-16", "utf-32".
char const* encoding_name(Encoding encoding);

struct Position {
  int64_t line = 0;       // 0-based
  int64_t character = 0;  // 0-based, in code units of the encoding
};

struct Range {
  Position start;
  Position end;
};

// The byte offset of `position`: a character past its line's end stands at
// the line's end, a line past the last at the text's end, a character inside
// a multi-byte sequence at the sequence's start.
size_t offset_of(std::string_view text, Position position, Encoding encoding);

// Replaces the bytes from `from` to `to` (offsets, clamped, `to` not before
// `from`) by `replacement`.
void replace_range(std::string& text, size_t from, size_t to, std::string_view replacement);

// Where each line starts, to turn byte offsets and the library's places into
// positions in `encoding`; for one version of a text, which it must outlive.
class LineIndex {
 public:
  LineIndex(std::string_view text, Encoding encoding);
  Position position(size_t offset) const;
  // The offset of the library's 1-based line and byte column; 0 for line 0.
  size_t offset(int line, int column) const;
  std::string_view text() const { return text_; }

 private:
  std::string_view text_;
  Encoding encoding_;
  std::vector<size_t> starts_;
};

}  // namespace validator_lsp

#endif  // LIBVALIDATOR_TOOLS_VALIDATOR_LSP_TEXT_H_
