#include "libvalidator/input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

namespace libvalidator {

namespace {

bool fail(InputError& error, int number, std::string message) {
  error.error_number = number;
  error.message = std::move(message);
  return false;
}

bool too_large(InputError& error, std::string const& name, size_t max_size) {
  return fail(error, EFBIG,
              name + " is larger than the input size limit (" + input_size_text(max_size) + ")");
}

// Reads to the end, never more than max_size + 1 bytes.
bool read_all(int fd, std::string const& name, std::string& content, InputError& error,
              size_t max_size, size_t expected) {
  content.clear();
  try {
    if (expected > 0 && expected <= max_size) content.reserve(expected + 1);
    char buffer[65536];
    for (;;) {
      size_t const room = max_size - content.size() + 1;
      ssize_t const count = ::read(fd, buffer, room < sizeof buffer ? room : sizeof buffer);
      if (count < 0) {
        if (errno == EINTR) continue;
        int const number = errno;
        return fail(error, number, "cannot read " + name + ": " + std::strerror(number));
      }
      if (count == 0) return true;
      content.append(buffer, static_cast<size_t>(count));
      if (content.size() > max_size) {
        content.clear();
        content.shrink_to_fit();
        return too_large(error, name, max_size);
      }
    }
  } catch (std::bad_alloc const&) {
    content.clear();
    content.shrink_to_fit();
    return fail(error, ENOMEM, "not enough memory to read " + name);
  }
}

}  // namespace

std::string input_size_text(size_t bytes) {
  constexpr size_t kKiB = 1024;
  constexpr size_t kMiB = kKiB * 1024;
  constexpr size_t kGiB = kMiB * 1024;
  if (bytes >= kGiB && bytes % kGiB == 0) return std::to_string(bytes / kGiB) + " GiB";
  if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
  if (bytes >= kKiB && bytes % kKiB == 0) return std::to_string(bytes / kKiB) + " KiB";
  return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

bool read_input(std::string const& path, std::string& content, InputError& error, size_t max_size,
                InputOrigin origin) {
  error = InputError();
  content.clear();
  if (path.empty()) return fail(error, ENOENT, "no file name");
  if (origin == InputOrigin::listed) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
      int const number = errno;
      return fail(error, number, "cannot open " + path + ": " + std::strerror(number));
    }
    if (S_ISDIR(status.st_mode))
      return fail(error, EISDIR, "cannot read " + path + ": " + std::strerror(EISDIR));
    if (!S_ISREG(status.st_mode)) return fail(error, EINVAL, path + " is not a regular file");
  }
  // Without O_NONBLOCK a FIFO found through a list could still block here,
  // if it replaced the file after the look above.
  int const flags = O_RDONLY | O_CLOEXEC | (origin == InputOrigin::listed ? O_NONBLOCK : 0);
  int const fd = ::open(path.c_str(), flags);
  if (fd < 0) {
    int const number = errno;
    return fail(error, number, "cannot open " + path + ": " + std::strerror(number));
  }
  struct stat status {};
  bool ok = ::fstat(fd, &status) == 0;
  if (!ok) {
    int const number = errno;
    fail(error, number, "cannot read " + path + ": " + std::strerror(number));
  } else if (S_ISDIR(status.st_mode)) {
    ok = fail(error, EISDIR, "cannot read " + path + ": " + std::strerror(EISDIR));
  } else if (origin == InputOrigin::listed && !S_ISREG(status.st_mode)) {
    ok = fail(error, EINVAL, path + " is not a regular file");
  } else if (S_ISREG(status.st_mode) && static_cast<unsigned long long>(status.st_size) > max_size) {
    ok = too_large(error, path, max_size);
  } else {
    if (origin == InputOrigin::listed) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    size_t const expected = S_ISREG(status.st_mode) ? static_cast<size_t>(status.st_size) : 0;
    ok = read_all(fd, path, content, error, max_size, expected);
  }
  ::close(fd);
  return ok;
}

bool read_input_fd(int fd, std::string const& name, std::string& content, InputError& error,
                   size_t max_size) {
  error = InputError();
  content.clear();
  struct stat status {};
  if (::fstat(fd, &status) != 0) {
    int const number = errno;
    return fail(error, number, "cannot read " + name + ": " + std::strerror(number));
  }
  if (S_ISDIR(status.st_mode))
    return fail(error, EISDIR, "cannot read " + name + ": " + std::strerror(EISDIR));
  size_t const expected = S_ISREG(status.st_mode) ? static_cast<size_t>(status.st_size) : 0;
  return read_all(fd, name, content, error, max_size, expected);
}

}  // namespace libvalidator
