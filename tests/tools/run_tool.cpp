/*
 * Runs a program in a child process and returns its status and both output streams as strings.
 * RunTool builds the validator's command line and RunProgram takes a complete one; both end in
 * Run. The streams are files below the test's root rather than pipes, so a child with much output
 * cannot block while the parent only waits. The parent polls until the child ends or its time is
 * up, and reads the files after that.
 */
#include "tools/run_tool.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace libvalidator {
namespace testing {

namespace {

ToolRun Run(DeviceRoot& root, std::vector<std::string> const& args, std::string const& input, int seconds) {
  std::string const in_path = root.Write("/run/stdin", input);
  std::string const out_path = root.Path("/run/stdout");
  std::string const err_path = root.Path("/run/stderr");
  pid_t const pid = fork();
  if (pid == 0) {
    int const in = open(in_path.c_str(), O_RDONLY);
    int const out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int const err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    std::vector<char*> argv;
    for (std::string const& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached only when execv fails. _exit leaves out the exit handlers and buffered output
    // inherited from the test process.
    _exit(127);
  }
  ToolRun result;
  int status = 0;
  auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  for (;;) {
    // WNOHANG returns at once while the child runs, which lets the loop look at the deadline.
    pid_t const done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      // Reaps the killed child and sets status, which becomes 128 + 9 = 137 below.
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = ReadFile(out_path);
  result.err = ReadFile(err_path);
  return result;
}

}  // namespace

ToolRun RunTool(DeviceRoot& root, std::vector<std::string> const& args, std::string const& input) {
  std::vector<std::string> argv;
  // A cross build runs the tool through the emulator, as ctest does.
  if (*LIBVALIDATOR_CROSS_EMULATOR) argv.push_back(LIBVALIDATOR_CROSS_EMULATOR);
  argv.push_back(VALIDATOR_TOOL);
  argv.insert(argv.end(), args.begin(), args.end());
  return Run(root, argv, input, 240);
}

ToolRun RunProgram(DeviceRoot& root, std::vector<std::string> const& args, int seconds) {
  return Run(root, args, "", seconds);
}

std::string SourcePath(std::string const& relative) {
  return std::string(LIBVALIDATOR_SOURCE_DIR) + "/" + relative;
}

}  // namespace testing
}  // namespace libvalidator
