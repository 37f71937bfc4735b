/*
 * Turns the arguments of a subcommand into an Args and settles the cases that end the command
 * early. A command builds a CommandLine, chains calls that add options and requirements, and ends
 * with parse(), which runs parse_args and then checks help, positionals, --spec and the input
 * size, in that order. parse() gives -1 to go on, or the exit status to return. Errors go through
 * usage_error, which reports them and points to --help; misspelt long options get a suggestion.
 */
#include "command_line.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "errors.h"
#include "json_out.h"
#include "libvalidator/helpers.h"

namespace validator_tool {

namespace {

// Matches the name or the alias. The pointer leads into options, so it holds only while that
// vector is unchanged; null means unknown.
OptionSpec const* find_option(std::vector<OptionSpec> const& options, std::string const& name) {
  for (OptionSpec const& option : options)
    if (name == option.name || (option.alias != nullptr && name == option.alias)) return &option;
  return nullptr;
}

}  // namespace

std::string did_you_mean(std::string const& name, std::vector<std::string> const& known) {
  std::string const near = libvalidator::suggest_name(name, known);
  return near.empty() ? "" : "; did you mean '" + near + "'?";
}

// Answers only for names of the form "--x"; a short option such as "-x" or a bare "--" gets no
// suggestion.
std::string option_suggestion(std::string const& name, std::vector<std::string> const& known) {
  if (name.compare(0, 2, "--") != 0 || name.size() == 2) return "";
  // Compared without the dashes, so that they count for nothing.
  std::vector<std::string> names;
  for (std::string const& option : known)
    if (option.compare(0, 2, "--") == 0) names.push_back(option.substr(2));
  std::string const near = libvalidator::suggest_name(name.substr(2), names);
  return near.empty() ? "" : "; did you mean '--" + near + "'?";
}

char const kInputsHelp[] =
    "  --max-input-size SIZE  the largest input file read, in bytes; K, M and G\n"
    "                   multiply by 1024, 1024^2 and 1024^3 (default 64M); a\n"
    "                   larger one is an input error\n";

// Reads digits and an optional suffix: "64M" gives 64 shifted left by 20, which is 67108864. On
// failure out keeps its former value.
bool parse_size(std::string const& text, size_t& out) {
  size_t digits = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
  // The largest 64-bit number has 20 digits, so a longer text is refused before it is converted.
  // Leading zeros count as digits.
  if (digits == 0 || digits > 20) return false;
  std::string const suffix = text.substr(digits);
  unsigned shift = 0;
  if (suffix == "K" || suffix == "k" || suffix == "KiB")
    shift = 10;
  else if (suffix == "M" || suffix == "m" || suffix == "MiB")
    shift = 20;
  else if (suffix == "G" || suffix == "g" || suffix == "GiB")
    shift = 30;
  else if (!suffix.empty())
    return false;
  // strtoull sets errno on overflow but does not clear it on success, so an old value would look
  // like a failure.
  errno = 0;
  unsigned long long const value = std::strtoull(text.substr(0, digits).c_str(), nullptr, 10);
  // The limit is shifted down instead of the value up, so that the test itself cannot overflow.
  // Zero is refused, as no input could be read with it.
  if (errno != 0 || value == 0 || value > (SIZE_MAX >> shift)) return false;
  out = static_cast<size_t>(value) << shift;
  return true;
}

// Options with a value are kept in values and those without in flags. Both hold the name from the
// OptionSpec, so ask for "--output", not "-o".
bool Args::has(std::string const& name) const {
  if (values.count(name)) return true;
  for (std::string const& flag : flags)
    if (flag == name) return true;
  return false;
}

std::string Args::value(std::string const& name, std::string const& fallback) const {
  auto found = values.find(name);
  return found == values.end() ? fallback : found->second;
}

// Starts after argv[0] and stops at the first error, with args filled up to that point.
bool parse_args(int argc, char** argv, std::vector<OptionSpec> const& options, Args& args,
                std::string& error) {
  bool options_done = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // A lone "-" and an empty argument are positionals, and after "--" everything is, which lets a
    // value such as "-5" through.
    if (options_done || arg == "-" || arg.empty() || arg[0] != '-') {
      args.positional.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_done = true;
      continue;
    }
    // Does not end the loop: a wrong option after --help is still an error.
    if (arg == "--help" || arg == "-h") {
      args.help = true;
      continue;
    }
    std::string name = arg;
    std::string inline_value;
    bool has_inline = false;
    // The first '=' divides, so "--title=a=b" has the value "a=b". Only long options are split;
    // "-o=x" is looked up whole and is unknown.
    size_t equals = arg.find('=');
    if (arg.compare(0, 2, "--") == 0 && equals != std::string::npos) {
      name = arg.substr(0, equals);
      inline_value = arg.substr(equals + 1);
      has_inline = true;
    }
    OptionSpec const* option = find_option(options, name);
    // Lets every command take --json without declaring it. Static, because option keeps a pointer
    // to it beyond this statement.
    static OptionSpec const json_flag{"--json", false};
    if (option == nullptr && name == "--json") option = &json_flag;
    if (option == nullptr) {
      std::vector<std::string> known = {"--json", "--help", "--color"};  // main takes --color
      for (OptionSpec const& candidate : options) known.push_back(candidate.name);
      error = "unknown option '" + name + "'" + option_suggestion(name, known);
      return false;
    }
    if (!option->takes_value) {
      if (has_inline) {
        error = "option '" + name + "' takes no value";
        return false;
      }
      args.flags.push_back(option->name);
      continue;
    }
    if (!has_inline) {
      if (i + 1 >= argc) {
        error = "option '" + name + "' needs a value";
        return false;
      }
      // Takes the next argument whatever it looks like, so "--output -" works, and moves i past
      // it.
      inline_value = argv[++i];
    }
    // Stored under the full name even when the alias was typed. An option given twice keeps its
    // last value.
    args.values[option->name] = inline_value;
  }
  return true;
}

int print_help(std::string const& text) {
  if (json_output())
    std::printf("{\"help\": %s}\n", json_quote(text).c_str());
  else
    std::fputs(text.c_str(), stdout);
  return kExitValid;
}

// Returns the status for the caller to pass on, so a check can be written as one return statement.
int usage_error(char const* command, std::string const& message) {
  ToolError error;
  error.kind = ErrorKind::usage;
  error.message = message;
  report_error(command, error);
  std::fprintf(stderr, "try 'validator %s --help'\n", command);
  return kExitUsage;
}

CommandLine::CommandLine(char const* command, std::vector<OptionSpec> options, std::string help)
    : command_(command), options_(std::move(options)), help_(std::move(help)) {}

CommandLine& CommandLine::surroundings() {
  for (OptionSpec const option : {OptionSpec{"--limits", true}, OptionSpec{"--antenna-types", true},
                                  OptionSpec{"--route-tables", true}, OptionSpec{"--algo", true}})
    options_.push_back(option);
  return *this;
}

CommandLine& CommandLine::positionals(size_t min, size_t max, char const* error) {
  min_positionals_ = min;
  max_positionals_ = max;
  positionals_error_ = error;
  return *this;
}

CommandLine& CommandLine::spec_required() {
  spec_required_ = true;
  return *this;
}

CommandLine& CommandLine::inputs() {
  inputs_ = true;
  options_.push_back({"--max-input-size", true});
  return *this;
}

// Help comes before the checks on positionals and --spec, so "--help" alone is enough.
int CommandLine::parse(int argc, char** argv, Args& args) const {
  std::string error;
  if (!parse_args(argc, argv, options_, args, error)) return usage_error(command_, error);
  if (args.help) return print_help(help_);
  size_t const count = args.positional.size();
  if (count < min_positionals_ || count > max_positionals_)
    return usage_error(command_, positionals_error_);
  if (spec_required_ && !args.has("--spec"))
    return usage_error(command_, "--spec SPEC is required");
  // Without the option, args.max_input_size keeps the value it came with. An empty value, as in
  // "--max-input-size=", has no digits and is refused.
  if (inputs_ && args.has("--max-input-size") &&
      !parse_size(args.value("--max-input-size"), args.max_input_size))
    return usage_error(command_,
                       "--max-input-size must be a number of bytes of at least 1, with an optional "
                       "K, M or G, not '" + args.value("--max-input-size") + "'");
  // Below every exit status, so the callers' test for 0 or more lets the command go on.
  return -1;
}

}  // namespace validator_tool
