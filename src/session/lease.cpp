/*
 * Gives a running check its own copy of the master specification and file trees, and keeps
 * returned copies for reuse. A deep copy loses the link between compiled nodes and tree nodes, so
 * both trees are walked side by side and the copy's nodes are stored by compiled index. Running
 * out of memory shows up as a null lease, not an exception. The master must outlive its leases,
 * which keep a pointer to its route tables.
 */
#include "session/lease.h"

#include <new>
#include <unordered_map>
#include <utility>

#include "engine/shared_tree.h"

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

Lease::~Lease() { cfg_release(spec); }

std::unique_ptr<Lease> make_lease(Master const& master) {
  try {
    auto lease = std::make_unique<Lease>();
    lease->spec = cfg_deep_copy(master.spec);
    if (!lease->spec) return nullptr;
    std::unordered_map<lcw_data_t const*, lcw_data_t*> places;
    pair_nodes(master.spec, lease->spec, places);
    // Slots start null, so a compiled node that the walk did not meet keeps a null entry and the
    // other indexes stay right.
    lease->nodes.resize(master.compiled->size(), nullptr);
    for (auto const& node : master.compiled->nodes()) {
      auto found = places.find(node->tree);
      if (found != places.end()) lease->nodes[node->index] = found->second;
    }
    lease->set = master.set;
    // The assignment above may still share the master's trees; these copies replace them, so that
    // printing a number changes a node of this lease alone.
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
  std::lock_guard<std::mutex> guard(mutex_);
  try {
    free_.push_back(std::move(lease));
  } catch (std::bad_alloc const&) {
    // The lease is dropped; the next check makes another.
  }
}

}  // namespace session
}  // namespace libvalidator
