/*
 * Resolves type names, as they appear in specifications, to the functions that check them. Value
 * types sit in one constant table, and a hash index computed from it at compile time holds row
 * numbers, so a lookup hashes the name, probes the index and confirms the hit with a string
 * comparison. Object types have a short table of their own that is scanned in order. The data is
 * constant and the lookups change nothing, so the returned pointers stay valid for the life of the
 * program.
 */
#include <cstdint>
#include <cstring>

#include "engine/registry.h"
#include "libvalidator/address.h"
#include "libvalidator/channels.h"
#include "libvalidator/dhcp_opt82.h"
#include "libvalidator/dhcp_server.h"
#include "libvalidator/mcs.h"
#include "libvalidator/owe.h"
#include "libvalidator/ports.h"
#include "libvalidator/rates.h"
#include "libvalidator/route_table.h"
#include "libvalidator/scalar_types.h"
#include "libvalidator/service_params.h"
#include "libvalidator/spec.h"
#include "libvalidator/strings.h"
#include "libvalidator/tx_power.h"
#include "libvalidator/uri.h"
#include "libvalidator/vlan.h"
#include "radio/rate_set_rules.h"

// The registered types: the table of the 40 value types, and the object
// types whose whole object has a rule of its own. The only place a type is
// registered, and the only place a type's name is looked up.
namespace libvalidator {

namespace {

// Each row gives the name, the validator, the function that lists valid values, or null where the
// type has none, and a descriptive text or null. Rows may share functions: "boolean" and
// "enable-mcs-limit" list their values through the same one. Adding a row here is enough for the
// lookup to find it, because the index is built from this table.
constexpr TypeEntry kRegistry[] = {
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

constexpr size_t kRows = sizeof(kRegistry) / sizeof(kRegistry[0]);

// These rows are not in the hash index, so find_type_row does not find "rate-set" or
// "dhcp-server"; find_object_type does.
constexpr ObjectTypeEntry kObjectTypes[] = {
    {"rate-set", rate_set_rules},
    {"dhcp-server", validate_dhcp_server_object},
};

// Lookup by name through a hash index built at compile time: open addressing
// over a table of at least three times the rows, each slot the row's index.
// Names are unique, so the row found is the one the table order gives.
constexpr uint32_t name_hash(char const* name) {
  uint32_t hash = 2166136261u;  // FNV-1a
  // The cast to unsigned char gives bytes above 127 the same hash whether plain char is signed or
  // not.
  for (; *name; ++name) hash = (hash ^ static_cast<unsigned char>(*name)) * 16777619u;
  return hash;
}

constexpr size_t kSlots = 128;
// With 40 rows the check is 120 <= 128. It holds up to 42 rows (126); a 43rd needs 129 slots and
// stops the build until kSlots is raised. The free slots also guarantee that probing ends.
static_assert(kSlots >= 3 * kRows, "the index needs room to stay sparse");

struct Index {
  // A row number, or -1 for a free slot. int8_t reaches 127, well above the 42 rows the assertion
  // allows.
  int8_t row[kSlots];
};

constexpr Index make_index() {
  Index index{};
  // Zero is a valid row number, so the zeroed slots have to be marked free before the rows go in.
  for (size_t slot = 0; slot < kSlots; ++slot) index.row[slot] = -1;
  for (size_t i = 0; i < kRows; ++i) {
    // On a collision the row moves to the next free slot, wrapping from 127 to 0. row_named has to
    // probe with the same start and step, or it would miss the moved rows.
    size_t slot = name_hash(kRegistry[i].name) % kSlots;
    while (index.row[slot] >= 0) slot = (slot + 1) % kSlots;
    index.row[slot] = static_cast<int8_t>(i);
  }
  return index;
}

constexpr Index kIndex = make_index();

TypeEntry const* row_named(char const* type) {
  // The first free slot proves the name absent: make_index would have put it there or earlier, and
  // rows are never removed.
  for (size_t slot = name_hash(type) % kSlots; kIndex.row[slot] >= 0; slot = (slot + 1) % kSlots) {
    TypeEntry const& row = kRegistry[kIndex.row[slot]];
    // Different names can share a slot or lie in the same run of slots, so the name itself
    // decides.
    if (std::strcmp(row.name, type) == 0) return &row;
  }
  return nullptr;
}

}  // namespace

TypeEntry const* type_registry(size_t* count) {
  // `count` may be null for a caller that wants just the table.
  if (count) *count = sizeof(kRegistry) / sizeof(kRegistry[0]);
  return kRegistry;
}

TypeEntry const* find_type_row(char const* type) {
  if (!type) return nullptr;
  return row_named(type);
}

TypeEntry const* find_type_validator(char const* type) {
  if (!type) return nullptr;
  TypeEntry const* row = row_named(type);
  // A row without a validator would be reported as not found here, while find_type_row would still
  // return it.
  return row && row->validator ? row : nullptr;
}

ObjectTypeEntry const* find_object_type(char const* type) {
  if (!type) return nullptr;
  for (ObjectTypeEntry const& row : kObjectTypes)
    if (std::strcmp(row.name, type) == 0) return &row;
  return nullptr;
}

}  // namespace libvalidator
