// validator spec: the specification node of a configuration path, as JSON.

#include <cstdio>
#include <string>

#include "commands.h"
#include "libvalidator/services.h"
#include "tool_common.h"

namespace validator_tool {

namespace {

constexpr char kHelp[] =
    "usage: validator spec --spec SPEC [--json] [--max-input-size SIZE] PATH\n"
    "\n"
    "Prints as JSON the specification of the configuration element at PATH\n"
    "(keys separated by '/', object-list items by their key; '/' for the\n"
    "whole specification).\n"
    "\n"
    "  --json  print only JSON: {\"version\": 1, \"path\", \"specification\": NODE\n"
    "          or null}, an error document on errors\n";

constexpr char kExitHelp[] =
    "\n"
    "Exit status: 0 printed, 1 no specification for PATH, 2 usage errors and\n"
    "unreadable input.\n";

}  // namespace

// Needs the specification alone, so it loads it directly, without the limits and other
// surroundings that the checking commands prepare.
int cmd_spec(int argc, char** argv) {
  Args args;
  if (int const status = CommandLine("spec", {{"--spec", true}}, std::string(kHelp) + kInputsHelp + kExitHelp)
                             .inputs()
                             .positionals(1, 1, "expected one PATH")
                             .spec_required()
                             .parse(argc, argv, args);
      status >= 0)
    return status;

  // Keeps the tree to the end of the function, past both places that print node.
  Tree spec = load_json_object(args.value("--spec"), "specification", args.max_input_size);
  if (spec == nullptr) return kExitUsage;
  std::string const& path = args.positional[0];
  // Null means that the specification has nothing for PATH. That is an answer with exit status 1,
  // not a usage error.
  lcw_data_t* node = libvalidator::get_spec_for_path(spec.get(), path.c_str());
  // Goes to standard error, so that standard output holds only the document.
  if (node == nullptr)
    std::fprintf(stderr, "validator spec: no specification for '%s'\n", path.c_str());
  // With --json a document is printed in both cases, with "specification" null when nothing was
  // found; the text form prints nothing on standard output then.
  if (json_output())
    std::printf("%s\n", json_document()
                            .text("path", path)
                            .raw("specification", node ? to_json_compact(node) : "null")
                            .str()
                            .c_str());
  else if (node != nullptr)
    std::fputs(to_json(node).c_str(), stdout);
  return node ? kExitValid : kExitInvalid;
}

}  // namespace validator_tool
