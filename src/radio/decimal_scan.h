#ifndef LIBVALIDATOR_RADIO_DECIMAL_SCAN_H_
#define LIBVALIDATOR_RADIO_DECIMAL_SCAN_H_

// Reading a decimal number out of a name the way "%d" does (leading blanks,
// an optional sign, digits), without its undefined behaviour on overflow.

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace libvalidator {
namespace radio_internal {

enum class ScanResult { kNone, kNumber, kOverflow };

// Reads a number at `text`. On kNumber `*out` holds it; on kOverflow it holds
// INT_MAX or INT_MIN. `*end` (may be null) points after what was read.
inline ScanResult scan_decimal(char const* text, int* out, char const** end) {
  if (end) *end = text;
  if (!text) return ScanResult::kNone;
  char* stop = nullptr;
  int const saved_errno = errno;
  errno = 0;
  long const value = std::strtol(text, &stop, 10);
  bool const range_error = errno == ERANGE;
  errno = saved_errno;
  if (stop == text) return ScanResult::kNone;
  if (end) *end = stop;
  if (range_error || value > INT_MAX || value < INT_MIN) {
    *out = value < 0 ? INT_MIN : INT_MAX;
    return ScanResult::kOverflow;
  }
  *out = static_cast<int>(value);
  return ScanResult::kNumber;
}

}  // namespace radio_internal
}  // namespace libvalidator

#endif  // LIBVALIDATOR_RADIO_DECIMAL_SCAN_H_
