/*
 * Answers repeated derivations from a map keyed by the starting specification and the values that
 * select its case. Both lookups build such a key, return the stored tree on a hit, and otherwise
 * derive one and offer it to remember(), which decides whether the store or the caller owns it.
 * When a selecting value cannot be found, the derivation runs without the map and its result goes
 * to the caller.
 */
#include "session/derived.h"

#include <cstring>
#include <new>

#include "libvalidator/spec.h"

namespace libvalidator {
namespace session {

namespace {

// Enough for the cases of any real specification; a stream of distinct
// values (a condition on a free text) stops being remembered there.
constexpr size_t kCapacity = 4096;

// The address stands for the specification, not its content, so a tree must stay unchanged in
// place while its entries are in use. The leading letter keeps the two kinds of derivation on one
// tree apart.
std::string key_of(char kind, lcw_data_t const* spec) {
  std::string key(1, kind);
  key.append(reinterpret_cast<char const*>(&spec), sizeof spec);
  return key;
}

}  // namespace

DerivedSpecs::~DerivedSpecs() {
  // Only trees handed over to the store are released here; those returned with *owned set are the
  // caller's.
  for (auto const& entry : entries_) cfg_release(entry.second);
}

lcw_data_t* DerivedSpecs::remember(std::string key, lcw_data_t* derived, bool* owned) {
  *owned = true;
  // A failed derivation is not stored, so the next call runs it again and reports its reason anew.
  // Once the store is full, old entries still answer and new results go to the caller.
  if (!derived || entries_.size() >= kCapacity) return derived;
  try {
    // Ownership changes only after the insertion succeeds; if memory runs out, the caller still
    // gets the tree and must release it.
    entries_.emplace(std::move(key), derived);
    *owned = false;
  } catch (std::bad_alloc const&) {
  }
  return derived;
}

lcw_data_t* DerivedSpecs::by_conditions(lcw_data_t* spec, lcw_data_t* parent, lcw_data_t* root,
                                        Cause& cause, bool* owned) {
  // The values the conditions choose by, looked up as the derivation looks
  // them up; anything unusual is left to the derivation itself.
  std::string key = key_of('c', spec);
  lcw_data_t* conditions = cfg_get_subtree(spec, "conditions");
  int const count = cfg_get_type(conditions) == ELEMENT_ARRAY ? cfg_get_array_length(conditions) : 0;
  bool usable = true;
  for (int i = 0; usable && i < count; ++i) {
    lcw_data_t* condition = cfg_get_array_element(conditions, i);
    char const* value = nullptr;
    // A condition without cases, or with neither a path nor a file to look up, leaves value null
    // and so ends the use of the map for this call.
    if (cfg_get_child(condition, "condition-param-cases")) {
      if (cfg_contain_param(condition, "condition-param-path")) {
        char const* path = cfg_get_param(condition, "condition-param-path");
        value = path ? cfg_get_param_from_path_helper(root, parent, path, cause) : nullptr;
      } else if (cfg_contain_param(condition, "condition-file-exists")) {
        char const* file = cfg_get_param(condition, "condition-file-exists");
        value = file ? get_condition_file_exists_value(file) : nullptr;
      }
    }
    usable = value != nullptr;
    // The terminating zero is included to separate the values: "ab", "c" and "a", "bc" would
    // otherwise give the same key.
    if (usable) key.append(value, std::strlen(value) + 1);
  }
  if (usable) {
    auto found = entries_.find(key);
    if (found != entries_.end()) {
      *owned = false;
      return found->second;
    }
  }
  lcw_data_t* derived = get_spec_by_conditions(spec, parent, root, cause);
  if (!usable) {
    *owned = true;
    return derived;
  }
  return remember(std::move(key), derived, owned);
}

// Rules are found by tree address, so only stored trees may be passed: the address of a released
// one could later belong to another specification. The returned reference stays valid as the map
// grows, since each node has its own allocation.
Node const& DerivedSpecs::rules_of(lcw_data_t* remembered) {
  std::unique_ptr<Node>& rules = rules_[remembered];
  if (!rules) {
    rules = std::make_unique<Node>();
    read_value_rules(remembered, *rules);
  }
  return *rules;
}

lcw_data_t* DerivedSpecs::by_param_value(lcw_data_t* spec, lcw_data_t* parent, lcw_data_t* root,
                                         Cause& cause, bool* owned) {
  char const* referenced = cfg_get_param(spec, "switch-type-param");
  char const* value = referenced ? cfg_get_param_from_path_helper(root, parent, referenced, cause)
                                 : nullptr;
  if (!value) {
    *owned = true;
    return get_spec_by_param_value(spec, parent, root, cause);
  }
  std::string key = key_of('s', spec);
  // No terminator is needed, as a single value follows a prefix of fixed length.
  key.append(value);
  auto found = entries_.find(key);
  if (found != entries_.end()) {
    *owned = false;
    return found->second;
  }
  return remember(std::move(key), get_spec_by_param_value(spec, parent, root, cause), owned);
}

}  // namespace session
}  // namespace libvalidator
