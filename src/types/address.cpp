#include "libvalidator/address.h"

#include <arpa/inet.h>

#include <cstdint>
#include <cstring>

#include "engine/pattern.h"
#include "libvalidator/strings.h"
#include "types/address_patterns.h"

namespace libvalidator {
namespace {

namespace patterns = address_patterns;

constexpr size_t kMaxNameLength = 253;

// validate_with_fixed_pattern takes its pattern through a tree-node parameter.
bool fixed_pattern_accepts(char const* text, lcw_data_t* spec, char const* regexp) {
  return validate_with_fixed_pattern(text, spec,
                                     reinterpret_cast<lcw_data_t*>(const_cast<char*>(regexp)));
}

// Both forms must match: the strict one first, the structure one only then.
bool matches_both(char const* text, char const* strict, char const* structure) {
  if (text == nullptr) return false;
  return pattern::matches(strict, text) && pattern::matches(structure, text);
}

bool has_non_ascii_byte(char const* text) {
  for (unsigned char const* p = reinterpret_cast<unsigned char const*>(text); *p; ++p) {
    if (*p & 0x80) return true;
  }
  return false;
}

}  // namespace

bool validate_ip_address(lcw_data_t* value, lcw_data_t* spec, lcw_data_t* root, lcw_data_t* parent,
                         char const* name, bool strong, Cause& cause) {
  return __validate_ip_address(value, spec, root, cause);
}

bool __validate_ip_address(lcw_data_t* value, lcw_data_t* spec, lcw_data_t* root, Cause& cause) {
  if (!fixed_pattern_accepts(cfg_object_to_string(value), spec, patterns::kIpv4)) {
    cause.reason = "must be ip-address";
    return false;
  }
  return true;
}

bool validate_ipv6_address(lcw_data_t* value, lcw_data_t* spec, lcw_data_t* root,
                           lcw_data_t* parent, char const* name, bool strong, Cause& cause) {
  return __validate_ipv6_address(value, spec, root, cause);
}

bool __validate_ipv6_address(lcw_data_t* value, lcw_data_t* spec, lcw_data_t* root, Cause& cause) {
  if (!matches_both(cfg_object_to_string(value), patterns::kIpv6Strict, patterns::kIpv6Structure)) {
    cause.reason = "must be ipv6-address";
    return false;
  }
  return true;
}

bool validate_ipv6_address_no_zone(lcw_data_t* value, lcw_data_t* spec, lcw_data_t* root,
                                   lcw_data_t* parent, char const* name, bool strong,
                                   Cause& cause) {
  if (!__validate_ipv6_address(value, spec, root, cause)) return false;
  if (!pattern::matches(patterns::kNoZone, cfg_object_to_string(value))) {
    cause.reason = "must be ipv6-address-no-zone";
    return false;
  }
  return true;
}

bool validate_ipv6_prefix(lcw_data_t* value, lcw_data_t* spec, lcw_data_t* root,
                          lcw_data_t* parent, char const* name, bool strong, Cause& cause) {
  if (!matches_both(cfg_object_to_string(value), patterns::kIpv6PrefixStrict,
                    patterns::kIpv6PrefixStructure)) {
    cause.reason = "must be ipv6-prefix";
    return false;
  }
  return true;
}

bool validate_domain_name(lcw_data_t* value, lcw_data_t* spec, lcw_data_t* root,
                          lcw_data_t* parent, char const* name, bool strong, Cause& cause) {
  return __validate_domain_name(value, spec, root, cause);
}

bool __validate_domain_name(lcw_data_t* value, lcw_data_t* spec, lcw_data_t* root, Cause& cause) {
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
  if (!fixed_pattern_accepts(text, spec, patterns::kDomainName)) {
    cause.reason = "must be domain name";
    return false;
  }
  return true;
}

bool validate_hostname(lcw_data_t* value, lcw_data_t* spec, lcw_data_t* root, lcw_data_t* parent,
                       char const* name, bool strong, Cause& cause) {
  char const* text = cfg_object_to_string(value);
  if (text == nullptr) {
    cause.reason = "must be hostname";
    return false;
  }
  if (strlen(text) > kMaxNameLength) {
    cause.reason = "hostname must be less than 253 characters";
    return false;
  }
  if (!fixed_pattern_accepts(text, spec, patterns::kDomainName)) {
    cause.reason = "must be hostname";
    return false;
  }
  return true;
}

bool validate_host(lcw_data_t* value, lcw_data_t* spec, lcw_data_t* root, lcw_data_t* parent,
                   char const* name, bool strong, Cause& cause) {
  // Both checks run, in this order, whatever the first one says.
  bool is_ip = __validate_ip_address(value, spec, root, cause);
  bool is_name = __validate_domain_name(value, spec, root, cause);
  if (is_ip || is_name) return true;
  cause.reason = "must be domain name or ip-address";
  return false;
}

bool validate_netmask(lcw_data_t* value, lcw_data_t* spec, lcw_data_t* root, lcw_data_t* parent,
                      char const* name, bool strong, Cause& cause) {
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

}  // namespace libvalidator
