// validator lint: the mistakes of a specification, with their places.

#include <cstdio>
#include <string>
#include <vector>

#include "commands.h"
#include "libvalidator/validator.h"
#include "tool_common.h"

namespace validator_tool {

namespace {

constexpr char kHelp[] =
    "usage: validator lint SPEC [--json] [--werror] [--limits FILE]\n"
    "                      [--max-input-size SIZE]\n"
    "\n"
    "Reports what in the specification SPEC makes a check fail or misbehave\n"
    "(errors) or looks unintended (warnings): unknown modes, types and\n"
    "attributes, patterns that do not compile, references and paths that name\n"
    "nothing, conditions and cases that can never apply, limits the type\n"
    "ignores. Each line reads FILE:LINE:COLUMN: SEVERITY: PATH: MESSAGE [RULE].\n"
    "With --limits, problems of that limits file are reported too.\n"
    "\n"
    "  --json     one JSON object: {\"file\", \"errors\", \"warnings\", \"diagnostics\":\n"
    "             [{\"path\", \"severity\", \"rule\", \"message\", \"line\", \"column\"}]}\n"
    "  --werror   warnings count as errors\n";

constexpr char kExitHelp[] =
    "\n"
    "Exit status: 0 no errors (warnings are printed), 1 errors, 2 usage errors\n"
    "and a specification that cannot be read or is not JSON.\n";

char const* severity_name(libvalidator::Severity severity) {
  return severity == libvalidator::Severity::error ? "error" : "warning";
}

std::string place(std::string const& file, libvalidator::Diagnostic const& d) {
  std::string out = file == "-" ? "<stdin>" : file;
  if (d.line > 0) out += ":" + std::to_string(d.line) + ":" + std::to_string(d.column);
  return out;
}

}  // namespace

int cmd_lint(int argc, char** argv) {
  Args args;
  if (int const status =
          CommandLine("lint", {{"--json", false}, {"--werror", false}, {"--limits", true}},
                      std::string(kHelp) + kInputsHelp + kExitHelp)
              .inputs()
              .positionals(1, 1, "expected one SPEC")
              .parse(argc, argv, args);
      status >= 0)
    return status;
  std::string const file = args.positional[0];
  bool const json = args.has("--json");

  libvalidator::Options options;
  options.max_input_size = args.max_input_size;
  if (args.has("--limits")) {
    if (!use_limits_file(args.value("--limits"), args.max_input_size)) return kExitUsage;
    options.limits_file = args.value("--limits");
  }
  init_library();
  std::vector<libvalidator::Diagnostic> diagnostics;
  std::string text;
  ToolError problem;
  if (read_input_text(file, args.max_input_size, text, problem)) {
    libvalidator::Validator const validator = libvalidator::Validator::compile_text(text, options);
    diagnostics = validator.diagnostics();
    // Only the file the user named: the antenna types and route tables of a
    // workstation are not the specification's business.
    if (args.has("--limits"))
      for (libvalidator::Diagnostic const& d : validator.surroundings())
        if (d.rule == "limits-file") diagnostics.push_back(d);
  } else {
    libvalidator::Diagnostic unread;
    unread.severity = libvalidator::Severity::error;
    unread.rule = "unreadable";
    unread.message = "cannot read " + problem.file + ": " + problem.message;
    diagnostics.push_back(unread);
  }
  bool unreadable = false;
  size_t errors = 0;
  size_t warnings = 0;
  for (libvalidator::Diagnostic const& d : diagnostics) {
    if (d.rule == "syntax" || d.rule == "unreadable") unreadable = true;
    ++(d.severity == libvalidator::Severity::error ? errors : warnings);
  }

  if (json) {
    std::string out = "{\"file\": " + json_quote(file) + ", \"errors\": " + std::to_string(errors) +
                      ", \"warnings\": " + std::to_string(warnings) + ", \"diagnostics\": [";
    for (size_t i = 0; i < diagnostics.size(); ++i) {
      libvalidator::Diagnostic const& d = diagnostics[i];
      out += i ? ",\n  " : "\n  ";
      out += "{\"path\": " + json_quote(d.spec_path) + ", \"severity\": \"" + severity_name(d.severity) +
             "\", \"rule\": " + json_quote(d.rule) + ", \"message\": " + json_quote(d.message) +
             ", \"line\": " + std::to_string(d.line) + ", \"column\": " + std::to_string(d.column) + "}";
    }
    out += diagnostics.empty() ? "]}\n" : "\n]}\n";
    std::fputs(out.c_str(), stdout);
  } else {
    for (libvalidator::Diagnostic const& d : diagnostics) {
      std::string line = place(file, d) + ": " + severity_name(d.severity) + ": ";
      if (!d.spec_path.empty()) line += d.spec_path + ": ";
      line += d.message + " [" + d.rule + "]\n";
      std::fputs(line.c_str(), unreadable ? stderr : stdout);
    }
    if (diagnostics.empty())
      std::printf("%s: no problems\n", file == "-" ? "<stdin>" : file.c_str());
    else if (!unreadable)
      std::printf("%zu error%s, %zu warning%s\n", errors, errors == 1 ? "" : "s", warnings,
                  warnings == 1 ? "" : "s");
  }
  if (unreadable) return kExitUsage;
  if (errors > 0 || (warnings > 0 && args.has("--werror"))) return kExitInvalid;
  return kExitValid;
}

}  // namespace validator_tool
