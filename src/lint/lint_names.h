#ifndef LIBVALIDATOR_SRC_LINT_LINT_NAMES_H_
#define LIBVALIDATOR_SRC_LINT_LINT_NAMES_H_

// Near misses of known names, for "did you mean ..." in diagnostics.
// Internal: not exported.

#include <string>
#include <string_view>
#include <vector>

namespace libvalidator {
namespace lint {

// The candidate closest to `name`: the same name in another letter case, a
// near miss by edit distance (insertions, deletions, substitutions and
// swaps of neighbours, at most a third of the name) or a name that begins
// with it. "" when none is close, and for names too long to be typos.
std::string closest_name(std::string_view name, std::vector<std::string> const& candidates);

// The attribute that gives an element its shape ("attributes", "mode",
// "type", "$item") that an unknown `name` is a near miss of, or "": a
// misspelt one leaves the element, or all below it, unchecked.
std::string structural_near_miss(std::string_view name);

}  // namespace lint
}  // namespace libvalidator

#endif  // LIBVALIDATOR_SRC_LINT_LINT_NAMES_H_
