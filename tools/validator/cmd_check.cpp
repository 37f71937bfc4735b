// validator check: configurations against a specification, through one
// compiled session.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "batch.h"
#include "commands.h"
#include "libvalidator/type_reference.h"
#include "report_formats.h"
#include "report_json.h"
#include "report_text.h"
#include "setup.h"
#include "tool_common.h"
#include "trace.h"

namespace validator_tool {

namespace {

// A function rather than a constant, because the text is joined at run time with the help pieces
// that commands share; the leading std::string makes the first + a string join.
std::string help_text() {
  return std::string(
             "usage: validator check CONFIG... --spec SPEC [--previous PREV] [--all]\n"
             "                       [--max N] [--strict] [--jobs N] [--batch LIST]\n"
             "                       [--limits FILE] [--algo aes|basic|default]\n"
             "                       [--format FORMAT] [--json] [--trace]\n"
             "                       [--max-input-size SIZE]\n"
             "\n"
             "Checks each configuration CONFIG against the specification SPEC. By\n"
             "default a check stops at the first failure and prints it as\n"
             "'FILE:LINE:COLUMN: REASON (PATH) [RULE] (value \"VALUE\")', then, indented,\n"
             "what the reason leaves out and the allowed values.\n"
             "\n"
             "  --spec SPEC      the specification (JSON)\n"
             "  --previous PREV  the configuration as it was before, for the\n"
             "                   \"immutable\" and \"forbidden\" rules\n"
             "  --all            report every finding (secrets as ***)\n"
             "  --max N          with --all, stop after N findings (implies --all)\n"
             "  --strict         also report members the specification does not know,\n"
             "                   nulls, stored secrets that cannot be opened and\n"
             "                   references to missing nodes\n"
             "  --batch LIST     also check the files named in LIST, one a line ('-':\n"
             "                   standard input); of those only regular files are\n"
             "                   read, anything else is an error of that file\n"
             "  --jobs N         threads for several configurations (default: the\n"
             "                   number of cores)\n") +
         kSurroundingsHelp + kInputsHelp +
         "  --format FORMAT  text (the default), json (one document), jsonl (a report\n"
         "                   per line, then the summary), sarif (SARIF 2.1.0), junit\n"
         "                   (JUnit XML) or github (workflow annotations)\n"
         "  --json           the same as --format json\n"
         "  --trace          print every element the check enters, indented by depth\n"
         "                   (to standard error with another format; one CONFIG only)\n"
         "\n"
         "Several configurations are printed in input order, each file's findings\n"
         "as soon as they and those of the files before it are known, 'FILE: valid'\n"
         "for a valid one; a progress bar is drawn on a terminal and a summary line\n"
         "ends the run on standard error. A specification with lint errors is said\n"
         "once on standard error. docs/json-output.md describes the JSON.\n"
         "\n"
         "'-' reads a document from standard input. Exit status: 0 valid, 1 invalid,\n"
         "2 usage errors and unreadable or unparsable input, 3 the specification is\n"
         "at fault, 4 the surroundings are at fault (no limits file, a board device\n"
         "or cipher that cannot be used, unreadable antenna types or route tables).\n"
         "With several configurations, the first of 2, 3, 4, 1 that any file gives.\n";
}

// Accepts plain decimal numbers from `minimum` to 1000000: with a minimum of 1, "12" gives 12,
// while "0", "5k" and "1000001" are refused. On failure `out` keeps the caller's default.
bool parse_count(std::string const& text, unsigned long minimum, unsigned long& out) {
  // The first character must be a digit because strtoul skips blanks and takes signs: it would
  // turn "-1" into the largest unsigned long without an error.
  if (text.empty() || text[0] < '0' || text[0] > '9') return false;
  char* end = nullptr;
  errno = 0;
  unsigned long const value = std::strtoul(text.c_str(), &end, 10);
  if (errno || *end || value < minimum || value > 1000000) return false;
  out = value;
  return true;
}

// A rule's short description in SARIF: a type's summary from the type
// reference, or what the rule stands for.
std::string rule_text(std::string const& rule) {
  // Types are asked first, so a name that is both a type and a rule below gets the type's summary.
  if (libvalidator::TypeInfo const* type = libvalidator::find_type_info(rule.c_str()))
    return "type \"" + rule + "\": " + type->summary;
  // Static, so the table is set up once and not for each rule asked about.
  static struct {
    char const* rule;
    char const* text;
  } const rules[] = {
      {"immutable", "a value that must keep what the previous configuration holds"},
      {"forbidden", "a value the previous configuration rules out"},
      {"validate-correction", "a value the specification's correction command refuses"},
      {"not-empty-when-true", "a value that must not be empty while its switch is on"},
      {"condition", "a value no condition or switch-type case of its specification admits"},
      {"key", "an object-list item whose key member does not hold its key"},
      {"elements", "a list with more elements than its specification allows"},
      {"mode", "an element of another kind than its specification's mode"},
      {"consistency", "management VLAN interfaces that do not agree"},
      {"rate-set", "a rate set whose rates do not fit together"},
      {"dhcp-server", "a DHCP server whose settings do not fit together"},
      {"specification", "an element its specification cannot serve"},
      {"unknown", "a member the specification does not know"},
      {"null", "a JSON null where the specification wants a value"},
      {"secret", "a stored secret the cipher cannot open"},
      {"reference", "a \"$ref\" to a configuration node that does not exist"},
      {"input", "a configuration that cannot be read or is not a JSON object"},
  };
  for (auto const& known : rules)
    if (rule == known.rule) return known.text;
  // An unknown rule describes itself, so a rule missing from the table still gets a description in
  // the report.
  return rule;
}

// Turns the result of one file into the Unit that report writers take, so they need not know
// FileResult.
struct Printer {
  Format format = Format::text;
  bool several = false;
  // 0 means that --max was not given.
  size_t max_findings = 0;
  // Counted once from the compiled session and handed to each file's JSON report.
  SpecificationCounts specification;

  Unit unit(FileResult const& result) const {
    Unit unit;
    unit.file = result.file;
    // The verdict has three outcomes that go into two flags: valid sets both, invalid sets just
    // `judged`, and unjudged sets neither. The JUnit writer uses `judged` to choose between
    // failure and error.
    Verdict const judged = verdict(result);
    unit.passed = judged == Verdict::valid;
    unit.judged = judged != Verdict::unjudged;
    unit.unreadable = !result.checked;
    unit.error = result.error;
    unit.error_column = result.error_char_column;
    unit.notes = result.outcome.notes;
    // Text and JSON are rendered whole from the result here and return early. The remaining
    // formats lay out findings themselves and get them one by one as entries.
    switch (format) {
      case Format::text: unit.text = result_text(result, several, max_findings); return unit;
      case Format::json:
      case Format::jsonl: unit.json = report_json(result, &specification); return unit;
      default: break;
    }
    // Goes by index because char_columns and allowed run parallel to the findings: element i of
    // each belongs to finding i, so all three must keep the same order and length.
    for (size_t i = 0; i < result.report.findings.size(); ++i) {
      libvalidator::Finding const& finding = result.report.findings[i];
      Entry entry;
      entry.rule = finding.rule;
      entry.reason = finding.reason;
      entry.detail = finding.detail;
      // A finding at the root has an empty path. "/" gives it a visible name, and the SARIF
      // writer, which drops empty paths, then writes a logical location for it.
      entry.path = finding.path.empty() ? "/" : finding.path;
      entry.line = finding.line;
      // The column counted in characters, which is the unit that the SARIF output declares in
      // columnKind.
      entry.column = result.char_columns[i];
      entry.text = finding_text(result.file, finding, result.allowed[i]);
      entry.properties = finding_json(finding);
      unit.entries.push_back(std::move(entry));
    }
    return unit;
  }
};

// Maps the words of this command to the neutral ones of the writers: invalid files are `failed`,
// and files without a verdict due to an error are `errors`. The named counts repeat the numbers
// for formats that list them, such as the properties of a JUnit suite.
Totals totals_of(RunSummary const& summary) {
  Totals totals;
  totals.units = summary.checked;
  totals.failed = summary.invalid;
  totals.errors = summary.errors;
  totals.status = summary.status;
  totals.counts = {{"checked", summary.checked}, {"valid", summary.valid},
                   {"invalid", summary.invalid}, {"errors", summary.errors},
                   {"findings", summary.findings}};
  totals.text = summary_sentence(summary);
  return totals;
}

}  // namespace

// Validates all options before it opens a document, then loads the specification and the previous
// configuration, compiles once, and runs the files against that one session. Errors up to the
// compilation return before the writer's begin, so they do not leave half a report on standard
// output.
int cmd_check(int argc, char** argv) {
  // Read from the raw arguments ahead of the parser, so the format is already settled when the
  // parser finds a mistake.
  Format format = use_format_of(argc, argv, "check");
  Args args;
  if (int const status =
          CommandLine("check",
                      {{"--spec", true}, {"--previous", true}, {"--json", false}, {"--trace", false},
                       {"--all", false}, {"--max", true}, {"--strict", false}, {"--jobs", true},
                       {"--batch", true}, {"--format", true}},
                      help_text())
              .surroundings()
              .inputs()
              .spec_required()
              .parse(argc, argv, args);
      status >= 0)
    return status;
  // Checks the value for good and sets `format` from it; an unknown name is refused here.
  if (args.has("--format") && !parse_format(args.value("--format"), format))
    return usage_error("check", "--format must be text, json, jsonl, sarif, junit or github, not '" +
                                    args.value("--format") + "'");
  // Both options together pass if they agree: "--json --format json" is fine, "--json --format
  // sarif" is not.
  if (args.has("--json") && format != Format::json)
    return usage_error("check", "--json is --format json; give one of them");
  // Stays 0, meaning no limit, unless --max is given; since --max must be at least 1, a user
  // cannot ask for 0 by number.
  unsigned long max = 0;
  if (args.has("--max") && !parse_count(args.value("--max"), 1, max))
    return usage_error("check", "--max must be a number of findings of at least 1, not '" +
                                    args.value("--max") + "'");
  unsigned long jobs = std::thread::hardware_concurrency();
  if (args.has("--jobs") && !parse_count(args.value("--jobs"), 1, jobs))
    return usage_error("check", "--jobs must be a number of threads of at least 1, not '" +
                                    args.value("--jobs") + "'");
  // hardware_concurrency may return 0 when the number of cores is not known. A value from --jobs
  // is at least 1 already.
  if (jobs == 0) jobs = 1;

  std::vector<BatchInput> files;
  for (std::string const& file : args.positional) files.push_back({file, InputOrigin::named});
  // Settled before the list is read: --batch counts as several files even if the list names just
  // one, so the form of the output does not depend on the list's length.
  bool const several = args.has("--batch") || files.size() > 1;
  if (args.has("--batch")) {
    ToolError list_error;
    if (!read_file_list(args.value("--batch"), args.max_input_size, files, list_error))
      return report_error("check", list_error);
  }
  // Has to wait for the list, as --batch alone may supply all the files.
  if (files.empty())
    return usage_error("check", args.has("--batch")
                                    ? "the list names no CONFIG file"
                                    : "expected at least one CONFIG file, or --batch LIST");
  if (several && args.has("--trace")) return usage_error("check", "--trace takes one CONFIG file");

  Setup setup;
  int status = kExitUsage;
  if (!prepare_setup(args, "check", setup, status)) return status;
  // --max alone also turns on all findings; a limit would mean nothing to a check that stops at
  // the first failure.
  setup.options.all_findings = args.has("--all") || args.has("--max");
  setup.options.max_findings = max;
  // The options must be complete by now, because compile_text takes them below.
  setup.options.strict = args.has("--strict");

  // Compiled from its text, so that its diagnostics have their places.
  std::string const spec_file = args.value("--spec");
  std::string spec_text;
  // Loaded in two forms: the text is what gets compiled, the tree is for print_trace.
  Tree spec = load_json_object(spec_file, "specification", args.max_input_size, &spec_text);
  if (spec == nullptr) return kExitUsage;
  // Holds pointers to `setup` and `session`, locals of this function, which therefore have to live
  // until run_batch returns.
  CheckContext context;
  context.setup = &setup;
  context.max_input_size = args.max_input_size;
  Tree previous;
  // The text goes into the context for the checks and the tree is kept for the trace. Without
  // --previous the tree stays null and is passed to print_trace that way.
  if (args.has("--previous")) {
    previous = load_json_object(args.value("--previous"), "previous configuration",
                                args.max_input_size, &context.previous);
    if (previous == nullptr) return kExitUsage;
  }
  libvalidator::Validator const session =
      libvalidator::Validator::compile_text(spec_text, setup.options);
  // A specification that cannot be used fails the same way for every file, so it is reported once,
  // by its first note, and no file is checked.
  if (!session.usable())
    return report_error("check", unusable_specification(session).notes.front());
  context.session = &session;

  Printer printer;
  printer.format = format;
  printer.several = several;
  printer.max_findings = max;
  printer.specification = count_diagnostics(session.diagnostics());
  // Said before the first file, and on behalf of the whole run; a specification read from "-" is
  // shown as "<stdin>".
  say_specification_errors("check", session.diagnostics(), spec_file == "-" ? "<stdin>" : spec_file);

  if (args.has("--trace")) {
    // The check takes the text read for the trace (standard input is read once).
    Tree config = load_json_object(files[0].path, "configuration", args.max_input_size,
                                   &files[0].text);
    if (config == nullptr) return kExitUsage;
    // Marks the text as already there. Both this flag and the text must be set before `files` is
    // copied into the run below, or the copy would lack them.
    files[0].read = true;
    // With a format other than text, standard output belongs to the report, and trace lines in it
    // would break the document.
    print_trace(config.get(), previous.get(), spec.get(), format == Format::text ? stdout : stderr);
  }

  WriterSetup writer_setup;
  writer_setup.format = format;
  writer_setup.command = "check";
  writer_setup.several = several;
  // A JSON member without braces around it: the writers join it into an object of their own, the
  // SARIF writer right after the summary.
  writer_setup.members = "\"specification\": " + specification_json(printer.specification);
  writer_setup.rule_text = rule_text;
  std::unique_ptr<ReportWriter> writer = make_writer(writer_setup);
  // Must come before run_batch, since the units continue what begin opened.
  std::fputs(writer->begin().c_str(), stdout);

  BatchRun run;
  run.files = files;
  run.context = &context;
  run.jobs = static_cast<unsigned>(jobs);
  run.several = several;
  // Captures by reference, so `writer` and `printer` must outlive the run. The returned string is
  // the writer's piece for this file, which is empty for JUnit, as that format gives everything at
  // the end.
  run.output = [&](FileResult const& result) {
    // One configuration that cannot be read is said as every input error.
    if (!several && !result.checked) print_error_text(nullptr, result.error);
    return writer->unit(printer.unit(result));
  };
  RunSummary const summary = run_batch(run);
  // Only now are the totals known, and with them the parts that close the document: the SARIF
  // rules and exit code, or the whole JUnit report.
  std::fputs(writer->end(totals_of(summary)).c_str(), stdout);
  // The status for all files together, the same one that the totals carried into the report.
  return summary.status;
}

}  // namespace validator_tool
