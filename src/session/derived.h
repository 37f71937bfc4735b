#ifndef LIBVALIDATOR_SRC_SESSION_DERIVED_H_
#define LIBVALIDATOR_SRC_SESSION_DERIVED_H_

// The specifications that conditions and switch-type cases derive for a
// parameter, kept by a lease and remembered by what chose them: the compiled
// parameter they start from and the values of the parameters (or files) the
// conditions name. A derived specification depends on nothing else, so one
// that is remembered answers exactly as a fresh one; most parameters of a
// configuration choose among a few cases, so deriving costs a lookup instead
// of a copy of the specification.
//
// The values are the configuration's, so a stream of distinct ones must not
// grow the store without end: the leases of one session share a budget of
// bytes (kDerivedBudget), and a lease that needs room evicts what it used
// least recently. Internal: not exported.

#include <atomic>
#include <cstddef>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/type_record.h"
#include "libvalidator/cause.h"
#include "libvalidator/config_tree.h"
#include "session/choosers.h"
#include "session/compiled.h"

namespace libvalidator {
namespace session {

// What the derivations remembered by all leases of a session may hold, as
// the heap their trees take (estimated).
constexpr size_t kDerivedBudget = size_t{8} << 20;

struct DerivedBudget {
  std::atomic<size_t> used{0};
  size_t limit = kDerivedBudget;
};

// One derived specification and the value rules read from it. Held by the
// store while remembered, and by the check that uses it while it does.
struct Derived {
  Tree tree;
  std::unique_ptr<Node> rules;  // read on first use
  std::unique_ptr<Choosers const> choosers;  // read on first use
  bool choosers_read = false;
  size_t bytes = 0;             // what it counts against the budget
  // What the next derivation step asks of it, read once.
  bool conditions = false;      // it holds "conditions"
  char const* type = nullptr;   // its "type", in the tree
};
using DerivedRef = std::shared_ptr<Derived>;

class DerivedSpecs {
 public:
  explicit DerivedSpecs(DerivedBudget& budget) : budget_(budget) {}
  DerivedSpecs(DerivedSpecs const&) = delete;
  DerivedSpecs& operator=(DerivedSpecs const&) = delete;
  ~DerivedSpecs();

  // As get_spec_by_conditions and get_spec_by_param_value, with the same
  // reasons on failure (null). `chain` names what `spec` is, as the caller
  // started it (the compiled node) and this call extends it with the values
  // that chose; a chain that cannot name the result is cleared, and nothing
  // derived from it is remembered. `choosers`, when given, are `spec`'s own,
  // and look the values up from `where` (the value being checked).
  DerivedRef by_conditions(lcw_data_t* spec, lcw_data_t* parent, lcw_data_t* root, Cause& cause,
                           std::string& chain, Choosers const* choosers = nullptr,
                           ValueContext const* where = nullptr);
  DerivedRef by_param_value(lcw_data_t* spec, lcw_data_t* parent, lcw_data_t* root, Cause& cause,
                            std::string& chain, Choosers const* choosers = nullptr,
                            ValueContext const* where = nullptr);
  // The value rules of a derived specification, read once.
  static Node const& rules_of(Derived& derived);
  // What a derived specification's own derivation chooses by, read once;
  // null when it derives nothing further.
  static Choosers const* choosers_of(Derived& derived);

  // The start of a chain for a compiled node.
  static std::string chain_of(Node const& node);

  size_t entries() const { return entries_.size(); }

 private:
  DerivedRef found(std::string const& key);
  DerivedRef remember(std::string const& key, lcw_data_t* derived);
  void evict_oldest();

  DerivedBudget& budget_;
  // Most recently used first.
  std::list<std::pair<std::string, DerivedRef>> order_;
  std::unordered_map<std::string, std::list<std::pair<std::string, DerivedRef>>::iterator> entries_;
};

// The heap a tree takes, roughly: what the budget counts.
size_t estimated_bytes(lcw_data_t const* tree);

}  // namespace session
}  // namespace libvalidator

#endif  // LIBVALIDATOR_SRC_SESSION_DERIVED_H_
