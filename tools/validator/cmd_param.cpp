// validator param: one value given as text, checked at a parameter path the
// way a whole check checks it there.

#include <cstdio>
#include <string>
#include <vector>

#include "commands.h"
#include "libvalidator/helpers.h"
#include "libvalidator/spec.h"
#include "outcome.h"
#include "report_out.h"
#include "setup.h"
#include "tool_common.h"

namespace validator_tool {

namespace {

constexpr char kHelp[] =
    "usage: validator param --spec SPEC [--config CONFIG] [--previous TEXT]\n"
    "                       [--limits FILE] [--algo CIPHER] [--json]\n"
    "                       [--max-input-size SIZE] PATH VALUE\n"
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
    "  --json           print one JSON object: valid, path, reason, description\n";

constexpr char kExitHelp[] =
    "\n"
    "Exit status: 0 valid, 1 invalid, 2 usage errors, unreadable input or a PATH\n"
    "that names no parameter, 3 the specification is at fault, 4 the\n"
    "surroundings are at fault (no limits file, a board device or cipher that\n"
    "cannot be used).\n";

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
             libvalidator::Cause& cause, Target& target, std::string& error, ErrorKind& kind) {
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
          kind = ErrorKind::specification;
          error = "the value list '" + stack_print(cause.path) + "' has no \"$item\"";
          return false;
        }
        return true;
      }
      default:
        kind = ErrorKind::specification;
        error = "the specification of '" + stack_print(cause.path) + "' has no valid \"mode\"";
        return false;
    }
  }
  error = "the path names no parameter";
  return false;
}

// `config` with VALUE in the place PATH names, the objects on the way made
// where missing: a parameter gets the text, a value list gets it appended.
bool place_value(lcw_data_t* config, std::vector<std::string> const& components,
                 Target const& target, std::string const& value) {
  lcw_data_t* node = config;
  for (size_t i = 0; i + 1 < components.size(); ++i) {
    lcw_data_t* child = cfg_get_child(node, components[i].c_str());
    if (cfg_get_type(child) != ELEMENT_OBJECT)
      child = cfg_insert_empty_subtree(node, components[i].c_str());
    if (child == nullptr) return false;
    node = child;
  }
  std::string const& last = components.back();
  if (target.has_name) return cfg_set_param(node, last.c_str(), value.c_str()) == 0;
  lcw_data_t* list = cfg_get_child(node, last.c_str());
  if (cfg_get_type(list) != ELEMENT_ARRAY) list = cfg_insert_empty_array(node, last.c_str());
  return list != nullptr && cfg_insert_child_string(list, nullptr, value.c_str()) == 0;
}

}  // namespace

int cmd_param(int argc, char** argv) {
  Args args;
  if (int const status = CommandLine("param",
                                     {{"--spec", true},
                                      {"--config", true},
                                      {"--previous", true},
                                      {"--json", false}},
                                     std::string(kHelp) + kSurroundingsHelp + kInputsHelp + kExitHelp)
                             .surroundings()
                             .inputs()
                             .positionals(2, 2, "expected PATH and VALUE")
                             .spec_required()
                             .parse(argc, argv, args);
      status >= 0)
    return status;

  Setup setup;
  int status = kExitUsage;
  Tree spec = prepare_setup_and_spec(args, "param", setup, status);
  if (spec == nullptr) return status;
  Tree config;
  if (!load_optional_config(args, config)) return kExitUsage;

  std::string const& path = args.positional[0];
  std::string const& value = args.positional[1];
  std::vector<std::string> const components = libvalidator::split_string(path.c_str(), '/');
  libvalidator::Cause cause;
  Target target;
  ToolError problem;
  problem.kind = ErrorKind::usage;
  if (!resolve(components, spec.get(), config.get(), cause, target, problem.message, problem.kind))
    return report_error("param", problem);

  // The value is checked the way a whole check checks it there: in a copy of
  // the configuration, with every finding, of which those at PATH count.
  Tree checked(config ? cfg_deep_copy(config.get()) : cfg_get_empty());
  Tree previous;
  if (args.has("--previous")) {
    previous.reset(config ? cfg_deep_copy(config.get()) : cfg_get_empty());
    if (!previous || !place_value(previous.get(), components, target, args.value("--previous")))
      previous.reset();
  }
  if (!checked || !place_value(checked.get(), components, target, value)) {
    ToolError memory;
    memory.message = "out of memory";
    return report_error("param", memory);
  }
  setup.options.all_findings = true;
  libvalidator::Validator const session = libvalidator::Validator::compile(spec.get(), setup.options);
  if (!session.usable()) return report_error("param", unusable_specification(session).notes.front());
  libvalidator::Report report = session.check(checked.get(), previous.get());
  libvalidator::Report here;
  for (libvalidator::Finding& finding : report.findings)
    if (finding.segments == components) here.findings.push_back(std::move(finding));
  here.valid = here.findings.empty();
  Outcome const outcome = judge(here, session, setup);
  for (ToolError const& note : outcome.notes) print_error_text("param", note);
  bool const json = args.has("--json");
  std::fputs((json ? report_json(here, outcome, false) : report_text(here, false)).c_str(), stdout);
  return outcome.status;
}

}  // namespace validator_tool
