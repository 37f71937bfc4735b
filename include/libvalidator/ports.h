#ifndef LIBVALIDATOR_PORTS_H_
#define LIBVALIDATOR_PORTS_H_

// Port types ("tcp-port", "udp-port", "http-port", "https-port") and NTP key
// ids ("ntp-key-id"). These validators write to the Cause also on success: an
// accepted port is added to the busy ports of its protocol, an accepted key id
// to `ntp_key_ids`, so a later parameter of the same run naming it again
// fails. A failed check records nothing.

#include "libvalidator/cause.h"
#include "libvalidator/config_tree.h"
#include "libvalidator/export.h"

namespace libvalidator {

// Which of the Cause's two PortsSpec a port check uses.
enum PortType : int32_t {
  udp = 0,
  tcp = 1,
};

// The shared check of "tcp-port" and "udp-port": the value must be an integer
// written with decimal digits only, inside [port_min, port_max] of the
// protocol or whitelisted, neither busy nor blacklisted. True after recording
// the port as busy; false after writing cause.reason ("wrong port value",
// "invalid integer parameter value", "internal validation error - unknown
// port type", "port number must be in range %d...%d", "port %d is busy").
LIBVALIDATOR_EXPORT bool __validate_port(lcw_data_t* value, PortType type, Cause& cause);

// Registered validators (value, spec, root, parent, name, strong, cause).
// "tcp-port" / "udp-port": __validate_port on tcp_ports / udp_ports.
LIBVALIDATOR_EXPORT bool validate_port_tcp(lcw_data_t* value, lcw_data_t* spec, lcw_data_t* root,
                                           lcw_data_t* parent, char const* name, bool strong,
                                           Cause& cause);
LIBVALIDATOR_EXPORT bool validate_port_udp(lcw_data_t* value, lcw_data_t* spec, lcw_data_t* root,
                                           lcw_data_t* parent, char const* name, bool strong,
                                           Cause& cause);
// "http-port" / "https-port": on tcp_ports; the standard port (80 / 443) is
// accepted outside the range, the whitelist is not consulted. Range failure:
// "port number must be in range %d, %d...%d".
LIBVALIDATOR_EXPORT bool validate_http_port(lcw_data_t* value, lcw_data_t* spec, lcw_data_t* root,
                                            lcw_data_t* parent, char const* name, bool strong,
                                            Cause& cause);
LIBVALIDATOR_EXPORT bool validate_https_port(lcw_data_t* value, lcw_data_t* spec, lcw_data_t* root,
                                             lcw_data_t* parent, char const* name, bool strong,
                                             Cause& cause);
// "ntp-key-id": an integer 1..65535 not yet in cause.ntp_key_ids. A key whose
// sibling "key-type" is "off" passes without being recorded. Failures:
// "wrong key-id value", "key-id must be in range 1..65535 (got %d)",
// "key-id %d is already used".
LIBVALIDATOR_EXPORT bool validate_ntp_key_id(lcw_data_t* value, lcw_data_t* spec, lcw_data_t* root,
                                             lcw_data_t* parent, char const* name, bool strong,
                                             Cause& cause);

}  // namespace libvalidator

#endif  // LIBVALIDATOR_PORTS_H_
