#ifndef LIBVALIDATOR_TOOLS_VALIDATOR_COMMAND_LINE_H_
#define LIBVALIDATOR_TOOLS_VALIDATOR_COMMAND_LINE_H_

// The command lines of the subcommands: one parser, which checks what they
// share in one order for every command: the options (and --json), --help,
// the count of positionals, --spec.

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "libvalidator/input.h"

namespace validator_tool {

// One option a subcommand accepts: "--spec" (with a value) or "--json" (a
// flag). `alias` is an optional short form such as "-o".
struct OptionSpec {
  char const* name;
  bool takes_value;
  char const* alias = nullptr;
};

struct Args {
  std::vector<std::string> positional;        // in order; "-" stays a positional
  std::map<std::string, std::string> values;  // by long name, e.g. "--spec"
  std::vector<std::string> flags;             // long names of the flags given
  bool help = false;                          // --help or -h
  // --max-input-size, for the commands that read inputs.
  size_t max_input_size = libvalidator::kDefaultMaxInputSize;

  bool has(std::string const& name) const;    // a flag or an option was given
  // The option's value, or `fallback` when it was not given.
  std::string value(std::string const& name, std::string const& fallback = "") const;
};

// Parses argv[1..argc) (argv[0] is the subcommand's name). Accepts
// "--name value", "--name=value" and "--" (the rest are positionals); every
// subcommand takes the flag "--json". On an unknown option or a missing
// value, returns false and sets `error`.
bool parse_args(int argc, char** argv, std::vector<OptionSpec> const& options, Args& args,
                std::string& error);

// "; did you mean 'NAME'?" for the name of `known` nearest to `name` (by edit
// distance, or as a prefix), or "" when none is near.
std::string did_you_mean(std::string const& name, std::vector<std::string> const& known);

// did_you_mean for an unknown long option among the long options `known`
// (with their dashes): "; did you mean '--spec'?" for "--sepc".
std::string option_suggestion(std::string const& name, std::vector<std::string> const& known);

// The help of --max-input-size (CommandLine::inputs).
extern char const kInputsHelp[];

// A size in bytes, with an optional suffix K, M or G (KiB, MiB, GiB: 1024,
// 1024^2, 1024^3): "65536", "64M". False for anything else, 0 and sizes that
// do not fit.
bool parse_size(std::string const& text, size_t& out);

// Prints a command's help, with --json as {"help": TEXT}; returns kExitValid.
int print_help(std::string const& text);

// Prints "validator CMD: MESSAGE" and "try 'validator CMD --help'" to stderr
// (with --json also the error document); returns kExitUsage.
int usage_error(char const* command, std::string const& message);

// What one subcommand accepts, for CommandLine::parse.
class CommandLine {
 public:
  CommandLine(char const* command, std::vector<OptionSpec> options, std::string help);
  // Also the options of the surroundings (setup.h): --limits,
  // --antenna-types, --route-tables and --algo.
  CommandLine& surroundings();
  // From `min` to `max` positionals; `error` is the usage error otherwise.
  CommandLine& positionals(size_t min, size_t max, char const* error);
  // "--spec SPEC is required".
  CommandLine& spec_required();
  // Also --max-input-size SIZE, the largest input read (Args::max_input_size).
  CommandLine& inputs();

  // Parses argv[1..argc) into `args`: -1 when the command goes on, else the
  // status it exits with (kExitValid after printing its help, kExitUsage
  // after a usage error).
  int parse(int argc, char** argv, Args& args) const;

 private:
  char const* command_;
  std::vector<OptionSpec> options_;
  std::string help_;
  size_t min_positionals_ = 0;
  size_t max_positionals_ = static_cast<size_t>(-1);
  char const* positionals_error_ = nullptr;
  bool spec_required_ = false;
  bool inputs_ = false;
};

}  // namespace validator_tool

#endif  // LIBVALIDATOR_TOOLS_VALIDATOR_COMMAND_LINE_H_
