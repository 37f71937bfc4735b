#ifndef LIBVALIDATOR_TESTS_TOOLS_TOOL_RUNNER_H_
#define LIBVALIDATOR_TESTS_TOOLS_TOOL_RUNNER_H_

// The one way the tests start the `validator` tool (through the emulator in
// a cross build) or another program: as a separate process, with extra
// environment variables and, for tests run as root, as another user; or with
// standard input and on a terminal of its own.

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

#include "support/test_support.h"

namespace libvalidator {
namespace testing {

struct ToolRun {
  int status = -1;  // the exit status, or 128 + the signal that ended it
  std::string out;
  std::string err;
};

struct ToolOptions {
  std::vector<std::pair<std::string, std::string>> env;
  uid_t user = static_cast<uid_t>(-1);  // run as this user (and its group) when set
};

// What RunTool with a DeviceRoot gives the tool.
struct ToolInput {
  std::string input;                                     // standard input
  std::vector<std::pair<std::string, std::string>> env;  // set in the child
  bool terminal = false;  // standard output and error on one pseudo-terminal (in `err`)
  bool together = false;  // standard error into standard output (`out`), in order
};

// A started tool, standard input empty, whose standard output and error go
// to the files `out` and `err`; FinishTool waits for it.
pid_t StartTool(std::vector<std::string> const& args, std::string const& out,
                std::string const& err, ToolOptions const& options = ToolOptions());
ToolRun FinishTool(pid_t pid, std::string const& out, std::string const& err);

// Runs the tool to its end; its output files live in `scratch`.
ToolRun RunTool(std::vector<std::string> const& args, std::string const& scratch,
                ToolOptions const& options = ToolOptions());

// Runs the tool with `options.input` on standard input, its files below
// `root` (which keeps it off the device's files). On a terminal, `err` holds
// everything the tool wrote.
ToolRun RunTool(DeviceRoot& root, std::vector<std::string> const& args,
                ToolInput const& options = ToolInput());
// The same with only a standard input.
ToolRun RunTool(DeviceRoot& root, std::vector<std::string> const& args, std::string const& input);

// Runs any program with `args` (argv[0] first), standard input empty, with
// at most `seconds` to finish (then it is killed: status 128 + 9).
ToolRun RunProgram(DeviceRoot& root, std::vector<std::string> const& args, int seconds);

// A path below the examples folder of the source tree.
std::string ExamplePath(char const* name);

// Whether `text` is well-formed UTF-8.
bool IsUtf8(std::string const& text);

}  // namespace testing
}  // namespace libvalidator

#endif  // LIBVALIDATOR_TESTS_TOOLS_TOOL_RUNNER_H_
