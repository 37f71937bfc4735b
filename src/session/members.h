#ifndef LIBVALIDATOR_SRC_SESSION_MEMBERS_H_
#define LIBVALIDATOR_SRC_SESSION_MEMBERS_H_

// A walk over every member of every object of a tree, arrays entered, for
// what compiling collects from a specification wherever it stands. A work
// list instead of recursion, for trees of any depth. Internal: not exported.

#include <cstring>
#include <vector>

#include "libvalidator/config_tree.h"

namespace libvalidator {
namespace session {

// Calls visit(key, child) for each member; the walk enters the child (when
// it is an object or an array) only if visit returns true.
template <typename Visit>
void visit_members(lcw_data_t* tree, Visit visit) {
  std::vector<lcw_data_t*> work{tree};
  while (!work.empty()) {
    lcw_data_t* node = work.back();
    work.pop_back();
    if (cfg_get_type(node) == ELEMENT_OBJECT) {
      Lcw::cfg_iterate_objects(node, [&](char const* key, lcw_data_t* child) {
        if (visit(key, child) && child) work.push_back(child);
        return Lcw::Continue;
      });
    } else if (cfg_get_type(node) == ELEMENT_ARRAY) {
      int const count = cfg_get_array_length(node);
      for (int i = 0; i < count; ++i)
        if (lcw_data_t* child = cfg_get_array_element(node, i)) work.push_back(child);
    }
  }
}

// Whether a member named `key` stands anywhere in `tree`.
inline bool holds_member_named(lcw_data_t* tree, char const* key) {
  bool found = false;
  visit_members(tree, [&found, key](char const* name, lcw_data_t*) {
    if (std::strcmp(name, key) == 0) found = true;
    return !found;
  });
  return found;
}

}  // namespace session
}  // namespace libvalidator

#endif  // LIBVALIDATOR_SRC_SESSION_MEMBERS_H_
