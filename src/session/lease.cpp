#include "session/lease.h"

#include <new>
#include <unordered_map>
#include <utility>

#include "engine/shared_tree.h"
#include "libvalidator/spec.h"

namespace libvalidator {
namespace session {

namespace {

std::shared_ptr<lcw_data_t> copy_of(std::shared_ptr<lcw_data_t> const& tree) {
  if (!tree) return nullptr;
  lcw_data_t* copy = cfg_deep_copy(tree.get());
  if (!copy) throw std::bad_alloc();
  return share_tree(copy);
}

// The node of `copy` at the place of every container node of `original`; the
// two trees have the same shape and order. A work list instead of recursion,
// for trees of any depth.
void pair_nodes(lcw_data_t* original, lcw_data_t* copy,
                std::unordered_map<lcw_data_t const*, lcw_data_t*>& places) {
  std::vector<std::pair<lcw_data_t*, lcw_data_t*>> work{{original, copy}};
  while (!work.empty()) {
    lcw_data_t* const from = work.back().first;
    lcw_data_t* const to = work.back().second;
    work.pop_back();
    // The original node is the key because compiled nodes point into the original tree.
    places.emplace(from, to);
    if (cfg_get_type(from) == ELEMENT_OBJECT) {
      Lcw::cfg_iterate_objects(from, [&](char const* key, lcw_data_t* child) {
        if (child) work.emplace_back(child, cfg_get_child(to, key));
        return Lcw::Continue;
      });
    } else if (cfg_get_type(from) == ELEMENT_ARRAY) {
      int const count = cfg_get_array_length(from);
      for (int i = 0; i < count; ++i) {
        lcw_data_t* child = cfg_get_array_element(from, i);
        if (child) work.emplace_back(child, cfg_get_array_element(to, i));
      }
    }
  }
}

}  // namespace

Master::~Master() {
  compiled.reset();
  if (merged != spec) cfg_release(merged);
  cfg_release(spec);
}

Lease::~Lease() { cfg_release(spec); }

void Lease::find_nodes(Unit const& unit) {
  lcw_data_t* const top = nodes[unit.top->index];
  for (auto const& [index, keys] : unit.nodes) {
    lcw_data_t* node = top;
    for (std::string const& key : keys) node = cfg_get_child(node, key.c_str());
    nodes[index] = node;
  }
}

void Lease::touch(int32_t unit) {
  if (unit < 0 || unit_dirty_[static_cast<size_t>(unit)]) return;
  unit_dirty_[static_cast<size_t>(unit)] = 1;
  dirty_.push_back(static_cast<uint32_t>(unit));
}

void Lease::merge(Node const& node) {
  touch(node.unit);
  merged_[node.index] = 1;
  if (node.unit >= 0 && unit_ready_[static_cast<size_t>(node.unit)]) {
    Unit const& unit = master->compiled->units()[static_cast<size_t>(node.unit)];
    if (unit.top == &node) return;  // merged by an earlier check, and unchanged since
  }
  lcw_data_t* parameter = tree(node);
  lcw_data_t* switch_board = cfg_get_subtree(parameter, "switch-board");
  if (switch_board == nullptr) return;
  update_spec_by_board_type(parameter, switch_board);
  // The merge may have made, moved or replaced what the unit's other nodes
  // stand for.
  if (node.unit >= 0) find_nodes(master->compiled->units()[static_cast<size_t>(node.unit)]);
}

void Lease::restore() noexcept {
  try {
    restore_units();
  } catch (std::bad_alloc const&) {
    broken_ = true;  // its copy is neither the check's nor the pristine one
  }
}

void Lease::restore_units() {
  for (uint32_t const index : dirty_) {
    Unit const& unit = master->compiled->units()[index];
    if (unit.simple && (unit_ready_[index] || merged_[unit.top->index])) {
      // Merging its top was all the check could do to it: kept for the next.
      for (auto const& entry : unit.nodes) merged_[entry.first] = 0;
      unit_ready_[index] = 1;
    } else {
      put_back(index);
    }
    unit_dirty_[index] = 0;
  }
  dirty_.clear();
}

void Lease::put_back(uint32_t index) {
  Unit const& unit = master->compiled->units()[index];
  lcw_data_t* top = nodes[unit.top->index];
  // Broken until done: memory running out halfway leaves a copy that is
  // neither the check's nor the pristine one.
  bool const was_broken = broken_;
  broken_ = true;
  // In place, so that the parent keeps the same node: emptied, then the
  // members of the pristine specification merged in, JSON nulls included.
  std::vector<std::string> keys;
  Lcw::cfg_iterate_objects(top, [&keys](char const* key, lcw_data_t*) {
    keys.emplace_back(key);
    return Lcw::Continue;
  });
  for (std::string const& key : keys) cfg_del_child(top, key.c_str());
  int error = 0;
  cfg_merge(top, unit.pristine, &error);
  if (error != 0) throw std::bad_alloc();
  find_nodes(unit);
  for (auto const& entry : unit.nodes) merged_[entry.first] = 0;
  unit_ready_[index] = 0;
  broken_ = was_broken;
}

void Lease::unmerge_ready() {
  std::vector<Unit> const& units = master->compiled->units();
  for (uint32_t index = 0; index < units.size(); ++index) {
    if (unit_ready_[index] && !merged_[units[index].top->index]) put_back(index);
  }
}

lcw_data_t* Lease::lookup_spec() {
  if (!lookup_spec_) {
    lookup_spec_.reset(cfg_deep_copy(master->merged));
    if (!lookup_spec_) throw std::bad_alloc();
  }
  return lookup_spec_.get();
}

std::unique_ptr<Lease> make_lease(Master const& master) {
  try {
    auto lease = std::make_unique<Lease>(master);
    lease->spec = cfg_deep_copy(master.spec);
    if (!lease->spec) return nullptr;
    std::unordered_map<lcw_data_t const*, lcw_data_t*> places;
    pair_nodes(master.spec, lease->spec, places);
    lease->nodes.resize(master.compiled->size(), nullptr);
    for (auto const& node : master.compiled->nodes()) {
      auto found = places.find(node->pristine);
      if (found != places.end()) lease->nodes[node->index] = found->second;
    }
    lease->merged_.assign(master.compiled->size(), 0);
    lease->unit_dirty_.assign(master.compiled->units().size(), 0);
    lease->unit_ready_.assign(master.compiled->units().size(), 0);
    lease->set = master.set;
    lease->set.limits = copy_of(master.set.limits);
    lease->set.antenna_types = copy_of(master.set.antenna_types);
    lease->set.route_tables = &master.route_tables;
    return lease;
  } catch (std::bad_alloc const&) {
    return nullptr;
  }
}

std::unique_ptr<Lease> LeasePool::acquire() {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    if (!free_.empty()) {
      std::unique_ptr<Lease> lease = std::move(free_.back());
      free_.pop_back();
      return lease;
    }
  }
  // Runs after the mutex is released, so a slow deep copy does not hold up checks that take or
  // return leases.
  return make_lease(master_);
}

void LeasePool::release(std::unique_ptr<Lease> lease) {
  if (lease->broken()) return;
  std::lock_guard<std::mutex> guard(mutex_);
  try {
    free_.push_back(std::move(lease));
  } catch (std::bad_alloc const&) {
    // The lease is dropped; the next check makes another.
  }
}

}  // namespace session
}  // namespace libvalidator
