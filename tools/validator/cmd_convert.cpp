// validator convert: a configuration's booleans rewritten as JSON booleans
// or as texts.

#include <cstdio>
#include <string>

#include "commands.h"
#include "libvalidator/services.h"
#include "libvalidator/walk.h"
#include "libvalidator/validator.h"
#include "outcome.h"
#include "report_json.h"
#include "setup.h"
#include "tool_common.h"

namespace validator_tool {

namespace {

// Checks a configuration against a specification and, if it passes, rewrites its booleans in one
// direction and writes the result. The check runs on a deep copy, so the tree that is converted is
// still the one loaded from the file. A failing check ends the command before the conversion: the
// failure goes to standard error, with --json also to standard output, and the exit status comes
// from judging the report. Setup and specification must be loaded before the configuration is
// walked, and the write comes last.
constexpr char kHelp[] =
    "usage: validator convert --to booleans|strings --spec SPEC CONFIG [-o OUT]\n"
    "                         [--follow-symlinks] [--max-input-size SIZE]\n"
    "\n"
    "Rewrites every \"boolean\" parameter of CONFIG as a JSON boolean\n"
    "(--to booleans) or as the text \"true\"/\"false\" (--to strings) and prints\n"
    "the result, or writes it to OUT (completely or not at all; OUT may be\n"
    "CONFIG itself). Booleans inside value lists keep their form.\n"
    "\n"
    "The conversion walks the configuration as a check does and would stop at\n"
    "the first parameter that fails; such a configuration is not converted:\n"
    "the failure is reported on standard error, nothing is written, and the\n"
    "exit status is 1.\n"
    "\n"
    "Stored secrets stay as they are; the failure report shows no value.\n"
    "\n"
    "  --follow-symlinks  write to what OUT links to (refused otherwise)\n"
    "  --json             print JSON only: the converted configuration, or with -o\n"
    "                     {\"version\": 1, \"written\": OUT}; a failure as check --json\n"
    "                     gives it\n";

constexpr char kExitHelp[] =
    "\n"
    "Exit status: 0 converted, 1 invalid configuration (nothing written), 2 usage\n"
    "errors, unreadable input or an output that cannot be written, 3 the\n"
    "specification is at fault, 4 the surroundings are at fault (nothing\n"
    "written).\n";

}  // namespace

int cmd_convert(int argc, char** argv) {
  Args args;
  // parse gives a negative status to go on; zero or more means the command ends here with that
  // status.
  if (int const status =
          CommandLine("convert",
                      {{"--to", true}, {"--spec", true}, {"--output", true, "-o"},
                       {"--follow-symlinks", false}},
                      std::string(kHelp) + kSurroundingsHelp + kInputsHelp + kExitHelp)
              .surroundings()
              .inputs()
              .positionals(1, 1, "expected one CONFIG file")
              .spec_required()
              .parse(argc, argv, args);
      status >= 0)
    return status;
  std::string to = args.value("--to");
  if (to != "booleans" && to != "strings")
    return usage_error("convert", "--to must be 'booleans' or 'strings'");

  Setup setup;
  // This value is returned if loading fails without setting another status, since
  // prepare_setup_and_spec receives the variable to write to.
  int status = kExitUsage;
  Tree spec = prepare_setup_and_spec(args, "convert", setup, status);
  if (spec == nullptr) return status;
  Tree config = load_json_object(args.positional[0], "configuration", args.max_input_size);
  if (config == nullptr) return kExitUsage;

  // The conversion itself does not say where it would stop; the same walk
  // over a copy does, and a configuration it cannot convert whole is left
  // as it was.
  Tree probe(cfg_deep_copy(config.get()));
  libvalidator::Cause cause;
  cause.init_attrs();
  // The copy is passed twice, as the part to check and as the whole configuration, so that nothing
  // in this walk can reach the tree in config.
  if (!libvalidator::__validate_config(probe.get(), nullptr, spec.get(), probe.get(), cause)) {
    libvalidator::stack_print_to_cause(cause);
    libvalidator::Report report = report_from_cause(false, cause);
    // The walk above needs no compiled validator; one is built here because describing and judging
    // the failure both take a session.
    libvalidator::Validator const session =
        libvalidator::Validator::compile(spec.get(), setup.options);
    describe_walk_findings(report, session, setup, spec.get(), probe.get());
    Outcome const outcome = judge(report, session, setup);
    for (ToolError const& note : outcome.notes) print_error_text("convert", note);
    // A failure at the top of the configuration has an empty path, which is shown as "/": a.json
    // then gives "validator convert: a.json: /: REASON; nothing written".
    std::fprintf(stderr, "validator convert: %s: %s: %s; nothing written\n",
                 args.positional[0].c_str(),
                 cause.path_string.empty() ? "/" : cause.path_string.c_str(),
                 cause.reason.c_str());
    // The report is moved from here, which is possible because judge and describe_walk_findings
    // have finished with it.
    if (json_output())
      std::fputs((report_json(report_result(args.positional[0], std::move(report), outcome), nullptr) +
                  "\n")
                     .c_str(),
                 stdout);
    return outcome.status;
  }

  // The conversion changes config in place, guided by the specification; the probe is not written
  // out.
  if (to == "booleans")
    libvalidator::convert_strings_to_boolean(config.get(), spec.get());
  else
    libvalidator::convert_booleans_to_string(config.get(), spec.get());

  std::string const out = args.value("--output", "-");
  OutputOptions output;
  output.follow_symlinks = args.has("--follow-symlinks");
  output.command = "convert";
  std::string error;
  if (!write_output(out, document_text(config.get(), out), error, output)) return output_error("convert", out, error);
  // With "-" the configuration itself has gone to standard output, and a second document after it
  // would break the JSON, so the "written" note appears just for a named file.
  if (json_output() && out != "-")
    std::printf("%s\n", json_document().text("written", out).str().c_str());
  return kExitValid;
}

}  // namespace validator_tool
