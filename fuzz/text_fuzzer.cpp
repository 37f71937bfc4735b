// Texts with their own small grammars: parse_uri, "vlan-group", the DHCP
// option 82 formats and "limit-channels". The first byte chooses the grammar.
// Properties: parse_uri's pieces come from the text; "vlan-group" and
// is_limit_channels agree with a reference reading of their grammar; an
// accepted option 82 format fits its length limit.

#include <cctype>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "fuzz_support.h"
#include "libvalidator/channels.h"
#include "libvalidator/dhcp_opt82.h"
#include "libvalidator/uri.h"
#include "libvalidator/vlan.h"

namespace {

// A VID without leading zeros, 1..4094; -1 otherwise.
int reference_vid(std::string const& text) {
  if (text.empty() || text.size() > 4 || text[0] == '0') return -1;
  for (char c : text)
    if (c < '0' || c > '9') return -1;
  int const vid = std::stoi(text);
  return vid <= 4094 ? vid : -1;
}

bool reference_vlan_group(std::string const& text) {
  if (text.empty()) return true;
  std::set<int> vids;
  std::vector<std::pair<int, int>> ranges;
  size_t start = 0;
  while (true) {
    size_t const end = text.find(',', start);
    std::string const item = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    size_t const dash = item.find('-');
    if (dash == std::string::npos) {
      int const vid = reference_vid(item);
      if (vid < 0 || !vids.insert(vid).second) return false;
    } else {
      int const first = reference_vid(item.substr(0, dash));
      int const last = reference_vid(item.substr(dash + 1));
      if (first < 0 || last < 0 || first >= last) return false;
      for (auto const& range : ranges)
        if (range.first <= last && first <= range.second) return false;
      ranges.emplace_back(first, last);
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  for (int vid : vids)
    for (auto const& range : ranges)
      if (range.first <= vid && vid <= range.second) return false;
  return true;
}

bool reference_limit_channels(std::string const& text) {
  if (text.empty()) return true;
  size_t digits = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char const c = text[i];
    if (c >= '0' && c <= '9') {
      if (++digits > 3) return false;
    } else if (c == ' ') {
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
  fuzz::Tree holder{cfg_get_empty()};
  lcw_data_t* node;
  explicit Value(std::string const& text) {
    cfg_set_param(holder.get(), "value", text.c_str());
    node = cfg_get_child(holder.get(), "value");
  }
};

void uri(std::string const& text) {
  std::string copy = text;
  libvalidator::UriParts parts = libvalidator::parse_uri(&copy[0]);
  if (parts.host.find_first_of(":/") != std::string::npos) fuzz::fail("host holds a separator");
  if (!parts.scheme.empty() && text.compare(0, parts.scheme.size() + 3, parts.scheme + "://") != 0)
    fuzz::fail("scheme is not the text's beginning");
  if (text.find(parts.host) == std::string::npos) fuzz::fail("host is not part of the text");
  if (parts.path.empty()) fuzz::fail("empty path");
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
  cfg_set_param(radio.get(), "limit-channels", text.c_str());
  libvalidator::Cause whole;
  whole.path = {"radio", "limit-channels"};
  libvalidator::validate_limit_channels(cfg_get_child(radio.get(), "limit-channels"), nullptr, radio.get(),
                                        radio.get(), "limit-channels", false, whole);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
  fuzz::setup();
  if (size < 1) return 0;
  std::string const text = std::string(reinterpret_cast<char const*>(data + 1), size - 1).c_str();
  switch (data[0] % 5) {
    case 0: uri(text); break;
    case 1: vlan_group(text); break;
    case 2: option82(text, true); break;
    case 3: option82(text, false); break;
    default: limit_channels(text); break;
  }
  return 0;
}
