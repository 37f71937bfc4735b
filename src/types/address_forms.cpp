#include "types/address_forms.h"

#include <libxml/xmlunicode.h>

#include <cstring>
#include <string>

#include "engine/pattern.h"
#include "types/address_patterns.h"

namespace libvalidator {
namespace address_forms {
namespace {

namespace patterns = address_patterns;

// Longer than anything the address patterns match before a zone (15 bytes
// for IPv4, 45 for IPv6) or in all (49 for an IPv6 prefix): a longer text
// is refused without matching, and the matcher only ever reads short ones.
constexpr size_t kLongestAddress = 64;

// One code point of well-formed UTF-8 (the text passed is_utf8).
int next_code_point(unsigned char const*& p) {
  unsigned const lead = *p++;
  if (lead < 0x80) return static_cast<int>(lead);
  int length = (lead & 0xe0) == 0xc0 ? 1 : (lead & 0xf0) == 0xe0 ? 2 : 3;
  int code = static_cast<int>(lead & (0x3f >> length));
  while (length--) code = (code << 6) | (*p++ & 0x3f);
  return code;
}

bool is_alnum(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// "[\p{N}\p{L}]+", through libxml2's own tables of the two categories; in
// ASCII they hold the letters and digits only.
bool is_zone(char const* text) {
  auto const* p = reinterpret_cast<unsigned char const*>(text);
  if (*p == '\0' || !pattern::is_utf8(text)) return false;
  while (*p) {
    if (*p < 0x80) {
      if (!is_alnum(*p++)) return false;
      continue;
    }
    int const code = next_code_point(p);
    if (!xmlUCSIsCatN(code) && !xmlUCSIsCatL(code)) return false;
  }
  return true;
}

// kIpv4 before its zone: four numbers of 0 to 255 without leading zeros,
// joined by ".".
// A scanner rather than the matcher: addresses are among the most frequent
// values of a configuration, and the pattern's alternatives cost the matcher
// some thousand steps per address.
bool is_ipv4_core(char const* text, size_t length) {
  size_t i = 0;
  for (int octet = 0; octet < 4; ++octet) {
    if (octet > 0) {
      if (i >= length || text[i] != '.') return false;
      ++i;
    }
    size_t const start = i;
    int value = 0;
    while (i < length && i - start < 3 && text[i] >= '0' && text[i] <= '9')
      value = value * 10 + (text[i++] - '0');
    size_t const digits = i - start;
    if (digits == 0 || (digits > 1 && text[start] == '0') || value > 255) return false;
  }
  return i == length;
}

// Splits an address "CORE(%ZONE)?" at its first "%": the core patterns have
// no "%" and a zone holds none, so the whole text matches CORE + zone exactly
// when its part before the first "%" matches CORE and the rest is a zone.
bool split_at_zone(char const* text, char const* core_pattern, std::string& core, bool& zoned) {
  char const* percent = std::strchr(text, '%');
  size_t const length = percent ? static_cast<size_t>(percent - text) : std::strlen(text);
  if (length > kLongestAddress) return false;
  core.assign(text, length);
  zoned = percent != nullptr;
  return pattern::matches(core_pattern, core.c_str()) && (!zoned || is_zone(percent + 1));
}

// "([a-zA-Z0-9_]([a-zA-Z0-9\-_]){0,61})?[a-zA-Z0-9]": 1 to 63 characters,
// the last a letter or digit, the first also "_", the middle also "-".
bool is_label(unsigned char const* label, size_t length) {
  if (length == 0 || length > 63 || !is_alnum(label[length - 1])) return false;
  if (length == 1) return true;
  if (!is_alnum(label[0]) && label[0] != '_') return false;
  for (size_t i = 1; i + 1 < length; ++i)
    if (!is_alnum(label[i]) && label[i] != '_' && label[i] != '-') return false;
  return true;
}

// The groups of a plain IPv6 text, as both patterns read it: the runs of
// digits between the colons, by their lengths.
constexpr size_t kMostGroups = 10;  // kIpv6StrictCore reads no more

bool is_hex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// False for a text of other characters, more than kMostGroups groups or a
// group of more than four digits.
bool read_groups(char const* text, size_t length, size_t* groups, size_t* count) {
  size_t n = 0;
  size_t run = 0;
  for (size_t i = 0; i < length; ++i) {
    if (text[i] == ':') {
      if (n + 1 == kMostGroups) return false;
      groups[n++] = run;
      run = 0;
    } else if (!is_hex(text[i]) || ++run > 4) {
      return false;
    }
  }
  groups[n++] = run;
  *count = n;
  return true;
}

// kIpv6StrictCore: "(:|H{0,4}):", up to five "H{0,4}:", then "H{0,4}",
// "H{0,4}:H{0,4}", ":" or "H{0,4}::". So 2 to 8 groups; 9 with the first
// two or the last two empty; 10 with both.
bool strict_core(size_t const* groups, size_t n) {
  if (n < 2) return false;
  bool const head = groups[0] == 0 && groups[1] == 0;
  bool const tail = groups[n - 1] == 0 && groups[n - 2] == 0;
  if (n <= 8) return true;
  if (n == 9) return head || tail;
  return head && tail;
}

// kIpv6Structure's second form without a zone, "(G(:G)*)?::(G(:G)*)?" with
// G a non-empty group: one empty group inside, or two at one end, or "::".
bool compressed(size_t const* groups, size_t n) {
  size_t empty = 0;
  size_t where = 0;
  for (size_t i = 0; i < n; ++i) {
    if (groups[i] == 0) {
      if (empty++ == 0) where = i;
    }
  }
  if (empty == 1) return where > 0 && where + 1 < n;
  if (empty == 2 && n >= 3)
    return (groups[0] == 0 && groups[1] == 0) || (groups[n - 1] == 0 && groups[n - 2] == 0);
  return empty == 3 && n == 3;
}

// Its first form, "(G:){6}G:G": eight non-empty groups (the last one made
// non-empty by what follows it, for a prefix).
bool full(size_t const* groups, size_t n, bool last_filled) {
  if (n != 8) return false;
  for (size_t i = 0; i < 7; ++i)
    if (groups[i] == 0) return false;
  return last_filled || groups[7] > 0;
}

// "/(([0-9])|([0-9]{2})|(1[0-1][0-9])|(12[0-8]))" after the "/".
bool prefix_length(char const* digits, size_t count) {
  if (count == 1 || count == 2) return true;
  if (count != 3 || digits[0] != '1') return false;
  return digits[1] == '0' || digits[1] == '1' || (digits[1] == '2' && digits[2] <= '8');
}

}  // namespace

bool is_ipv4(char const* text) {
  char const* percent = std::strchr(text, '%');
  size_t const length = percent ? static_cast<size_t>(percent - text) : std::strlen(text);
  return is_ipv4_core(text, length) && (!percent || is_zone(percent + 1));
}

bool is_ipv6(char const* text) {
  std::string core;
  bool zoned = false;
  if (!split_at_zone(text, patterns::kIpv6StrictCore, core, zoned)) return false;
  // The structure pattern reads a zone's letters and digits only as a run of
  // characters that are none of ":", "." and "%"; any run of one or more such
  // characters at the end gives it the same answer as a single one.
  if (zoned) core += "%a";
  return pattern::matches(patterns::kIpv6Structure, core.c_str());
}

bool is_ipv6_prefix(char const* text) {
  if (std::strlen(text) > kLongestAddress) return false;
  return pattern::matches(patterns::kIpv6PrefixStrict, text) &&
         pattern::matches(patterns::kIpv6PrefixStructure, text);
}

bool is_hex_address(char const* text) {
  for (auto const* p = reinterpret_cast<unsigned char const*>(text); *p; ++p) {
    unsigned char const c = *p;
    bool const hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!hex && c != ':' && c != '.') return false;
  }
  return true;
}

bool is_domain_name(char const* text) {
  auto const* p = reinterpret_cast<unsigned char const*>(text);
  size_t length = std::strlen(text);
  if (length == 1 && p[0] == '.') return true;
  // Labels separated by single dots, with one optional dot at the end.
  if (length > 0 && p[length - 1] == '.') --length;
  if (length == 0) return false;
  size_t start = 0;
  for (size_t i = 0; i <= length; ++i) {
    if (i < length && p[i] != '.') continue;
    if (!is_label(p + start, i - start)) return false;
    start = i + 1;
  }
  return true;
}

bool plain_ipv6(char const* text, size_t length) {
  size_t groups[kMostGroups];
  size_t count = 0;
  return read_groups(text, length, groups, &count) && strict_core(groups, count) &&
         (full(groups, count, false) || compressed(groups, count));
}

bool plain_ipv6_prefix(char const* text, size_t length) {
  char const* slash = static_cast<char const*>(std::memchr(text, '/', length));
  if (slash == nullptr) return false;
  size_t const address = static_cast<size_t>(slash - text);
  size_t const digits = length - address - 1;
  for (size_t i = 0; i < digits; ++i)
    if (slash[1 + i] < '0' || slash[1 + i] > '9') return false;
  size_t groups[kMostGroups];
  size_t count = 0;
  // The structure reads the length as part of the last group, or as "/.+".
  return read_groups(text, address, groups, &count) && strict_core(groups, count) &&
         prefix_length(slash + 1, digits) &&
         (full(groups, count, true) || (compressed(groups, count) && digits > 0));
}

}  // namespace address_forms
}  // namespace libvalidator
