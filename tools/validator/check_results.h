#ifndef LIBVALIDATOR_TOOLS_VALIDATOR_CHECK_RESULTS_H_
#define LIBVALIDATOR_TOOLS_VALIDATOR_CHECK_RESULTS_H_

// What checking a configuration gives the writers of every format: the
// report with each finding's line and column (the check starts from the
// file's text), its outcome, or why the file could not be checked.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "errors.h"
#include "libvalidator/validator.h"
#include "outcome.h"
#include "setup.h"
#include "tool_common.h"

namespace validator_tool {

// The lint's counts of the session's diagnostics.
struct SpecificationCounts {
  size_t errors = 0;
  size_t warnings = 0;
};
SpecificationCounts count_diagnostics(std::vector<libvalidator::Diagnostic> const& diagnostics);
// Says once on standard error that the specification has lint errors, with
// the first of them, since its mistakes may show as the configuration's.
void say_specification_errors(char const* command, std::vector<libvalidator::Diagnostic> const& diagnostics,
                              std::string const& spec);

struct FileResult {
  // As shown: the name given, "<stdin>" for standard input, "" when the check
  // is of no file (param).
  std::string file;
  bool checked = true;  // false: the file could not be read or is no JSON object
  ToolError error;      // why, when not checked (kind input)
  libvalidator::Report report;
  Outcome outcome;      // the exit status, and the notes behind a 3 or 4
  // Per finding: the allowed values for people where its description says
  // none (an enum of a "$ref" or of a switch-type case), else "".
  std::vector<std::string> allowed;
  // Per finding, and for the error: the column counted in characters
  // (Unicode code points), for the formats that count so; 0 without a line.
  std::vector<int> char_columns;
  int error_char_column = 0;
};

// The "valid" of a result: true, false, or not judged (null in JSON) when
// the file was not checked or no finding faults the configuration itself.
enum class Verdict { valid, invalid, unjudged };
Verdict verdict(FileResult const& result);

// How a run's results add up; every format carries it.
struct RunSummary {
  size_t checked = 0;   // configurations
  size_t valid = 0;     // Verdict::valid
  size_t invalid = 0;   // Verdict::invalid
  size_t errors = 0;    // Verdict::unjudged
  size_t findings = 0;
  int status = kExitValid;
};
void add_to_summary(RunSummary& summary, FileResult const& result);

// A configuration to check, and where it was named.
struct BatchInput {
  BatchInput(std::string name, InputOrigin from) : path(std::move(name)), origin(from) {}
  std::string path;
  InputOrigin origin = InputOrigin::named;
  bool read = false;  // its text is read already (standard input, traced first)
  std::string text;
};

// What every check of a run shares.
struct CheckContext {
  libvalidator::Validator const* session = nullptr;
  Setup* setup = nullptr;      // judge() reads it; probe the cipher before threads share it
  std::string previous;        // the previous configuration's text; "" for none
  size_t max_input_size = libvalidator::kDefaultMaxInputSize;
};

// Reads the file through the tool's bounded reader (a "-" named on the
// command line is standard input), unless it is read already, and checks
// its text. Thread-safe once cipher_usable(*context.setup) has run.
FileResult check_input(CheckContext const& context, BatchInput const& input);

// Fills result.allowed: for each enum finding whose description lists no
// values, the valid values the session gives for its path in `config` (the
// configuration checked, before its repair). Without such a finding it
// never calls `config`.
void add_allowed_values(FileResult& result, libvalidator::Validator const& session,
                        std::function<lcw_data_t const*()> const& config);

// A result of a report made otherwise (param, monitor, convert).
FileResult report_result(std::string const& file, libvalidator::Report report, Outcome outcome);

// A 1-based byte column of `text`'s line `line` counted in code points.
class TextColumns {
 public:
  explicit TextColumns(std::string_view text) : text_(text) {}
  int characters(int line, int byte_column);

 private:
  std::string_view text_;
  std::vector<size_t> starts_;  // byte offset of each line's start, as far as asked
};

}  // namespace validator_tool

#endif  // LIBVALIDATOR_TOOLS_VALIDATOR_CHECK_RESULTS_H_
