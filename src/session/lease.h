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

// The shared, read-only part that leases copy from.
struct Master {
  lcw_data_t* spec = nullptr;            // board fragments merged
  std::unique_ptr<CompiledSpec> compiled;
  surroundings::Set set;                 // trees of the files as read when compiling
  std::set<std::string> route_tables;
};

struct Lease {
  lcw_data_t* spec = nullptr;            // copy of Master::spec, owned
  std::vector<lcw_data_t*> nodes;        // the copy's node of each compiled node, by index
  surroundings::Set set;                 // with copies of the file trees
  DerivedSpecs derived;                  // remembered for the checks to come

  Lease() = default;
  Lease(Lease const&) = delete;
  Lease& operator=(Lease const&) = delete;
  ~Lease();

  lcw_data_t* tree(Node const& node) const { return nodes[node.index]; }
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
