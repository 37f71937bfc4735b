#ifndef LIBVALIDATOR_ADDRESS_H_
#define LIBVALIDATOR_ADDRESS_H_

// Address and name types: "inet:ip-address", "inet:domain-name",
// "inet:host", "hostname", "netmask", "inet:ipv6-address",
// "inet:ipv6-address-no-zone" and "inet:ipv6-prefix".
//
// Every check looks at the value's text only; the registered validators
// ignore root, parent, name and the strong flag. True when valid; false after
// writing cause.reason. Only "minimal-length" of the specification is read
// (by the IPv4 and domain-name forms), 0 when absent.

#include "libvalidator/cause.h"
#include "libvalidator/config_tree.h"
#include "libvalidator/export.h"

namespace libvalidator {

// IPv4 dotted quad, each part 0..255 without leading zeros, optional "%zone".
// An empty text passes with minimal length 0. Reason "must be ip-address".
LIBVALIDATOR_EXPORT bool validate_ip_address(lcw_data_t* value, lcw_data_t* spec, lcw_data_t* root,
                                             lcw_data_t* parent, char const* name, bool strong,
                                             Cause& cause);
LIBVALIDATOR_EXPORT bool __validate_ip_address(lcw_data_t* value, lcw_data_t* spec, lcw_data_t* root,
                                               Cause& cause);

// IPv6 address, zone allowed; the empty text fails. Reason "must be
// ipv6-address".
LIBVALIDATOR_EXPORT bool validate_ipv6_address(lcw_data_t* value, lcw_data_t* spec, lcw_data_t* root,
                                               lcw_data_t* parent, char const* name, bool strong,
                                               Cause& cause);
LIBVALIDATOR_EXPORT bool __validate_ipv6_address(lcw_data_t* value, lcw_data_t* spec,
                                                 lcw_data_t* root, Cause& cause);

// IPv6 address without "%zone": "must be ipv6-address" or "must be
// ipv6-address-no-zone".
LIBVALIDATOR_EXPORT bool validate_ipv6_address_no_zone(lcw_data_t* value, lcw_data_t* spec,
                                                       lcw_data_t* root, lcw_data_t* parent,
                                                       char const* name, bool strong, Cause& cause);

// IPv6 address with a required "/length" (0..128), no zone. Reason "must be
// ipv6-prefix".
LIBVALIDATOR_EXPORT bool validate_ipv6_prefix(lcw_data_t* value, lcw_data_t* spec, lcw_data_t* root,
                                              lcw_data_t* parent, char const* name, bool strong,
                                              Cause& cause);

// Domain name: at most 253 bytes, ASCII, labels of up to 63 characters; a
// lone "." is valid. Reasons "domain name must be less than 254 characters",
// "domain name must be ASCII string", "must be domain name".
LIBVALIDATOR_EXPORT bool validate_domain_name(lcw_data_t* value, lcw_data_t* spec, lcw_data_t* root,
                                              lcw_data_t* parent, char const* name, bool strong,
                                              Cause& cause);
LIBVALIDATOR_EXPORT bool __validate_domain_name(lcw_data_t* value, lcw_data_t* spec,
                                                lcw_data_t* root, Cause& cause);

// Host name by the domain-name pattern, at most 253 bytes. Reasons
// "hostname must be less than 253 characters", "must be hostname".
LIBVALIDATOR_EXPORT bool validate_hostname(lcw_data_t* value, lcw_data_t* spec, lcw_data_t* root,
                                           lcw_data_t* parent, char const* name, bool strong,
                                           Cause& cause);

// IPv4 address or domain name. Reason "must be domain name or ip-address".
LIBVALIDATOR_EXPORT bool validate_host(lcw_data_t* value, lcw_data_t* spec, lcw_data_t* root,
                                       lcw_data_t* parent, char const* name, bool strong,
                                       Cause& cause);

// IPv4 netmask in any form inet_addr reads (without blanks), with contiguous
// one bits from the top (0.0.0.0 and 255.255.255.255 included). Reasons
// "unable to get value", "invalid netmask format", "invalid netmask bit order".
LIBVALIDATOR_EXPORT bool validate_netmask(lcw_data_t* value, lcw_data_t* spec, lcw_data_t* root,
                                          lcw_data_t* parent, char const* name, bool strong,
                                          Cause& cause);

}  // namespace libvalidator

#endif  // LIBVALIDATOR_ADDRESS_H_
