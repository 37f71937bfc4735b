#ifndef LIBVALIDATOR_SRC_ENGINE_DERIVED_SPEC_H_
#define LIBVALIDATOR_SRC_ENGINE_DERIVED_SPEC_H_

// The holder of the specification that a parameter's conditions and
// switch-type cases derive, shared by the pipeline and the session's walk.
// Internal: not exported.

#include "libvalidator/config_tree.h"

namespace libvalidator {

// A specification derived for one parameter: first the parameter's own (not
// owned), then each derivation in turn; what it owns is released when
// replaced or when the holder goes.
class DerivedSpec {
 public:
  explicit DerivedSpec(lcw_data_t* original) : current_(original) {}
  ~DerivedSpec() { release(); }
  DerivedSpec(DerivedSpec const&) = delete;
  DerivedSpec& operator=(DerivedSpec const&) = delete;

  lcw_data_t* get() const { return current_; }
  // Takes `next` (may be null), releasing the previous one; the holder
  // releases `next` in turn when `owned` (not for a remembered derivation).
  void replace(lcw_data_t* next, bool owned = true) {
    release();
    current_ = next;
    owned_ = owned;
  }

 private:
  void release() {
    if (owned_ && current_) cfg_release(current_);
  }
  lcw_data_t* current_;
  bool owned_ = false;
};

}  // namespace libvalidator

#endif  // LIBVALIDATOR_SRC_ENGINE_DERIVED_SPEC_H_
