#ifndef LIBVALIDATOR_TOOLS_VALIDATOR_CI_FORMATS_H_
#define LIBVALIDATOR_TOOLS_VALIDATOR_CI_FORMATS_H_

// The formats of code scanning and test reports (report_formats.h says what
// every format holds).
//
// SARIF 2.1.0: one run; a rule per rule that findings name (its short
// description from the command's rule_text); a result per finding, level
// error (a lint warning: warning), its message "PATH: REASON (DETAIL)", its
// location the file relative to the working directory (%SRCROOT%) with the
// line and the column in characters, its logical location the path, its
// properties the finding's JSON; a file that cannot be read is a result of
// rule "input"; the notes behind an exit status 3 or 4, and a failed run's
// reason, are tool execution notifications; the run's properties hold the
// summary.
//
// JUnit XML: one test case per configuration or specification; a failure
// per finding, an error per finding of a configuration that was not judged
// (and one for its note or for why it could not be read); lint warnings in
// the case's system-out; the summary in the suite's counts and properties.

#include <memory>
#include <string>

#include "report_formats.h"

namespace validator_tool {

std::unique_ptr<ReportWriter> make_sarif_writer(WriterSetup const& setup);
std::unique_ptr<ReportWriter> make_junit_writer(WriterSetup const& setup);

std::string sarif_failure(char const* command, ToolError const& error);
std::string junit_failure(char const* command, ToolError const& error);

}  // namespace validator_tool

#endif  // LIBVALIDATOR_TOOLS_VALIDATOR_CI_FORMATS_H_
