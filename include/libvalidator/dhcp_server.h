#ifndef LIBVALIDATOR_DHCP_SERVER_H_
#define LIBVALIDATOR_DHCP_SERVER_H_

// The rule of a whole "dhcp-server" object: its address range.

#include "libvalidator/cause.h"
#include "libvalidator/config_tree.h"
#include "libvalidator/export.h"

namespace libvalidator {

// Object check of a "dhcp-server" object, called by the walk after its
// parameters passed: an enabled server ("enable" true) needs "start-ip" and
// "end-ip" with start not above end. Uses only `object` and `cause`; the
// other arguments are (name, object, previous object, spec, root, parent).
// False after writing cause.reason.
LIBVALIDATOR_EXPORT bool validate_dhcp_server_object(char const* name, lcw_data_t* object,
                                                     lcw_data_t* previous, lcw_data_t* spec,
                                                     lcw_data_t* root, lcw_data_t* parent,
                                                     Cause& cause);

}  // namespace libvalidator

#endif  // LIBVALIDATOR_DHCP_SERVER_H_
