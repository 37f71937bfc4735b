#ifndef LIBVALIDATOR_SRC_LINT_LINT_H_
#define LIBVALIDATOR_SRC_LINT_LINT_H_

// The specification lint: what compiling a session finds wrong in a
// specification. Internal: not exported.

#include <vector>

#include "libvalidator/config_tree.h"
#include "libvalidator/diagnostic.h"
#include "lint/positions.h"

namespace libvalidator {
namespace lint {

// Appends the diagnostics of `spec` (the specification as given, board
// fragments not merged) in document order. `positions` (may be null) gives
// the line and column of members when `spec` is the tree parsed from text
// with them, unchanged since.
void lint_specification(lcw_data_t* spec, TextPositions const* positions,
                        std::vector<Diagnostic>& out);

}  // namespace lint
}  // namespace libvalidator

#endif  // LIBVALIDATOR_SRC_LINT_LINT_H_
