#ifndef LIBVALIDATOR_SRC_SCHEMA_ECMA_PATTERN_H_
#define LIBVALIDATOR_SRC_SCHEMA_ECMA_PATTERN_H_

// Patterns of the XML Schema dialect (as libxml2 reads them) written as
// ECMA-262 patterns for the "u" flag, for JSON Schema consumers. The
// library's own checks never use the result. Internal: not exported.

#include <string>

namespace libvalidator {
namespace schema {

struct EcmaPattern {
  // True when `source` accepts exactly the texts libxml2's whole-text match
  // accepts, except that a Unicode property the ECMA engine knows from a
  // newer Unicode version may accept characters libxml2's tables do not
  // assign: properties are kept only where that widens the set (\p{L}, \d
  // as \p{Nd}, \w), never where it narrows it (\P{L}, \D, \W, a property in
  // a negated class).
  bool exact = false;
  std::string source;  // "^(?:...)$"; empty unless exact
  std::string why;     // what could not be translated; empty when exact
  // False only when no text of a JSON number ("-12", "2.5e3") can match:
  // decided on the characters the pattern allows, so true may be wrong
  // (a pattern of digits in an order no number has), false never is.
  bool numbers = true;
};

// The translation of `pattern`. A pattern that libxml2 does not compile is
// never exact.
EcmaPattern translate_pattern(char const* pattern);

}  // namespace schema
}  // namespace libvalidator

#endif  // LIBVALIDATOR_SRC_SCHEMA_ECMA_PATTERN_H_
