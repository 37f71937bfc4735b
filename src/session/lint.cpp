#include "session/lint.h"

namespace libvalidator {
namespace session {

void lint_specification(lcw_data_t*, TextPositions const*, std::vector<Diagnostic>&) {}

}  // namespace session
}  // namespace libvalidator
