// validator param: one value given as text, checked at a parameter path the
// way a whole check checks it there.

#include <cstdio>
#include <string>
#include <vector>

#include "commands.h"
#include "libvalidator/helpers.h"
#include "libvalidator/spec.h"
#include "outcome.h"
#include "param_path.h"
#include "report_json.h"
#include "report_text.h"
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
    "  --json           print the report as JSON (docs/json-output.md)\n"
    "\n"
    "Without --config, a type that reads other parameters of its object reads\n"
    "what is said on standard error, e.g. \"without --config: band 2.4 GHz,\n"
    "bandwidth 20 MHz, country RU assumed\".\n";

constexpr char kExitHelp[] =
    "\n"
    "Exit status: 0 valid, 1 invalid, 2 usage errors, unreadable input or a PATH\n"
    "that names no parameter, 3 the specification is at fault, 4 the\n"
    "surroundings are at fault (no limits file, a board device or cipher that\n"
    "cannot be used).\n";

// `config` with VALUE in the place PATH names, the objects on the way made
// where missing (an object-list item made so holds its key, as an item
// must): a parameter gets the text, a value list gets it appended.
bool place_value(lcw_data_t* config, std::vector<std::string> const& components,
                 Target const& target, std::string const& value) {
  lcw_data_t* node = config;
  for (size_t i = 0; i + 1 < components.size(); ++i) {
    lcw_data_t* child = cfg_get_child(node, components[i].c_str());
    if (cfg_get_type(child) != ELEMENT_OBJECT) {
      child = cfg_insert_empty_subtree(node, components[i].c_str());
      for (auto const& [index, member] : target.item_keys)
        if (index == i && child != nullptr && member != components[i + 1])
          cfg_set_param(child, member.c_str(), components[i].c_str());
    }
    if (child == nullptr) return false;
    node = child;
  }
  std::string const& last = components.back();
  if (target.has_name) return cfg_set_param(node, last.c_str(), value.c_str()) == 0;
  lcw_data_t* list = cfg_get_child(node, last.c_str());
  if (cfg_get_type(list) != ELEMENT_ARRAY) list = cfg_insert_empty_array(node, last.c_str());
  return list != nullptr && cfg_insert_child_string(list, nullptr, value.c_str()) == 0;
}

// What the radio types read beside their value, and what a check without a
// configuration assumes: the library's own defaults, and a width, which it
// has none for.
struct Assumption {
  char const* type;
  char const* country;
  bool width;  // 20 MHz is put into the radio
};
constexpr Assumption kAssumptions[] = {
    {"channel-list", "RU", true},
    {"limit-channels", "ALL", false},
    {"tx-power", "RU", false},
};

// Puts in what the value's type needs and says so; `parent` is the object
// that holds the value.
void assume_radio(lcw_data_t* spec, lcw_data_t* parent) {
  char const* type = cfg_get_param(spec, "type");
  // Without the parameter a switch-type reads, none of its cases applies.
  if (type != nullptr && std::string(type) == "switch-type") {
    char const* chooser = cfg_get_param(spec, "switch-type-param");
    if (chooser != nullptr && !cfg_contain_param(parent, chooser))
      std::fprintf(stderr,
                   "validator param: without --config: no \"%s\", so no case of the switch-type "
                   "applies\n",
                   chooser);
    return;
  }
  for (Assumption const& assumption : kAssumptions) {
    if (type == nullptr || std::string(type) != assumption.type) continue;
    int const band = cfg_contain_param(spec, "band") ? cfg_get_int_param(spec, "band") : 2;
    std::string said = std::string("band ") + (band == 2 ? "2.4" : std::to_string(band)) + " GHz";
    if (assumption.width) {
      cfg_set_int_param(parent, "bandwidth", 20);
      said += ", bandwidth 20 MHz";
    }
    said += std::string(", country ") + assumption.country;
    if (std::string(type) == "tx-power") said += ", no work-mode";
    std::fprintf(stderr, "validator param: without --config: %s assumed\n", said.c_str());
    return;
  }
}

// The object that holds the value at `components` in `config`.
lcw_data_t* holder(lcw_data_t* config, std::vector<std::string> const& components) {
  lcw_data_t* node = config;
  for (size_t i = 0; i + 1 < components.size() && node != nullptr; ++i)
    node = cfg_get_child(node, components[i].c_str());
  return node;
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
  if (!resolve_parameter(components, spec.get(), config.get(), cause, target, problem.message, problem.kind))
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
  if (!config && target.has_name) assume_radio(target.spec, holder(checked.get(), components));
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
  FileResult result = report_result("", std::move(here), outcome);
  add_allowed_values(result, session, [&]() -> lcw_data_t const* { return checked.get(); });
  std::string const out = json_output() ? report_json(result, nullptr) + "\n"
                                        : result_text(result, false, 0);
  std::fputs(out.c_str(), stdout);
  return outcome.status;
}

}  // namespace validator_tool
