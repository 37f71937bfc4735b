#ifndef LIBVALIDATOR_TOOLS_VALIDATOR_OUTCOME_H_
#define LIBVALIDATOR_TOOLS_VALIDATOR_OUTCOME_H_

// What a check's report means for the exit status, read from its findings:
//   3  the specification cannot be used, or a finding faults it;
//   4  otherwise, the report is invalid and a finding faults the
//      surroundings (a file its type reads could not be read, or a stored
//      secret the cipher cannot open);
//   1  otherwise, invalid;
//   0  valid.
// Every message behind a 3 or 4 is a note, printed once before the findings.

#include <vector>

#include "errors.h"
#include "libvalidator/cause.h"
#include "libvalidator/validator.h"
#include "setup.h"

namespace validator_tool {

struct Outcome {
  int status = kExitValid;
  std::vector<ToolError> notes;
};

// A report of the existing walk (convert, monitor) names no type and faults
// nobody: its findings are given their type, whom they fault and their
// value (secrets masked) from the specification and the configuration, as a
// session gives them.
void describe_walk_findings(libvalidator::Report& report, libvalidator::Validator const& session,
                            Setup& setup, lcw_data_t* spec, lcw_data_t* config);

// The exit status of `report` and its notes. Not thread-safe on `setup` (it
// may probe the cipher): call it from one thread, or after
// cipher_usable(setup) has run.
Outcome judge(libvalidator::Report const& report, libvalidator::Validator const& session,
              Setup& setup);

// The outcome when the specification cannot be used at all.
Outcome unusable_specification(libvalidator::Validator const& session);

// The report of a run of the existing walk: one finding or none.
libvalidator::Report report_from_cause(bool valid, libvalidator::Cause const& cause);

// The worse of two exit statuses, by precedence 2, 3, 4, 1, 0.
int worse_status(int a, int b);

}  // namespace validator_tool

#endif  // LIBVALIDATOR_TOOLS_VALIDATOR_OUTCOME_H_
