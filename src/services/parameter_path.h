#ifndef LIBVALIDATOR_SRC_SERVICES_PARAMETER_PATH_H_
#define LIBVALIDATOR_SRC_SERVICES_PARAMETER_PATH_H_

// How a parameter's path ("wlan/vaps/guest/vlan") is read against a
// specification and, alongside, a configuration: object members by name,
// object-list items by key. Internal: not exported.

#include <functional>
#include <string>
#include <vector>

#include "libvalidator/cause.h"
#include "libvalidator/config_tree.h"

namespace libvalidator {
namespace services {

// Walks `components` from `spec_root` and `config` (may be null), pushing each
// on the path stack of `cause`, and calls at_value(spec, parent) for every
// "value" element reached, with the configuration object that holds it (the
// last one reached answers a question about the path); the walk stops early
// when at_value returns false.
void walk_parameter_path(lcw_data_t* spec_root, lcw_data_t* config,
                         std::vector<std::string> const& components, Cause& cause,
                         std::function<bool(lcw_data_t* spec, lcw_data_t* parent)> const& at_value);

}  // namespace services
}  // namespace libvalidator

#endif  // LIBVALIDATOR_SRC_SERVICES_PARAMETER_PATH_H_
