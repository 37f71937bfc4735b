#ifndef LIBVALIDATOR_TOOLS_VALIDATOR_ERRORS_H_
#define LIBVALIDATOR_TOOLS_VALIDATOR_ERRORS_H_

// Exit statuses and error reports, the same for every subcommand. With
// --json an error is one JSON document on standard output
//   {"version": 1, "error": {"kind": ..., "message": ..., "file": ..., "line": ..., "column": ...}}
// besides the text on standard error; a command with a report format of its
// own (check, lint) writes that format's document instead.

#include <string>

namespace validator_tool {

constexpr int kExitValid = 0;          // valid, or done
constexpr int kExitInvalid = 1;        // the configuration or value is invalid
constexpr int kExitUsage = 2;          // usage error, unreadable or unparsable input
constexpr int kExitSpecification = 3;  // the specification is at fault
constexpr int kExitSurroundings = 4;   // limits file, board device, cipher, device files

// What went wrong; each kind has its exit status.
enum class ErrorKind {
  usage,          // 2
  input,          // 2: a file named on the command line cannot be read or parsed
  output,         // 2: an output cannot be written
  specification,  // 3
  surroundings,   // 4
};

int exit_status(ErrorKind kind);
char const* kind_name(ErrorKind kind);

struct ToolError {
  ErrorKind kind = ErrorKind::input;
  std::string message;
  std::string file;  // "" when no file is concerned
  int line = 0;      // 1-based; 0 when unknown
  int column = 0;
  bool file_in_message = false;  // the message names the file already
};

// Whether errors and results are written as JSON: set once by main from the
// command line, before the subcommand runs.
void set_json_output(bool json);
bool json_output();

// The error as the JSON value of "error" (an object).
std::string error_json(ToolError const& error);

// What report_error writes on standard output for an error that ends the
// run: by default, with --json, {"version": 1, "error": ...}. A command
// whose output format is another (SARIF, JUnit, ...) sets the writer of its
// format; an empty result writes nothing.
using FailureDocument = std::string (*)(char const* command, ToolError const& error);
void set_failure_document(FailureDocument writer);

// Where something stands, as editors read it: FILE:LINE:COLUMN, or FILE
// alone without a line.
std::string place(std::string const& file, int line, int column);

// Prints "validator[ COMMAND]: [FILE[:LINE:COLUMN]: ]MESSAGE" on standard
// error only.
void print_error_text(char const* command, ToolError const& error);

// Reports a failed write of the output `file`; `message` is the writer's
// whole message, which names the file.
int output_error(char const* command, std::string const& file, std::string const& message);

// Reports `error`: "validator[ COMMAND]: [FILE[:LINE:COLUMN]: ]MESSAGE" on
// standard error and, with --json, the error document on standard output.
// Returns the kind's exit status.
int report_error(char const* command, ToolError const& error);

}  // namespace validator_tool

#endif  // LIBVALIDATOR_TOOLS_VALIDATOR_ERRORS_H_
