#ifndef LIBVALIDATOR_SRC_TYPES_ADDRESS_PATTERNS_H_
#define LIBVALIDATOR_SRC_TYPES_ADDRESS_PATTERNS_H_

// The XML Schema patterns of the address and name types, shared by the URI
// host check. Internal: not exported.

namespace libvalidator {
namespace address_patterns {

// Dotted quad without leading zeros, optional "%" zone of letters or digits.
inline constexpr char kIpv4[] =
    R"((([0-9]|[1-9][0-9]|1[0-9][0-9]|2[0-4][0-9]|25[0-5])\.){3}([0-9]|[1-9][0-9]|1[0-9][0-9]|2[0-4][0-9]|25[0-5])(%[\p{N}\p{L}]+)?)";

// IPv6: the strict form, then the structure (six groups and a tail, or groups
// around exactly one "::").
inline constexpr char kIpv6Strict[] =
    R"(((:|[0-9a-fA-F]{0,4}):)([0-9a-fA-F]{0,4}:){0,5}((([0-9a-fA-F]{0,4}:)?(:|[0-9a-fA-F]{0,4}))|(((25[0-5]|2[0-4][0-9]|[01]?[0-9]?[0-9])\.){3}(25[0-5]|2[0-4][0-9]|[01]?[0-9]?[0-9])))(%[\p{N}\p{L}]+)?)";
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

}  // namespace address_patterns
}  // namespace libvalidator

#endif  // LIBVALIDATOR_SRC_TYPES_ADDRESS_PATTERNS_H_
