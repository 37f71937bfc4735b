// validator check: configurations against a specification, through one
// compiled session.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "batch.h"
#include "commands.h"
#include "outcome.h"
#include "report_out.h"
#include "setup.h"
#include "tool_common.h"
#include "trace.h"

namespace validator_tool {

namespace {

std::string help_text() {
  return std::string(
             "usage: validator check CONFIG... --spec SPEC [--previous PREV] [--all]\n"
             "                       [--max N] [--strict] [--jobs N] [--batch LIST]\n"
             "                       [--limits FILE] [--algo aes|basic|default] [--json]\n"
             "                       [--trace] [--max-input-size SIZE]\n"
             "\n"
             "Checks each configuration CONFIG against the specification SPEC. By\n"
             "default a check stops at the first failure and prints 'PATH: REASON' and,\n"
             "for ranged parameters, a description of the allowed values.\n"
             "\n"
             "  --spec SPEC      the specification (JSON)\n"
             "  --previous PREV  the configuration as it was before, for the\n"
             "                   \"immutable\" and \"forbidden\" rules\n"
             "  --all            report every finding, one a line, with the offending\n"
             "                   value quoted (secrets as ***)\n"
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
         "  --json           print JSON: one object, or with several configurations\n"
         "                   one object per file and line (JSON Lines)\n"
         "  --trace          print every element the check enters, indented by depth\n"
         "                   (to standard error with --json; one CONFIG only)\n"
         "\n"
         "Several configurations are printed one line per finding, 'FILE: PATH:\n"
         "REASON' or 'FILE: valid', in input order, each file's lines as soon as\n"
         "they and those of the files before it are known; a progress bar is drawn\n"
         "on a terminal and a summary line ends the run on standard error.\n"
         "\n"
         "'-' reads a document from standard input. Exit status: 0 valid, 1 invalid,\n"
         "2 usage errors and unreadable or unparsable input, 3 the specification is\n"
         "at fault, 4 the surroundings are at fault (no limits file, a board device\n"
         "or cipher that cannot be used, unreadable antenna types or route tables).\n"
         "With several configurations, the first of 2, 3, 4, 1 that any file gives.\n";
}

bool parse_count(std::string const& text, unsigned long minimum, unsigned long& out) {
  if (text.empty() || text[0] < '0' || text[0] > '9') return false;
  char* end = nullptr;
  errno = 0;
  unsigned long const value = std::strtoul(text.c_str(), &end, 10);
  if (errno || *end || value < minimum || value > 1000000) return false;
  out = value;
  return true;
}

}  // namespace

int cmd_check(int argc, char** argv) {
  Args args;
  if (int const status =
          CommandLine("check",
                      {{"--spec", true}, {"--previous", true}, {"--json", false}, {"--trace", false},
                       {"--all", false}, {"--max", true}, {"--strict", false}, {"--jobs", true},
                       {"--batch", true}},
                      help_text())
              .surroundings()
              .inputs()
              .spec_required()
              .parse(argc, argv, args);
      status >= 0)
    return status;
  unsigned long max = 0;
  if (args.has("--max") && !parse_count(args.value("--max"), 1, max))
    return usage_error("check", "--max must be a number of findings of at least 1, not '" +
                                    args.value("--max") + "'");
  unsigned long jobs = std::thread::hardware_concurrency();
  if (args.has("--jobs") && !parse_count(args.value("--jobs"), 1, jobs))
    return usage_error("check", "--jobs must be a number of threads of at least 1, not '" +
                                    args.value("--jobs") + "'");
  if (jobs == 0) jobs = 1;

  std::vector<BatchInput> files;
  for (std::string const& file : args.positional) files.push_back({file, InputOrigin::named});
  bool const batch = args.has("--batch") || files.size() > 1;
  if (args.has("--batch")) {
    ToolError list_error;
    if (!read_file_list(args.value("--batch"), args.max_input_size, files, list_error))
      return report_error("check", list_error);
  }
  if (files.empty())
    return usage_error("check", args.has("--batch")
                                    ? "the list names no CONFIG file"
                                    : "expected at least one CONFIG file, or --batch LIST");
  if (batch && args.has("--trace")) return usage_error("check", "--trace takes one CONFIG file");

  Setup setup;
  int status = kExitUsage;
  if (!prepare_setup(args, "check", setup, status)) return status;
  setup.options.all_findings = args.has("--all") || args.has("--max");
  setup.options.max_findings = max;
  setup.options.strict = args.has("--strict");

  Tree spec = load_json_object(args.value("--spec"), "specification", args.max_input_size);
  if (spec == nullptr) return kExitUsage;
  Tree previous;
  if (args.has("--previous")) {
    previous = load_json_object(args.value("--previous"), "previous configuration",
                                args.max_input_size);
    if (previous == nullptr) return kExitUsage;
  }
  libvalidator::Validator const session =
      libvalidator::Validator::compile(spec.get(), setup.options);
  if (!session.usable())
    return report_error("check", unusable_specification(session).notes.front());

  bool const json = args.has("--json");
  if (batch) {
    BatchRun run;
    run.files = files;
    run.session = &session;
    run.previous = previous.get();
    run.setup = &setup;
    run.jobs = static_cast<unsigned>(jobs);
    run.json = json;
    run.max_input_size = args.max_input_size;
    return run_batch(run);
  }

  Tree config = load_json_object(files[0].path, "configuration", args.max_input_size);
  if (config == nullptr) return kExitUsage;
  if (args.has("--trace"))
    print_trace(config.get(), previous.get(), spec.get(), json ? stderr : stdout);
  libvalidator::Report report = session.check(config.get(), previous.get());
  Outcome const outcome = judge(report, session, setup);
  for (ToolError const& note : outcome.notes) print_error_text("check", note);
  bool const all = setup.options.all_findings;
  std::string const out = json ? report_json(report, outcome, all) : report_text(report, all);
  std::fputs(out.c_str(), stdout);
  return outcome.status;
}

}  // namespace validator_tool
