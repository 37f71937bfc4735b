#include "libvalidator/dhcp_opt82.h"
#include "engine/type_record.h"

namespace libvalidator {

namespace {

constexpr unsigned int kCidLimit = 53;
constexpr unsigned int kRidLimit = 64;

bool is_delimiter(char c) { return c == '$' || c == '%'; }

}  // namespace

std::unordered_map<std::string, char> build_placeholder_rules(
    std::unordered_set<std::string> const& any_delimiter_names,
    std::unordered_set<std::string> const& percent_names) {
  std::unordered_map<std::string, char> rules;
  for (std::string const& name : any_delimiter_names) rules.emplace(name, '*');
  for (std::string const& name : percent_names) rules.emplace(name, '%');
  return rules;
}

bool is_valid_placeholder(std::string const& name, char delimiter,
                          std::unordered_map<std::string, char> const& rules, Cause& cause) {
  auto const rule = rules.find(name);
  if (rule == rules.end()) {
    cause.set_reason_fmt("invalid placeholder '%s'", name.c_str());
    return false;
  }
  if (rule->second == '*' || rule->second == delimiter) return true;
  cause.set_reason_fmt("invalid delimiter '%c' for this placeholder '%s'", delimiter, name.c_str());
  return false;
}

bool check_unclosed_placeholder(bool inside, std::string const& name, Cause& cause) {
  if (!inside) return true;
  if (name.empty()) {
    cause.reason = "missing placeholder";
  } else {
    cause.set_reason_fmt("unclosed placeholder '%s'", name.c_str());
  }
  return false;
}

bool validate_opt_82_length(std::string const& text, unsigned int limit, Cause& cause) {
  if (text.size() < limit) return true;
  cause.set_reason_fmt("invalid string length, maximal-length is '%d'",
                       static_cast<int>(limit) - 1);
  return false;
}

bool validate_dhcp_opt_82_custom(std::string const& text,
                                 std::unordered_set<std::string> const& any_delimiter_names,
                                 std::unordered_set<std::string> const& percent_names,
                                 Cause& cause, unsigned int limit) {
  if (text.empty()) return true;
  std::unordered_map<std::string, char> const rules =
      build_placeholder_rules(any_delimiter_names, percent_names);
  if (rules.empty()) return false;

  bool inside = false;
  char opening = 0;
  std::string name;
  for (std::string::size_type i = 0; i < text.size(); ++i) {
    char const c = text[i];
    if (!inside) {
      if (!is_delimiter(c)) continue;
      if (i + 1 < text.size() && text[i + 1] == c) {
        ++i;  // a doubled delimiter is a literal one
        continue;
      }
      inside = true;
      opening = c;
      name.clear();
    } else if (c == opening) {
      inside = false;
      if (!name.empty() && !is_valid_placeholder(name, opening, rules, cause)) return false;
    } else {
      name += c;
    }
  }
  if (!check_unclosed_placeholder(inside, name, cause)) return false;
  return validate_opt_82_length(text, limit, cause);
}

bool validate_dhcp_opt_82_custom_cid(lcw_data_t* value, lcw_data_t* /*spec*/, lcw_data_t* /*root*/,
                                     lcw_data_t* /*parent*/, char const* /*name*/, bool /*strong*/,
                                     Cause& cause) {
  static const std::unordered_set<std::string> any_delimiter = {"ap-mac", "vlan-id"};
  static const std::unordered_set<std::string> percent_only = {"ssid", "ap-hostname", "interface"};
  char const* text = cfg_object_to_string(value);
  return validate_dhcp_opt_82_custom(text ? text : "", any_delimiter, percent_only, cause,
                                     kCidLimit);
}

bool validate_dhcp_opt_82_custom_rid(lcw_data_t* value, lcw_data_t* /*spec*/, lcw_data_t* /*root*/,
                                     lcw_data_t* /*parent*/, char const* /*name*/, bool /*strong*/,
                                     Cause& cause) {
  static const std::unordered_set<std::string> any_delimiter = {"ap-mac", "client-mac"};
  static const std::unordered_set<std::string> percent_only = {"ssid", "ap-location"};
  char const* text = cfg_object_to_string(value);
  return validate_dhcp_opt_82_custom(text ? text : "", any_delimiter, percent_only, cause,
                                     kRidLimit);
}

// The registry's records of this file's types.
extern TypeRecord const kDhcpOpt82CidType;
TypeRecord const kDhcpOpt82CidType = {
    {"dhcp-opt-82-custom-cid", validate_dhcp_opt_82_custom_cid, nullptr, "dhcp-option-82-custom-CID"},
    /*surroundings=*/0, /*secret=*/false};
extern TypeRecord const kDhcpOpt82RidType;
TypeRecord const kDhcpOpt82RidType = {
    {"dhcp-opt-82-custom-rid", validate_dhcp_opt_82_custom_rid, nullptr, "dhcp-option-82-custom-RID"},
    /*surroundings=*/0, /*secret=*/false};

}  // namespace libvalidator
