#ifndef LIBVALIDATOR_SRC_TYPES_ADDRESS_FORMS_H_
#define LIBVALIDATOR_SRC_TYPES_ADDRESS_FORMS_H_

// The address and name forms of address_patterns.h, read in time linear in
// the text: each answers exactly what its pattern answers for the whole text
// (well-formed UTF-8 only, as the matcher requires). Internal: not exported.

#include <cstddef>

namespace libvalidator {
namespace address_forms {

bool is_ipv4(char const* text);         // kIpv4
bool is_ipv6(char const* text);         // kIpv6Strict and then kIpv6Structure
bool is_ipv6_prefix(char const* text);  // kIpv6PrefixStrict and then kIpv6PrefixStructure
bool is_hex_address(char const* text);  // kNoZone
bool is_domain_name(char const* text);  // kDomainName

// Whether is_ipv6 surely accepts a text of `length` bytes, and whether
// is_ipv6_prefix does, read in one pass without the matcher: the plain forms
// almost every address is written in (groups of up to four hexadecimal
// digits and colons, for a prefix then "/" and a length). False leaves the
// answer to those two: libxml2 accepts more than the forms say (some groups
// of five digits, some lengths of four), so only acceptance is decided here.
bool plain_ipv6(char const* text, size_t length);
bool plain_ipv6_prefix(char const* text, size_t length);

}  // namespace address_forms
}  // namespace libvalidator

#endif  // LIBVALIDATOR_SRC_TYPES_ADDRESS_FORMS_H_
