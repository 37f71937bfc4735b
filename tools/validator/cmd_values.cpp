// validator values: the valid values of a parameter, as JSON.

#include <cstdio>
#include <string>

#include "commands.h"
#include "libvalidator/services.h"
#include "tool_common.h"

namespace validator_tool {

namespace {

constexpr char kHelp[] =
    "usage: validator values --spec SPEC [--config CONFIG] [--limits FILE] PATH\n"
    "\n"
    "Prints as JSON the valid values of the parameter at PATH (keys separated\n"
    "by '/', object-list items by their key): a \"range\" of values, an\n"
    "\"integer\" range, an array of names, or a {\"description\": ...}.\n"
    "Conditions and references are resolved in CONFIG when given; channel\n"
    "plans come from the limits FILE (default: LIMIT_FILE, else\n"
    "/defaults/limits.json).\n"
    "\n"
    "Exit status: 0 printed, 1 no valid values known for PATH, 2 usage errors\n"
    "and unreadable input.\n";

}  // namespace

int cmd_values(int argc, char** argv) {
  Args args;
  std::string error;
  if (!parse_args(argc, argv, {{"--spec", true}, {"--config", true}, {"--limits", true}}, args, error))
    return usage_error("values", error);
  if (args.help) {
    std::fputs(kHelp, stdout);
    return kExitValid;
  }
  if (args.positional.size() != 1) return usage_error("values", "expected one PATH");
  if (!args.has("--spec")) return usage_error("values", "--spec SPEC is required");

  init_library();
  Tree spec = load_limits_and_spec(args);
  if (spec == nullptr) return kExitUsage;
  Tree config;
  if (!load_optional_config(args, config)) return kExitUsage;
  Tree values(libvalidator::get_valid_values_list(config.get(), spec.get(),
                                                  args.positional[0].c_str()));
  if (values == nullptr) {
    std::fprintf(stderr, "validator values: no valid values known for '%s'\n",
                 args.positional[0].c_str());
    return kExitInvalid;
  }
  std::fputs(to_json(values.get()).c_str(), stdout);
  return kExitValid;
}

}  // namespace validator_tool
