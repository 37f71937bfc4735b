#ifndef LIBVALIDATOR_SRC_ENGINE_CHECK_SCOPE_H_
#define LIBVALIDATOR_SRC_ENGINE_CHECK_SCOPE_H_

// Everything a check installs on its thread for as long as it runs, in one
// object: the validators' signatures are fixed, so what a check gives them
// beside their arguments reaches them through the thread. The surroundings (a
// session's files, board and cipher; without a set the device's, as the
// existing entry points always read them), the per-check index of lookups
// across the configuration, and libxml2's quiet error handler, installed
// once instead of for every match. Internal: not exported.

#include <optional>

#include "engine/check_index.h"
#include "engine/pattern.h"
#include "engine/surroundings.h"
#include "libvalidator/cause.h"
#include "libvalidator/config_tree.h"

namespace libvalidator {

class CheckScope {
 public:
  // A check of the configuration `root` with `cause`; `set` may be null.
  CheckScope(lcw_data_t* root, Cause const& cause, surroundings::Set const* set = nullptr)
      : index_(check_index::checks_mode()), index_scope_(index_, root, cause) {
    if (set != nullptr) surroundings_.emplace(*set);
  }
  CheckScope(CheckScope const&) = delete;
  CheckScope& operator=(CheckScope const&) = delete;

 private:
  pattern::QuietScope quiet_;
  CheckIndex index_;
  CheckIndexScope index_scope_;
  std::optional<surroundings::Scope> surroundings_;
};

}  // namespace libvalidator

#endif  // LIBVALIDATOR_SRC_ENGINE_CHECK_SCOPE_H_
