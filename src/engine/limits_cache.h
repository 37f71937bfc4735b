#ifndef LIBVALIDATOR_SRC_ENGINE_LIMITS_CACHE_H_
#define LIBVALIDATOR_SRC_ENGINE_LIMITS_CACHE_H_

// The limits file as this thread last read it. One configuration check reads
// the file for the ports and then for every channel and power check; reading
// it once per edit instead of once per use changes nothing a caller can see,
// because every use compares the file's identity (device, inode) and its
// size, modification and change times with those of the cached tree and reads
// the file again when any differs. A file whose times were less than two
// seconds old when it was read is not kept (a second write in the same clock
// tick leaves the times as they were): it is read again on every use until it
// has settled. Internal: not exported.

#include <sys/stat.h>

#include <ctime>
#include <memory>
#include <new>
#include <string>

#include "engine/shared_tree.h"
#include "libvalidator/config_tree.h"

namespace libvalidator {
namespace limits_cache {

namespace detail {

struct Stamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  timespec changed{};
};

inline Stamp stamp_of(struct stat const& status) {
  return {status.st_dev, status.st_ino, status.st_size, status.st_mtim, status.st_ctim};
}

inline bool same_time(timespec const& a, timespec const& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

inline bool same(Stamp const& a, Stamp const& b) {
  return a.device == b.device && a.inode == b.inode && a.size == b.size &&
         same_time(a.modified, b.modified) && same_time(a.changed, b.changed);
}

// True when both times lie at least two seconds in the past.
inline bool settled(Stamp const& stamp) {
  timespec now{};
  if (clock_gettime(CLOCK_REALTIME, &now) != 0) return false;
  return stamp.modified.tv_sec + 2 <= now.tv_sec && stamp.changed.tv_sec + 2 <= now.tv_sec;
}

struct Entry {
  std::string path;
  Stamp stamp;
  std::shared_ptr<lcw_data_t> tree;
};

}  // namespace detail

// The tree of the limits file at `path`, as cfg_load_config_file reads it, or
// null when it cannot be read. The tree is shared with later calls on this
// thread: callers only read it, and keep the pointer no longer than they need
// it (a context holding it keeps it alive even when the cache moves on).
inline std::shared_ptr<lcw_data_t> load(char const* path) {
  if (!path) return nullptr;
  try {
    struct stat status;
    // Only a regular file has times that tell an edit; anything else (or a
    // file that cannot be looked at) is read as it always was.
    if (stat(path, &status) != 0 || !S_ISREG(status.st_mode))
      return load_shared_tree(path);
    detail::Stamp const current = detail::stamp_of(status);
    thread_local detail::Entry cached;
    if (cached.tree && cached.path == path && detail::same(cached.stamp, current))
      return cached.tree;
    cached.tree.reset();
    std::shared_ptr<lcw_data_t> tree = load_shared_tree(path);
    // A file too young to be told from its next edit by its times is not
    // kept: it is read again on every use.
    if (tree && detail::settled(current)) {
      cached.path = path;
      cached.stamp = current;
      cached.tree = tree;
    }
    return tree;
  } catch (std::bad_alloc const&) {
    return nullptr;
  }
}

}  // namespace limits_cache
}  // namespace libvalidator

#endif  // LIBVALIDATOR_SRC_ENGINE_LIMITS_CACHE_H_
