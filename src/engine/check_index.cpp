/*
 * Answers the repeated questions of a validation walk from tables, with a plain search to fall
 * back on. A CheckIndexScope binds an index to one tree and one Cause and installs it in a
 * thread-local pointer. The table lookups read that pointer and use the tables only if the tree or
 * Cause they are asked about is the bound one. Tables come into being with the first matching
 * question and go when the binding changes.
 */
#include "engine/check_index.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iterator>
#include <new>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace libvalidator {

namespace {

thread_local CheckIndex* installed = nullptr;

bool is_container(lcw_data_t* node) {
  element_type const kind = cfg_get_type(node);
  return kind == ELEMENT_OBJECT || kind == ELEMENT_ARRAY;
}

// A copy of one int list of a Cause as a hash set, brought up to date on
// each question (see the header for why that suffices).
class Mirror {
 public:
  bool contains(std::vector<int> const& list, int value) {
    // Suppose 80 and 443 were copied, so covered_ is 2 and last_ is 443. If the list is now 80,
    // 443, 22, only 22 is added; if it is 80 alone, or has another value in second place, the set
    // is built anew.
    if (list.size() < covered_ || (covered_ > 0 && list[covered_ - 1] != last_)) {
      values_.clear();
      covered_ = 0;
    }
    for (; covered_ < list.size(); ++covered_) {
      // Comes before last_ and covered_ move on: if the insertion runs out of memory, the mirror
      // is still true for what it covers, and the next question resumes at this value.
      values_.insert(list[covered_]);
      last_ = list[covered_];
    }
    return values_.count(value) != 0;
  }

 private:
  std::unordered_set<int> values_;
  size_t covered_ = 0;
  int last_ = 0;
};

// Short lists are searched as they are: cheaper than hashing.
constexpr size_t kShortList = 16;

// Has to match the number of lists in mirror_slot, whose positions are the indexes into
// Tables::mirrors.
constexpr size_t kMirrors = 7;

// Which of the Cause's int lists `list` is, or kMirrors for none.
size_t mirror_slot(Cause const& cause, std::vector<int> const& list) {
  std::vector<int> const* const lists[kMirrors] = {
      &cause.tcp_ports.busy_ports, &cause.tcp_ports.blacklist, &cause.tcp_ports.whitelist,
      &cause.udp_ports.busy_ports, &cause.udp_ports.blacklist, &cause.udp_ports.whitelist,
      &cause.ntp_key_ids};
  // Compares addresses, not contents, so a copy of a list is not recognised. The UDP busy ports
  // give 3 and the key ids 6; a miss ends at 7, which is kMirrors.
  return static_cast<size_t>(std::find(lists, lists + kMirrors, &list) - lists);
}

// The owners of nodes below the members of one container, by node.
struct Holding {
  std::string list;
  std::string path;
  std::unordered_map<lcw_data_t*, lcw_data_t*> owners;
};

}  // namespace

struct CheckIndex::Tables {
  std::vector<Holding> holdings;
  // A vector would not do here: its growth moves the strings, and views of short texts kept inside
  // the string objects would dangle.
  std::deque<std::string> paths;  // keys of `containers`, at stable places
  std::unordered_map<std::string_view, lcw_data_t*> containers;
  Mirror mirrors[kMirrors];
};

// The free functions below reach the index's private state through this.
struct CheckIndexAccess {
  // The tables for a question about `root`, or null for a plain answer.
  static CheckIndex::Tables* tables_for(lcw_data_t* root) {
    CheckIndex* index = installed;
    if (!index || index->mode_ != CheckIndex::Mode::indexed || index->root_ != root) return nullptr;
    if (!index->tables_) index->tables_ = std::make_unique<CheckIndex::Tables>();
    return index->tables_.get();
  }
  static CheckIndex::Tables* tables_for(Cause const& cause) {
    CheckIndex* index = installed;
    if (!index || index->mode_ != CheckIndex::Mode::indexed || index->cause_ != &cause)
      return nullptr;
    if (!index->tables_) index->tables_ = std::make_unique<CheckIndex::Tables>();
    return index->tables_.get();
  }
};

CheckIndex::CheckIndex(Mode mode) : mode_(mode) {}
// Defaulted here and not in the header, because deleting the unique_ptr's target needs the
// complete Tables type.
CheckIndex::~CheckIndex() = default;

void CheckIndex::reset() {
  root_ = nullptr;
  cause_ = nullptr;
  tables_.reset();
}

CheckIndexScope::CheckIndexScope(CheckIndex& index, lcw_data_t* root, Cause const& cause,
                                 Observer observer)
    : saved_(installed) {
  if (cause.observer && observer == Observer::may_change) {
    // Clears the pointer instead of leaving an outer scope's index in place, since the observer's
    // changes could make those tables untrue as well.
    installed = nullptr;
    return;
  }
  // A further scope for the same tree and Cause keeps the tables already built; any other binding
  // starts empty.
  if (index.root_ != root || index.cause_ != &cause) {
    index.reset();
    index.root_ = root;
    index.cause_ = &cause;
  }
  installed = &index;
}

// Puts back what was installed before, so nested scopes have to end in reverse order and on the
// thread that made them.
CheckIndexScope::~CheckIndexScope() { installed = saved_; }

namespace check_index {

CheckIndex::Mode checks_mode() {
#if defined(LIBVALIDATOR_PATH_SEAM)
  if (char const* plain = std::getenv("LIBVALIDATOR_TEST_PLAIN_LOOKUPS"); plain && *plain)
    return CheckIndex::Mode::plain;
#endif
  return CheckIndex::Mode::indexed;
}

CheckIndex* current() { return installed; }

namespace {

lcw_data_t* plain_member_holding(lcw_data_t* container, char const* path, lcw_data_t* node) {
  lcw_data_t* found = nullptr;
  Lcw::cfg_iterate_objects(container, [&](char const*, lcw_data_t* member) {
    if (cfg_get_subtree_from_path(member, path) != node) return Lcw::Continue;
    found = member;
    return Lcw::Stop;
  });
  return found;
}

lcw_data_t* plain_container_at(lcw_data_t* root, char const* path) {
  lcw_data_t* node = cfg_get_subtree_from_path(root, path);
  return is_container(node) ? node : nullptr;
}

lcw_data_t* indexed_member_holding(CheckIndex::Tables& tables, lcw_data_t* container,
                                   char const* list, char const* path, lcw_data_t* node) {
  auto holding = std::find_if(tables.holdings.begin(), tables.holdings.end(),
                              [&](Holding const& h) { return h.list == list && h.path == path; });
  if (holding == tables.holdings.end()) {
    Holding fresh{list, path, {}};
    // The first member wins, as in the plain walk.
    Lcw::cfg_iterate_objects(container, [&](char const*, lcw_data_t* member) {
      lcw_data_t* held = cfg_get_subtree_from_path(member, path);
      // Takes the same kinds of node that member_holding lets through to the tables, so a node
      // missing from owners has no holder and needs no second search.
      if (held && is_container(held)) fresh.owners.emplace(held, member);
      return Lcw::Continue;
    });
    // Stored only when complete: if memory runs out during the walk, the partial table is dropped
    // and not mistaken for a full one later.
    tables.holdings.push_back(std::move(fresh));
    holding = std::prev(tables.holdings.end());
  }
  auto owner = holding->owners.find(node);
  return owner == holding->owners.end() ? nullptr : owner->second;
}

lcw_data_t* indexed_container_at(CheckIndex::Tables& tables, lcw_data_t* root, char const* path) {
  auto found = tables.containers.find(std::string_view(path));
  if (found != tables.containers.end()) return found->second;
  lcw_data_t* node = plain_container_at(root, path);
  // A null result is kept too, so a path without a container is searched only once. The map's key
  // is a view of the string that paths owns.
  tables.containers.emplace(std::string_view(tables.paths.emplace_back(path)), node);
  return node;
}

}  // namespace

// Each lookup falls back on its plain form when the tables run out of memory.

lcw_data_t* member_holding(lcw_data_t* root, char const* list, char const* path,
                           lcw_data_t* node) {
  lcw_data_t* container = cfg_get_subtree(root, list);
  if (!container || !node || !path) return nullptr;
  if (is_container(node)) {
    try {
      if (CheckIndex::Tables* tables = CheckIndexAccess::tables_for(root))
        return indexed_member_holding(*tables, container, list, path, node);
    } catch (std::bad_alloc const&) {
    }
  }
  return plain_member_holding(container, path, node);
}

lcw_data_t* container_at(lcw_data_t* root, char const* path) {
  if (!path) return nullptr;
  try {
    if (CheckIndex::Tables* tables = CheckIndexAccess::tables_for(root))
      return indexed_container_at(*tables, root, path);
  } catch (std::bad_alloc const&) {
  }
  return plain_container_at(root, path);
}

bool has_member(lcw_data_t* object, char const* name) {
  if (!name) return false;
  CheckIndex const* index = installed;
  if (index && index->mode() == CheckIndex::Mode::plain) {
    return Lcw::cfg_iterate_objects(object, [name](char const* key, lcw_data_t*) {
             return key && std::strcmp(key, name) == 0 ? Lcw::Stop : Lcw::Continue;
           }) != 0;
  }
  return cfg_contain_param(object, name) != 0;
}

bool contains(Cause const& cause, std::vector<int> const& list, int value) {
  // A list of 16 values is searched directly; from 17 on the mirror is asked, provided the list is
  // one of the bound Cause's own.
  if (list.size() > kShortList) {
    size_t const slot = mirror_slot(cause, list);
    try {
      CheckIndex::Tables* tables = slot < kMirrors ? CheckIndexAccess::tables_for(cause) : nullptr;
      if (tables) return tables->mirrors[slot].contains(list, value);
    } catch (std::bad_alloc const&) {
    }
  }
  return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace check_index
}  // namespace libvalidator
