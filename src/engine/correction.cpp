// The device's correction values, read from the `correction` command.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "libvalidator/pipeline.h"

extern char** environ;

namespace libvalidator {

namespace {

// The command line "correction get NAME" is kept within this many bytes; a
// longer name has no correction value.
constexpr size_t kMaxCommandLine = 256;

}  // namespace

// Runs the command as a child process and keeps only the first line it prints, without trailing
// whitespace. False means no value was obtained: bad arguments, a failed start or no output.
bool get_correction(char const* name, char* buffer, int size, Cause&) {
  static char const kCommand[] = "correction";
  if (!name || !buffer || size < 1) return false;
  // The first sizeof counts the terminating NUL, so the fixed part is 11 + 5 = 16 bytes and a name
  // of up to 240 bytes passes.
  if (sizeof(kCommand) + sizeof(" get ") - 1 + std::strlen(name) > kMaxCommandLine) return false;

  int pipe_fds[2];
  // Close-on-exec keeps both pipe ends out of the started program; the copy that dup2 makes on its
  // standard output stays open.
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  char* const argv[] = {const_cast<char*>(kCommand), const_cast<char*>("get"), const_cast<char*>(name), nullptr};
  pid_t child = -1;
  // No shell: the name reaches the command as one argument.
  int const spawned = posix_spawnp(&child, kCommand, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its write end, or a read from a child that prints nothing would never
  // reach end of file.
  close(pipe_fds[1]);
  if (spawned != 0) {
    close(pipe_fds[0]);
    return false;
  }

  bool found = false;
  if (FILE* out = fdopen(pipe_fds[0], "r")) {
    found = std::fgets(buffer, size, out) != nullptr;
    // Closing before the wait matters: a child with more output than the pipe holds then fails its
    // write instead of blocking while the parent waits for it.
    std::fclose(out);
  } else {
    close(pipe_fds[0]);
  }
  int status = 0;
  // A signal can interrupt the wait, so it is repeated until the child is reaped and leaves no
  // zombie.
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!found) return false;
  size_t length = std::strlen(buffer);
  while (length > 0 && std::isspace(static_cast<unsigned char>(buffer[length - 1]))) buffer[--length] = '\0';
  return true;
}

// With no correction value to compare against, the parameter is accepted. Otherwise the texts must
// match byte for byte, and a value without text counts as empty.
bool validate_correction(lcw_data_t* value, char const* name, Cause& cause) {
  char correction[256];
  if (!get_correction(name, correction, sizeof correction, cause)) return true;
  char const* text = cfg_object_to_string(value);
  if (!text) text = "";
  if (std::strcmp(text, correction) == 0) return true;
  cause.set_reason_fmt("the parameter value (%s) is not equal to the correction value (%s)", text, correction);
  return false;
}

}  // namespace libvalidator
