#ifndef LIBVALIDATOR_TESTS_TOOLS_RUN_TOOL_H_
#define LIBVALIDATOR_TESTS_TOOLS_RUN_TOOL_H_

// Runs the `validator` tool as a user would, for the tests of its commands.

#include <string>
#include <vector>

#include "support/test_support.h"

namespace libvalidator {
namespace testing {

struct ToolRun {
  int status = -1;  // the exit status, or 128 + the signal
  std::string out;
  std::string err;
};

// Runs the tool (through the emulator in a cross build) with `args`, feeding
// `input` on standard input; its streams pass through files below `root`.
ToolRun RunTool(DeviceRoot& root, std::vector<std::string> const& args, std::string const& input = "");

// Runs any program with `args` (argv[0] first), standard input empty, with
// at most `seconds` to finish (then it is killed: status 128 + 9).
ToolRun RunProgram(DeviceRoot& root, std::vector<std::string> const& args, int seconds);

// A file below the source directory.
std::string SourcePath(std::string const& relative);

}  // namespace testing
}  // namespace libvalidator

#endif  // LIBVALIDATOR_TESTS_TOOLS_RUN_TOOL_H_
