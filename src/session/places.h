#ifndef LIBVALIDATOR_SRC_SESSION_PLACES_H_
#define LIBVALIDATOR_SRC_SESSION_PLACES_H_

// Where the findings of a check that started from text stand in that text.
// Internal: not exported.

#include <vector>

#include "libvalidator/validator.h"
#include "lint/positions.h"

namespace libvalidator {
namespace session {

// Gives each finding of `report` the line and column, in the text that
// `config` was parsed from with `positions`, of the node it is about: the
// node in `offending` beside it (as run_check gives them), else the one its
// segments name. The key of an unknown or null member, the value otherwise; where
// the check replaced the node (the repair), the nearest ancestor the text
// still holds. A finding about nothing in the text keeps 0.
void place_findings(Report& report, std::vector<lcw_data_t const*> const& offending,
                    lcw_data_t* config, lint::TextPositions const& positions);

}  // namespace session
}  // namespace libvalidator

#endif  // LIBVALIDATOR_SRC_SESSION_PLACES_H_
