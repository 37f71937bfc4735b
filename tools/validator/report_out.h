#ifndef LIBVALIDATOR_TOOLS_VALIDATOR_REPORT_OUT_H_
#define LIBVALIDATOR_TOOLS_VALIDATOR_REPORT_OUT_H_

// How a check's report is printed.
//
// One configuration, first failure: "valid", or "PATH: REASON" and the
// description on a second line; --json {"valid", "path", "reason",
// "description"}.
// One configuration, every finding (--all): a line per finding,
// "PATH: REASON (value "VALUE")", each followed by its description line;
// --json {"valid", "findings": [{"path", "rule", "reason", "value",
// "description"}]} with the description as a JSON value or null.
// Several configurations: a line per finding, "FILE: PATH: REASON", or
// "FILE: valid"; --json one object per file and line (JSON Lines):
// {"file", "valid", "findings": [...]}.
// With --json, the note behind an exit status 3 or 4 is the member "error".

#include <string>

#include "errors.h"
#include "libvalidator/validator.h"
#include "outcome.h"

namespace validator_tool {

std::string report_text(libvalidator::Report const& report, bool all);
std::string report_json(libvalidator::Report const& report, Outcome const& outcome, bool all);

std::string batch_text(std::string const& file, libvalidator::Report const& report);
std::string batch_json(std::string const& file, libvalidator::Report const& report,
                       Outcome const& outcome);
// A file that could not be checked.
std::string batch_error_text(ToolError const& error);
std::string batch_error_json(std::string const& file, ToolError const& error);

}  // namespace validator_tool

#endif  // LIBVALIDATOR_TOOLS_VALIDATOR_REPORT_OUT_H_
