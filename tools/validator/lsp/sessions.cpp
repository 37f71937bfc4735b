/*
 * Caches compiled specifications and the texts of files read from disk, so that either is redone
 * only when something it came from has changed. get compares the specification's text and an
 * options key that includes file stamps, so an edited limits file misses the old entry. read
 * compares the stamp kept for a path with the file's present one.
 */
#include "sessions.h"

#include <sys/stat.h>

#include "libvalidator/input.h"
#include "libvalidator/locale.h"

namespace validator_lsp {

namespace {

// Specifications a workspace reads from disk; beyond, the texts start over.
constexpr size_t kMaxFiles = 4;

}  // namespace

std::string file_stamp(std::string const& path) {
  if (path.empty()) return "";
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return "missing";
  // The inode tells apart a file replaced by another of equal size and time, as a rename over it
  // can do.
  return std::to_string(status.st_mtim.tv_sec) + "." + std::to_string(status.st_mtim.tv_nsec) +
         ":" + std::to_string(status.st_size) + ":" + std::to_string(status.st_ino);
}

std::string options_key(libvalidator::Options const& options) {
  std::string const limits =
      options.limits_file.empty() ? libvalidator::get_limit_filename() : options.limits_file;
  std::string key = options.strict ? "strict" : "lenient";
  key += "|" + std::to_string(options.max_findings) + "|" + std::to_string(options.max_input_size);
  // An empty path adds just "|@", so strict options with 100 findings, 5000 bytes and only a
  // limits file give "strict|100|5000|<path>@<stamp>|@|@".
  for (std::string const& path : {limits, options.antenna_types_file, options.route_tables_file})
    key += "|" + path + "@" + file_stamp(path);
  return key;
}

std::shared_ptr<Compiled const> Sessions::get(std::string_view text,
                                              libvalidator::Options const& options) {
  std::string const key = options_key(options);
  for (auto it = kept_.begin(); it != kept_.end(); ++it) {
    if ((*it)->options_key != key || (*it)->text != text) continue;
    // Copied before the erase, which destroys the list's own pointer and invalidates the iterator.
    std::shared_ptr<Compiled const> found = *it;
    kept_.erase(it);
    kept_.push_front(found);
    return found;
  }
  auto compiled = std::make_shared<Compiled const>(
      Compiled{std::string(text), key, libvalidator::Validator::compile_text(text, options),
               Tree(cfg_parse_buffer_ex(text.data(), text.size(), nullptr))});
  kept_.push_front(compiled);
  // Only the cache's reference goes; a caller still holding the session keeps it alive.
  if (kept_.size() > kCapacity) kept_.pop_back();
  return compiled;
}

bool Sessions::read(std::string const& path, size_t max_size, std::string& text,
                    std::string& problem) {
  // Taken before the read: if the file changes in between, the older stamp is stored and the next
  // call reads again.
  std::string const stamp = file_stamp(path);
  auto found = files_.find(path);
  if (found == files_.end() || found->second.stamp != stamp) {
    if (files_.size() >= kMaxFiles) files_.clear();
    FileText& file = files_[path];
    file.stamp = stamp;
    libvalidator::InputError error;
    file.problem.clear();
    // A failure is kept like a text, so a missing file is not tried again until its stamp changes.
    if (!libvalidator::read_input(path, file.text, error, max_size,
                                  libvalidator::InputOrigin::listed))
      file.problem = error.message;
    found = files_.find(path);
  }
  text = found->second.text;
  problem = found->second.problem;
  return problem.empty();
}

}  // namespace validator_lsp
