#ifndef LIBVALIDATOR_DIAGNOSTIC_H_
#define LIBVALIDATOR_DIAGNOSTIC_H_

// What the lint of a specification reports, and what a session says of its
// surroundings (libvalidator/validator.h).

#include <string>

namespace libvalidator {

enum class Severity : int { warning = 1, error = 2 };

// A mistake in the specification or a problem of the surroundings, found
// while compiling.
struct Diagnostic {
  // Configuration-style path of the specification element: member names
  // from the root joined by "/", without "attributes" and "$item"
  // ("wlan/vaps/ssid"); "" for the root or a whole file.
  std::string spec_path;
  Severity severity = Severity::error;
  // Short name of what is wrong, e.g. "unknown-type", "bad-pattern",
  // "unknown-attribute", "reversed-range"; "syntax" and "unreadable" when the
  // specification cannot be read at all.
  std::string rule;
  std::string message;
  // 1-based place of the element in the specification's text; 0 when the
  // session was compiled from a tree or the place is unknown.
  int line = 0;
  int column = 0;
};

}  // namespace libvalidator

#endif  // LIBVALIDATOR_DIAGNOSTIC_H_
