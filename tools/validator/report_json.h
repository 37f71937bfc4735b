#ifndef LIBVALIDATOR_TOOLS_VALIDATOR_REPORT_JSON_H_
#define LIBVALIDATOR_TOOLS_VALIDATOR_REPORT_JSON_H_

// The JSON of findings and reports (docs/json-output.md), one writer for
// every document that holds them: a check's report, the document of
// several, JSON Lines, SARIF's result properties.
//
// A finding:
//   {"path", "segments", "rule", "type", "fault", "reason", "value",
//    "detail", "description", "line", "column"}
// with "value" a number or boolean where the configuration holds one, null
// for an object or list; "description" an object or null; "type",
// "detail", "line" and "column" null where the finding has none.
// A report:
//   {"version": 1, "file", "valid", "findings", "truncated", "error",
//    "specification"}
// with "valid" null where the configuration was not judged (not read, or
// only the specification or the surroundings at fault), "error" the reason
// then (or null), "specification" the lint's counts of its diagnostics.

#include <string>

#include "check_results.h"

namespace validator_tool {

std::string finding_json(libvalidator::Finding const& finding);

// The report document of a result, on one line without a line end;
// `specification` may be null (no "specification" member).
std::string report_json(FileResult const& result, SpecificationCounts const* specification);

// {"errors", "warnings"}
std::string specification_json(SpecificationCounts const& counts);

// A description as a JSON value: the compact text the session gives,
// through the tool's writer; null for none.
std::string description_json(std::string const& compact);

}  // namespace validator_tool

#endif  // LIBVALIDATOR_TOOLS_VALIDATOR_REPORT_JSON_H_
