#ifndef LIBVALIDATOR_TOOLS_VALIDATOR_TOOL_COMMON_H_
#define LIBVALIDATOR_TOOLS_VALIDATOR_TOOL_COMMON_H_

// Pieces every subcommand of the `validator` tool shares: the command line,
// loading JSON documents with clear errors and printing a check's outcome.
// Outputs are written through output_file.h.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "libvalidator/cause.h"
#include "libvalidator/config_tree.h"
#include "output_file.h"  // write_output

namespace validator_tool {

// Exit statuses of every subcommand.
constexpr int kExitValid = 0;
constexpr int kExitInvalid = 1;
constexpr int kExitUsage = 2;

struct TreeDeleter {
  void operator()(lcw_data_t* node) const { cfg_release(node); }
};
using Tree = std::unique_ptr<lcw_data_t, TreeDeleter>;

// Initialises the library as a host program does once: the board
// information and the default cipher provider (missing device files leave
// them unset).
void init_library();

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

  bool has(std::string const& name) const;    // a flag or an option was given
  // The option's value, or `fallback` when it was not given.
  std::string value(std::string const& name, std::string const& fallback = "") const;
};

// Parses argv[1..argc) (argv[0] is the subcommand's name). Accepts
// "--name value", "--name=value" and "--" (the rest are positionals). On an
// unknown option or a missing value, returns false and sets `error`.
bool parse_args(int argc, char** argv, std::vector<OptionSpec> const& options, Args& args,
                std::string& error);

// Prints "validator CMD: MESSAGE" and "try 'validator CMD --help'" to stderr;
// returns kExitUsage.
int usage_error(char const* command, std::string const& message);

// Initialises the library and makes the cipher named by "--algo" ("aes",
// "basic" or "default", the default) active. False after a usage error,
// with `status` set.
bool choose_cipher(Args const& args, char const* command, int& status);

// Loads a JSON document from `path`, or from standard input for "-" (which
// may be read only once per run). On failure prints to stderr a message that
// names the file and, for syntax errors, the line and column, e.g.
// "validator: config.json:3:14: unexpected character", and returns null.
Tree load_json(std::string const& path);

// The same, also requiring the document to be a JSON object; `what` names the
// document in the error ("configuration", "specification").
Tree load_json_object(std::string const& path, char const* what);

// Checks that the limits file at `path` loads, then names it in LIMIT_FILE
// for the library. False after printing the load error.
bool use_limits_file(std::string const& path);

// What the checking commands share after start-up: the limits file of
// --limits put in place and the specification of --spec loaded. Null after
// an error message.
Tree load_limits_and_spec(Args const& args);
// The configuration of --config, or an empty tree when none is given. False
// after an error message.
bool load_optional_config(Args const& args, Tree& config);

// The description's template ("key") with every "#pN" placeholder replaced
// by its value from "params"; "" for a null description or one without key.
std::string fill_description(lcw_data_t* description);

// Prints a check's outcome: nothing (valid) or "PATH: REASON" and, when the
// cause holds a description, its filled template on a second line. With
// `json`, one JSON object {"valid", "path", "reason", "description"} instead.
// Returns kExitValid or kExitInvalid.
int report_result(bool valid, libvalidator::Cause const& cause, bool json);

// A JSON string literal of `text`, escaped for any byte sequence.
std::string json_quote(std::string const& text);

// Indented JSON of a tree, ending with a line end ("null" for a null tree).
std::string to_json(lcw_data_t* node);

}  // namespace validator_tool

#endif  // LIBVALIDATOR_TOOLS_VALIDATOR_TOOL_COMMON_H_
