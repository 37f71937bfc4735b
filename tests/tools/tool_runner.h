#ifndef LIBVALIDATOR_TESTS_TOOLS_TOOL_RUNNER_H_
#define LIBVALIDATOR_TESTS_TOOLS_TOOL_RUNNER_H_

// Starts the `validator` tool as a separate process (through the emulator in
// a cross build), with extra environment variables and, for tests run as
// root, as another user; or with standard input and on a terminal of its own.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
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
};

// A started tool whose standard output and error go to `out` and `err`.
inline pid_t StartTool(std::vector<std::string> const& args, std::string const& out,
                       std::string const& err, ToolOptions const& options = ToolOptions()) {
  pid_t const pid = fork();
  if (pid != 0) return pid;
  int const in = open("/dev/null", O_RDONLY);
  int const out_fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  int const err_fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (in < 0 || out_fd < 0 || err_fd < 0) _exit(126);
  dup2(in, 0);
  dup2(out_fd, 1);
  dup2(err_fd, 2);
  for (auto const& [name, value] : options.env) setenv(name.c_str(), value.c_str(), 1);
  if (options.user != static_cast<uid_t>(-1) &&
      (setgid(options.user) != 0 || setuid(options.user) != 0))
    _exit(126);
  std::vector<char*> argv;
  char const* const emulator = LIBVALIDATOR_CROSS_EMULATOR;
  if (*emulator) argv.push_back(const_cast<char*>(emulator));
  argv.push_back(const_cast<char*>(VALIDATOR_TOOL));
  for (std::string const& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  execv(argv[0], argv.data());
  _exit(127);
}

inline ToolRun FinishTool(pid_t pid, std::string const& out, std::string const& err) {
  ToolRun run;
  int status = 0;
  waitpid(pid, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.out = ReadFile(out);
  run.err = ReadFile(err);
  return run;
}

// Runs the tool to its end; its output files live in `scratch`.
inline ToolRun RunTool(std::vector<std::string> const& args, std::string const& scratch,
                       ToolOptions const& options = ToolOptions()) {
  std::string const out = scratch + "/tool.out";
  std::string const err = scratch + "/tool.err";
  return FinishTool(StartTool(args, out, err, options), out, err);
}

// Runs the tool with `options.input` on standard input, its files below
// `root` (which keeps it off the device's files). On a terminal, `err` holds
// everything the tool wrote.
ToolRun RunTool(DeviceRoot& root, std::vector<std::string> const& args,
                ToolInput const& options = ToolInput());

// A path below the examples folder of the source tree.
std::string ExamplePath(char const* name);

// Whether `text` is well-formed UTF-8.
bool IsUtf8(std::string const& text);

}  // namespace testing
}  // namespace libvalidator

#endif  // LIBVALIDATOR_TESTS_TOOLS_TOOL_RUNNER_H_
