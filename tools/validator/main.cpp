// validator: the library's checks from the command line.

#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "color.h"
#include "command_line.h"
#include "commands.h"
#include "errors.h"
#include "json_out.h"

namespace validator_tool {

namespace {

// The one list of commands: usage_text prints it in this order, find_command dispatches from it
// and unknown_command draws its suggestions from it. A new row is enough to make a command
// callable and listed.
const Command kCommands[] = {
    {"check", cmd_check, "check configurations against a specification"},
    {"param", cmd_param, "check one parameter value given as text"},
    {"values", cmd_values, "list the valid values of a parameter"},
    {"spec", cmd_spec, "show the specification of a configuration path"},
    {"convert", cmd_convert, "rewrite a configuration's booleans"},
    {"monitor", cmd_monitor, "check a monitoring document"},
    {"encrypt", cmd_encrypt, "encrypt the secrets of a configuration"},
    {"decrypt", cmd_decrypt, "decrypt the secrets of a configuration"},
    {"channels", cmd_channels, "show the allowed channels of a regulatory plan"},
    {"lint", cmd_lint, "report the mistakes of a specification"},
    {"types", cmd_types, "describe the registered types"},
    {"doc", cmd_doc, "write an HTML reference of a specification"},
    {"schema", cmd_schema, "write a JSON Schema of a specification's configurations"},
    {"lsp", cmd_lsp, "serve diagnostics, hover and completion to an editor"},
    {"help", cmd_help, "describe the tool or one command"},
};

std::string usage_text() {
  std::string text =
      "Usage: validator COMMAND [OPTIONS] ...\n"
      "  or:  validator help [COMMAND]\n"
      "  or:  validator --version\n"
      "\n"
      "Checks Wi-Fi access point configurations against a specification.\n"
      "\n"
      "Commands:\n";
  for (Command const& command : kCommands) {
    char line[128];
    // snprintf cuts a line at 127 characters, which would also lose its line feed. With a name of
    // up to 10 characters, that leaves 113 for the summary.
    std::snprintf(line, sizeof line, "  %-10s %s\n", command.name, command.summary);
    text += line;
  }
  text +=
      "\n"
      "Options of every command:\n"
      "  --json          print exactly one JSON document on standard output, also\n"
      "                  for errors: {\"error\": {\"kind\", \"message\", \"file\",\n"
      "                  \"line\", \"column\"}}\n"
      "  --color=WHEN    colour the text output: auto (on a terminal, unless\n"
      "                  NO_COLOR is set), always or never\n"
      "  -h, --help      describe the command\n"
      "  -V, --version   print the version\n"
      "\n"
      "A file named '-' is read from standard input. Secrets are shown as ***.\n"
      "\n"
      "Exit status:\n"
      "  0  valid, or done\n"
      "  1  the configuration or value is invalid\n"
      "  2  usage error, or unreadable or unparsable input\n"
      "  3  the specification is at fault\n"
      "  4  the surroundings are at fault: no limits file where one is needed, a\n"
      "     board device or cipher that cannot be used, unreadable antenna types\n"
      "     or route tables\n"
      "\n"
      "Environment:\n"
      "  LIMIT_FILE  the limits file when --limits is not given (default\n"
      "              /defaults/limits.json)\n"
      "  NO_COLOR    when set and not empty, --color=auto does not colour\n";
  return text;
}

// Reads the JSON setting, so main must have called set_json_output before.
int print_version() {
  if (json_output())
    std::printf("{\"version\": 1, \"validator\": %s}\n", json_quote(LIBVALIDATOR_VERSION).c_str());
  else
    std::printf("validator %s\n", LIBVALIDATOR_VERSION);
  return kExitValid;
}

int print_usage() { return print_help(usage_text()); }

// Matches the whole name only, so an abbreviation such as "conv" is not found and gives null.
Command const* find_command(char const* name) {
  for (Command const& command : kCommands)
    if (!std::strcmp(name, command.name)) return &command;
  return nullptr;
}

int unknown_command(char const* name) {
  ToolError error;
  error.kind = ErrorKind::usage;
  std::vector<std::string> names;
  for (Command const& command : kCommands) names.push_back(command.name);
  error.message = std::string("unknown command '") + name + "'" + did_you_mean(name, names);
  report_error(nullptr, error);
  // The hint goes to standard error, so it does not add to the single JSON document promised on
  // standard output.
  std::fputs("try 'validator help'\n", stderr);
  return kExitUsage;
}

// Runs a command; no exception ends the process unreported. Inputs are
// bounded, so running out of memory is rare, but a huge input within the
// limit can still exhaust a small machine.
int run_command(Command const& command, int argc, char** argv) {
  ToolError error;
  // An exception that escapes a command is reported as a problem of its input, whatever threw it.
  error.kind = ErrorKind::input;
  try {
    return command.run(argc, argv);
  } catch (std::bad_alloc const&) {
    error.message = "not enough memory (a smaller --max-input-size refuses such inputs early)";
  } catch (std::exception const& failure) {
    error.message = failure.what();
  }
  // Pushes out what the command had already printed, so that it comes before the error report.
  std::fflush(stdout);
  // Building the report allocates too and may fail again when memory is short; the fallback prints
  // a fixed string and needs no std::string.
  try {
    return report_error(command.name, error);
  } catch (std::bad_alloc const&) {
    std::fputs("validator: not enough memory\n", stderr);
    return kExitUsage;
  }
}

}  // namespace

// argv[0] is the command's own name, so arguments start at 1. "--json" is dropped because main has
// already recorded it and it must not count as the COMMAND asked about.
int cmd_help(int argc, char** argv) {
  std::vector<char*> rest;
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--json") != 0) rest.push_back(argv[i]);
  if (rest.empty() || (rest.size() == 1 && (!std::strcmp(rest[0], "--help") || !std::strcmp(rest[0], "-h"))))
    return print_usage();
  if (rest.size() > 1) {
    ToolError error;
    error.kind = ErrorKind::usage;
    error.message = "expected at most one COMMAND";
    return report_error("help", error);
  }
  Command const* command = find_command(rest[0]);
  // "help help" prints the general usage, as "help" alone does.
  if (command == nullptr || command->run == cmd_help) {
    if (command != nullptr) return print_usage();
    return unknown_command(rest[0]);
  }
  // A command takes char**, so the flag is a writable array and not a string literal.
  char help_flag[] = "--help";
  // Has the shape of a real argv: the name first, and a closing null that the count of 2 leaves
  // out. Each command thereby describes itself through its own "--help".
  char* forwarded[] = {rest[0], help_flag, nullptr};
  return command->run(2, forwarded);
}

}  // namespace validator_tool

int main(int argc, char** argv) {
  using namespace validator_tool;
  // Options of every command: --color is taken out here, --json is seen here
  // (so that even a usage error is a JSON document) and left to the command.
  std::vector<char*> args;
  ColorWhen when = ColorWhen::automatic;
  std::string bad_color;
  bool json = false;
  bool options_done = false;
  for (int i = 0; i < argc; ++i) {
    std::string const arg = argv[i];
    if (i > 0 && !options_done) {
      // Arguments after "--" are passed on untouched, even ones that look like options; the "--"
      // itself stays for the command.
      if (arg == "--") options_done = true;
      if (arg == "--json") json = true;
      // The spelling with a separate value needs an argument after it. A final "--color" is not
      // taken out here and stays among the arguments.
      if (arg.compare(0, 8, "--color=") == 0 || (arg == "--color" && i + 1 < argc)) {
        std::string const value = arg == "--color" ? argv[++i] : arg.substr(8);
        // A bad value is only remembered, since a later "--json" decides how its error is printed:
        // "--color=red check --json" must still give a JSON error.
        if (!parse_color_when(value, when)) bad_color = value;
        continue;
      }
    }
    args.push_back(argv[i]);
  }
  set_json_output(json);
  // JSON output is never coloured, even with "--color=always".
  set_color(json ? ColorWhen::never : when);
  // Counted before the null is added, as argc does not include argv's terminator.
  int const count = static_cast<int>(args.size());
  args.push_back(nullptr);

  if (!bad_color.empty()) {
    ToolError error;
    error.kind = ErrorKind::usage;
    error.message = "--color must be auto, always or never, not '" + bad_color + "'";
    return report_error(nullptr, error);
  }
  // Covers a missing command, also when "--json" stands alone. Returning here is what guarantees
  // that args[2] exists when "--json" comes first.
  if (count < 2 || (count == 2 && json && !std::strcmp(args[1], "--json"))) {
    if (json) {
      ToolError error;
      error.kind = ErrorKind::usage;
      error.message = "expected a COMMAND";
      return report_error(nullptr, error);
    }
    std::fputs(usage_text().c_str(), stderr);
    return kExitUsage;
  }
  char const* first = args[1];
  if (!std::strcmp(first, "--help") || !std::strcmp(first, "-h")) return print_usage();
  if (!std::strcmp(first, "--version") || !std::strcmp(first, "-V")) return print_version();
  // Of the options, only "--json" gets past this point; it is handled just below.
  if (first[0] == '-' && std::strcmp(first, "--json") != 0) {
    ToolError error;
    error.kind = ErrorKind::usage;
    error.message = std::string("unknown option '") + first + "' before the COMMAND" +
                    option_suggestion(first, {"--help", "--version", "--json", "--color"});
    return report_error(nullptr, error);
  }
  // "--json" may stand before the command.
  int start = 1;
  if (!std::strcmp(first, "--json")) {
    start = 2;
    first = args[2];
    if (!std::strcmp(first, "--version") || !std::strcmp(first, "-V")) return print_version();
    if (!std::strcmp(first, "--help") || !std::strcmp(first, "-h")) return print_usage();
  }
  Command const* command = find_command(first);
  if (command == nullptr) return unknown_command(first);
  // Shifts the arguments so that the command sees its own name as argv[0]: "validator --json lint
  // f" has count 4 and start 2, so lint gets argc 2 with "lint" and "f".
  return run_command(*command, count - start, args.data() + start);
}
