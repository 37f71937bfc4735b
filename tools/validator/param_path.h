#ifndef LIBVALIDATOR_TOOLS_VALIDATOR_PARAM_PATH_H_
#define LIBVALIDATOR_TOOLS_VALIDATOR_PARAM_PATH_H_

// Where a parameter path of param and values leads in the specification
// (keys separated by "/", object-list items by their key), or why it names
// no parameter.

#include <string>
#include <utility>
#include <vector>

#include "errors.h"
#include "libvalidator/cause.h"
#include "libvalidator/config_tree.h"

namespace validator_tool {

// Where a parameter path leads: its specification, the node that holds it in
// the configuration (may be null) and its member name (null for value-list
// elements).
struct Target {
  lcw_data_t* spec = nullptr;
  lcw_data_t* parent = nullptr;
  std::string name;
  bool has_name = true;
  // The object-list items on the way: the index of the item's key among
  // the components, and the member that must hold it.
  std::vector<std::pair<size_t, std::string>> item_keys;
};

// Follows `components` through the specification and the configuration
// (may be null), pushing the keys on the path stack as the walk would.
// False with `error` when the path names no parameter: "no specification
// for 'PATH'", "'PATH' is an object, not a parameter", ... (kind usage, or
// specification where the specification cannot say).
bool resolve_parameter(std::vector<std::string> const& components, lcw_data_t* spec_root,
                       lcw_data_t* root, libvalidator::Cause& cause, Target& target,
                       std::string& error, ErrorKind& kind);

}  // namespace validator_tool

#endif  // LIBVALIDATOR_TOOLS_VALIDATOR_PARAM_PATH_H_
