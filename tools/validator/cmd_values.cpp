// validator values: the valid values of a parameter, as JSON.

#include <cstdio>
#include <string>

#include "commands.h"
#include "libvalidator/helpers.h"
#include "libvalidator/validator.h"
#include "outcome.h"
#include "param_path.h"
#include "setup.h"
#include "tool_common.h"

namespace validator_tool {

namespace {

constexpr char kHelp[] =
    "usage: validator values --spec SPEC [--config CONFIG] [--limits FILE]\n"
    "                        [--max-input-size SIZE] PATH\n"
    "\n"
    "Prints as JSON the valid values of the parameter at PATH (keys separated\n"
    "by '/', object-list items by their key), in one shape whatever its type:\n"
    "{\"version\": 1, \"path\", \"values\": [...] or null, \"range\": [MIN, MAX]\n"
    "or null, \"description\": TEXT or null}. Conditions and references are\n"
    "resolved in CONFIG when given; channel plans come from the limits file.\n"
    "\n";

constexpr char kExitHelp[] =
    "\n"
    "Exit status: 0 printed, 1 no valid values known for PATH (all three null),\n"
    "2 usage errors, unreadable input and a PATH that names no parameter, 4 no\n"
    "limits file where the answer needs one.\n";

// The library's answer in the one shape: lists under "values", an integer
// range under "range", a text under "description".
std::string values_json(std::string const& path, lcw_data_t* values) {
  // The library's names and the printed ones cross here: its "range" member is a list and goes
  // under "values", while its "integer" member goes under "range". An answer {"integer": [1, 13]}
  // prints "values": null and "range": [1, 13]. An answer that is itself an array is the list.
  // cmd_values also passes null, for no answer.
  lcw_data_t* list = cfg_get_type(values) == ELEMENT_ARRAY ? values : cfg_get_subtree(values, "range");
  lcw_data_t* range = cfg_get_subtree(values, "integer");
  char const* description = cfg_get_param(values, "description");
  JsonObject object = json_document();
  object.text("path", path);
  // Anything but an array is printed as null, so a reader meets only the two shapes the help
  // names.
  object.raw("values", cfg_get_type(list) == ELEMENT_ARRAY ? to_json_compact(list) : "null");
  object.raw("range", cfg_get_type(range) == ELEMENT_ARRAY ? to_json_compact(range) : "null");
  return object.text_or_null("description", description ? description : "").str() + "\n";
}

}  // namespace

// Two different failures end here without values: PATH names no parameter, a usage error found by
// resolve_parameter, or the parameter is known but the library has no values for it, which is
// sorted out at the end.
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
  // Stops before PATH is resolved, since a specification that cannot be used would make any answer
  // about PATH meaningless.
  if (!session.usable())
    return report_error("values", unusable_specification(session).notes.front());

  std::string const& path = args.positional[0];
  std::vector<std::string> const components = libvalidator::split_string(path.c_str(), '/');
  libvalidator::Cause cause;
  Target target;
  ToolError problem;
  problem.kind = ErrorKind::usage;
  // Called for its verdict and its message: cause and target are not read again, and valid_values
  // below gets the path as typed.
  if (!resolve_parameter(components, spec.get(), config.get(), cause, target, problem.message,
                         problem.kind))
    return report_error("values", problem);
  // A null answer is not an error yet; the steps below find out which exit status it deserves.
  Tree values(session.valid_values(path, config.get()));
  if (values != nullptr) {
    std::fputs(values_json(path, values.get()).c_str(), stdout);
    return kExitValid;
  }
  // No answer: put down to a missing limits file when the parameter's type
  // reads it, as for a finding there.
  libvalidator::Report none;
  // A made-up report with one finding at PATH, so that judge can apply the rule it uses for real
  // findings. The report itself is never printed.
  none.valid = false;
  libvalidator::Finding finding;
  finding.path = path;
  finding.segments = libvalidator::split_string(path.c_str(), '/');
  none.findings.push_back(finding);
  Outcome const outcome = judge(none, session, setup);
  // Only this status of the outcome is used. With any other, the outcome and its notes are dropped
  // and the command ends with exit status 1.
  if (outcome.status == kExitSurroundings) {
    for (ToolError const& note : outcome.notes) print_error_text("values", note);
    // An error document takes the place of the usual shape here, so that a missing surrounding is
    // not read as "no values known".
    if (json_output())
      std::printf("%s\n", json_document().raw("error", error_json(outcome.notes.front())).str().c_str());
    return kExitSurroundings;
  }
  std::fprintf(stderr, "validator values: no valid values known for '%s'\n", path.c_str());
  // Prints the usual shape with nothing in it, beside the message on standard error.
  if (json_output()) std::fputs(values_json(path, nullptr).c_str(), stdout);
  return kExitInvalid;
}

}  // namespace validator_tool
