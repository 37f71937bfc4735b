// validator monitor: a monitoring document, or one node of it, against the
// specification.

#include <cstdio>
#include <string>

#include "commands.h"
#include "libvalidator/services.h"
#include "libvalidator/validator.h"
#include "outcome.h"
#include "report_json.h"
#include "report_text.h"
#include "setup.h"
#include "tool_common.h"

namespace validator_tool {

namespace {

constexpr char kHelp[] =
    "usage: validator monitor DOC --spec SPEC [--path PATH] [--limits FILE] [--json]\n"
    "                         [--max-input-size SIZE]\n"
    "\n"
    "Checks the monitoring document DOC, or its node at PATH (keys separated by\n"
    "'/'), against SPEC. Members without a specification are accepted.\n"
    "\n"
    "  --json  print the report as JSON (docs/json-output.md)\n";

constexpr char kExitHelp[] =
    "\n"
    "Exit status: 0 valid, 1 invalid, 2 usage errors, unreadable input or a\n"
    "PATH that names no node of DOC, 3 the specification is at fault, 4 the\n"
    "surroundings are at fault (no limits file where the check needs one).\n";

}  // namespace

// The verdict comes from one call of validate_monitoring_json on the chosen node. The steps after
// it give that verdict the Report, Outcome and FileResult shapes, so that text and JSON output go
// through the shared printers.
int cmd_monitor(int argc, char** argv) {
  Args args;
  // parse() gives -1 when the command should go on. Zero or more is an exit status to return at
  // once, as after --help or a usage error.
  if (int const status = CommandLine("monitor",
                                     {{"--spec", true}, {"--path", true}, {"--json", false}},
                                     std::string(kHelp) + kSurroundingsHelp + kInputsHelp + kExitHelp)
                             .surroundings()
                             .inputs()
                             .positionals(1, 1, "expected one DOC file")
                             .spec_required()
                             .parse(argc, argv, args);
      status >= 0)
    return status;

  Setup setup;
  // Returned when no specification comes back; kExitUsage holds unless prepare_setup_and_spec sets
  // another status.
  int status = kExitUsage;
  Tree spec = prepare_setup_and_spec(args, "monitor", setup, status);
  if (spec == nullptr) return status;
  Tree doc = load_json(args.positional[0], args.max_input_size);
  if (doc == nullptr) return kExitUsage;

  // An empty PATH counts as "/", which also keeps path[0] below in range.
  std::string path = args.value("--path", "/");
  if (path.empty()) path = "/";
  // For "a/b", lookup is "/a/b" while path stays as typed for the messages and the check. A path
  // of "/" takes the document itself, without a lookup.
  std::string lookup = path[0] == '/' ? path : "/" + path;
  lcw_data_t* node = path == "/" ? doc.get() : cfg_get_subtree_from_path(doc.get(), lookup.c_str());
  if (node == nullptr) {
    ToolError missing;
    missing.message = args.positional[0] + " has no node at '" + path + "'";
    return report_error("monitor", missing);
  }
  // Only the whole document has to be an object; a node reached by PATH may be of another kind,
  // which is handed on to the check.
  element_type kind = cfg_get_type(node);
  if (path == "/" && kind != ELEMENT_OBJECT) {
    ToolError not_object;
    not_object.file = args.positional[0];
    not_object.message = "the document is not a JSON object";
    return report_error("monitor", not_object);
  }
  libvalidator::Cause cause;
  bool valid = libvalidator::validate_monitoring_json(node, path.c_str(), spec.get(), kind, cause);
  // A single value is checked without the path stack; name it by its path.
  if (!valid && cause.path_string.empty()) cause.path_string = lookup.substr(1);
  libvalidator::Report report = report_from_cause(valid, cause);
  // Compiled after the check and without a say in it: describe_walk_findings and judge need the
  // session and its options.
  libvalidator::Validator const session = libvalidator::Validator::compile(spec.get(), setup.options);
  describe_walk_findings(report, session, setup, spec.get(), doc.get());
  // Judged before the report is moved into the result below.
  Outcome const outcome = judge(report, session, setup);
  for (ToolError const& note : outcome.notes) print_error_text("monitor", note);
  // The walk gives no places: the path is the place.
  FileResult const result = report_result("", std::move(report), outcome);
  std::string const out = json_output() ? report_json(result, nullptr) + "\n"
                                        : result_text(result, false, 0);
  std::fputs(out.c_str(), stdout);
  return outcome.status;
}

}  // namespace validator_tool
