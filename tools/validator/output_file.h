#ifndef LIBVALIDATOR_TOOLS_VALIDATOR_OUTPUT_FILE_H_
#define LIBVALIDATOR_TOOLS_VALIDATOR_OUTPUT_FILE_H_

// The one way the tool writes an output: every -o OUT, and convert writing
// over its own input. What OUT is decides how it is written:
//
// - "-": standard output.
// - a regular file, or a name that does not exist: replaced atomically. A
//   hidden temporary ".OUT.validator-XXXXXX" beside it is written, flushed
//   to disk and renamed over OUT; it is removed on every failure and on
//   SIGINT, SIGTERM and SIGHUP. It has the mode OUT had (the umask's for a
//   new file), or 0600 from its creation when the content holds secrets in
//   clear, and then OUT ends as 0600 whatever its mode was.
// - a character or block device, a FIFO or a socket: written through as a
//   shell redirect would, never replaced, its mode untouched.
// - a directory: refused.
// - a symbolic link: refused, unless `follow_symlinks`, which writes to what
//   the link finally names in place of the link (atomically when that is a
//   regular file or does not exist yet).
//
// When no temporary file can be made beside an existing OUT (its name is too
// long for the suffix, or the directory is not writable), OUT is written in
// place instead (truncated, written, flushed), said once on standard error.

#include <string>

namespace validator_tool {

struct OutputOptions {
  // The content holds secrets in clear: nobody but the owner may ever read it.
  bool secret = false;
  // Write to the final target of a symbolic link instead of refusing it.
  bool follow_symlinks = false;
  // The subcommand, for the notice of an in-place write ("validator CMD: ...").
  char const* command = "";
};

// Writes `content` to `path` as described above. On failure returns false
// with `error` set to a whole message ("OUT: No space left on device",
// "refusing to write through a symbolic link: OUT"); an output that is
// replaced atomically is then left as it was.
bool write_output(std::string const& path, std::string const& content, std::string& error,
                  OutputOptions const& options = OutputOptions());

}  // namespace validator_tool

#endif  // LIBVALIDATOR_TOOLS_VALIDATOR_OUTPUT_FILE_H_
