/*
 * Answers which specification a parameter ends up with once its conditions or switch value are
 * known, keeping earlier answers in a least-recently-used store. Both by_conditions and
 * by_param_value extend a binary key with the choosing values, try found, and on a miss derive and
 * pass the tree to remember. The list order_ holds the entries and entries_ holds iterators into
 * it, so the two must change together. The byte budget is shared and atomic, but the list and map
 * have no lock, so one store serves one thread at a time.
 */
#include "session/derived.h"

#include <cstring>
#include <new>
#include <vector>

#include "libvalidator/spec.h"
#include "session/members.h"

namespace libvalidator {
namespace session {

namespace {

// Takes ownership of the tree. Its bytes stay 0, so it counts nothing against the budget until
// remember stores it. Null stays null, which is how a failed derivation reaches the caller.
DerivedRef unremembered(lcw_data_t* derived) {
  if (derived == nullptr) return nullptr;
  auto held = std::make_shared<Derived>();
  held->tree.reset(derived);
  held->conditions = cfg_contain_param(derived, "conditions") != 0;
  held->type = cfg_get_param(derived, "type");
  return held;
}

}  // namespace

// Null children cost only their slot: an object whose one member "a" is an array of three nulls
// counts 640 + 48 + 1 + 320 + 3 * 8 = 1033.
size_t estimated_bytes(lcw_data_t const* tree) {
  // json-c's sizes on a 64-bit system, rounded up: an object carries a hash
  // table of 16 entries, an array a list of 32 slots.
  constexpr size_t kObject = 640;
  constexpr size_t kMember = 48;
  constexpr size_t kArray = 320;
  constexpr size_t kElement = 8;
  constexpr size_t kSimple = 64;
  size_t bytes = 0;
  std::vector<lcw_data_t*> work{const_cast<lcw_data_t*>(tree)};
  while (!work.empty()) {
    lcw_data_t* node = work.back();
    work.pop_back();
    switch (cfg_get_type(node)) {
      case ELEMENT_OBJECT:
        bytes += kObject;
        Lcw::cfg_iterate_objects(node, [&](char const* key, lcw_data_t* child) {
          bytes += kMember + std::strlen(key);
          if (child) work.push_back(child);
          return Lcw::Continue;
        });
        break;
      case ELEMENT_ARRAY: {
        int const count = cfg_get_array_length(node);
        bytes += kArray + kElement * static_cast<size_t>(count);
        for (int i = 0; i < count; ++i)
          if (lcw_data_t* child = cfg_get_array_element(node, i)) work.push_back(child);
        break;
      }
      case ELEMENT_SIMPLE: {
        // The text of a string; a number's is printed on first read.
        char const* text = cfg_object_to_string(node);
        bytes += kSimple + (text ? std::strlen(text) : 0);
        break;
      }
      default:
        bytes += kSimple;
        break;
    }
  }
  return bytes;
}

DerivedSpecs::~DerivedSpecs() {
  // Only the budget share is returned here; a check still holding a DerivedRef keeps its tree
  // alive, uncounted.
  for (auto const& entry : order_) budget_.used -= entry.second->bytes;
}

std::string DerivedSpecs::chain_of(Node const& node) {
  std::string chain(1, 'n');
  // The index goes in as raw bytes of fixed width, so it needs no terminator; the key may contain
  // zero bytes and must not be handled as a C string.
  chain.append(reinterpret_cast<char const*>(&node.index), sizeof node.index);
  return chain;
}

DerivedRef DerivedSpecs::found(std::string const& key) {
  auto hit = entries_.find(key);
  if (hit == entries_.end()) return nullptr;
  // Splicing relinks the list node without invalidating iterators, so entries_ needs no update.
  order_.splice(order_.begin(), order_, hit->second);
  return hit->second->second;
}

// Requires a non-empty list. The map entry goes first because its key is read from the list node
// that pop_back destroys.
void DerivedSpecs::evict_oldest() {
  auto& oldest = order_.back();
  budget_.used -= oldest.second->bytes;
  entries_.erase(oldest.first);
  order_.pop_back();
}

DerivedRef DerivedSpecs::remember(std::string const& key, lcw_data_t* derived) {
  DerivedRef held = unremembered(derived);
  // A derivation whose tree still holds a board fragment is never remembered:
  // a validator that reaches the fragment merges it into the tree it is
  // given, as the walk does into its fresh copy, and the next use would see
  // it merged.
  if (!held || holds_member_named(derived, "switch-board")) return held;
  try {
    // The tree, its key twice and the rules read from it.
    size_t const bytes = estimated_bytes(derived) + 2 * key.size() + sizeof(Node) + 256;
    // A tree larger than the whole budget could never fit, so nothing is evicted for it.
    if (bytes > budget_.limit) return held;
    size_t used = budget_.used.load();
    // Reserves the bytes before storing. With a limit of 1000, 900 used and 200 needed, evicting
    // an entry of 150 leaves 750, and the exchange then sets 950. A failed exchange reloads used,
    // so the limit is tested again against what other leases have taken meanwhile.
    for (;;) {
      if (used + bytes <= budget_.limit) {
        if (budget_.used.compare_exchange_weak(used, used + bytes)) break;
        continue;
      }
      // What this lease holds makes room; what other leases hold stays theirs.
      if (order_.empty()) return held;
      evict_oldest();
      used = budget_.used.load();
    }
    held->bytes = bytes;
    try {
      // Callers get here only after found missed this key; a duplicate would leave a list entry
      // that the map does not point to.
      order_.emplace_front(key, held);
      entries_.emplace(key, order_.begin());
    } catch (std::bad_alloc const&) {
      // The front is this entry only if the list insertion succeeded and the map's failed;
      // otherwise it belongs to another derivation and must stay.
      if (!order_.empty() && order_.front().second == held) order_.pop_front();
      budget_.used -= bytes;
      held->bytes = 0;
    }
  } catch (std::bad_alloc const&) {
  }
  return held;
}

DerivedRef DerivedSpecs::by_conditions(lcw_data_t* spec, lcw_data_t* parent, lcw_data_t* root,
                                       Cause& cause, std::string& chain, Choosers const* choosers,
                                       ValueContext const* where) {
  // The values the conditions choose by, looked up as the derivation looks
  // them up; anything unusual is left to the derivation itself.
  bool usable = !chain.empty();
  // The letter keeps this step's key apart from a switch step's ('s') taken from the same start.
  if (usable) chain.push_back('c');
  if (usable && choosers && where) {
    usable = choosers->condition_values(*where, chain);
  } else if (usable) {
    lcw_data_t* conditions = cfg_get_subtree(spec, "conditions");
    int const count = cfg_get_type(conditions) == ELEMENT_ARRAY ? cfg_get_array_length(conditions) : 0;
    for (int i = 0; usable && i < count; ++i) {
      lcw_data_t* condition = cfg_get_array_element(conditions, i);
      char const* value = nullptr;
      if (cfg_get_child(condition, "condition-param-cases")) {
        if (cfg_contain_param(condition, "condition-param-path")) {
          char const* path = cfg_get_param(condition, "condition-param-path");
          value = path ? cfg_get_param_from_path_helper(root, parent, path, cause) : nullptr;
        } else if (cfg_contain_param(condition, "condition-file-exists")) {
          char const* file = cfg_get_param(condition, "condition-file-exists");
          value = file ? get_condition_file_exists_value(file) : nullptr;
        }
      }
      // A condition without cases, or whose value is not found, makes the key unusable: leaving it
      // out could give two different derivations one key.
      usable = value != nullptr;
      // The terminator is included so that values "ab", "c" and "a", "bc" give different keys.
      if (usable) chain.append(value, std::strlen(value) + 1);
    }
  }
  if (!usable) {
    // An empty chain also keeps later steps that start from this result from being remembered.
    chain.clear();
    return unremembered(get_spec_by_conditions(spec, parent, root, cause));
  }
  // On a hit the chain stays extended, so it names the result for the next step.
  if (DerivedRef hit = found(chain)) return hit;
  lcw_data_t* derived = get_spec_by_conditions(spec, parent, root, cause);
  if (derived == nullptr) chain.clear();
  return remember(chain, derived);
}

DerivedRef DerivedSpecs::by_param_value(lcw_data_t* spec, lcw_data_t* parent, lcw_data_t* root,
                                        Cause& cause, std::string& chain, Choosers const* choosers,
                                        ValueContext const* where) {
  char const* value = nullptr;
  if (choosers && where) {
    value = choosers->switch_value(*where);
  } else if (char const* referenced = cfg_get_param(spec, "switch-type-param")) {
    value = cfg_get_param_from_path_helper(root, parent, referenced, cause);
  }
  // Without a value the derivation still runs, so that it can report its own reason in cause.
  if (!value || chain.empty()) {
    chain.clear();
    return unremembered(get_spec_by_param_value(spec, parent, root, cause));
  }
  chain.push_back('s');
  chain.append(value, std::strlen(value) + 1);
  if (DerivedRef hit = found(chain)) return hit;
  lcw_data_t* derived = get_spec_by_param_value(spec, parent, root, cause);
  if (derived == nullptr) chain.clear();
  return remember(chain, derived);
}

Node const& DerivedSpecs::rules_of(Derived& derived) {
  if (!derived.rules) {
    derived.rules = std::make_unique<Node>();
    read_value_rules(derived.tree.get(), *derived.rules);
  }
  return *derived.rules;
}

Choosers const* DerivedSpecs::choosers_of(Derived& derived) {
  // A separate flag is needed because null is a valid answer and would otherwise be read again on
  // each call.
  if (!derived.choosers_read) {
    derived.choosers = Choosers::read(derived.tree.get());
    derived.choosers_read = true;
  }
  return derived.choosers.get();
}

}  // namespace session
}  // namespace libvalidator
