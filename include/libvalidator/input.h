#ifndef LIBVALIDATOR_INPUT_H_
#define LIBVALIDATOR_INPUT_H_

// Reading a whole input (a configuration, a specification, a data file) with
// a bound on its size: the one way the library, the tool, the Python binding
// and the fleet job read what they are given, so that /dev/zero, a huge file
// or a pipe without a writer found in a list cannot exhaust memory or hang a
// run.

#include <cstddef>
#include <string>

#include "libvalidator/export.h"

namespace libvalidator {

// Fits any real configuration, specification or data file with a wide margin.
constexpr size_t kDefaultMaxInputSize = size_t{64} << 20;

enum class InputOrigin {
  // Named by the user: regular files are read, and so are pipes and devices
  // (the user asked for them).
  named,
  // Found through a list or a pattern: only regular files are read; anything
  // else is refused without being opened, since a FIFO without a writer would
  // block the run.
  listed,
};

struct InputError {
  // errno of what the system refused (ENOENT, EACCES, EISDIR, ...); EFBIG for
  // an input larger than the limit; EINVAL for one that is not a regular file
  // where only those are read.
  int error_number = 0;
  // Names the input: "cannot open FILE: No such file or directory", "FILE is
  // larger than the input size limit (64 MiB)", "FILE is not a regular file".
  std::string message;
};

// Reads all of the file `path` into `content` (replaced; empty after a
// failure). False with `error`
// filled when it cannot be opened or read, is a directory, holds more than
// `max_size` bytes (at most max_size + 1 bytes are ever read), or is not a
// regular file while `origin` is listed. No path is special ("-" is a file).
LIBVALIDATOR_EXPORT bool read_input(std::string const& path, std::string& content,
                                    InputError& error, size_t max_size = kDefaultMaxInputSize,
                                    InputOrigin origin = InputOrigin::named);

// The same for an open descriptor (standard input: 0), read to its end and
// left open; `name` names it in messages ("standard input").
LIBVALIDATOR_EXPORT bool read_input_fd(int fd, std::string const& name, std::string& content,
                                       InputError& error, size_t max_size = kDefaultMaxInputSize);

// "64 MiB", "512 KiB", "1000 bytes": a size limit as messages give it.
LIBVALIDATOR_EXPORT std::string input_size_text(size_t bytes);

}  // namespace libvalidator

#endif  // LIBVALIDATOR_INPUT_H_
