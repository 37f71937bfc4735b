#include "output_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace validator_tool {

namespace {

// The system calls of a write, each a place where a test can inject a fault.
enum class Step { create, chown, chmod, write, fsync, close, rename, syncdir, open, truncate };

#if defined(LIBVALIDATOR_PATH_SEAM)
// Test builds only: LIBVALIDATOR_TEST_WRITE_FAULT=STEP:ACTION makes the
// first call of STEP fail with errno ACTION (a number), or the process get
// the signal ACTION ("kill", "int", "term", "hup") just before the call.
int injected(Step step) {
  static char const* const kNames[] = {"create", "chown",   "chmod", "write", "fsync",
                                       "close",  "rename",  "syncdir", "open", "truncate"};
  static bool used[sizeof kNames / sizeof kNames[0]] = {};
  char const* fault = std::getenv("LIBVALIDATOR_TEST_WRITE_FAULT");
  if (fault == nullptr) return 0;
  char const* colon = std::strchr(fault, ':');
  size_t const index = static_cast<size_t>(step);
  char const* name = kNames[index];
  if (colon == nullptr || static_cast<size_t>(colon - fault) != std::strlen(name) ||
      std::strncmp(fault, name, std::strlen(name)) != 0 || used[index])
    return 0;
  used[index] = true;
  char const* action = colon + 1;
  struct {
    char const* name;
    int signal;
  } const kSignals[] = {{"kill", SIGKILL}, {"int", SIGINT}, {"term", SIGTERM}, {"hup", SIGHUP}};
  for (auto const& entry : kSignals) {
    if (std::strcmp(action, entry.name) == 0) {
      ::raise(entry.signal);
      return 0;
    }
  }
  return std::atoi(action);
}
#else
constexpr int injected(Step) { return 0; }
#endif

// Runs one system call unless a fault is injected at its step; false with
// errno set on failure.
template <typename Call>
bool call(Step step, Call&& run) {
  if (int const fault = injected(step)) {
    errno = fault;
    return false;
  }
  return run();
}

// ---- the temporary file and the signals that must not leave it behind ----

// The name to remove when a signal ends the process, while `armed`.
char temporary_name[PATH_MAX];
volatile sig_atomic_t armed = 0;
int const kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void remove_temporary_and_die(int signal_number) {
  if (armed) ::unlink(temporary_name);
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);  // delivered, with the default action, on return
}

// Installs the handlers for the duration of one write.
class CleanupOnSignals {
 public:
  CleanupOnSignals() {
    struct sigaction action {};
    action.sa_handler = remove_temporary_and_die;
    sigemptyset(&action.sa_mask);
    for (int signal_number : kCleanupSignals) sigaddset(&action.sa_mask, signal_number);
    for (size_t i = 0; i < kCount; ++i) ::sigaction(kCleanupSignals[i], &action, &saved_[i]);
  }
  ~CleanupOnSignals() {
    armed = 0;
    for (size_t i = 0; i < kCount; ++i) ::sigaction(kCleanupSignals[i], &saved_[i], nullptr);
  }
  CleanupOnSignals(CleanupOnSignals const&) = delete;
  CleanupOnSignals& operator=(CleanupOnSignals const&) = delete;

 private:
  static constexpr size_t kCount = sizeof kCleanupSignals / sizeof kCleanupSignals[0];
  struct sigaction saved_[kCount];
};

// Keeps the cleanup signals waiting while a name comes into being or goes,
// so that the handler never removes a name that is not (or no longer) ours.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (int signal_number : kCleanupSignals) sigaddset(&held, signal_number);
    ::sigprocmask(SIG_BLOCK, &held, &saved_);
  }
  ~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &saved_, nullptr); }
  SignalsHeld(SignalsHeld const&) = delete;
  SignalsHeld& operator=(SignalsHeld const&) = delete;

 private:
  sigset_t saved_;
};

// ---- pieces of a write ----

std::string failure(std::string const& path) { return path + ": " + std::strerror(errno); }

// Writes all of `content`. An injected fault writes half of it first, as a
// disk that fills up would.
bool write_all(int fd, std::string const& content) {
  size_t done = 0;
  size_t end = content.size();
  int const fault = injected(Step::write);
  if (fault) end /= 2;
  while (done < end) {
    ssize_t const n = ::write(fd, content.data() + done, end - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  if (fault) {
    errno = fault;
    return false;
  }
  return true;
}

// The end of every write to a regular file: `content` written and flushed to
// disk (unless `ready` says a step before failed, with errno set), then `fd`
// closed. False with `error` naming `target` and the first failure.
bool write_and_close(int fd, bool ready, std::string const& content, std::string const& target,
                     std::string& error) {
  bool ok = ready && write_all(fd, content) && call(Step::fsync, [&] { return ::fsync(fd) == 0; });
  if (!ok) error = failure(target);
  if (!call(Step::close, [&] { return ::close(fd) == 0; }) && ok) {
    ok = false;
    error = failure(target);
  }
  return ok;
}

bool write_standard_output(std::string const& content, std::string& error) {
  if (std::fwrite(content.data(), 1, content.size(), stdout) != content.size() ||
      std::fflush(stdout) != 0) {
    error = std::string("<stdout>: ") + std::strerror(errno);
    return false;
  }
  return true;
}

struct Place {
  std::string directory;  // "." for a bare name
  std::string name;       // the last component
};

Place split(std::string const& path) {
  size_t const slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// The name a chain of symbolic links ends at, for a link whose target does
// not exist yet. Relative targets are read from the link's own directory.
bool final_name(std::string path, std::string& result) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
      result = path;
      return true;
    }
    std::vector<char> target(PATH_MAX + 1);
    ssize_t const length = ::readlink(path.c_str(), target.data(), PATH_MAX);
    if (length < 0) return false;
    std::string const next(target.data(), static_cast<size_t>(length));
    path = next[0] == '/' ? next : split(path).directory + "/" + next;
  }
  errno = ELOOP;
  return false;
}

// An existing device, FIFO or socket: opened and written as a shell redirect
// does, without truncating, replacing or changing it.
bool write_through(std::string const& path, std::string const& content, bool follow,
                   std::string& error) {
  int fd = -1;
  if (!call(Step::open, [&] {
        fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW));
        return fd >= 0;
      })) {
    error = failure(path);
    return false;
  }
  struct stat info;
  if (::fstat(fd, &info) != 0 || S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)) {
    ::close(fd);
    error = path + ": changed while it was being written";
    return false;
  }
  bool ok = write_all(fd, content);
  if (!ok) error = failure(path);
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = failure(path);
  }
  return ok;
}

// Makes the directory entry of a rename durable; file systems that cannot
// flush a directory say so, and that is no failure of the write.
void sync_directory(std::string const& directory) {
  int const fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  call(Step::syncdir, [&] { return ::fsync(fd) == 0; });
  ::close(fd);
}

enum class Outcome { done, failed, no_temporary };

// A regular file `target` (or a new one, when `existing` is null) replaced
// through a temporary beside it. `no_temporary` when none could be made for
// a reason an in-place write does not share (name too long, directory not
// writable), with nothing changed; the reason is in `error`.
Outcome replace_atomically(std::string const& target, struct stat const* existing,
                           std::string const& content, bool secret, std::string& error) {
  Place const place = split(target);
  if (place.name.empty()) {
    errno = EISDIR;
    error = failure(target);
    return Outcome::failed;
  }
  std::string const temporary = place.directory + "/." + place.name + ".validator-XXXXXX";
  if (temporary.size() >= sizeof temporary_name) {
    errno = ENAMETOOLONG;
    error = std::strerror(errno);
    return Outcome::no_temporary;
  }
  mode_t mode = 0600;
  if (!secret) {
    if (existing != nullptr) {
      mode = existing->st_mode & 07777;
    } else {
      mode_t const mask = ::umask(0);
      ::umask(mask);
      mode = 0666 & ~mask;
    }
  }

  int fd = -1;
  {
    int const fault = injected(Step::create);
    SignalsHeld held;
    std::memcpy(temporary_name, temporary.c_str(), temporary.size() + 1);
    if (fault) {
      errno = fault;
    } else {
      // Created 0600, so it is never readable by others before its mode is set.
      fd = ::mkostemp(temporary_name, O_CLOEXEC);
    }
    if (fd >= 0) armed = 1;
  }
  if (fd < 0) {
    int const reason = errno;
    error = failure(target);
    if (reason == ENAMETOOLONG ||
        (existing != nullptr && (reason == EACCES || reason == EPERM))) {
      error = std::strerror(reason);
      return Outcome::no_temporary;
    }
    return Outcome::failed;
  }

  // The replacement keeps the old file's owner where the user may give it.
  if (existing != nullptr && (existing->st_uid != ::geteuid() || existing->st_gid != ::getegid()))
    call(Step::chown, [&] { return ::fchown(fd, existing->st_uid, existing->st_gid) == 0; });
  bool ok = write_and_close(fd, call(Step::chmod, [&] { return ::fchmod(fd, mode) == 0; }),
                            content, target, error);
  {
    int const fault = ok ? injected(Step::rename) : 0;
    SignalsHeld held;
    if (ok && fault) {
      errno = fault;
      ok = false;
    } else if (ok) {
      ok = ::rename(temporary_name, target.c_str()) == 0;
    }
    if (!ok) {
      if (error.empty()) error = failure(target);
      ::unlink(temporary_name);
    }
    armed = 0;
  }
  if (!ok) return Outcome::failed;
  sync_directory(place.directory);
  return Outcome::done;
}

// The fallback when no temporary can be made beside an existing file: the
// file itself is truncated and written. Secrets go only into a file that
// nobody else can read.
bool write_in_place(std::string const& target, std::string const& content, bool secret,
                    std::string& error) {
  int fd = -1;
  if (!call(Step::open, [&] {
        fd = ::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
        return fd >= 0;
      })) {
    error = failure(target);
    return false;
  }
  struct stat info;
  bool ok = ::fstat(fd, &info) == 0;
  if (ok && !S_ISREG(info.st_mode)) {
    error = target + ": changed while it was being written";
    ::close(fd);
    return false;
  }
  if (ok && secret && !call(Step::chmod, [&] { return ::fchmod(fd, 0600) == 0; }) &&
      (info.st_mode & 077) != 0) {
    error = target + ": cannot make it private for secrets in clear (" + std::strerror(errno) +
            "); nothing written";
    ::close(fd);
    return false;
  }
  return write_and_close(fd, ok && call(Step::truncate, [&] { return ::ftruncate(fd, 0) == 0; }),
                         content, target, error);
}

// A new file whose name leaves no room for the temporary's suffix: made
// under its own name, and removed again when it cannot be written whole.
bool create_directly(std::string const& target, std::string const& content, bool secret,
                     std::string& error) {
  mode_t mode = secret ? 0600 : 0666;
  int fd = -1;
  {
    int const fault = injected(Step::create);
    SignalsHeld held;
    if (target.size() < sizeof temporary_name) {
      std::memcpy(temporary_name, target.c_str(), target.size() + 1);
      if (fault)
        errno = fault;
      else
        fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
      if (fd >= 0) armed = 1;
    } else {
      errno = ENAMETOOLONG;
    }
  }
  if (fd < 0) {
    error = failure(target);
    return false;
  }
  bool const ok = write_and_close(
      fd, !secret || call(Step::chmod, [&] { return ::fchmod(fd, 0600) == 0; }), content, target,
      error);
  SignalsHeld held;
  if (!ok) ::unlink(temporary_name);
  armed = 0;
  return ok;
}

// A regular file or a name still to be made, after links were dealt with.
bool write_file(std::string const& target, struct stat const* existing, std::string const& content,
                OutputOptions const& options, std::string const& shown, std::string& error) {
  Outcome const outcome = replace_atomically(target, existing, content, options.secret, error);
  if (outcome != Outcome::no_temporary) return outcome == Outcome::done;
  std::fprintf(stderr, "validator %s: %s: no temporary file beside it (%s); writing it %s\n",
               options.command, shown.c_str(), error.c_str(), existing ? "in place" : "directly");
  error.clear();
  if (existing == nullptr) return create_directly(target, content, options.secret, error);
  return write_in_place(target, content, options.secret, error);
}

}  // namespace

bool write_output(std::string const& path, std::string const& content, std::string& error,
                  OutputOptions const& options) {
  error.clear();
  if (path == "-") return write_standard_output(content, error);
  if (path.empty()) {
    errno = ENOENT;
    error = failure(path);
    return false;
  }
  CleanupOnSignals cleanup;

  struct stat info;
  if (::lstat(path.c_str(), &info) != 0) {
    if (errno != ENOENT) {
      error = failure(path);
      return false;
    }
    return write_file(path, nullptr, content, options, path, error);
  }
  if (S_ISLNK(info.st_mode)) {
    if (!options.follow_symlinks) {
      error = "refusing to write through a symbolic link: " + path;
      return false;
    }
    struct stat final_info;
    if (::stat(path.c_str(), &final_info) != 0) {
      // A link to a name that does not exist yet: that name is made.
      std::string final_path;
      if (errno != ENOENT || !final_name(path, final_path)) {
        error = failure(path);
        return false;
      }
      return write_file(final_path, nullptr, content, options, path, error);
    }
    if (S_ISDIR(final_info.st_mode)) {
      errno = EISDIR;
      error = failure(path);
      return false;
    }
    if (!S_ISREG(final_info.st_mode)) return write_through(path, content, true, error);
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr) {
      error = failure(path);
      return false;
    }
    return write_file(resolved, &final_info, content, options, path, error);
  }
  if (S_ISDIR(info.st_mode)) {
    errno = EISDIR;
    error = failure(path);
    return false;
  }
  if (!S_ISREG(info.st_mode)) return write_through(path, content, false, error);
  return write_file(path, &info, content, options, path, error);
}

}  // namespace validator_tool
