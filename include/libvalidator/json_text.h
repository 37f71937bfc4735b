#ifndef LIBVALIDATOR_JSON_TEXT_H_
#define LIBVALIDATOR_JSON_TEXT_H_

// JSON string literals and well-formed UTF-8: the one writer of JSON texts
// that the configuration tree, the library, the validator tool and the
// Python module share.

#include <cstddef>
#include <string>
#include <string_view>

#include "libvalidator/export.h"

namespace libvalidator {

// What json_append_quoted does with bytes a person or a strict parser may
// trip over.
enum class JsonBytes : int {
  // Every byte kept, so the literal reads back to exactly `text`; control
  // characters as \b, \f, \n, \r, \t or \u00XX. The configuration tree
  // writes its texts so.
  keep = 0,
  // Well-formed UTF-8 only: each byte outside a well-formed sequence becomes
  // \ufffd, DEL and the control characters other than \n, \r and \t become
  // \u00XX. For output that people and strict parsers read.
  well_formed = 1,
};

// Appends the JSON string literal of `text`, quotes included, to `out`.
LIBVALIDATOR_EXPORT void json_append_quoted(std::string& out, std::string_view text,
                                            JsonBytes bytes);

// Length (1 to 4) of the well-formed UTF-8 sequence that starts at
// text[at], or 0 when none does there (a stray continuation byte, an
// overlong form, a surrogate, beyond U+10FFFF, cut short by the end) or `at`
// is past the end.
LIBVALIDATOR_EXPORT size_t utf8_sequence_length(std::string_view text, size_t at);

// `text` with each byte outside a well-formed UTF-8 sequence replaced by
// U+FFFD.
LIBVALIDATOR_EXPORT std::string well_formed_utf8(std::string_view text);

}  // namespace libvalidator

#endif  // LIBVALIDATOR_JSON_TEXT_H_
