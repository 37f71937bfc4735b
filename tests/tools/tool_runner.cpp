/*
 * Starts a program in a child process, waits for it and returns its status with what it wrote. The
 * calls with a DeviceRoot meet in run_program, which forks with files as streams or opens a
 * pseudo-terminal; StartTool and FinishTool split the same work so that a test can act while the
 * tool runs. In the child exec_program sets up streams, environment and user and never returns; in
 * the parent wait_status reaps the child before the output files are read.
 */
#include "tools/tool_runner.h"

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace libvalidator {
namespace testing {

namespace {

// A test that hangs the tool fails after this long instead of hanging ctest.
constexpr int kToolSeconds = 240;

// In a cross build the emulator comes first and gets the tool's path as its argument; with an
// empty setting the tool itself is the program to run.
std::vector<std::string> tool_command(std::vector<std::string> const& args) {
  std::vector<std::string> command;
  char const* const emulator = LIBVALIDATOR_CROSS_EMULATOR;
  if (*emulator) command.push_back(emulator);
  command.push_back(VALIDATOR_TOOL);
  command.insert(command.end(), args.begin(), args.end());
  return command;
}

// In the child: standard streams from the files given ("" keeps the
// stream), the environment and the user set, then the program.
[[noreturn]] void exec_program(std::vector<std::string> const& command, std::string const& in,
                               std::string const& out, std::string const& err,
                               std::vector<std::pair<std::string, std::string>> const& env,
                               uid_t user = static_cast<uid_t>(-1)) {
  // The mode 0600 matters only when the open creates the file. Failures leave through _exit, so
  // the child does not run the exit handlers or flush the stream buffers it copied from the test
  // process.
  auto redirect = [](std::string const& path, int flags, int fd) {
    if (path.empty()) return;
    int const opened = ::open(path.c_str(), flags, 0600);
    if (opened < 0 || ::dup2(opened, fd) < 0) _exit(126);
  };
  redirect(in, O_RDONLY, 0);
  redirect(out, O_WRONLY | O_CREAT | O_TRUNC, 1);
  // Both streams share one open file and thus one write position. Opening the path twice would
  // give each its own position, and they would overwrite each other.
  if (err == out && !err.empty()) {
    ::dup2(1, 2);
  } else {
    redirect(err, O_WRONLY | O_CREAT | O_TRUNC, 2);
  }
  for (auto const& [name, value] : env) ::setenv(name.c_str(), value.c_str(), 1);
  // The group goes first, because after setuid the process may no longer change it. The output
  // files are already open by now, so the new user needs no right to create them.
  if (user != static_cast<uid_t>(-1) && (::setgid(user) != 0 || ::setuid(user) != 0)) _exit(126);
  // The pointers refer to the strings in command, which outlive the call. execv wants a null
  // pointer at the end and does not search PATH, so the first entry must be a path.
  std::vector<char*> argv;
  for (std::string const& arg : command) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  ::execv(argv[0], argv.data());
  // Reached only when execv failed; 127 is also what a shell reports for a command it cannot find.
  _exit(127);
}

// The status of a child; after `seconds` (when positive) it is killed.
int wait_status(pid_t pid, int seconds) {
  auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  int status = 0;
  for (;;) {
    // With a limit the call returns at once, with 0 while the child still runs; without one it
    // blocks until the child ends.
    pid_t const done = ::waitpid(pid, &status, seconds > 0 ? WNOHANG : 0);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) break;
    if (seconds > 0 && done == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  // A child killed at the deadline by SIGKILL, signal 9, gives 128 + 9 = 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

ToolRun run_program(DeviceRoot& root, std::vector<std::string> const& command,
                    ToolInput const& options, int seconds) {
  std::string const in_path = root.Write("/tool/stdin", options.input);
  ToolRun run;
  if (options.terminal) {
    int master = -1;
    pid_t const pid = ::forkpty(&master, nullptr, nullptr, nullptr);
    // Empty output paths keep the terminal on streams 1 and 2, while standard input still comes
    // from the file.
    if (pid == 0) exec_program(command, in_path, "", "", options.env);
    char buffer[4096];
    for (;;) {
      // The terminal is read to its end before the wait; a tool that fills its buffer would
      // otherwise block for good.
      ssize_t const n = ::read(master, buffer, sizeof buffer);
      if (n > 0)
        run.err.append(buffer, static_cast<size_t>(n));
      else if (n < 0 && errno == EINTR)
        continue;
      else
        break;  // EIO once the tool has closed the terminal
    }
    ::close(master);
    run.status = wait_status(pid, 0);
    return run;
  }
  std::string const out_path = root.Path("/tool/stdout");
  // Equal paths tell exec_program to join the two streams.
  std::string const err_path = options.together ? out_path : root.Path("/tool/stderr");
  pid_t const pid = ::fork();
  if (pid == 0) exec_program(command, in_path, out_path, err_path, options.env);
  run.status = wait_status(pid, seconds);
  run.out = ReadFile(out_path);
  if (!options.together) run.err = ReadFile(err_path);
  return run;
}

}  // namespace

// The parent returns at once. The child creates or empties the two files, so their content is
// complete only after FinishTool, which also reaps the process.
pid_t StartTool(std::vector<std::string> const& args, std::string const& out,
                std::string const& err, ToolOptions const& options) {
  pid_t const pid = ::fork();
  if (pid == 0) exec_program(tool_command(args), "/dev/null", out, err, options.env, options.user);
  return pid;
}

ToolRun FinishTool(pid_t pid, std::string const& out, std::string const& err) {
  ToolRun run;
  run.status = wait_status(pid, 0);
  run.out = ReadFile(out);
  run.err = ReadFile(err);
  return run;
}

// The file names are fixed, so two runs at the same time need different scratch folders.
ToolRun RunTool(std::vector<std::string> const& args, std::string const& scratch,
                ToolOptions const& options) {
  std::string const out = scratch + "/tool.out";
  std::string const err = scratch + "/tool.err";
  return FinishTool(StartTool(args, out, err, options), out, err);
}

ToolRun RunTool(DeviceRoot& root, std::vector<std::string> const& args, ToolInput const& options) {
  return run_program(root, tool_command(args), options, kToolSeconds);
}

ToolRun RunTool(DeviceRoot& root, std::vector<std::string> const& args, std::string const& input) {
  ToolInput options;
  options.input = input;
  return RunTool(root, args, options);
}

// Uses args as they are, without tool_command, so no emulator is put in front.
ToolRun RunProgram(DeviceRoot& root, std::vector<std::string> const& args, int seconds) {
  return run_program(root, args, ToolInput(), seconds);
}

std::string ExamplePath(char const* name) { return SourcePath(std::string("examples/") + name); }

// Takes one character per round: the first byte gives the length, then the following bytes are
// checked. Empty text is well-formed.
bool IsUtf8(std::string const& text) {
  size_t i = 0;
  auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  while (i < text.size()) {
    unsigned char const lead = byte(i);
    size_t length = lead < 0x80                    ? 1
                    : lead >= 0xc2 && lead <= 0xdf ? 2
                    : lead >= 0xe0 && lead <= 0xef ? 3
                    : lead >= 0xf0 && lead <= 0xf4 ? 4
                                                   : 0;
    // Length 0 covers stray continuation bytes, 0xc0, 0xc1 and everything above 0xf4; the second
    // test catches a character cut off at the end.
    if (length == 0 || i + length > text.size()) return false;
    // Four first bytes narrow the range of the second: 0xe0 and 0xf0 against overlong forms, 0xed
    // against surrogates, 0xf4 against values above U+10FFFF. For example ed a0 80 fails, as a0 is
    // above 9f.
    unsigned char low = 0x80, high = 0xbf;
    if (lead == 0xe0) low = 0xa0;
    if (lead == 0xed) high = 0x9f;
    if (lead == 0xf0) low = 0x90;
    if (lead == 0xf4) high = 0x8f;
    if (length > 1 && (byte(i + 1) < low || byte(i + 1) > high)) return false;
    for (size_t k = 2; k < length; ++k)
      if (byte(i + k) < 0x80 || byte(i + k) > 0xbf) return false;
    i += length;
  }
  return true;
}

}  // namespace testing
}  // namespace libvalidator
