#ifndef LIBVALIDATOR_SRC_TYPES_ADDRESS_PATTERNS_H_
#define LIBVALIDATOR_SRC_TYPES_ADDRESS_PATTERNS_H_

// The XML Schema patterns of the address and name types, shared by the URI
// host check. Internal: not exported.

namespace libvalidator {
namespace address_patterns {

// The checks read these forms with the scanners of address_forms.h, in time
// linear in the text; the patterns stay the definition the scanners are
// tested against, and match the address parts before a zone.

// A "%" zone of letters or digits, which the address parts never contain.
#define LIBVALIDATOR_ZONE R"((%[\p{N}\p{L}]+)?)"
#define LIBVALIDATOR_IPV4_CORE \
  R"((([0-9]|[1-9][0-9]|1[0-9][0-9]|2[0-4][0-9]|25[0-5])\.){3}([0-9]|[1-9][0-9]|1[0-9][0-9]|2[0-4][0-9]|25[0-5]))"
#define LIBVALIDATOR_IPV6_CORE \
  R"(((:|[0-9a-fA-F]{0,4}):)([0-9a-fA-F]{0,4}:){0,5}((([0-9a-fA-F]{0,4}:)?(:|[0-9a-fA-F]{0,4}))|(((25[0-5]|2[0-4][0-9]|[01]?[0-9]?[0-9])\.){3}(25[0-5]|2[0-4][0-9]|[01]?[0-9]?[0-9]))))"

// Dotted quad without leading zeros, optional "%" zone of letters or digits.
inline constexpr char kIpv4[] = LIBVALIDATOR_IPV4_CORE LIBVALIDATOR_ZONE;

// IPv6: the strict form, then the structure (six groups and a tail, or groups
// around exactly one "::").
inline constexpr char kIpv6StrictCore[] = LIBVALIDATOR_IPV6_CORE;
inline constexpr char kIpv6Strict[] = LIBVALIDATOR_IPV6_CORE LIBVALIDATOR_ZONE;
inline constexpr char kIpv6Structure[] =
    R"((([^:]+:){6}(([^:]+:[^:]+)|(.*\..*)))|((([^:]+:)*[^:]+)?::(([^:]+:)*[^:]+)?)(%.+)?)";

// IPv6 prefix: the same two forms with a required "/" and length, no zone.
inline constexpr char kIpv6PrefixStrict[] =
    R"(((:|[0-9a-fA-F]{0,4}):)([0-9a-fA-F]{0,4}:){0,5}((([0-9a-fA-F]{0,4}:)?(:|[0-9a-fA-F]{0,4}))|(((25[0-5]|2[0-4][0-9]|[01]?[0-9]?[0-9])\.){3}(25[0-5]|2[0-4][0-9]|[01]?[0-9]?[0-9])))(/(([0-9])|([0-9]{2})|(1[0-1][0-9])|(12[0-8]))))";
inline constexpr char kIpv6PrefixStructure[] =
    R"((([^:]+:){6}(([^:]+:[^:]+)|(.*\..*)))|((([^:]+:)*[^:]+)?::(([^:]+:)*[^:]+)?)(/.+))";

inline constexpr char kNoZone[] = R"([0-9a-fA-F:\.]*)";

// Domain names and hostnames: labels of up to 63 characters.
inline constexpr char kDomainName[] =
    R"(((([a-zA-Z0-9_]([a-zA-Z0-9\-_]){0,61})?[a-zA-Z0-9]\.)*([a-zA-Z0-9_]([a-zA-Z0-9\-_]){0,61})?[a-zA-Z0-9]\.?)|\.)";

#undef LIBVALIDATOR_IPV6_CORE
#undef LIBVALIDATOR_IPV4_CORE
#undef LIBVALIDATOR_ZONE

}  // namespace address_patterns
}  // namespace libvalidator

#endif  // LIBVALIDATOR_SRC_TYPES_ADDRESS_PATTERNS_H_
