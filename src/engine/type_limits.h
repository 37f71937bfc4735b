#ifndef LIBVALIDATOR_SRC_ENGINE_TYPE_LIMITS_H_
#define LIBVALIDATOR_SRC_ENGINE_TYPE_LIMITS_H_

// What "integer", "enum" and "string" read from their specification, apart
// from the check that uses it: the registered validators read it for every
// value, a compiled session once per specification node; both check with
// the same functions, so they answer alike. Texts point into the
// specification tree they were read from, which must outlive the limits (and
// not change). Internal: not exported.

#include <cstddef>
#include <vector>

#include "engine/surroundings.h"
#include "libvalidator/cause.h"
#include "libvalidator/config_tree.h"

struct _xmlRegexp;

namespace libvalidator {
namespace type_limits {

struct Integer {
  bool range = false;     // "range" is an object or array
  bool readable = false;  // its first two elements are 32-bit integers
  int minimum = 0;
  int maximum = 0;
};
Integer read_integer(lcw_data_t* spec);
// validate_integer with these limits.
bool check_integer(lcw_data_t* value, Integer const& limits, Cause& cause);

struct Enum {
  bool ref = false;                // "$ref" present
  char const* ref_path = nullptr;  // its text, when it is one
  bool can_be_empty = false;       // "can-be-empty" reads as a nonzero integer
  bool range = false;         // "range" is an object or array
  // The texts of its elements up to the first without one (an object, an
  // array or null), and whether there was such an element.
  std::vector<char const*> allowed;
  bool unreadable_element = false;
};
Enum read_enum(lcw_data_t* spec);
// validate_enum with these limits.
bool check_enum(lcw_data_t* value, lcw_data_t* root, Enum const& limits, Cause& cause);

struct String {
  bool can_be_empty = false;     // present
  bool fraction_digits = false;  // present: a decimal number, read from the tree
  bool ref = false;                // "$ref" present
  char const* ref_path = nullptr;  // its text, when it is one
  bool pattern_present = false;
  char const* pattern = nullptr;   // "pattern", when it is a text
  size_t minimum = 0;            // "minimal-length" and "maximal-length", as sizes
  size_t maximum = 0;
  // The compiled pattern when the caller has one at hand (a session), so
  // that matching need not look it up; then `compiled` is set.
  bool compiled = false;
  bool pattern_utf8 = false;
  _xmlRegexp* regexp = nullptr;
};
String read_string(lcw_data_t* spec);
// The same, with the session's compiled form of the pattern when `set` has
// one: the same answers as reading them from the tree for every value,
// without the lookups.
String read_string(lcw_data_t* spec, surroundings::Set const& set);
// __validate_string with these limits; `spec` serves the decimal form only.
bool check_string(lcw_data_t* value, lcw_data_t* spec, lcw_data_t* root, String const& limits,
                  Cause& cause);
// validate_with_pattern with these limits.
bool check_with_pattern(char const* text, String const& limits, Cause& cause);

}  // namespace type_limits
}  // namespace libvalidator

#endif  // LIBVALIDATOR_SRC_ENGINE_TYPE_LIMITS_H_
