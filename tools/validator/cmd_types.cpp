// validator types: the registered types, what each reads and accepts.

#include <cstdio>
#include <string>

#include "commands.h"
#include "libvalidator/type_reference.h"
#include "tool_common.h"
#include "type_sections.h"

namespace validator_tool {

namespace {

constexpr char kHelp[] =
    "usage: validator types [NAME] [--json]\n"
    "       validator types --markdown\n"
    "\n"
    "Without NAME, lists the 40 registered types with a line on each and the\n"
    "attributes each reads from a parameter's specification. With NAME, prints\n"
    "that type's section of the specification format reference\n"
    "(docs/spec-format.md): what it accepts, its attributes, its failure texts\n"
    "and an example.\n"
    "\n"
    "  --json       the same as JSON: {\"version\": 1, \"types\": [...]}, or\n"
    "               {\"version\": 1, \"type\": {...}} (null for no type of that name)\n"
    "  --markdown   every type's section, as the reference holds them\n"
    "\n"
    "Exit status: 0 printed, 1 no type of that name, 2 usage errors.\n";

}  // namespace

// Has three forms, tried in this order: --markdown prints every section, a NAME prints one type,
// and neither prints the list. Each returns on its own, so the list is reached only without a
// NAME.
int cmd_types(int argc, char** argv) {
  Args args;
  // No inputs() or surroundings(), as the command reads no file: the answers come from the
  // library's own type reference.
  if (int const status = CommandLine("types", {{"--json", false}, {"--markdown", false}}, kHelp)
                             .positionals(0, 1, "expected at most one NAME")
                             .parse(argc, argv, args);
      status >= 0)
    return status;
  bool const json = args.has("--json");
  if (args.has("--markdown")) {
    // The sections cover all types and are text, so a NAME or --json beside --markdown is refused
    // rather than ignored.
    if (json || !args.positional.empty()) return usage_error("types", "--markdown takes no NAME and no --json");
    std::fputs(type_sections().c_str(), stdout);
    return kExitValid;
  }

  if (!args.positional.empty()) {
    std::string const& name = args.positional[0];
    libvalidator::TypeInfo const* type = libvalidator::find_type_info(name.c_str());
    // The message and any near name go to standard error. With --json a document with a null
    // "type" still goes to standard output, so a reader finds JSON there for an unknown name too.
    if (type == nullptr) {
      std::string message = "validator types: no registered type '" + name + "'";
      std::string const near = libvalidator::suggest_type_name(name.c_str());
      if (!near.empty()) message += "; did you mean '" + near + "'?";
      std::fprintf(stderr, "%s\n", message.c_str());
      if (json) std::printf("%s\n", json_document().null("type").str().c_str());
      return kExitInvalid;
    }
    std::string const out = json ? json_document().raw("type", type_json(*type, true)).str() + "\n"
                                 : type_section(*type);
    std::fputs(out.c_str(), stdout);
    return kExitValid;
  }

  // The JSON list is put together by hand to get one type a line; the closing brackets are added
  // after the loop. In text form out starts empty.
  std::string out = json ? "{\"version\": " + std::to_string(kJsonVersion) + ", \"types\": [" : "";
  bool first = true;
  for (libvalidator::TypeInfo const& type : libvalidator::type_reference()) {
    if (json) {
      // The first entry gets only a line break and the later ones a comma before it, so no comma
      // trails.
      out += (first ? "\n  " : ",\n  ") + type_json(type, false);
      first = false;
      continue;
    }
    char line[512];
    // Names are padded to 27 columns. The "reads" line below pads an empty name the same way, so
    // both texts start in the same column.
    std::snprintf(line, sizeof line, "%-27s %s\n", type.name, type.summary);
    out += line;
    // A type without attributes gets its summary line alone.
    if (type.attributes.empty()) continue;
    std::string reads;
    for (libvalidator::AttributeInfo const& attribute : type.attributes)
      reads += (reads.empty() ? "" : ", ") + std::string(attribute.name);
    std::snprintf(line, sizeof line, "%-27s reads %s\n", "", reads.c_str());
    out += line;
  }
  if (json) out += "\n]}\n";
  std::fputs(out.c_str(), stdout);
  return kExitValid;
}

}  // namespace validator_tool
