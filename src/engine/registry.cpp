#include <cstdint>
#include <cstring>

#include "engine/registry.h"
#include "engine/type_record.h"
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

// The registered types: the records of the 40 value types, and the object
// types whose whole object has a rule of its own. The only place a type is
// registered, and the only place a type's name is looked up.
namespace libvalidator {

// Every registered type's record, defined beside its code.
extern TypeRecord const kIntegerType, kBooleanType, kEnumType, kStringType, kIpAddressType,
    kDomainNameType, kHostType, kHostnameType, kNetmaskType, kChannelListType, kLogfilePathType,
    kPriorityOrderType, kRateListType, kWdsRateListType, kMaxRateListType, kTxPowerType, kEirpType,
    kCableLossType, kRedirectUrlType, kOweTransitionInterfaceType, kTcpPortType, kUdpPortType,
    kHttpPortType, kHttpsPortType, kNtpKeyIdType, kWdsMacAddrType, kLimitChannelsType,
    kIpv6AddressType, kIpv6AddressNoZoneType, kIpv6PrefixType, kOneOfType, kVlanGroupType,
    kRouteTableType, kStrongPasswordType, kMeshPortType, kDhcpOpt82CidType, kDhcpOpt82RidType,
    kVhtOperationsType, kHeOperationsType, kEnableMcsLimitType;

// The JSON Schemas of the object types' rules, beside the rules.
void dhcp_server_schema(SchemaInput const& input, lcw_data_t* schema);
void rate_set_schema(SchemaInput const& input, lcw_data_t* schema);

namespace {

constexpr TypeRecord const* kRecords[] = {
    &kIntegerType,
    &kBooleanType,
    &kEnumType,
    &kStringType,
    &kIpAddressType,
    &kDomainNameType,
    &kHostType,
    &kHostnameType,
    &kNetmaskType,
    &kChannelListType,
    &kLogfilePathType,
    &kPriorityOrderType,
    &kRateListType,
    &kWdsRateListType,
    &kMaxRateListType,
    &kTxPowerType,
    &kEirpType,
    &kCableLossType,
    &kRedirectUrlType,
    &kOweTransitionInterfaceType,
    &kTcpPortType,
    &kUdpPortType,
    &kHttpPortType,
    &kHttpsPortType,
    &kNtpKeyIdType,
    &kWdsMacAddrType,
    &kLimitChannelsType,
    &kIpv6AddressType,
    &kIpv6AddressNoZoneType,
    &kIpv6PrefixType,
    &kOneOfType,
    &kVlanGroupType,
    &kRouteTableType,
    &kStrongPasswordType,
    &kMeshPortType,
    &kDhcpOpt82CidType,
    &kDhcpOpt82RidType,
    &kVhtOperationsType,
    &kHeOperationsType,
    &kEnableMcsLimitType,
};

constexpr size_t kRows = sizeof(kRecords) / sizeof(kRecords[0]);

constexpr ObjectTypeEntry kObjectTypes[] = {
    {"rate-set", rate_set_rules, rate_set_schema},
    {"dhcp-server", validate_dhcp_server_object, dhcp_server_schema},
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

// The public rows, in registry order, and lookup by name through a hash
// index: open addressing over a table of at least three times the rows, each
// slot the row's index. Names are unique, so the row found is the one the
// table order gives. Made once, when first asked (records of other files are
// not constants here).
struct Registry {
  static constexpr size_t kSlots = 128;
  static_assert(kSlots >= 3 * kRows, "the index needs room to stay sparse");

  TypeEntry rows[kRows];
  int8_t slot_row[kSlots];

  Registry() {
    for (size_t slot = 0; slot < kSlots; ++slot) slot_row[slot] = -1;
    for (size_t i = 0; i < kRows; ++i) {
      rows[i] = kRecords[i]->entry;
      size_t slot = name_hash(rows[i].name) % kSlots;
      while (slot_row[slot] >= 0) slot = (slot + 1) % kSlots;
      slot_row[slot] = static_cast<int8_t>(i);
    }
  }

  int row_named(char const* type) const {
    for (size_t slot = name_hash(type) % kSlots; slot_row[slot] >= 0; slot = (slot + 1) % kSlots)
      if (std::strcmp(rows[slot_row[slot]].name, type) == 0) return slot_row[slot];
    return -1;
  }
};

Registry const& registry() {
  static Registry const instance;
  return instance;
}

}  // namespace

TypeRecord const* const* type_records(size_t* count) {
  if (count) *count = kRows;
  return kRecords;
}

TypeRecord const* find_type_record(char const* type) {
  if (!type) return nullptr;
  int const row = registry().row_named(type);
  return row < 0 ? nullptr : kRecords[row];
}

TypeRecord const& record_of(TypeEntry const& row) {
  return *kRecords[&row - registry().rows];
}

TypeEntry const* type_registry(size_t* count) {
  if (count) *count = kRows;
  return registry().rows;
}

TypeEntry const* find_type_row(char const* type) {
  if (!type) return nullptr;
  int const row = registry().row_named(type);
  return row < 0 ? nullptr : &registry().rows[row];
}

TypeEntry const* find_type_validator(char const* type) {
  TypeEntry const* row = find_type_row(type);
  return row && row->validator ? row : nullptr;
}

ObjectTypeEntry const* find_object_type(char const* type) {
  if (!type) return nullptr;
  for (ObjectTypeEntry const& row : kObjectTypes)
    if (std::strcmp(row.name, type) == 0) return &row;
  return nullptr;
}

}  // namespace libvalidator
