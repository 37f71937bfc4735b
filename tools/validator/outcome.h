#ifndef LIBVALIDATOR_TOOLS_VALIDATOR_OUTCOME_H_
#define LIBVALIDATOR_TOOLS_VALIDATOR_OUTCOME_H_

// What a check's report means for the exit status:
//   3  the specification cannot be used, or a finding has rule "specification";
//   4  otherwise, the report is invalid and the surroundings are at fault:
//      a finding's type reads a file that cannot be used (the limits file
//      that LIMIT_FILE or the device names is missing, or the session reports
//      its limits file, antenna types or route tables in surroundings()), or
//      a finding lies on a stored secret (or has rule "secret") and the
//      cipher cannot be used;
//   1  otherwise, invalid;
//   0  valid.
// Every message behind a 3 or 4 is a note, printed once before the findings.

#include <mutex>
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

// Gives every finding the offending value's text where the session left it
// empty, and masks secrets ("***"). `spec` is the specification tree the
// session was compiled from; `spec_lock` (may be null) guards it when
// several threads look into it.
void complete_findings(libvalidator::Report& report, lcw_data_t* spec, lcw_data_t* config,
                       std::mutex* spec_lock = nullptr);

// The exit status of `report` and its notes. `spec` and `spec_lock` as for
// complete_findings; `config` is the checked tree. Not thread-safe on
// `setup` (it may probe the cipher): call it from one thread, or after
// cipher_usable(setup) has run.
Outcome judge(libvalidator::Report const& report, libvalidator::Validator const& session,
              Setup& setup, lcw_data_t* spec, lcw_data_t* config, std::mutex* spec_lock = nullptr);

// The outcome when the specification cannot be used at all.
Outcome unusable_specification(libvalidator::Validator const& session);

// The report of a run of the existing walk: one finding or none.
libvalidator::Report report_from_cause(bool valid, libvalidator::Cause const& cause);

// The worse of two exit statuses, by precedence 2, 3, 4, 1, 0.
int worse_status(int a, int b);

}  // namespace validator_tool

#endif  // LIBVALIDATOR_TOOLS_VALIDATOR_OUTCOME_H_
