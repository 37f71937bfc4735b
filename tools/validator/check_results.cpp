/*
 * Turns the text of one configuration into a FileResult for the writers. check_input reads the
 * text, sorts out what is no JSON object, has the session check the rest and judge() settle the
 * outcome, then adds character columns and allowed values. A text that cannot be read or parsed
 * leaves early as an unchecked result, with its reason in the error and not among the findings.
 * verdict() and add_to_summary() reduce finished results to the totals of a run.
 */
#include "check_results.h"

#include <cstdio>

#include "report_text.h"

namespace validator_tool {

namespace {

ToolError not_an_object(std::string const& file) {
  ToolError error;
  error.file = file;
  error.message = "the configuration is not a JSON object";
  return error;
}

// A text whose first character is not "{" is no object; the reader says
// whether it is JSON at all.
bool object_text(std::string const& text, std::string const& file, ToolError& error) {
  size_t const start = text.find_first_not_of(" \t\r\n");
  // True promises no more than the opening brace: a broken text such as "{1" passes here and is
  // refused later by check_text.
  if (start != std::string::npos && text[start] == '{') return true;
  cfg_parse_error parse_error{};
  // Parsed just to choose the message: "[1]" is JSON but no object, while "[1" gives the parser's
  // own message and position.
  Tree tree(cfg_parse_buffer_ex(text.data(), text.size(), &parse_error));
  if (tree != nullptr) {
    error = not_an_object(file);
    return false;
  }
  error.file = file;
  error.message = parse_error.message[0] ? parse_error.message : "not a JSON document";
  error.line = parse_error.line;
  error.column = parse_error.column;
  return false;
}

FileResult unchecked(std::string const& file, ToolError error) {
  FileResult result;
  result.file = file;
  result.checked = false;
  result.error = std::move(error);
  // Read from the result, because the error has been moved there by now.
  result.outcome.status = exit_status(result.error.kind);
  return result;
}

}  // namespace

SpecificationCounts count_diagnostics(std::vector<libvalidator::Diagnostic> const& diagnostics) {
  SpecificationCounts counts;
  // Whatever is not of severity error counts as a warning.
  for (libvalidator::Diagnostic const& d : diagnostics)
    ++(d.severity == libvalidator::Severity::error ? counts.errors : counts.warnings);
  return counts;
}

void say_specification_errors(char const* command, std::vector<libvalidator::Diagnostic> const& diagnostics,
                              std::string const& spec) {
  size_t const errors = count_diagnostics(diagnostics).errors;
  for (libvalidator::Diagnostic const& d : diagnostics) {
    if (d.severity != libvalidator::Severity::error) continue;
    std::string where = d.line > 0 ? std::to_string(d.line) + ":" + std::to_string(d.column) + ": " : "";
    if (!d.spec_path.empty()) where += d.spec_path + ": ";
    std::fprintf(stderr, "validator %s: the specification has %zu error%s (validator lint %s): first: %s%s\n",
                 command, errors, errors == 1 ? "" : "s", spec.c_str(), where.c_str(), d.message.c_str());
    // The loop serves to find the first error; the total was counted beforehand. Without an error
    // nothing is printed.
    return;
  }
}

Verdict verdict(FileResult const& result) {
  // Asked first, because an unchecked result carries a default report that says nothing about the
  // configuration.
  if (!result.checked) return Verdict::unjudged;
  if (result.report.valid) return Verdict::valid;
  return result.report.judged() ? Verdict::invalid : Verdict::unjudged;
}

void add_to_summary(RunSummary& summary, FileResult const& result) {
  ++summary.checked;
  // Each result raises exactly one of the three counters, so valid, invalid and errors together
  // equal checked.
  switch (verdict(result)) {
    case Verdict::valid: ++summary.valid; break;
    case Verdict::invalid: ++summary.invalid; break;
    case Verdict::unjudged: ++summary.errors; break;
  }
  summary.findings += result.report.findings.size();
  summary.status = worse_status(summary.status, result.outcome.status);
}

// An enum's allowed values where its description lists none: a "$ref" to
// configuration members, or a switch-type case's own list.
void add_allowed_values(FileResult& result, libvalidator::Validator const& session,
                        std::function<lcw_data_t const*()> const& config) {
  // Sized to the findings, since the writers pair the two by index; entries skipped below stay
  // empty.
  result.allowed.assign(result.report.findings.size(), std::string());
  for (size_t i = 0; i < result.report.findings.size(); ++i) {
    libvalidator::Finding const& finding = result.report.findings[i];
    // A finding counts as an enum by its type or by its rule, and is passed over when it already
    // has a description.
    if (!finding.description.empty() || (finding.type != "enum" && finding.rule != "enum"))
      continue;
    Tree values(session.valid_values(finding.path, config()));
    result.allowed[i] = allowed_values_text(values.get());
  }
}

int TextColumns::characters(int line, int byte_column) {
  if (line < 1 || byte_column < 1) return 0;
  // Line starts are remembered between calls, so a later question continues from the last known
  // line instead of scanning the text again. This makes an object stateful: each check uses its
  // own.
  if (starts_.empty()) starts_.push_back(0);
  while (starts_.size() < static_cast<size_t>(line)) {
    size_t const end = text_.find('\n', starts_.back());
    // The text has fewer lines than asked for, so the byte column is returned unchanged.
    if (end == std::string_view::npos) return byte_column;
    starts_.push_back(end + 1);
  }
  size_t const start = starts_[static_cast<size_t>(line) - 1];
  // Stops just before the byte at the column, or at the end of the text when the column lies
  // beyond it.
  size_t const stop = std::min(text_.size(), start + static_cast<size_t>(byte_column) - 1);
  int characters = 1;
  // UTF-8 continuation bytes have the form 10xxxxxx and are not counted. In "é," the comma is at
  // byte column 3; the two bytes before it add one, which gives character column 2.
  for (size_t i = start; i < stop; ++i)
    if ((static_cast<unsigned char>(text_[i]) & 0xC0) != 0x80) ++characters;
  return characters;
}

FileResult check_input(CheckContext const& context, BatchInput const& input) {
  ToolError error;
  std::string read_text;
  // A "-" found in a list is a file name; just one named directly means standard input.
  bool const standard_input = input.path == "-" && input.origin == InputOrigin::named;
  if (!input.read &&
      !read_input_text(input.path, context.max_input_size, read_text, error, input.origin))
    return unchecked(error.file, error);
  // A reference, so text read beforehand is not copied; read_text has to live as long as it does.
  std::string const& text = input.read ? input.text : read_text;
  std::string const shown = standard_input ? "<stdin>" : input.path;
  if (!object_text(text, shown, error)) {
    FileResult result = unchecked(shown, error);
    result.error_char_column = TextColumns(text).characters(error.line, error.column);
    return result;
  }
  libvalidator::Report report = context.session->check_text(text, context.previous);
  // Text the reader refuses comes back as the one finding of rule "syntax".
  if (report.findings.size() == 1 && report.findings[0].rule == "syntax") {
    libvalidator::Finding const& syntax = report.findings[0];
    error.file = shown;
    error.message = syntax.reason;
    error.line = syntax.line;
    error.column = syntax.column;
    FileResult result = unchecked(shown, error);
    result.error_char_column = TextColumns(text).characters(error.line, error.column);
    return result;
  }
  // Has to run before the next line, which moves the report into the result.
  Outcome outcome = judge(report, *context.session, *context.setup);
  FileResult result = report_result(shown, std::move(report), std::move(outcome));
  // One object for all findings, so the line starts found for one are reused for the next. The
  // loop replaces the byte columns that report_result filled in.
  TextColumns columns(text);
  for (size_t i = 0; i < result.report.findings.size(); ++i) {
    libvalidator::Finding const& finding = result.report.findings[i];
    result.char_columns[i] = columns.characters(finding.line, finding.column);
  }
  // Parsed at the first finding that asks for allowed values and kept for the others; most of the
  // work of a second parse is thus saved when no enum finding needs it.
  Tree config;
  add_allowed_values(result, *context.session, [&]() -> lcw_data_t const* {
    if (config == nullptr) config.reset(cfg_parse_buffer_ex(text.data(), text.size(), nullptr));
    return config.get();
  });
  return result;
}

FileResult report_result(std::string const& file, libvalidator::Report report, Outcome outcome) {
  FileResult result;
  result.file = file;
  result.report = std::move(report);
  result.outcome = std::move(outcome);
  result.allowed.assign(result.report.findings.size(), std::string());
  // Without the text there is nothing to count characters in, so the byte columns stand in; the
  // two are equal as long as the line is plain ASCII up to that point.
  result.char_columns.assign(result.report.findings.size(), 0);
  for (size_t i = 0; i < result.report.findings.size(); ++i)
    result.char_columns[i] = result.report.findings[i].column;
  return result;
}

}  // namespace validator_tool
