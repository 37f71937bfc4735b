// validator lint: the mistakes of a specification, with their places.

#include <cstdio>
#include <string>
#include <vector>

#include "check_results.h"
#include "commands.h"
#include "libvalidator/validator.h"
#include "report_formats.h"
#include "tool_common.h"

namespace validator_tool {

namespace {

// Compiles a specification and reports its diagnostics as text or in one of the machine formats. A
// file that cannot be read is turned into a diagnostic as well, so failures and findings share one
// path from there on. The diagnostics are counted to get the exit status, then each becomes an
// Entry of a single Unit, which also collects the text lines and the JSON document. Plain text is
// printed directly; the other formats pass the unit and the totals through a ReportWriter, whose
// begin, unit and end must be called in that order.
constexpr char kHelp[] =
    "usage: validator lint SPEC [--format FORMAT] [--json] [--werror] [--limits FILE]\n"
    "                      [--max-input-size SIZE]\n"
    "\n"
    "Reports what in the specification SPEC makes a check fail or misbehave\n"
    "(errors) or looks unintended (warnings): unknown modes, types and\n"
    "attributes, patterns that do not compile, references and paths that name\n"
    "nothing, conditions and cases that can never apply, limits the type\n"
    "ignores. Each line reads FILE:LINE:COLUMN: SEVERITY: MESSAGE (PATH) [RULE].\n"
    "With --limits, problems of that limits file are reported too.\n"
    "\n"
    "  --format FORMAT  text (the default), json, jsonl (the document on one\n"
    "                   line), sarif, junit or github, as for 'validator check'\n"
    "  --json     --format json: {\"version\": 1, \"file\", \"errors\", \"warnings\",\n"
    "             \"diagnostics\": [{\"path\", \"severity\", \"rule\", \"message\",\n"
    "             \"line\", \"column\"}]}\n"
    "  --werror   warnings count as errors\n";

constexpr char kExitHelp[] =
    "\n"
    "Exit status: 0 no errors (warnings are printed), 1 errors, 2 usage errors\n"
    "and a specification that cannot be read or is not JSON.\n";

// Whatever is not an error is called a warning. --werror does not change this name, just the exit
// status and the entry's warning flag.
char const* severity_name(libvalidator::Severity severity) {
  return severity == libvalidator::Severity::error ? "error" : "warning";
}

// Builds one line ending in a line break. A diagnostic without a specification path loses the
// parenthesised part, giving "PLACE: error: MESSAGE [RULE]".
std::string diagnostic_text(std::string const& file, libvalidator::Diagnostic const& d) {
  std::string line = place(file, d.line, d.column) + ": " + severity_name(d.severity) + ": " + d.message;
  if (!d.spec_path.empty()) line += " (" + d.spec_path + ")";
  return line + " [" + d.rule + "]\n";
}

// The object serves twice: as an element of the "diagnostics" array and as the properties of the
// entry given to a writer.
std::string diagnostic_json(libvalidator::Diagnostic const& d) {
  JsonObject object;
  object.text("path", d.spec_path).text("severity", severity_name(d.severity));
  object.text("rule", d.rule).text("message", d.message).place(d.line, d.column);
  return object.str();
}

// A lint rule in SARIF: its name in words ("unknown-type": "unknown type").
std::string rule_text(std::string const& rule) {
  std::string out = rule;
  for (char& c : out)
    if (c == '-') c = ' ';
  return "specification: " + out;
}

}  // namespace

int cmd_lint(int argc, char** argv) {
  // Read from the raw arguments before parse runs, and used as the format unless --format replaces
  // it below.
  Format format = use_format_of(argc, argv, "lint");
  Args args;
  if (int const status = CommandLine("lint",
                                     {{"--json", false},
                                      {"--werror", false},
                                      {"--limits", true},
                                      {"--format", true}},
                                     std::string(kHelp) + kInputsHelp + kExitHelp)
                             .inputs()
                             .positionals(1, 1, "expected one SPEC")
                             .parse(argc, argv, args);
      status >= 0)
    return status;
  if (args.has("--format") && !parse_format(args.value("--format"), format))
    return usage_error("lint", "--format must be text, json, jsonl, sarif, junit or github, not '" +
                                   args.value("--format") + "'");
  // With --json alone this test passes because use_format_of has already given json; together with
  // --format sarif, format is sarif by now and the command is refused.
  if (args.has("--json") && format != Format::json)
    return usage_error("lint", "--json is --format json; give one of them");
  // A display name for the reports; the reading below still uses the argument itself, where "-"
  // has its meaning.
  std::string const file = args.positional[0] == "-" ? "<stdin>" : args.positional[0];
  bool const werror = args.has("--werror");

  libvalidator::Options options;
  options.max_input_size = args.max_input_size;
  if (args.has("--limits")) {
    // A limits file that cannot be used ends the command here, so no report is printed in any
    // format.
    if (!use_limits_file(args.value("--limits"), args.max_input_size)) return kExitUsage;
    options.limits_file = args.value("--limits");
  }
  init_library();
  std::vector<libvalidator::Diagnostic> diagnostics;
  std::string text;
  ToolError problem;
  if (read_input_text(args.positional[0], args.max_input_size, text, problem)) {
    // Compiled from the text and not from a loaded tree, so that broken JSON arrives as a
    // diagnostic and places in the text can be given.
    libvalidator::Validator const validator = libvalidator::Validator::compile_text(text, options);
    diagnostics = validator.diagnostics();
    // Only the file the user named: the antenna types and route tables of a
    // workstation are not the specification's business.
    if (args.has("--limits"))
      for (libvalidator::Diagnostic const& d : validator.surroundings())
        if (d.rule == "limits-file") diagnostics.push_back(d);
  } else {
    libvalidator::Diagnostic unread;
    unread.severity = libvalidator::Severity::error;
    unread.rule = "unreadable";
    unread.message = "cannot read " + problem.file + ": " + problem.message;
    diagnostics.push_back(unread);
  }
  // These two rules mean there was no specification to judge, which outranks the error count: a
  // lone "syntax" error ends with kExitUsage and not kExitInvalid.
  bool unreadable = false;
  for (libvalidator::Diagnostic const& d : diagnostics)
    if (d.rule == "syntax" || d.rule == "unreadable") unreadable = true;
  SpecificationCounts const counts = count_diagnostics(diagnostics);
  // No errors and two warnings give kExitValid, or kExitInvalid with --werror; one error gives
  // kExitInvalid either way.
  int const status = unreadable ? kExitUsage
                     : counts.errors > 0 || (counts.warnings > 0 && werror) ? kExitInvalid
                                                                             : kExitValid;

  Unit unit;
  unit.file = file;
  unit.passed = status == kExitValid;
  std::vector<std::string> objects;
  // If reading failed, text is empty and the one diagnostic was made here without a place.
  TextColumns columns(text);
  for (libvalidator::Diagnostic const& d : diagnostics) {
    Entry entry;
    entry.rule = d.rule;
    entry.warning = d.severity == libvalidator::Severity::warning && !werror;
    entry.reason = d.message;
    entry.path = d.spec_path;
    entry.line = d.line;
    // The writers get the column converted by TextColumns, while the text line and the JSON object
    // keep d.column as the library gave it.
    entry.column = columns.characters(d.line, d.column);
    entry.text = diagnostic_text(file, d);
    entry.properties = diagnostic_json(d);
    // Has to come before the entry is moved into the unit on the next line, which would leave its
    // properties unspecified.
    objects.push_back(entry.properties);
    unit.entries.push_back(std::move(entry));
    unit.text += diagnostic_text(file, d);
  }
  // The json form keeps a diagnostic a line, for people reading it too.
  bool const lines = format == Format::json && !objects.empty();
  std::string listed = json_array(objects, lines ? ",\n  " : ", ");
  // Cuts the outer brackets off and puts them on lines of their own. For "[A, B]" the substring
  // starts at 1 and is two characters shorter than the whole, leaving the elements; an empty array
  // skips this and stays on one line.
  if (lines) listed = "[\n  " + listed.substr(1, listed.size() - 2) + "\n]";
  JsonObject document = json_document();
  // The counts keep the original severities, so under --werror a document can show no errors
  // although the status is kExitInvalid.
  document.text("file", file).number("errors", static_cast<long long>(counts.errors));
  document.number("warnings", static_cast<long long>(counts.warnings));
  unit.json = document.raw("diagnostics", listed).str();

  Totals totals;
  totals.units = 1;
  // An unreadable specification has status kExitUsage, so it counts under errors and not under
  // failed; the two are not both 1.
  totals.failed = status == kExitInvalid ? 1 : 0;
  totals.errors = unreadable ? 1 : 0;
  totals.status = status;
  totals.counts = {{"errors", counts.errors}, {"warnings", counts.warnings}};
  // One error and two warnings read "1 error, 2 warnings"; zero takes the plural, as in "0 errors,
  // 1 warning".
  totals.text = std::to_string(counts.errors) + " error" + (counts.errors == 1 ? "" : "s") + ", " +
                std::to_string(counts.warnings) + " warning" + (counts.warnings == 1 ? "" : "s");

  if (format == Format::text) {
    // A specification that cannot be read is an error of the run.
    std::fputs(unit.text.c_str(), unreadable ? stderr : stdout);
    if (diagnostics.empty())
      std::printf("%s: no problems\n", file.c_str());
    else if (!unreadable)
      std::printf("%s\n", totals.text.c_str());
    return status;
  }
  WriterSetup setup;
  setup.format = format;
  setup.command = "lint";
  setup.rule_text = rule_text;
  std::unique_ptr<ReportWriter> writer = make_writer(setup);
  // The pieces are joined first and printed in one call, after the writer has produced its closing
  // part from the totals.
  std::string out = writer->begin();
  out += writer->unit(unit);
  out += writer->end(totals);
  std::fputs(out.c_str(), stdout);
  return status;
}

}  // namespace validator_tool
