/*
 * Escapes text byte by byte, after well_formed_utf8 has dealt with malformed input.
 */
#include "markup.h"

#include "libvalidator/json_text.h"

namespace validator_tool {

std::string markup_text(std::string_view text, bool apostrophe) {
  std::string out;
  for (char const c : libvalidator::well_formed_utf8(text)) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'':
        if (apostrophe)
          out += "&#39;";
        else
          out += c;
        break;
      default:
        // Without the cast, where char is signed, bytes from 0x80 up are negative and every byte
        // of a multi-byte character would be replaced.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n')
          out += "\xef\xbf\xbd";
        else
          out += c;
    }
  }
  return out;
}

}  // namespace validator_tool
