#ifndef LIBVALIDATOR_FUZZ_FUZZ_SUPPORT_H_
#define LIBVALIDATOR_FUZZ_FUZZ_SUPPORT_H_

// Shared pieces of the fuzz targets: a private device root with the example
// data files, the bundled example trees, and the property checks' reporting.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "libvalidator/config_tree.h"

namespace fuzz {

using libvalidator::Tree;

// Once per process: a temporary device root holding the example limits file,
// antenna types and route table names, an emulated board device, and an empty
// PATH so that no `correction` command is ever found. Idempotent.
void setup();

// A tree parsed from a file below the source directory ("examples/spec.json");
// aborts when it does not load.
Tree load(char const* relative);
// Parses exactly `size` bytes; null when they are not a document.
Tree parse(uint8_t const* data, size_t size);

// Compact text of a node ("" for null).
std::string text(lcw_data_t* node);

// True when every "/"-separated component of `path` (as the walk prints its
// path stack) names a member or array element that exists, starting at root.
bool path_exists(lcw_data_t* root, std::string const& path);
// True when some member key anywhere below `node` contains `c`.
bool has_key_with(lcw_data_t* node, char c);
// True when some simple value below `node` starts with a stored-secret prefix.
bool has_stored_secret(lcw_data_t* node);
// Two trees of the same shape whose simple values have the same texts;
// `skip_stored` ignores values of `expected` that carry a stored-secret prefix.
bool same_texts(lcw_data_t* expected, lcw_data_t* actual, bool skip_stored);

// Reports a broken property and aborts, so the fuzzer keeps the input.
[[noreturn]] void fail(char const* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace fuzz

#endif  // LIBVALIDATOR_FUZZ_FUZZ_SUPPORT_H_
