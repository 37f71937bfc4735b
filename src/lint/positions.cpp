/*
 * Remembers where each value and name of a JSON text stands, so that findings about the parsed
 * tree can point to a line and column. During parse the reader calls record for each value, and
 * add files it by node or, for a null, by its place in the parent. Only then is the hash table
 * built over the entries, and the duplicates are collected last because their paths are found
 * through that table. Lookups start from a node or a JSON path, and entries must not be added or
 * moved once the table exists.
 */
#include "lint/positions.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <set>

namespace libvalidator {
namespace lint {
namespace {

TextPositions::Place place_of(cfg_text_place const& place) {
  return TextPositions::Place{place.line, place.column};
}

// An array index written as decimal text, or -1.
int index_of(std::string const& component) {
  if (component.empty() || component.size() > 9) return -1;
  for (char c : component)
    if (c < '0' || c > '9') return -1;
  return std::atoi(component.c_str());
}

}  // namespace

Tree TextPositions::parse(std::string_view text, TextPositions& positions, cfg_parse_error* error) {
  positions = TextPositions();
  // The text is borrowed for the length of the parse, because add reads each value's first
  // character from it; afterwards the pointer is cleared.
  positions.text_ = text.data();
  Tree tree(cfg_parse_buffer_positions(text.data(), text.size(), error, record, &positions));
  positions.text_ = nullptr;
  // The failure is raised here rather than in the callback, where an exception would have to pass
  // through the parser.
  if (positions.out_of_memory_) throw std::bad_alloc();
  // After a failed parse no table is built, and of() answers null for every node.
  if (!tree) return tree;
  positions.make_slots();
  positions.collect_duplicates();
  return tree;
}

int TextPositions::record(cfg_position const* position, void* context) {
  auto* positions = static_cast<TextPositions*>(context);
  try {
    positions->add(*position);
    return 0;
  } catch (std::bad_alloc const&) {
    positions->out_of_memory_ = true;
    return 1;
  }
}

void TextPositions::add(cfg_position const& position) {
  Entry entry;
  entry.node = position.node;
  entry.parent = position.parent;
  if (position.key) entry.key = position.key;
  entry.index = position.index;
  entry.value = place_of(position.start);
  entry.name = place_of(position.key_start);
  entry.lead = text_[position.start.offset];
  // Must come before the entry is moved away below, as it still reads the key.
  if (position.replaces) repeats_.push_back(Repeat{position.parent, entry.key, position.key_start.offset});
  if (position.parent == nullptr) {
    root_ = entry;
    root_seen_ = true;
  }
  if (position.node != nullptr) {
    entries_.push_back(std::move(entry));
  } else {
    // A null has no node to look up, so its parent with the name or index identifies it. Of
    // repeated names, the last one stays.
    nulls_[std::make_tuple(position.parent, entry.key, entry.index)] = std::move(entry);
  }
}

// The slot of `node`, or the empty one where it would go.
size_t TextPositions::slot_of(lcw_data_t const* node) const {
  // The mask works as a remainder only because the size is a power of two. The search ends because
  // at least half the slots are empty.
  size_t const mask = slots_.size() - 1;
  // Multiplicative hashing: the product's high bits mix all of the address.
  size_t slot = static_cast<size_t>(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(node)) *
                                    0x9E3779B97F4A7C15ull >> shift_);
  while (slots_[slot] != 0 && entries_[slots_[slot] - 1].node != node) slot = (slot + 1) & mask;
  return slot;
}

// Keeps the table at least twice as large as the entries and shift_ at 64 minus the size's bits:
// 20 entries need 40, so the size goes 16, 32, 64 and the shift 60, 59, 58.
void TextPositions::make_slots() {
  size_t size = 16;
  shift_ = 60;
  while (size < 2 * entries_.size()) {
    size *= 2;
    --shift_;
  }
  slots_.assign(size, 0);
  // Slots hold the index plus one, leaving 0 for empty. If an address was recorded twice, the
  // later entry takes over the slot.
  for (uint32_t i = 0; i < entries_.size(); ++i) slots_[slot_of(entries_[i].node)] = i + 1;
}

TextPositions::Entry const* TextPositions::of(lcw_data_t const* node) const {
  // Without slots the mask in slot_of would wrap round and index an empty vector.
  if (slots_.empty() || node == nullptr) return nullptr;
  uint32_t const found = slots_[slot_of(node)];
  return found == 0 ? nullptr : &entries_[found - 1];
}

TextPositions::Entry const* TextPositions::null_at(lcw_data_t const* parent, std::string const& key,
                                                   int index) const {
  auto found = nulls_.find(std::make_tuple(parent, index < 0 ? key : std::string(), index));
  return found == nulls_.end() ? nullptr : &found->second;
}

TextPositions::Entry const* TextPositions::in_place(lcw_data_t const* node, lcw_data_t const* root) const {
  // The recorded chain up to the root, read from the entries alone: a
  // recorded parent may be released, so only nodes reached from the root
  // are ever followed.
  std::vector<std::pair<lcw_data_t const*, Entry const*>> chain;
  // The length limit ends the walk if reused addresses link the entries in a circle; the test for
  // a parentless last entry then rejects the chain.
  for (lcw_data_t const* at = node; at != nullptr && chain.size() <= CFG_MAX_DEPTH + 1;) {
    Entry const* const entry = of(at);
    if (entry == nullptr) return nullptr;
    chain.emplace_back(at, entry);
    at = entry->parent;
  }
  if (chain.empty() || chain.back().second->parent != nullptr || chain.back().first != root)
    return nullptr;
  auto* held = const_cast<lcw_data_t*>(root);
  // Walks down from the root's child to the node: with three links i takes 1, then 0. For the root
  // alone the body does not run and its own entry is returned.
  for (size_t i = chain.size() - 1; i-- > 0;) {
    Entry const& entry = *chain[i].second;
    held = entry.index >= 0 ? cfg_get_array_element(held, entry.index)
                            : cfg_get_type(held) == ELEMENT_OBJECT ? cfg_get_child(held, entry.key.c_str())
                                                                   : nullptr;
    // A different pointer means that the tree was changed here, so the recorded place no longer
    // belongs to this node.
    if (held != chain[i].first) return nullptr;
  }
  return chain.front().second;
}

// Gives the place of the name for an object member and of the value otherwise, but the lead is the
// value's first character in both cases. On false the outputs are left untouched.
bool TextPositions::find(lcw_data_t* root, std::vector<std::string> const& json_path, int* line,
                         int* column, char* lead) const {
  Entry const* entry = nullptr;
  lcw_data_t* node = root;
  for (std::string const& component : json_path) {
    if (node == nullptr) return false;  // below a JSON null
    lcw_data_t* child = nullptr;
    if (cfg_get_type(node) == ELEMENT_OBJECT) {
      // Asked first, because an absent member and a null one both give no child, and only the null
      // has a place.
      if (!cfg_contain_param(node, component.c_str())) return false;
      child = cfg_get_child(node, component.c_str());
      entry = child ? of(child) : null_at(node, component);
    } else if (cfg_get_type(node) == ELEMENT_ARRAY) {
      int const index = index_of(component);
      if (index < 0 || index >= cfg_get_array_length(node)) return false;
      child = cfg_get_array_element(node, index);
      entry = child ? of(child) : null_at(node, std::string(), index);
    } else {
      return false;
    }
    if (entry == nullptr) return false;
    node = child;
  }
  if (json_path.empty()) entry = this->root();
  if (entry == nullptr) return false;
  Place const& place = entry->member() ? entry->name : entry->value;
  if (line) *line = place.line;
  if (column) *column = place.column;
  if (lead) *lead = entry->lead;
  return true;
}

// Collected from the node upwards, then reversed. The root and an unrecorded node both give an
// empty path.
std::vector<std::string> TextPositions::path_of(lcw_data_t const* node) const {
  std::vector<std::string> path;
  for (Entry const* entry = of(node); entry != nullptr && entry->parent != nullptr;
       entry = of(entry->parent)) {
    path.push_back(entry->index >= 0 ? std::to_string(entry->index) : entry->key);
  }
  std::reverse(path.begin(), path.end());
  return path;
}

void TextPositions::collect_duplicates() {
  // Reported as their values end; listed in the order of their keys.
  std::stable_sort(repeats_.begin(), repeats_.end(),
                   [](Repeat const& a, Repeat const& b) { return a.offset < b.offset; });
  std::set<std::vector<std::string>> listed;
  for (Repeat const& repeat : repeats_) {
    if (duplicates_.size() == kMaxDuplicates) break;
    std::vector<std::string> path = path_of(repeat.parent);
    path.push_back(repeat.key);
    // A name written three times makes two repeats but is listed once. The set takes a copy, so
    // the path can still be moved.
    if (listed.insert(path).second) duplicates_.push_back(std::move(path));
  }
  repeats_.clear();
  repeats_.shrink_to_fit();
}

}  // namespace lint
}  // namespace libvalidator
