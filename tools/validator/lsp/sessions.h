#ifndef LIBVALIDATOR_TOOLS_VALIDATOR_LSP_SESSIONS_H_
#define LIBVALIDATOR_TOOLS_VALIDATOR_LSP_SESSIONS_H_

// Compiled specifications, kept by their text and options so that a
// specification is compiled once however many configurations use it, and
// again only when its text, its options or a file it reads change.

#include <cstddef>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "libvalidator/config_tree.h"
#include "libvalidator/validator.h"

namespace validator_lsp {

using libvalidator::Tree;

struct Compiled {
  std::string text;
  std::string options_key;
  libvalidator::Validator validator;
  // The specification parsed, for lookups by path (null when not JSON).
  libvalidator::Tree tree;
};

// What says that a file changed: its modification time, size and inode, or
// "missing". "" for the path "".
std::string file_stamp(std::string const& path);

// The options as a key: their values and the stamps of the files they name
// (the limits file of "" is LIMIT_FILE's, else the device's).
std::string options_key(libvalidator::Options const& options);

class Sessions {
 public:
  // The session of `text` compiled with `options`, compiling it when no
  // kept one matches; the least recently used goes beyond `capacity`.
  std::shared_ptr<Compiled const> get(std::string_view text, libvalidator::Options const& options);

  // A file's text, read again only when its stamp changed. False with
  // `problem` (the reader's message) when it cannot be read.
  bool read(std::string const& path, size_t max_size, std::string& text, std::string& problem);

 private:
  static constexpr size_t kCapacity = 4;
  std::list<std::shared_ptr<Compiled const>> kept_;  // the most recent first
  struct FileText {
    std::string stamp;
    std::string text;
    std::string problem;
  };
  std::map<std::string, FileText> files_;
};

}  // namespace validator_lsp

#endif  // LIBVALIDATOR_TOOLS_VALIDATOR_LSP_SESSIONS_H_
