#ifndef LIBVALIDATOR_SRC_SESSION_DERIVED_H_
#define LIBVALIDATOR_SRC_SESSION_DERIVED_H_

// The specifications that conditions and switch-type cases derive for a
// parameter, kept by a lease and remembered by what chose them: the
// specification they start from and the values of the parameters (or files)
// the conditions name. A derived specification depends on nothing else, so
// one that is remembered answers exactly as a fresh one; most parameters of
// a configuration choose among a few cases, so deriving costs a lookup
// instead of a copy of the specification. Internal: not exported.

#include <memory>
#include <string>
#include <unordered_map>

#include "libvalidator/cause.h"
#include "libvalidator/config_tree.h"
#include "session/compiled.h"

namespace libvalidator {
namespace session {

class DerivedSpecs {
 public:
  DerivedSpecs() = default;
  DerivedSpecs(DerivedSpecs const&) = delete;
  DerivedSpecs& operator=(DerivedSpecs const&) = delete;
  ~DerivedSpecs();

  // As get_spec_by_conditions and get_spec_by_param_value, with the same
  // reasons on failure (null). The result belongs to the caller when *owned
  // is set afterwards, else to this store (for as long as it lives).
  lcw_data_t* by_conditions(lcw_data_t* spec, lcw_data_t* parent, lcw_data_t* root, Cause& cause,
                            bool* owned);
  lcw_data_t* by_param_value(lcw_data_t* spec, lcw_data_t* parent, lcw_data_t* root, Cause& cause,
                             bool* owned);
  // The value rules of a specification this store holds, read once.
  Node const& rules_of(lcw_data_t* remembered);

 private:
  lcw_data_t* remember(std::string key, lcw_data_t* derived, bool* owned);

  std::unordered_map<std::string, lcw_data_t*> entries_;
  std::unordered_map<lcw_data_t const*, std::unique_ptr<Node>> rules_;
};

}  // namespace session
}  // namespace libvalidator

#endif  // LIBVALIDATOR_SRC_SESSION_DERIVED_H_
