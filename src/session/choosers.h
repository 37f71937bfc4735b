#ifndef LIBVALIDATOR_SRC_SESSION_CHOOSERS_H_
#define LIBVALIDATOR_SRC_SESSION_CHOOSERS_H_

// What a derived specification is chosen by, read once from its tree: the
// parameter paths (or files) its conditions name and its switch-type
// parameter. A check looks the values up through compiled paths to name the
// derivation it may remember, instead of building and normalising a path
// text for every value. Internal: not exported.

#include <memory>
#include <string>
#include <vector>

#include "engine/compiled_path.h"
#include "engine/type_record.h"
#include "libvalidator/config_tree.h"

namespace libvalidator {
namespace session {

class Choosers {
 public:
  // Null when `spec` derives nothing.
  static std::unique_ptr<Choosers const> read(lcw_data_t* spec);

  // The values that choose among the conditions' cases, appended to `chain`
  // each with its terminating zero; false when one has none (the derivation
  // then says why).
  bool condition_values(ValueContext const& where, std::string& chain) const;
  // The value of the switch-type parameter, or null.
  char const* switch_value(ValueContext const& where) const;

 private:
  struct Chooser {
    std::string text;  // the path or file as written
    CompiledPath path{nullptr};
    bool by_file = false;
  };
  static char const* value_of(Chooser const& chooser, ValueContext const& where);

  // Every condition has its cases and a path or a file; else the values are
  // none (see condition_values).
  bool conditions_usable_ = false;
  std::vector<Chooser> conditions_;
  bool switch_usable_ = false;
  Chooser switch_param_;
};

}  // namespace session
}  // namespace libvalidator

#endif  // LIBVALIDATOR_SRC_SESSION_CHOOSERS_H_
