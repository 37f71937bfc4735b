#ifndef LIBVALIDATOR_STRINGS_H_
#define LIBVALIDATOR_STRINGS_H_

// "string" and the text checks that other types share: length limits and a
// pattern from the specification, a fixed pattern chosen by the calling type,
// and decimal numbers with a limited count of fraction digits.
//
// Patterns are XML Schema regular expressions (libxml2's regexp module): they
// match the whole text, without anchors. A pattern is compiled once and then
// reused: by a validator session, which compiles its specification's patterns
// when it is made, else from a per-thread cache of the patterns used last.
// A text that the matcher cannot decide (it gives up on too much
// backtracking) is refused like a text that does not match.

#include "libvalidator/cause.h"
#include "libvalidator/config_tree.h"
#include "libvalidator/export.h"

namespace libvalidator {

// Validator of the registered type "string": __validate_string(value, spec,
// root, cause). True when valid; false after writing cause.reason.
LIBVALIDATOR_EXPORT bool validate_string(lcw_data_t* value, lcw_data_t* spec, lcw_data_t* root,
                                         lcw_data_t* parent, char const* name, bool strong,
                                         Cause& cause);

// The string check, in this order: "can-be-empty" with an empty text passes;
// "fraction-digits" hands the text to validate_decimal64_string; "$ref"
// requires a member of that name in the configuration node at the path (a
// null root or a missing node passes); without "pattern" the text passes;
// otherwise a stored secret ("encrypted:" / "force_encrypted:") is opened
// through the active cipher provider and the plain text goes through
// validate_with_pattern. The plain text is wiped and freed at once.
LIBVALIDATOR_EXPORT bool __validate_string(lcw_data_t* value, lcw_data_t* spec, lcw_data_t* root,
                                           Cause& cause);

// Member callback for cfg_iterate_objects: 1 (stop) when the member's name
// equals the text passed as `text`, else 0.
LIBVALIDATOR_EXPORT int validate_string_iterator(char const* name, void* child, void* text);

// "minimal-length" / "maximal-length" (bytes; 0 means no limit) and
// "pattern" of `spec`. A null text is valid; with minimal length 0 so is the
// empty text. Reasons: the two length texts, "can't compile regular
// expression", "invalid string parameter value (pattern not matching)".
LIBVALIDATOR_EXPORT bool validate_with_pattern(char const* text, lcw_data_t* spec, Cause& cause);

// A type's own pattern: `pattern` is a NUL-terminated regular expression
// passed through a parameter declared as a tree node (cast it). Only
// "minimal-length" of `spec` (may be null) is read. A null text is valid;
// with minimal length 0 the empty text is valid; a shorter text, a pattern
// that does not compile, no match or an undecided match are invalid. Writes
// no reason: the caller writes its own.
LIBVALIDATOR_EXPORT bool validate_with_fixed_pattern(char const* text, lcw_data_t* spec,
                                                     lcw_data_t* pattern);

// A decimal number as strtod reads it, with at most "fraction-digits"
// characters after the first "." (1 when the key is missing) and inside
// "range" [min, max] when given. Reasons: "must be a decimal number", "too
// many decimal places, maximum is %d", "invalid decimal parameter range
// specification", "invalid decimal parameter value - out of range [%d..%d]".
LIBVALIDATOR_EXPORT bool validate_decimal64_string(char const* text, lcw_data_t* spec,
                                                   Cause& cause);

}  // namespace libvalidator

#endif  // LIBVALIDATOR_STRINGS_H_
