#ifndef LIBVALIDATOR_SRC_SESSION_IMPL_H_
#define LIBVALIDATOR_SRC_SESSION_IMPL_H_

// The compiled state of a Validator. Immutable once compiled, but for the
// pool of leases, which is safe to use from any number of threads.
// Internal: not exported.

#include <memory>
#include <string>
#include <vector>

#include "libvalidator/validator.h"
#include "session/lease.h"
#include "session/patterns.h"

namespace libvalidator {

struct Validator::Impl {
  Options options;          // as given, with the defaults filled in
  bool usable = false;
  std::string unusable_reason;  // the finding a check reports when not usable
  std::vector<Diagnostic> diagnostics;
  std::vector<Diagnostic> surroundings;
  // What of the surroundings the specification needs but cannot have, as
  // surroundings() says it: findings on types that read these fault them.
  struct Unusable {
    bool limits_file = false;
    bool antenna_types = false;
    bool route_tables = false;
    bool cipher = false;  // stored secrets cannot be opened
  } unusable_surroundings;

  session::CompiledPatterns patterns;
  session::Master master;
  mutable std::unique_ptr<session::LeasePool> pool;

  Impl() = default;
  Impl(Impl const&) = delete;
  Impl& operator=(Impl const&) = delete;
  ~Impl();
};

namespace session {

// A check of `config` (an object) against a usable session. `offending`
// (may be null) receives, beside each finding, the node it is about when the
// check knows it (null otherwise).
Report run_check(Validator::Impl const& session, Lease& lease, lcw_data_t* config,
                 lcw_data_t const* previous, std::vector<lcw_data_t const*>* offending = nullptr);

}  // namespace session
}  // namespace libvalidator

#endif  // LIBVALIDATOR_SRC_SESSION_IMPL_H_
