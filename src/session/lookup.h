#ifndef LIBVALIDATOR_SRC_SESSION_LOOKUP_H_
#define LIBVALIDATOR_SRC_SESSION_LOOKUP_H_

// A session's answers about one parameter named by its configuration path:
// its valid values and its description, for the specification that applies
// to it in a configuration. Internal: not exported.

#include <string_view>

#include "libvalidator/config_tree.h"
#include "session/lease.h"

namespace libvalidator {
namespace session {

// Both run with the lease's surroundings installed; `config` is copied
// first, so the caller's tree is only read. New trees owned by the caller,
// or null.
lcw_data_t* valid_values(Lease& lease, std::string_view path, lcw_data_t const* config);
lcw_data_t* description(Lease& lease, std::string_view path, lcw_data_t const* config);

}  // namespace session
}  // namespace libvalidator

#endif  // LIBVALIDATOR_SRC_SESSION_LOOKUP_H_
