#ifndef LIBVALIDATOR_TOOLS_VALIDATOR_REPORT_TEXT_H_
#define LIBVALIDATOR_TOOLS_VALIDATOR_REPORT_TEXT_H_

// The text of findings for people, one renderer for every command that
// shows them (check, param, monitor, convert). A finding is a first line an
// editor can jump to, then what it carries besides, indented:
//
//   FILE:LINE:COLUMN: REASON (PATH) [RULE] (value "VALUE")
//     DETAIL
//     allowed: 1 to 4094
//
// Without a line the place is FILE alone; a check of no file (param) puts
// the PATH in the place and leaves "(PATH)" out. The description's template
// is rendered ("You should enter value from #p0 to #p1" reads "allowed: 1 to
// 4094"); JSON keeps the template and its parameters as the library gives
// them.

#include <string>

#include "check_results.h"
#include "libvalidator/config_tree.h"

namespace validator_tool {

// The description of the allowed values for people: "allowed: 1 to 4094",
// "allowed: open, wpa2, wpa3", another template with its placeholders
// filled; "" for none. `compact` is the JSON text of a finding's
// description.
std::string description_text(std::string const& compact);

// Valid values (Validator::valid_values) as a list for people: "open, wpa2,
// wpa3", "1 to 4094", or the text of a {"description": ...}; "" for none.
std::string allowed_values_text(lcw_data_t* values);

// One finding's lines; `allowed` as FileResult::allowed holds it.
std::string finding_text(std::string const& file, libvalidator::Finding const& finding,
                         std::string const& allowed);

// What text output shows for a result: "valid" (one configuration) or
// "FILE: valid" (several), or the findings' lines, then "… and more: --max N
// reached" when --max cut them off; for a file that could not be checked,
// "FILE[:LINE:COLUMN]: MESSAGE" (several; one configuration says it on
// standard error instead, and shows nothing here).
std::string result_text(FileResult const& result, bool several, size_t max_findings);

}  // namespace validator_tool

#endif  // LIBVALIDATOR_TOOLS_VALIDATOR_REPORT_TEXT_H_
