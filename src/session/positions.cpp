/*
 * Answers each position lookup with false, leaving line and column as the caller set them.
 */
#include "session/positions.h"

namespace libvalidator {
namespace session {

TextPositions TextPositions::scan(std::string_view) { return TextPositions(); }

bool TextPositions::find(std::vector<std::string> const&, int*, int*) const { return false; }

}  // namespace session
}  // namespace libvalidator
