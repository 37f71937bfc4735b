#ifndef LIBVALIDATOR_SRC_ENGINE_SURROUNDINGS_H_
#define LIBVALIDATOR_SRC_ENGINE_SURROUNDINGS_H_

// What a check is surrounded by: the limits file, the antenna types, the
// route table names, the board type and the cipher provider. Outside a
// session these are the device's and the process's (LIMIT_FILE or the
// device's limits file, the fixed paths, the board information record, the
// active provider), as the existing entry points have always read them. A
// session installs its own set on the calling thread for the duration of one
// of its calls, so the validators it calls (whose signatures are fixed) see
// the session's surroundings instead; nothing else changes. Internal: not
// exported.

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include "libvalidator/config_tree.h"
#include "libvalidator/crypto.h"

struct _xmlRegexp;

namespace libvalidator {
namespace surroundings {

// Compiled patterns by their text, owned by whoever installs the set; a
// null value is a pattern that does not compile.
using PatternTable = std::unordered_map<std::string_view, _xmlRegexp*>;

struct Set {
  std::string limits_path;               // named in messages
  std::shared_ptr<lcw_data_t> limits;    // the limits file's tree; null: unreadable
  std::shared_ptr<lcw_data_t> antenna_types;  // null: unreadable
  std::set<std::string> const* route_tables = nullptr;  // names; null: none read
  bool board_known = false;              // false: no board type (the "$DEFAULT" fragments)
  std::string board_type;
  crypto_provider const* cipher = nullptr;     // never null in an installed set
  PatternTable const* patterns = nullptr;      // may be null
};

// The set installed on this thread, or null.
Set const* current();

// Installs `set` on this thread until the scope ends (scopes nest).
class Scope {
 public:
  explicit Scope(Set const& set);
  ~Scope();
  Scope(Scope const&) = delete;
  Scope& operator=(Scope const&) = delete;

 private:
  Set const* saved_;
};

// The path of the limits file: the installed set's, else LIMIT_FILE, else the
// device's. Valid until the next call on this thread.
char const* limits_path();
// The limits file's tree, shared: the installed set's, else this thread's
// cached read of limits_path(). Callers only read it. Null when unreadable.
std::shared_ptr<lcw_data_t> limits();
// The antenna types file's tree (callers only read it), or null.
std::shared_ptr<lcw_data_t> antenna_types();
// Fills `names` with the route table names: the installed set's, else those
// of the system's table file. Nothing when it cannot be read.
void route_tables(std::set<std::string>& names);
// Reads the route table names of the table file at `path` into `names`.
void read_route_tables(char const* path, std::set<std::string>& names);
// The board type, or null when none is known.
char const* board_type();
// The cipher provider of checks: the installed set's, else the active one.
crypto_provider const* cipher();
// The installed set's compiled form of `pattern`; false when there is no set,
// no table or the pattern is not in it (the caller compiles it then).
bool find_pattern(char const* pattern, _xmlRegexp** regexp);

}  // namespace surroundings
}  // namespace libvalidator

#endif  // LIBVALIDATOR_SRC_ENGINE_SURROUNDINGS_H_
