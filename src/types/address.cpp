#include "libvalidator/address.h"

#include <arpa/inet.h>

#include <cstdint>
#include <cstring>

#include "libvalidator/strings.h"
#include "types/address_forms.h"
#include "engine/type_record.h"

namespace libvalidator {
namespace {

namespace forms = address_forms;

constexpr size_t kMaxNameLength = 253;

// The rules of validate_with_fixed_pattern for missing, empty and short
// texts, with the form's linear reading in place of its pattern.
bool fixed_form_accepts(char const* text, lcw_data_t* spec, bool (*form)(char const*)) {
  size_t const minimum =
      static_cast<size_t>(static_cast<int64_t>(cfg_get_int_param(spec, "minimal-length")));
  if (text == nullptr) return true;
  size_t const length = strlen(text);
  if (minimum == 0 && length == 0) return true;
  if (length < minimum) return false;
  return form(text);
}

bool has_non_ascii_byte(char const* text) {
  for (unsigned char const* p = reinterpret_cast<unsigned char const*>(text); *p; ++p) {
    if (*p & 0x80) return true;
  }
  return false;
}

}  // namespace

bool validate_ip_address(lcw_data_t* value, lcw_data_t* spec, lcw_data_t* root,
                         lcw_data_t* /*parent*/, char const* /*name*/, bool /*strong*/,
                         Cause& cause) {
  return __validate_ip_address(value, spec, root, cause);
}

bool __validate_ip_address(lcw_data_t* value, lcw_data_t* spec, lcw_data_t* /*root*/,
                           Cause& cause) {
  if (!fixed_form_accepts(cfg_object_to_string(value), spec, forms::is_ipv4)) {
    cause.reason = "must be ip-address";
    return false;
  }
  return true;
}

bool validate_ipv6_address(lcw_data_t* value, lcw_data_t* spec, lcw_data_t* root,
                           lcw_data_t* /*parent*/, char const* /*name*/, bool /*strong*/,
                           Cause& cause) {
  return __validate_ipv6_address(value, spec, root, cause);
}

bool __validate_ipv6_address(lcw_data_t* value, lcw_data_t* /*spec*/, lcw_data_t* /*root*/,
                             Cause& cause) {
  char const* text = cfg_object_to_string(value);
  if (text == nullptr || !forms::is_ipv6(text)) {
    cause.reason = "must be ipv6-address";
    return false;
  }
  return true;
}

bool validate_ipv6_address_no_zone(lcw_data_t* value, lcw_data_t* spec, lcw_data_t* root,
                                   lcw_data_t* /*parent*/, char const* /*name*/, bool /*strong*/,
                                   Cause& cause) {
  if (!__validate_ipv6_address(value, spec, root, cause)) return false;
  char const* text = cfg_object_to_string(value);
  if (!forms::is_hex_address(text ? text : "")) {
    cause.reason = "must be ipv6-address-no-zone";
    return false;
  }
  return true;
}

bool validate_ipv6_prefix(lcw_data_t* value, lcw_data_t* /*spec*/, lcw_data_t* /*root*/,
                          lcw_data_t* /*parent*/, char const* /*name*/, bool /*strong*/,
                          Cause& cause) {
  char const* text = cfg_object_to_string(value);
  if (text == nullptr || !forms::is_ipv6_prefix(text)) {
    cause.reason = "must be ipv6-prefix";
    return false;
  }
  return true;
}

bool validate_domain_name(lcw_data_t* value, lcw_data_t* spec, lcw_data_t* root,
                          lcw_data_t* /*parent*/, char const* /*name*/, bool /*strong*/,
                          Cause& cause) {
  return __validate_domain_name(value, spec, root, cause);
}

bool __validate_domain_name(lcw_data_t* value, lcw_data_t* spec, lcw_data_t* /*root*/,
                            Cause& cause) {
  char const* text = cfg_object_to_string(value);
  // A node without text (object, array, null) is no name.
  if (text == nullptr) {
    cause.reason = "must be domain name";
    return false;
  }
  if (strlen(text) > kMaxNameLength) {
    cause.reason = "domain name must be less than 254 characters";
    return false;
  }
  if (has_non_ascii_byte(text)) {
    cause.reason = "domain name must be ASCII string";
    return false;
  }
  if (!fixed_form_accepts(text, spec, forms::is_domain_name)) {
    cause.reason = "must be domain name";
    return false;
  }
  return true;
}

bool validate_hostname(lcw_data_t* value, lcw_data_t* spec, lcw_data_t* /*root*/,
                       lcw_data_t* /*parent*/, char const* /*name*/, bool /*strong*/,
                       Cause& cause) {
  char const* text = cfg_object_to_string(value);
  if (text == nullptr) {
    cause.reason = "must be hostname";
    return false;
  }
  if (strlen(text) > kMaxNameLength) {
    cause.reason = "hostname must be less than 253 characters";
    return false;
  }
  if (!fixed_form_accepts(text, spec, forms::is_domain_name)) {
    cause.reason = "must be hostname";
    return false;
  }
  return true;
}

bool validate_host(lcw_data_t* value, lcw_data_t* spec, lcw_data_t* root, lcw_data_t* /*parent*/,
                   char const* /*name*/, bool /*strong*/, Cause& cause) {
  // Both checks run, in this order, whatever the first one says.
  bool is_ip = __validate_ip_address(value, spec, root, cause);
  bool is_name = __validate_domain_name(value, spec, root, cause);
  if (is_ip || is_name) return true;
  cause.reason = "must be domain name or ip-address";
  return false;
}

bool validate_netmask(lcw_data_t* value, lcw_data_t* /*spec*/, lcw_data_t* /*root*/,
                      lcw_data_t* /*parent*/, char const* /*name*/, bool /*strong*/, Cause& cause) {
  char const* text = cfg_object_to_string(value);
  if (text == nullptr) {
    cause.reason = "unable to get value";
    return false;
  }
  // inet_addr stops at the first blank and ignores whatever follows it, so a
  // blank would let any trailing text through as part of a valid mask.
  in_addr_t address = inet_addr(text);
  if (strpbrk(text, " \t\n\v\f\r") != nullptr ||
      (address == INADDR_NONE && strcmp(text, "255.255.255.255") != 0)) {
    cause.reason = "invalid netmask format";
    return false;
  }
  // Contiguous ones from the top: the complement plus one is 0 or a power of two.
  uint32_t inverse = ~static_cast<uint32_t>(ntohl(address)) + 1u;
  if ((inverse & (inverse - 1u)) != 0) {
    cause.reason = "invalid netmask bit order";
    return false;
  }
  return true;
}

// The registry's records of this file's types.
extern TypeRecord const kIpAddressType;
TypeRecord const kIpAddressType = {
    {"inet:ip-address", validate_ip_address, nullptr, "IP address"},
    /*surroundings=*/0, /*secret=*/false};
extern TypeRecord const kDomainNameType;
TypeRecord const kDomainNameType = {
    {"inet:domain-name", validate_domain_name, nullptr, "domain name"},
    /*surroundings=*/0, /*secret=*/false};
extern TypeRecord const kHostType;
TypeRecord const kHostType = {
    {"inet:host", validate_host, nullptr, "IP address or domain name"},
    /*surroundings=*/0, /*secret=*/false};
extern TypeRecord const kHostnameType;
TypeRecord const kHostnameType = {
    {"hostname", validate_hostname, nullptr, "hostname"},
    /*surroundings=*/0, /*secret=*/false};
extern TypeRecord const kNetmaskType;
TypeRecord const kNetmaskType = {
    {"netmask", validate_netmask, nullptr, "netmask"},
    /*surroundings=*/0, /*secret=*/false};
extern TypeRecord const kIpv6AddressType;
TypeRecord const kIpv6AddressType = {
    {"inet:ipv6-address", validate_ipv6_address, nullptr, "IPv6 address"},
    /*surroundings=*/0, /*secret=*/false};
extern TypeRecord const kIpv6AddressNoZoneType;
TypeRecord const kIpv6AddressNoZoneType = {
    {"inet:ipv6-address-no-zone", validate_ipv6_address_no_zone, nullptr, "IPv6 address without zone"},
    /*surroundings=*/0, /*secret=*/false};
extern TypeRecord const kIpv6PrefixType;
TypeRecord const kIpv6PrefixType = {
    {"inet:ipv6-prefix", validate_ipv6_prefix, nullptr, "IPv6 prefix"},
    /*surroundings=*/0, /*secret=*/false};

}  // namespace libvalidator
