#ifndef LIBVALIDATOR_TOOLS_VALIDATOR_LSP_DIAGNOSTICS_H_
#define LIBVALIDATOR_TOOLS_VALIDATOR_LSP_DIAGNOSTICS_H_

// What is wrong in a document, as the protocol's diagnostics: the lint of a
// specification, the findings of a configuration's check, the mistakes of a
// project file, each under the text it is about.

#include <string>
#include <vector>

#include "../check_results.h"
#include "libvalidator/config_tree.h"
#include "libvalidator/diagnostic.h"
#include "libvalidator/validator.h"
#include "text.h"

namespace validator_lsp {

enum class Severity { error = 1, warning = 2, information = 3 };

struct Diagnostic {
  Range range;
  Severity severity = Severity::error;
  std::string code;
  std::string message;
};

// The range of what stands at the library's place (1-based line and byte
// column; line 0 is the document's start): a string or a word whole, an
// object or array by its member's name (or its opening bracket).
Range place_range(LineIndex const& index, int line, int column);

// A diagnostic at the library's place (place_range).
Diagnostic placed(LineIndex const& index, int line, int column, Severity severity, std::string code,
                  std::string message);

// The reader's syntax error at its place.
Diagnostic syntax_diagnostic(LineIndex const& index, cfg_parse_error const& error);

std::vector<Diagnostic> lint_diagnostics(std::vector<libvalidator::Diagnostic> const& lint,
                                         LineIndex const& index);

// Every finding at its value: the rule as the code; the reason, the detail
// and the allowed values as the message, as the tool's text output shows
// them (`result` as check_results.h makes it).
std::vector<Diagnostic> finding_diagnostics(validator_tool::FileResult const& result,
                                            LineIndex const& index);

// The mistakes of a project file's text (project.h): syntax, members of the
// wrong kind, unknown members, files it names that do not exist.
std::vector<Diagnostic> project_diagnostics(LineIndex const& index, std::string const& folder);

// A diagnostic about the document as a whole, at its start.
Diagnostic document_diagnostic(Severity severity, std::string code, std::string message);

// The parameters of textDocument/publishDiagnostics.
std::string publish_params(std::string const& uri, long long version,
                           std::vector<Diagnostic> const& diagnostics);

}  // namespace validator_lsp

#endif  // LIBVALIDATOR_TOOLS_VALIDATOR_LSP_DIAGNOSTICS_H_
