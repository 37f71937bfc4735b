// validator values: the valid values of a parameter, as JSON.

#include <cstdio>
#include <string>

#include "commands.h"
#include "libvalidator/helpers.h"
#include "libvalidator/validator.h"
#include "outcome.h"
#include "setup.h"
#include "tool_common.h"

namespace validator_tool {

namespace {

constexpr char kHelp[] =
    "usage: validator values --spec SPEC [--config CONFIG] [--limits FILE]\n"
    "                        [--max-input-size SIZE] PATH\n"
    "\n"
    "Prints as JSON the valid values of the parameter at PATH (keys separated\n"
    "by '/', object-list items by their key): a \"range\" of values, an\n"
    "\"integer\" range, an array of names, or a {\"description\": ...}.\n"
    "Conditions and references are resolved in CONFIG when given; channel\n"
    "plans come from the limits file.\n"
    "\n";

constexpr char kExitHelp[] =
    "\n"
    "Exit status: 0 printed, 1 no valid values known for PATH (with --json the\n"
    "document null), 2 usage errors and unreadable input, 4 no limits file\n"
    "where the answer needs one.\n";

}  // namespace

int cmd_values(int argc, char** argv) {
  Args args;
  if (int const status = CommandLine("values", {{"--spec", true}, {"--config", true}},
                                     std::string(kHelp) + kSurroundingsHelp + kInputsHelp + kExitHelp)
                             .surroundings()
                             .inputs()
                             .positionals(1, 1, "expected one PATH")
                             .spec_required()
                             .parse(argc, argv, args);
      status >= 0)
    return status;

  Setup setup;
  int status = kExitUsage;
  Tree spec = prepare_setup_and_spec(args, "values", setup, status);
  if (spec == nullptr) return status;
  Tree config;
  if (!load_optional_config(args, config)) return kExitUsage;
  libvalidator::Validator const session =
      libvalidator::Validator::compile(spec.get(), setup.options);
  if (!session.usable())
    return report_error("values", unusable_specification(session).notes.front());

  std::string const& path = args.positional[0];
  Tree values(session.valid_values(path, config.get()));
  if (values != nullptr) {
    std::fputs(to_json(values.get()).c_str(), stdout);
    return kExitValid;
  }
  // No answer: put down to a missing limits file when the parameter's type
  // reads it, as for a finding there.
  libvalidator::Report none;
  none.valid = false;
  libvalidator::Finding finding;
  finding.path = path;
  finding.segments = libvalidator::split_string(path.c_str(), '/');
  none.findings.push_back(finding);
  Outcome const outcome = judge(none, session, setup);
  if (outcome.status == kExitSurroundings) {
    for (ToolError const& note : outcome.notes) print_error_text("values", note);
    if (json_output()) std::printf("{\"error\": %s}\n", error_json(outcome.notes.front()).c_str());
    return kExitSurroundings;
  }
  std::fprintf(stderr, "validator values: no valid values known for '%s'\n", path.c_str());
  if (json_output()) std::fputs("null\n", stdout);
  return kExitInvalid;
}

}  // namespace validator_tool
