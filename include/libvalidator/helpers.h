#ifndef LIBVALIDATOR_HELPERS_H_
#define LIBVALIDATOR_HELPERS_H_

// Text and path helpers shared across the library.

#include <string>
#include <string_view>
#include <vector>

#include "libvalidator/export.h"

namespace libvalidator {

// Pieces of `text` between delimiters; empty pieces are left out.
LIBVALIDATOR_EXPORT std::vector<std::string> split_string(char const* text, char delimiter);
// JSON string literal escaping double quotes only; heap text to free(), or
// null when memory is short.
LIBVALIDATOR_EXPORT char* escape_double_quotes(char const* text);
// Appends `text` to the heap buffer whose content is `*length` bytes long and
// returns the buffer to use from now on (free() it). An empty text returns
// the buffer unchanged. When the buffer cannot grow, the old buffer is
// returned unchanged (still freeable) and `*length` is not touched.
LIBVALIDATOR_EXPORT char* put_to_string_end(char* buffer, char const* text, unsigned long* length);
// Textual normalisation of an absolute path into `out` (`size` bytes); null
// when the path is null, relative, or the result does not fit.
LIBVALIDATOR_EXPORT char* xrealpath(char const* path, char* out, unsigned long size);
// Normalised "/" + base + "/../" + relative, or "" when either is null or
// the normalisation fails.
LIBVALIDATOR_EXPORT std::string get_relative_path(char const* base, char const* relative);
// The candidate closest to `name`, for a "did you mean": the same name in
// another letter case, a near miss by edit distance (at most a third of the
// name) or a candidate that begins with it (of 3 characters or more). "" when
// none is close. The lint's suggestions come from the same function.
LIBVALIDATOR_EXPORT std::string suggest_name(std::string_view name,
                                             std::vector<std::string> const& candidates);

}  // namespace libvalidator

#endif  // LIBVALIDATOR_HELPERS_H_
