#ifndef LIBVALIDATOR_SRC_SESSION_LEASE_H_
#define LIBVALIDATOR_SRC_SESSION_LEASE_H_

// What one check has to itself: a copy of the compiled specification tree
// and of the data files' trees, with the surroundings set that points at
// them. Reading a tree is not always read-only (json-c prints a number's text
// into the node), and validators read the specification and the limits file
// that way; so a check never shares a tree with another check running at the
// same time. Leases are made once and reused: a pool hands each running check
// one of its own. Internal: not exported.

#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/surroundings.h"
#include "libvalidator/config_tree.h"
#include "session/compiled.h"
#include "session/derived.h"

namespace libvalidator {
namespace session {

// The shared, read-only part that leases copy from (but for the budget of
// remembered derivations, which every lease of the session shares).
struct Master {
  lcw_data_t* spec = nullptr;            // as the caller gave it
  lcw_data_t* merged = nullptr;          // the same, board fragments merged (`spec` without any)
  std::unique_ptr<CompiledSpec> compiled;
  surroundings::Set set;                 // trees of the files as read when compiling
  std::set<std::string> route_tables;
  mutable DerivedBudget derived_budget;

  Master() = default;
  Master(Master const&) = delete;
  Master& operator=(Master const&) = delete;
  ~Master();
};

struct Lease {
  Master const* master = nullptr;
  // A copy of Master::spec, owned. A check changes it as the walk changes the
  // caller's specification (board fragments merged on first use) and
  // restores it at its end.
  lcw_data_t* spec = nullptr;
  std::vector<lcw_data_t*> nodes;        // the copy's node of each compiled node, by index
  surroundings::Set set;                 // with copies of the file trees
  DerivedSpecs derived;                  // remembered for the checks to come

  explicit Lease(Master const& owner) : master(&owner), derived(owner.derived_budget) {}
  Lease(Lease const&) = delete;
  Lease& operator=(Lease const&) = delete;
  ~Lease();

  lcw_data_t* tree(Node const& node) const { return nodes[node.index]; }

  // Whether the check has merged the fragment of `node` into the copy.
  bool merged(Node const& node) const { return merged_[node.index] != 0; }
  // Merges it, as the walk does on the parameter's first use.
  void merge(Node const& node);
  // The check may change the copy of `unit` (a validator merging fragments
  // of a oneOf's alternatives, say).
  void touch(int32_t unit);
  // Puts back what the check changed, for the next check: a simple unit
  // (Unit::simple) stays merged, which no check sees before it merges the
  // unit itself. A lease whose copy could not be put back (memory ran out)
  // is broken: the pool drops it.
  void restore() noexcept;
  bool broken() const { return broken_; }
  // Puts the units that stayed merged from an earlier check but that this
  // check has not merged back as the caller wrote them, for what reads the
  // copy by path (a failure's description). Throws std::bad_alloc.
  void unmerge_ready();

  // Board fragments merged everywhere, for the lookups (valid values,
  // descriptions) that answer for the board; made on first use.
  lcw_data_t* lookup_spec();

 private:
  friend std::unique_ptr<Lease> make_lease(Master const& master);
  void find_nodes(Unit const& unit);
  void restore_units();
  void put_back(uint32_t unit);

  std::vector<uint8_t> merged_;          // by node index
  std::vector<uint8_t> unit_dirty_;      // by unit
  // By unit: a simple unit's copy holds its top merged, as an earlier check
  // left it, though no check has merged it yet; the next merge only says so.
  std::vector<uint8_t> unit_ready_;
  std::vector<uint32_t> dirty_;          // the units touched
  Tree lookup_spec_;
  bool broken_ = false;
};

// Makes a lease of `master`; null when memory runs out.
std::unique_ptr<Lease> make_lease(Master const& master);

class LeasePool {
 public:
  explicit LeasePool(Master const& master) : master_(master) {}

  // A lease no other check holds; null when memory runs out.
  std::unique_ptr<Lease> acquire();
  void release(std::unique_ptr<Lease> lease);

 private:
  Master const& master_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<Lease>> free_;
};

// Holds a lease for one call.
class LeaseHolder {
 public:
  explicit LeaseHolder(LeasePool& pool) : pool_(pool), lease_(pool.acquire()) {}
  ~LeaseHolder() {
    if (lease_) pool_.release(std::move(lease_));
  }
  LeaseHolder(LeaseHolder const&) = delete;
  LeaseHolder& operator=(LeaseHolder const&) = delete;

  Lease* get() const { return lease_.get(); }

 private:
  LeasePool& pool_;
  std::unique_ptr<Lease> lease_;
};

}  // namespace session
}  // namespace libvalidator

#endif  // LIBVALIDATOR_SRC_SESSION_LEASE_H_
