// validator param: one value given as text, checked at a parameter path the
// way a whole check would check it there.

#include <cstdio>
#include <string>
#include <vector>

#include "commands.h"
#include "libvalidator/helpers.h"
#include "libvalidator/pipeline.h"
#include "libvalidator/services.h"
#include "libvalidator/spec.h"
#include "tool_common.h"

namespace validator_tool {

namespace {

constexpr char kHelp[] =
    "usage: validator param --spec SPEC [--config CONFIG] [--previous TEXT]\n"
    "                       [--limits FILE] [--json] PATH VALUE\n"
    "\n"
    "Checks VALUE, given as text, as the parameter at PATH (keys separated by\n"
    "'/', object-list items by their key, e.g. wlan/vaps/guest/ssid). Sibling\n"
    "parameters, conditions and relative paths are read from CONFIG when given.\n"
    "A PATH that names a value list checks VALUE as one of its elements.\n"
    "\n"
    "  --spec SPEC      the specification (JSON)\n"
    "  --config CONFIG  the configuration the value belongs to\n"
    "  --previous TEXT  the parameter's previous value, for \"immutable\" and\n"
    "                   \"forbidden\"\n"
    "  --limits FILE    the device's limits file (ports, locales)\n"
    "  --json           print one JSON object: valid, path, reason, description\n"
    "\n"
    "Exit status: 0 valid, 1 invalid, 2 usage errors, unreadable input or a PATH\n"
    "that names no parameter.\n";

// Where a parameter path leads: its specification, the node that holds it in
// the configuration (may be null) and its member name (null for value-list
// elements).
struct Target {
  lcw_data_t* spec = nullptr;
  lcw_data_t* parent = nullptr;
  std::string name;
  bool has_name = true;
};

// Follows `components` through the specification and the configuration,
// pushing the keys on the path stack as the walk would. False with `error`
// when the path names no parameter.
bool resolve(std::vector<std::string> const& components, lcw_data_t* spec_root, lcw_data_t* root,
             libvalidator::Cause& cause, Target& target, std::string& error) {
  using namespace libvalidator;
  lcw_data_t* spec = spec_root;
  lcw_data_t* config = root;
  for (size_t i = 0; i < components.size(); ++i) {
    std::string const& key = components[i];
    bool last = i + 1 == components.size();
    cause.path.push_back(key);
    lcw_data_t* element = cfg_get_subtree(spec, key.c_str());
    if (element == nullptr) {
      error = "no specification for '" + stack_print(cause.path) + "'";
      return false;
    }
    switch (get_spec_mode(element)) {
      case spec_mode_object:
        if (last) {
          error = "'" + stack_print(cause.path) + "' is an object, not a parameter";
          return false;
        }
        spec = cfg_get_subtree(element, "attributes");
        config = cfg_get_child(config, key.c_str());
        break;
      case spec_mode_object_list: {
        if (i + 2 >= components.size()) {
          error = "'" + stack_print(cause.path) +
                  "' is an object list; give an item key and a parameter";
          return false;
        }
        std::string const& item = components[++i];
        cause.path.push_back(item);
        spec = cfg_get_subtree(cfg_get_subtree(element, "$item"), "attributes");
        config = cfg_get_child(cfg_get_child(config, key.c_str()), item.c_str());
        break;
      }
      case spec_mode_value:
      case spec_mode_value_list: {
        if (!last) {
          error = "'" + stack_print(cause.path) + "' is a parameter and has no members";
          return false;
        }
        bool list = get_spec_mode(element) == spec_mode_value_list;
        target.spec = list ? cfg_get_subtree(element, "$item") : element;
        target.parent = list ? cfg_get_child(config, key.c_str()) : config;
        target.name = key;
        target.has_name = !list;
        if (target.spec == nullptr) {
          error = "the value list '" + stack_print(cause.path) + "' has no \"$item\"";
          return false;
        }
        return true;
      }
      default:
        error = "the specification of '" + stack_print(cause.path) + "' has no valid \"mode\"";
        return false;
    }
  }
  error = "the path names no parameter";
  return false;
}

}  // namespace

int cmd_param(int argc, char** argv) {
  Args args;
  std::string error;
  if (!parse_args(argc, argv,
                  {{"--spec", true}, {"--config", true}, {"--previous", true}, {"--limits", true},
                   {"--json", false}},
                  args, error))
    return usage_error("param", error);
  if (args.help) {
    std::fputs(kHelp, stdout);
    return kExitValid;
  }
  if (args.positional.size() != 2) return usage_error("param", "expected PATH and VALUE");
  if (!args.has("--spec")) return usage_error("param", "--spec SPEC is required");

  init_library();
  Tree spec = load_limits_and_spec(args);
  if (spec == nullptr) return kExitUsage;
  Tree config;
  if (!load_optional_config(args, config)) return kExitUsage;

  std::string const& path = args.positional[0];
  std::string const& value = args.positional[1];
  libvalidator::Cause cause;
  cause.init_attrs();
  Target target;
  if (!resolve(libvalidator::split_string(path.c_str(), '/'), spec.get(), config.get(), cause,
               target, error)) {
    std::fprintf(stderr, "validator param: %s\n", error.c_str());
    return kExitUsage;
  }

  std::string previous = args.value("--previous");
  bool valid = libvalidator::validate_param(
      target.has_name ? target.name.c_str() : nullptr, value.c_str(),
      args.has("--previous") ? previous.c_str() : nullptr, target.parent, target.spec,
      config.get(), cause);
  libvalidator::stack_print_to_cause(cause);
  if (!valid) libvalidator::validator_build_description(spec.get(), cause);
  cause.path.clear();
  return report_result(valid, cause, args.has("--json"));
}

}  // namespace validator_tool
