// validator check: a whole configuration against a specification.

#include <cstdio>
#include <string>

#include "commands.h"
#include "libvalidator/spec.h"
#include "libvalidator/walk.h"
#include "tool_common.h"

namespace validator_tool {

namespace {

constexpr char kHelp[] =
    "usage: validator check CONFIG --spec SPEC [--previous PREV] [--limits FILE]\n"
    "                       [--algo aes|basic|default] [--json] [--trace]\n"
    "\n"
    "Checks the configuration CONFIG against the specification SPEC and stops\n"
    "at the first failure, printing 'PATH: REASON' and, for ranged parameters,\n"
    "a description of the allowed values.\n"
    "\n"
    "  --spec SPEC      the specification (JSON)\n"
    "  --previous PREV  the configuration as it was before, for the\n"
    "                   \"immutable\" and \"forbidden\" rules\n"
    "  --limits FILE    the device's limits file (ports, locales); default: the\n"
    "                   LIMIT_FILE environment variable, else /defaults/limits.json\n"
    "  --algo CIPHER    the cipher that opens stored secrets: aes, basic (the\n"
    "                   board device) or default (as /defaults/libvalidator.json\n"
    "                   chooses)\n"
    "  --json           print one JSON object: valid, path, reason, description\n"
    "  --trace          print every element the check enters, indented by depth\n"
    "                   (to standard error with --json)\n"
    "\n"
    "'-' reads a document from standard input. Exit status: 0 valid, 1 invalid,\n"
    "2 usage errors and unreadable or unparsable input.\n";

char const* mode_name(lcw_data_t* spec) {
  switch (libvalidator::get_spec_mode(spec)) {
    case libvalidator::spec_mode_object: return "object";
    case libvalidator::spec_mode_value_list: return "value-list";
    case libvalidator::spec_mode_object_list: return "object-list";
    case libvalidator::spec_mode_value: return "value";
    default: return nullptr;
  }
}

// One line per element entered. The walk reports an object list twice in a
// row (on entry and when its items are visited); the repeat is not printed.
class Tracer {
 public:
  explicit Tracer(FILE* out) : out_(out) {}

  void operator()(char const* name, lcw_data_t* node, lcw_data_t* spec,
                  libvalidator::Cause const& cause) {
    if (node == last_node_ && spec == last_spec_ && spec != nullptr) return;
    last_node_ = node;
    last_spec_ = spec;

    // Named elements are already on the path stack when they are reported;
    // value-list elements are not.
    size_t depth = cause.path.size();
    if (name != nullptr && depth > 0) --depth;
    std::string line(depth * 2, ' ');
    line += name ? name : "[]";

    element_type kind = cfg_get_type(node);
    if (kind == ELEMENT_SIMPLE) {
      char const* text = cfg_object_to_string(node);
      line += " = " + json_quote(text ? text : "");
    }
    char const* type = cfg_get_param(spec, "type");
    char const* mode = mode_name(spec);
    if (spec == nullptr)
      line += " (no specification)";
    else if (mode == nullptr)
      line += " (no valid mode)";
    else if (kind == ELEMENT_SIMPLE || mode == std::string("value"))
      line += std::string(" (") + (type ? type : "no type") + ")";
    else
      line += std::string(" (") + mode + (type ? std::string(", ") + type : "") + ")";
    std::fprintf(out_, "%s\n", line.c_str());
  }

 private:
  FILE* out_;
  lcw_data_t* last_node_ = nullptr;
  lcw_data_t* last_spec_ = nullptr;
};

}  // namespace

int cmd_check(int argc, char** argv) {
  Args args;
  std::string error;
  if (!parse_args(argc, argv,
                  {{"--spec", true}, {"--previous", true}, {"--limits", true}, {"--algo", true},
                   {"--json", false}, {"--trace", false}},
                  args, error))
    return usage_error("check", error);
  if (args.help) {
    std::fputs(kHelp, stdout);
    return kExitValid;
  }
  if (args.positional.size() != 1) return usage_error("check", "expected one CONFIG file");
  if (!args.has("--spec")) return usage_error("check", "--spec SPEC is required");

  int status = kExitUsage;
  if (!choose_cipher(args, "check", status)) return status;
  Tree spec = load_limits_and_spec(args);
  if (spec == nullptr) return kExitUsage;
  Tree config = load_json_object(args.positional[0], "configuration");
  if (config == nullptr) return kExitUsage;
  Tree previous;
  if (args.has("--previous")) {
    previous = load_json_object(args.value("--previous"), "previous configuration");
    if (previous == nullptr) return kExitUsage;
  }

  bool json = args.has("--json");
  libvalidator::Cause cause;
  if (args.has("--trace")) cause.observer = Tracer(json ? stderr : stdout);
  bool valid =
      libvalidator::validate_config_json(config.get(), previous.get(), spec.get(), cause);
  return report_result(valid, cause, json);
}

}  // namespace validator_tool
