#include <cstring>

#include "libvalidator/spec.h"

// The one table of registered types. A family's functions are referenced
// weakly, so a row reads as "not built" (null validator) until the family that
// defines them is linked in; lookups then fail with the pipeline's
// "invalid parameter type into spec.json".
namespace libvalidator {

#define LIBVALIDATOR_VALIDATOR(fn)                                                          \
  bool fn(lcw_data_t*, lcw_data_t*, lcw_data_t*, lcw_data_t*, char const*, bool, Cause&) \
      __attribute__((weak))
#define LIBVALIDATOR_VALID_VALUES(fn) \
  lcw_data_t* fn(lcw_data_t*, lcw_data_t*, lcw_data_t*, Cause&) __attribute__((weak))

LIBVALIDATOR_VALIDATOR(validate_integer);
LIBVALIDATOR_VALIDATOR(validate_boolean);
LIBVALIDATOR_VALIDATOR(validate_enum);
LIBVALIDATOR_VALIDATOR(validate_string);
LIBVALIDATOR_VALIDATOR(validate_ip_address);
LIBVALIDATOR_VALIDATOR(validate_domain_name);
LIBVALIDATOR_VALIDATOR(validate_host);
LIBVALIDATOR_VALIDATOR(validate_hostname);
LIBVALIDATOR_VALIDATOR(validate_netmask);
LIBVALIDATOR_VALIDATOR(validate_channel_list);
LIBVALIDATOR_VALIDATOR(validate_logfile_path);
LIBVALIDATOR_VALIDATOR(validate_priority_order);
LIBVALIDATOR_VALIDATOR(validate_rate_list);
LIBVALIDATOR_VALIDATOR(validate_wds_rate_list);
LIBVALIDATOR_VALIDATOR(validate_max_rate_list);
LIBVALIDATOR_VALIDATOR(validate_tx_power);
LIBVALIDATOR_VALIDATOR(validate_eirp);
LIBVALIDATOR_VALIDATOR(validate_cable_loss);
LIBVALIDATOR_VALIDATOR(validate_redirect_url);
LIBVALIDATOR_VALIDATOR(validate_owe_transition_interface);
LIBVALIDATOR_VALIDATOR(validate_port_tcp);
LIBVALIDATOR_VALIDATOR(validate_port_udp);
LIBVALIDATOR_VALIDATOR(validate_http_port);
LIBVALIDATOR_VALIDATOR(validate_https_port);
LIBVALIDATOR_VALIDATOR(validate_ntp_key_id);
LIBVALIDATOR_VALIDATOR(validate_wds_mac_addr);
LIBVALIDATOR_VALIDATOR(validate_limit_channels);
LIBVALIDATOR_VALIDATOR(validate_ipv6_address);
LIBVALIDATOR_VALIDATOR(validate_ipv6_address_no_zone);
LIBVALIDATOR_VALIDATOR(validate_ipv6_prefix);
LIBVALIDATOR_VALIDATOR(validate_oneof);
LIBVALIDATOR_VALIDATOR(validate_vlan_group);
LIBVALIDATOR_VALIDATOR(validate_route_table);
LIBVALIDATOR_VALIDATOR(validate_password);
LIBVALIDATOR_VALIDATOR(validate_mesh_port);
LIBVALIDATOR_VALIDATOR(validate_dhcp_opt_82_custom_cid);
LIBVALIDATOR_VALIDATOR(validate_dhcp_opt_82_custom_rid);
LIBVALIDATOR_VALIDATOR(validate_vht_operations);
LIBVALIDATOR_VALIDATOR(validate_he_operations);
LIBVALIDATOR_VALIDATOR(validate_enable_mcs_limit);

LIBVALIDATOR_VALID_VALUES(get_valid_values_for_spec_integer);
LIBVALIDATOR_VALID_VALUES(get_valid_values_for_spec_bool);
LIBVALIDATOR_VALID_VALUES(get_valid_values_for_spec_enum);
LIBVALIDATOR_VALID_VALUES(get_valid_values_for_spec_chanlist);
LIBVALIDATOR_VALID_VALUES(get_valid_values_for_owe_transition_interface);
LIBVALIDATOR_VALID_VALUES(get_valid_values_for_spec_limit_channels);
LIBVALIDATOR_VALID_VALUES(get_valid_values_for_spec_vht_operations);
LIBVALIDATOR_VALID_VALUES(get_valid_values_for_spec_he_operations);

#undef LIBVALIDATOR_VALIDATOR
#undef LIBVALIDATOR_VALID_VALUES

namespace {

const TypeEntry kRegistry[] = {
    {"integer", validate_integer, get_valid_values_for_spec_integer, nullptr},
    {"boolean", validate_boolean, get_valid_values_for_spec_bool, nullptr},
    {"enum", validate_enum, get_valid_values_for_spec_enum, nullptr},
    {"string", validate_string, nullptr, "string"},
    {"inet:ip-address", validate_ip_address, nullptr, "IP address"},
    {"inet:domain-name", validate_domain_name, nullptr, "domain name"},
    {"inet:host", validate_host, nullptr, "IP address or domain name"},
    {"hostname", validate_hostname, nullptr, "hostname"},
    {"netmask", validate_netmask, nullptr, "netmask"},
    {"channel-list", validate_channel_list, get_valid_values_for_spec_chanlist, nullptr},
    {"logfile_path", validate_logfile_path, nullptr, "file path"},
    {"priority_order", validate_priority_order, nullptr, "priority order"},
    {"rate-list", validate_rate_list, nullptr, "rate list"},
    {"wds-rate-list", validate_wds_rate_list, nullptr, "rate list"},
    {"max-rate-list", validate_max_rate_list, nullptr, "rate list"},
    {"tx-power", validate_tx_power, nullptr, "tx-power"},
    {"eirp", validate_eirp, nullptr, "eirp"},
    {"cable-loss", validate_cable_loss, nullptr, "cable-loss"},
    {"redirect-url", validate_redirect_url, nullptr, "redirect-url"},
    {"owe-transition-interface", validate_owe_transition_interface, get_valid_values_for_owe_transition_interface, nullptr},
    {"tcp-port", validate_port_tcp, nullptr, "TCP port, [1025..65535]"},
    {"udp-port", validate_port_udp, nullptr, "UDP port, [1025..65535]"},
    {"http-port", validate_http_port, nullptr, "HTTP port, [1025..65535]"},
    {"https-port", validate_https_port, nullptr, "HTTPS port, [1025..65535]"},
    {"ntp-key-id", validate_ntp_key_id, nullptr, "ntp-key-id"},
    {"wds-mac-addr", validate_wds_mac_addr, nullptr, "WDS MAC address (XX:XX:XX:XX:XX:XX)"},
    {"limit-channels", validate_limit_channels, get_valid_values_for_spec_limit_channels, nullptr},
    {"inet:ipv6-address", validate_ipv6_address, nullptr, "IPv6 address"},
    {"inet:ipv6-address-no-zone", validate_ipv6_address_no_zone, nullptr, "IPv6 address without zone"},
    {"inet:ipv6-prefix", validate_ipv6_prefix, nullptr, "IPv6 prefix"},
    {"oneOf", validate_oneof, nullptr, "oneOf"},
    {"vlan-group", validate_vlan_group, nullptr, "VID or range of VIDs [1..4094]"},
    {"route-table", validate_route_table, nullptr, "route table"},
    {"strong-password", validate_password, nullptr, "password"},
    {"mesh-port", validate_mesh_port, nullptr, "mesh port"},
    {"dhcp-opt-82-custom-cid", validate_dhcp_opt_82_custom_cid, nullptr, "dhcp-option-82-custom-CID"},
    {"dhcp-opt-82-custom-rid", validate_dhcp_opt_82_custom_rid, nullptr, "dhcp-option-82-custom-RID"},
    {"vht-operations", validate_vht_operations, get_valid_values_for_spec_vht_operations, "VHT MCS operations"},
    {"he-operations", validate_he_operations, get_valid_values_for_spec_he_operations, "HE MCS operations"},
    {"enable-mcs-limit", validate_enable_mcs_limit, get_valid_values_for_spec_bool, "Enable MCS limit"},
};

}  // namespace

TypeEntry const* type_registry(size_t* count) {
  if (count) *count = sizeof(kRegistry) / sizeof(kRegistry[0]);
  return kRegistry;
}

TypeEntry const* find_type_row(char const* type) {
  if (!type) return nullptr;
  for (TypeEntry const& row : kRegistry)
    if (std::strcmp(row.name, type) == 0) return &row;
  return nullptr;
}

TypeEntry const* find_type_validator(char const* type) {
  if (!type) return nullptr;
  for (TypeEntry const& row : kRegistry)
    if (row.validator && std::strcmp(row.name, type) == 0) return &row;
  return nullptr;
}

}  // namespace libvalidator
