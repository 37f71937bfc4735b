#include "tools/tool_runner.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace libvalidator {
namespace testing {

namespace {

[[noreturn]] void exec_tool(std::vector<std::string> const& args, ToolInput const& options) {
  for (auto const& [name, value] : options.env) ::setenv(name.c_str(), value.c_str(), 1);
  std::vector<char*> argv;
  char const* const emulator = LIBVALIDATOR_CROSS_EMULATOR;
  if (*emulator) argv.push_back(const_cast<char*>(emulator));
  argv.push_back(const_cast<char*>(VALIDATOR_TOOL));
  for (std::string const& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  ::execv(argv[0], argv.data());
  _exit(127);
}

int wait_status(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

ToolRun RunTool(DeviceRoot& root, std::vector<std::string> const& args, ToolInput const& options) {
  std::string const in_path = root.Write("/tool/stdin", options.input);
  ToolRun run;
  if (options.terminal) {
    int master = -1;
    pid_t const pid = ::forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
      int const in = ::open(in_path.c_str(), O_RDONLY);
      ::dup2(in, 0);
      exec_tool(args, options);
    }
    char buffer[4096];
    for (;;) {
      ssize_t const n = ::read(master, buffer, sizeof buffer);
      if (n > 0)
        run.err.append(buffer, static_cast<size_t>(n));
      else if (n < 0 && errno == EINTR)
        continue;
      else
        break;  // EIO once the tool has closed the terminal
    }
    ::close(master);
    run.status = wait_status(pid);
    return run;
  }
  std::string const out_path = root.Path("/tool/stdout");
  std::string const err_path = root.Path("/tool/stderr");
  pid_t const pid = ::fork();
  if (pid == 0) {
    int const in = ::open(in_path.c_str(), O_RDONLY);
    int const out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int const err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    exec_tool(args, options);
  }
  run.status = wait_status(pid);
  run.out = ReadFile(out_path);
  run.err = ReadFile(err_path);
  return run;
}

std::string ExamplePath(char const* name) {
  return std::string(LIBVALIDATOR_SOURCE_DIR) + "/examples/" + name;
}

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
    if (length == 0 || i + length > text.size()) return false;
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
