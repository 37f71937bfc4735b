/*
 * Writes strings as quoted JSON and tests byte sequences for valid UTF-8. json_append_quoted adds
 * the quotes and picks one of two escapers: one passes bytes from 0x80 up through unchanged, the
 * other asks utf8_sequence_length at each position and writes an escaped U+FFFD where it answers
 * 0. well_formed_utf8 makes the same replacement in raw bytes, without quoting. No state is kept
 * between calls.
 */
#include "libvalidator/json_text.h"

namespace libvalidator {

namespace {

constexpr char kHex[] = "0123456789abcdef";

void append_control(std::string& out, unsigned char c) {
  out += "\\u00";
  out += kHex[c >> 4];
  out += kHex[c & 0xf];
}

// Runs of plain bytes are appended whole: most texts hold nothing to escape.
void append_keeping_bytes(std::string& out, std::string_view text) {
  // Start of the run not yet copied. In a"b the quote at 1 flushes a, and the next run starts at
  // 2.
  size_t plain = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    auto const c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(text, plain, i - plain);
    plain = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: append_control(out, c);
    }
  }
  // After a final escape, plain equals the size, which append accepts and adds nothing.
  out.append(text, plain, std::string_view::npos);
}

void append_well_formed(std::string& out, std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    size_t const length = utf8_sequence_length(text, i);
    if (length == 0) {
      out += "\\ufffd";
      // Advancing one byte lets the scan resume at the next valid lead: E2 82 41 gives two
      // replacements, then A.
      ++i;
      continue;
    }
    if (length > 1) {
      out.append(text, i, length);
      i += length;
      continue;
    }
    auto const c = static_cast<unsigned char>(text[i++]);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7f)
          append_control(out, c);
        else
          out += static_cast<char>(c);
    }
  }
}

}  // namespace

void json_append_quoted(std::string& out, std::string_view text, JsonBytes bytes) {
  out.reserve(out.size() + text.size() + 2);
  out += '"';
  if (bytes == JsonBytes::well_formed)
    append_well_formed(out, text);
  else
    append_keeping_bytes(out, text);
  out += '"';
}

size_t utf8_sequence_length(std::string_view text, size_t at) {
  if (at >= text.size()) return 0;
  auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char const lead = byte(at);
  size_t length = 0;
  unsigned char low = 0x80, high = 0xbf;  // range of the second byte
  if (lead < 0x80) return 1;
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    // Narrowing the second byte rejects overlong forms (E0, F0), surrogates (ED) and values above
    // U+10FFFF (F4).
    if (lead == 0xe0) low = 0xa0;
    if (lead == 0xed) high = 0x9f;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    if (lead == 0xf0) low = 0x90;
    if (lead == 0xf4) high = 0x8f;
  } else {
    return 0;
  }
  // Must precede the reads below, which do not check bounds.
  if (at + length > text.size()) return 0;
  if (byte(at + 1) < low || byte(at + 1) > high) return 0;
  for (size_t k = 2; k < length; ++k)
    if (byte(at + k) < 0x80 || byte(at + k) > 0xbf) return 0;
  return length;
}

std::string well_formed_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    size_t const length = utf8_sequence_length(text, i);
    if (length == 0) {
      out += "\xef\xbf\xbd";
      ++i;
    } else {
      out.append(text, i, length);
      i += length;
    }
  }
  return out;
}

}  // namespace libvalidator
