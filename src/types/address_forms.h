#ifndef LIBVALIDATOR_SRC_TYPES_ADDRESS_FORMS_H_
#define LIBVALIDATOR_SRC_TYPES_ADDRESS_FORMS_H_

// The address and name forms of address_patterns.h, read in time linear in
// the text: each answers exactly what its pattern answers for the whole text
// (well-formed UTF-8 only, as the matcher requires). Internal: not exported.

namespace libvalidator {
namespace address_forms {

bool is_ipv4(char const* text);         // kIpv4
bool is_ipv6(char const* text);         // kIpv6Strict and then kIpv6Structure
bool is_ipv6_prefix(char const* text);  // kIpv6PrefixStrict and then kIpv6PrefixStructure
bool is_hex_address(char const* text);  // kNoZone
bool is_domain_name(char const* text);  // kDomainName

}  // namespace address_forms
}  // namespace libvalidator

#endif  // LIBVALIDATOR_SRC_TYPES_ADDRESS_FORMS_H_
