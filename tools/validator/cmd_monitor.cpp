// validator monitor: a monitoring document, or one node of it, against the
// specification.

#include <cstdio>
#include <string>

#include "commands.h"
#include "libvalidator/services.h"
#include "tool_common.h"

namespace validator_tool {

namespace {

constexpr char kHelp[] =
    "usage: validator monitor DOC --spec SPEC [--path PATH] [--limits FILE] [--json]\n"
    "\n"
    "Checks the monitoring document DOC, or its node at PATH (keys separated by\n"
    "'/'), against SPEC. Members without a specification are accepted.\n"
    "\n"
    "Exit status: 0 valid, 1 invalid, 2 usage errors, unreadable input or a\n"
    "PATH that names no node of DOC.\n";

}  // namespace

int cmd_monitor(int argc, char** argv) {
  Args args;
  std::string error;
  if (!parse_args(argc, argv,
                  {{"--spec", true}, {"--path", true}, {"--limits", true}, {"--json", false}}, args,
                  error))
    return usage_error("monitor", error);
  if (args.help) {
    std::fputs(kHelp, stdout);
    return kExitValid;
  }
  if (args.positional.size() != 1) return usage_error("monitor", "expected one DOC file");
  if (!args.has("--spec")) return usage_error("monitor", "--spec SPEC is required");

  init_library();
  Tree spec = load_limits_and_spec(args);
  if (spec == nullptr) return kExitUsage;
  Tree doc = load_json(args.positional[0]);
  if (doc == nullptr) return kExitUsage;

  std::string path = args.value("--path", "/");
  if (path.empty()) path = "/";
  std::string lookup = path[0] == '/' ? path : "/" + path;
  lcw_data_t* node = path == "/" ? doc.get() : cfg_get_subtree_from_path(doc.get(), lookup.c_str());
  if (node == nullptr) {
    std::fprintf(stderr, "validator monitor: %s has no node at '%s'\n",
                 args.positional[0].c_str(), path.c_str());
    return kExitUsage;
  }
  element_type kind = cfg_get_type(node);
  if (path == "/" && kind != ELEMENT_OBJECT) {
    std::fprintf(stderr, "validator monitor: %s: the document is not a JSON object\n",
                 args.positional[0].c_str());
    return kExitUsage;
  }
  libvalidator::Cause cause;
  bool valid = libvalidator::validate_monitoring_json(node, path.c_str(), spec.get(), kind, cause);
  // A single value is checked without the path stack; name it by its path.
  if (!valid && cause.path_string.empty()) cause.path_string = lookup.substr(1);
  return report_result(valid, cause, args.has("--json"));
}

}  // namespace validator_tool
