// Texts with their own small grammars: parse_uri, "vlan-group", the DHCP
// option 82 formats, "limit-channels", and the address, name and password
// class forms. The first byte chooses the grammar.
// Properties: parse_uri's pieces come from the text; "vlan-group" and
// is_limit_channels agree with a reference reading of their grammar; an
// accepted option 82 format fits its length limit; the library's linear
// readings of the built-in forms answer what libxml2 answers on their
// patterns wherever libxml2 decides.

#include <libxml/xmlerror.h>
#include <libxml/xmlregexp.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "fuzz_support.h"
#include "libvalidator/address.h"
#include "libvalidator/channels.h"
#include "libvalidator/dhcp_opt82.h"
#include "libvalidator/service_params.h"
#include "libvalidator/uri.h"
#include "libvalidator/vlan.h"
#include "types/address_patterns.h"

namespace {

// A VID without leading zeros, 1..4094; -1 otherwise.
int reference_vid(std::string const& text) {
  // The size test comes first so that the conversion below sees at most four digits and cannot
  // overflow. A leading zero is refused whatever follows, so "0" and "007" both give -1.
  if (text.empty() || text.size() > 4 || text[0] == '0') return -1;
  // std::stoi stops quietly at the first non-digit and would read "12a" as 12, so each character
  // is tested beforehand.
  for (char c : text)
    if (c < '0' || c > '9') return -1;
  int const vid = std::stoi(text);
  // Four digits can still be too large: "4095" gives -1.
  return vid <= 4094 ? vid : -1;
}

bool reference_vlan_group(std::string const& text) {
  // Only a wholly empty text is a valid group. An empty item, as in "1,,2" or after the last comma
  // in "10,", reaches reference_vid and is refused.
  if (text.empty()) return true;
  std::set<int> vids;
  std::vector<std::pair<int, int>> ranges;
  size_t start = 0;
  while (true) {
    size_t const end = text.find(',', start);
    std::string const item = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // Splits at the first dash, so "1-2-3" leaves "2-3" as the upper bound, which reference_vid
    // refuses.
    size_t const dash = item.find('-');
    if (dash == std::string::npos) {
      int const vid = reference_vid(item);
      // insert().second is false for a VID already listed, so "5,5" is invalid.
      if (vid < 0 || !vids.insert(vid).second) return false;
    } else {
      int const first = reference_vid(item.substr(0, dash));
      int const last = reference_vid(item.substr(dash + 1));
      // A range needs two different ends in rising order; "5-5" and "9-5" are refused.
      if (first < 0 || last < 0 || first >= last) return false;
      // Both ends belong to the range: "1-5,5-9" overlaps in 5 and fails, while "1-5,6-9" passes.
      for (auto const& range : ranges)
        if (range.first <= last && first <= range.second) return false;
      ranges.emplace_back(first, last);
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  // Single VIDs meet the ranges only after all items are read, because either may come first:
  // "7,5-9" and "5-9,7" must both fail.
  for (int vid : vids)
    for (auto const& range : ranges)
      if (range.first <= vid && vid <= range.second) return false;
  return true;
}

bool reference_limit_channels(std::string const& text) {
  if (text.empty()) return true;
  // Digits of the number being read; a blank sets it back to zero.
  size_t digits = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char const c = text[i];
    if (c >= '0' && c <= '9') {
      // Only the length of a number matters here, not its value: "999" passes and "1000" fails at
      // its fourth digit.
      if (++digits > 3) return false;
    } else if (c == ' ') {
      // A blank must follow a digit and have something after it, which rules out " 1", "1  2" and
      // "1 ".
      if (digits == 0 || i + 1 == text.size()) return false;
      digits = 0;
    } else {
      return false;
    }
  }
  return true;
}

// The value as a member of an object, as validators receive it.
struct Value {
  // Must outlive any use of node, which is looked up in this tree and has no owner of its own
  // here.
  fuzz::Tree holder{cfg_get_empty()};
  lcw_data_t* node;
  explicit Value(std::string const& text) {
    cfg_set_param(holder.get(), "value", text.c_str());
    node = cfg_get_child(holder.get(), "value");
  }
};

void uri(std::string const& text) {
  // parse_uri takes a writable buffer, so it works on a copy and the pieces are compared with the
  // untouched text.
  std::string copy = text;
  libvalidator::UriParts parts = libvalidator::parse_uri(&copy[0]);
  if (parts.host.find_first_of(":/") != std::string::npos) fuzz::fail("host holds a separator");
  if (!parts.scheme.empty() && text.compare(0, parts.scheme.size() + 3, parts.scheme + "://") != 0)
    fuzz::fail("scheme is not the text's beginning");
  if (text.find(parts.host) == std::string::npos) fuzz::fail("host is not part of the text");
  if (parts.path.empty()) fuzz::fail("empty path");
  // The verdict is dropped here; addresses() is where this function is compared with libxml2.
  libvalidator::validate_uri_host(parts.host);
}

void vlan_group(std::string const& text) {
  Value value(text);
  libvalidator::Cause cause;
  bool const valid =
      libvalidator::validate_vlan_group(value.node, nullptr, nullptr, value.holder.get(), "value", false, cause);
  if (valid != reference_vlan_group(text))
    fuzz::fail("vlan-group \"%s\": %s, the grammar says otherwise", text.c_str(), valid ? "valid" : "invalid");
  if (!valid && cause.reason.empty()) fuzz::fail("vlan-group failed without a reason");
}

void option82(std::string const& text, bool circuit_id) {
  Value value(text);
  libvalidator::Cause cause;
  bool const valid = circuit_id
      ? libvalidator::validate_dhcp_opt_82_custom_cid(value.node, nullptr, nullptr, value.holder.get(), "value", false, cause)
      : libvalidator::validate_dhcp_opt_82_custom_rid(value.node, nullptr, nullptr, value.holder.get(), "value", false, cause);
  // Lengths are in bytes, and only accepted texts are held to the limit; a refusal needs no more
  // than a reason.
  if (valid && text.size() > (circuit_id ? 52u : 63u)) fuzz::fail("option 82 format over its length limit");
  if (!valid && cause.reason.empty()) fuzz::fail("option 82 format failed without a reason");
}

void limit_channels(std::string const& text) {
  libvalidator::Cause cause;
  bool const valid = libvalidator::is_limit_channels(reinterpret_cast<unsigned char const*>(text.c_str()), cause);
  if (valid != reference_limit_channels(text))
    fuzz::fail("limit-channels \"%s\": %s, the grammar says otherwise", text.c_str(), valid ? "valid" : "invalid");
  // The whole check against the plans of a radio that limits its channels.
  fuzz::Tree radio(cfg_parse_buffer(
      R"({"band": 2, "bandwidth": 80, "auto-channel": true, "use-limit-channels": true, "country": "DE"})"));
  // Set through the tree instead of being pasted into the JSON above, so quotes and backslashes in
  // the text need no escaping.
  cfg_set_param(radio.get(), "limit-channels", text.c_str());
  libvalidator::Cause whole;
  // No walk has run to record the keys, so the path to the element is filled in by hand.
  whole.path = {"radio", "limit-channels"};
  libvalidator::validate_limit_channels(cfg_get_child(radio.get(), "limit-channels"), nullptr, radio.get(),
                                        radio.get(), "limit-channels", false, whole);
}

// ---- the built-in forms against libxml2 ----

namespace patterns = libvalidator::address_patterns;

void quiet(void*, xmlErrorPtr) {}

// 1 match, 0 no match, -1 libxml2 gives up or meets a character outside XML.
int reference(char const* pattern, std::string const& text) {
  // Kept for the process's life, where the leak check can still reach them.
  static auto* const compiled = new std::map<std::string, xmlRegexp*>;
  // The map is keyed by the pattern's text, and the reference lets the compiled form be stored in
  // place, so later calls with the same pattern reuse it.
  xmlRegexp*& regexp = (*compiled)[pattern];
  if (regexp == nullptr) {
    xmlSetStructuredErrorFunc(nullptr, quiet);
    regexp = xmlRegexpCompile(reinterpret_cast<xmlChar const*>(pattern));
  }
  int const result = xmlRegexpExec(regexp, reinterpret_cast<xmlChar const*>(text.c_str()));
  return result == 1 ? 1 : result == 0 ? 0 : -1;
}

// The library refuses texts that are not well-formed UTF-8 before matching.
bool utf8(std::string const& text) {
  auto const* bytes = reinterpret_cast<unsigned char const*>(text.c_str());
  for (size_t i = 0; bytes[i];) {
    unsigned const lead = bytes[i++];
    if (lead < 0x80) continue;
    int const length = (lead & 0xe0) == 0xc0 ? 1 : (lead & 0xf0) == 0xe0 ? 2 : (lead & 0xf8) == 0xf0 ? 3 : -1;
    if (length < 0) return false;
    // Keeps the payload bits of the lead byte: five, four or three for one, two or three following
    // bytes. For C3 A9 this leaves 3, and the loop makes it 0xE9.
    unsigned code = lead & (0x3fu >> length);
    for (int k = 0; k < length; ++k, ++i) {
      // Also stops a sequence cut off by the end of the text, since the terminating zero is not a
      // continuation byte.
      if ((bytes[i] & 0xc0) != 0x80) return false;
      code = (code << 6) | (bytes[i] & 0x3f);
    }
    // Smallest code that needs this many bytes; anything below it is an overlong form, such as C0
    // 80 for zero.
    unsigned const minimum = length == 1 ? 0x80 : length == 2 ? 0x800 : 0x10000;
    if (code < minimum || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return false;
  }
  return true;
}

using Validator = bool (*)(lcw_data_t*, lcw_data_t*, lcw_data_t*, lcw_data_t*, char const*, bool,
                           libvalidator::Cause&);

bool validate(Validator validator, std::string const& text) {
  Value value(text);
  // An empty specification has no "minimal-length", so the forms that read it use 0.
  fuzz::Tree spec(cfg_get_empty());
  libvalidator::Cause cause;
  return validator(value.node, spec.get(), nullptr, value.holder.get(), "value", false, cause);
}

// Compares only where every pattern involved decides.
void same(char const* what, std::string const& text, bool library, std::initializer_list<int> answers,
          bool expected) {
  for (int answer : answers)
    if (answer < 0) return;
  if (library != expected)
    fuzz::fail("%s \"%s\": %s, libxml2 says otherwise", what, text.c_str(), library ? "valid" : "invalid");
}

void addresses(std::string const& text) {
  if (text.empty() || !utf8(text)) return;
  int const v4 = reference(patterns::kIpv4, text);
  int const strict = reference(patterns::kIpv6Strict, text);
  // An address must match both patterns. The second runs only after the first matches; otherwise 0
  // stands in, and an undecided first answer still stops the comparison in same().
  int const structure = strict == 1 ? reference(patterns::kIpv6Structure, text) : 0;
  int const prefix_strict = reference(patterns::kIpv6PrefixStrict, text);
  int const prefix_structure = prefix_strict == 1 ? reference(patterns::kIpv6PrefixStructure, text) : 0;
  int const name = reference(patterns::kDomainName, text);
  bool const v6 = strict == 1 && structure == 1;
  same("ip-address", text, validate(libvalidator::validate_ip_address, text), {v4}, v4 == 1);
  same("ipv6-address", text, validate(libvalidator::validate_ipv6_address, text), {strict, structure}, v6);
  same("ipv6-prefix", text, validate(libvalidator::validate_ipv6_prefix, text), {prefix_strict, prefix_structure},
       prefix_strict == 1 && prefix_structure == 1);
  // The length limit is tested apart from the pattern, so a matching name of 254 bytes is expected
  // to fail.
  same("hostname", text, validate(libvalidator::validate_hostname, text), {name},
       text.size() <= 253 && name == 1);
  same("URI host", text, libvalidator::validate_uri_host(text), {v4, name, strict, structure},
       v4 == 1 || name == 1 || v6);
}

void password_classes(std::string const& text) {
  if (!utf8(text)) return;
  // xmlRegexpExec matches the whole text, hence the ".*" on both sides of each class.
  char const* const classes[] = {"(.*[a-z].*)", "(.*[A-Z].*)", "(.*[0-9].*)",
                                 "(.*[!@#$%*()_+={}:.,\\[\\]/\\^~-].*)"};
  int expected = 0;
  // Adds one for each class found, however often it occurs: "aB3" gives 3 and "aaa" gives 1.
  for (char const* pattern : classes) expected += reference(pattern, text) == 1;
  libvalidator::Cause cause;
  if (libvalidator::get_classes_count(text.c_str(), cause) != expected)
    fuzz::fail("password \"%s\": the class count differs from libxml2's", text.c_str());
}

void limit_channels_against_libxml2(std::string const& text) {
  // A refused list of more than a few entries makes libxml2 backtrack for
  // up to half a second; short texts keep the runs fast.
  if (text.size() > 24 || !utf8(text)) return;
  // One to three digits per number, each but the last followed by one blank; the empty alternative
  // admits the empty list.
  int const answer = reference("((([0-9]?[0-9]?[0-9] )*[0-9]?[0-9]?[0-9])|())", text);
  libvalidator::Cause cause;
  same("limit-channels", text,
       libvalidator::is_limit_channels(reinterpret_cast<unsigned char const*>(text.c_str()), cause), {answer},
       answer == 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
  fuzz::setup();
  if (size < 1) return 0;
  // The sized copy comes first because the input has no terminator; c_str() then cuts the text at
  // its first zero byte, so every target sees a text without zeros.
  std::string const text = std::string(reinterpret_cast<char const*>(data + 1), size - 1).c_str();
  switch (data[0] % 8) {
    case 0: uri(text); break;
    case 1: vlan_group(text); break;
    case 2: option82(text, true); break;
    case 3: option82(text, false); break;
    case 5: addresses(text); break;
    case 6: password_classes(text); break;
    case 7: limit_channels_against_libxml2(text); break;
    // Reached by remainder 4 only.
    default: limit_channels(text); break;
  }
  return 0;
}
