/*
 * Checks the text formats of two DHCP option 82 identifiers, circuit id and remote id, whose
 * placeholders stand between "$" or "%" delimiters. Two validators hand their placeholder names
 * and length limit to one shared scanner, which fills the Cause on a bad placeholder, an unclosed
 * one or an excessive length. A compiled rule repeats the same scan without allocating; it can
 * only accept, and answers unsure for the rest. The limits and name lists feed both paths, so a
 * change to the scanning rules must be made in both. The type records at the end tie validator,
 * compiled rule, description and schema together.
 */
#include "libvalidator/dhcp_opt82.h"

#include <iterator>
#include <memory>
#include <string_view>

#include "engine/type_record.h"

namespace libvalidator {

namespace {

// The failure texts, written once for the checks and their reference.
constexpr char kBadPlaceholder[] = "invalid placeholder '%s'";
// The delimiter comes first and the name second, so the arguments of set_reason_fmt must keep that
// order.
constexpr char kBadDelimiter[] = "invalid delimiter '%c' for this placeholder '%s'";
constexpr char kUnclosed[] = "unclosed placeholder '%s'";
constexpr char kMissing[] = "missing placeholder";
constexpr char kTooLong[] = "invalid string length, maximal-length is '%d'";

// Both limits are exclusive: a text must be shorter, so 53 allows 52 bytes and 64 allows 63. The
// descriptions and schemas below spell out 52 and 63 as literals and have to change together with
// these.
constexpr unsigned int kCidLimit = 53;
constexpr unsigned int kRidLimit = 64;

// The placeholders of each format: with either delimiter, with "%" only.
constexpr char const* kCidAny[] = {"ap-mac", "vlan-id"};
// A name belongs in one list of its format only; if it stood in both, the "any delimiter" list
// would win in the validator and in the compiled rule alike.
constexpr char const* kCidPercent[] = {"ssid", "ap-hostname", "interface"};
constexpr char const* kRidAny[] = {"ap-mac", "client-mac"};
constexpr char const* kRidPercent[] = {"ssid", "ap-location"};

bool is_delimiter(char c) { return c == '$' || c == '%'; }

}  // namespace

// Maps each name to the delimiter it demands, with '*' for either one. emplace keeps an existing
// entry, so a name present in both sets stays '*'.
std::unordered_map<std::string, char> build_placeholder_rules(
    std::unordered_set<std::string> const& any_delimiter_names,
    std::unordered_set<std::string> const& percent_names) {
  std::unordered_map<std::string, char> rules;
  for (std::string const& name : any_delimiter_names) rules.emplace(name, '*');
  for (std::string const& name : percent_names) rules.emplace(name, '%');
  return rules;
}

// An unknown name is reported before a wrong delimiter. With the circuit id rules, "$ssid$" finds
// the rule '%', which differs from '$', and fails with the delimiter reason, while "$vlan-id$"
// finds '*' and passes.
bool is_valid_placeholder(std::string const& name, char delimiter,
                          std::unordered_map<std::string, char> const& rules, Cause& cause) {
  auto const rule = rules.find(name);
  if (rule == rules.end()) {
    cause.set_reason_fmt(kBadPlaceholder, name.c_str());
    return false;
  }
  if (rule->second == '*' || rule->second == delimiter) return true;
  cause.set_reason_fmt(kBadDelimiter, delimiter, name.c_str());
  return false;
}

// Called once the scan has reached the end of the text. The name is empty only when the opening
// delimiter was the last character: "abc%" gives the missing reason, "abc%ss" the unclosed one
// with 'ss'.
bool check_unclosed_placeholder(bool inside, std::string const& name, Cause& cause) {
  if (!inside) return true;
  if (name.empty()) {
    cause.reason = kMissing;
  } else {
    cause.set_reason_fmt(kUnclosed, name.c_str());
  }
  return false;
}

// Counts the bytes of the format as written: a doubled delimiter counts as two, and a placeholder
// counts with its name and delimiters. The reason names the longest accepted length, hence the
// limit less one.
bool validate_opt_82_length(std::string const& text, unsigned int limit, Cause& cause) {
  if (text.size() < limit) return true;
  cause.set_reason_fmt(kTooLong, static_cast<int>(limit) - 1);
  return false;
}

// Scans left to right with two states, outside and inside a placeholder, and stops at the first
// bad placeholder. The length is tested last, so a text that is both too long and badly formed
// reports the placeholder.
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
      // Doubling is looked for only outside a placeholder. In "%ssid%%ap-mac%" the second "%"
      // closes ssid and the third opens ap-mac, whereas "%%%ssid%" is a literal "%" followed by a
      // placeholder.
      if (i + 1 < text.size() && text[i + 1] == c) {
        ++i;  // a doubled delimiter is a literal one
        continue;
      }
      inside = true;
      opening = c;
      // The string is reused, so the previous placeholder's name must be dropped here.
      name.clear();
    } else if (c == opening) {
      inside = false;
      if (!name.empty() && !is_valid_placeholder(name, opening, rules, cause)) return false;
    } else {
      // The other delimiter is an ordinary character here: "%a$b%" yields the name "a$b", which is
      // then looked up as a whole.
      name += c;
    }
  }
  if (!check_unclosed_placeholder(inside, name, cause)) return false;
  return validate_opt_82_length(text, limit, cause);
}

bool validate_dhcp_opt_82_custom_cid(lcw_data_t* value, lcw_data_t* /*spec*/, lcw_data_t* /*root*/,
                                     lcw_data_t* /*parent*/, char const* /*name*/, bool /*strong*/,
                                     Cause& cause) {
  // Built on the first call and shared by later ones; the scanner takes the sets by const
  // reference and only reads them.
  static const std::unordered_set<std::string> any_delimiter(std::begin(kCidAny), std::end(kCidAny));
  static const std::unordered_set<std::string> percent_only(std::begin(kCidPercent),
                                                            std::end(kCidPercent));
  char const* text = cfg_object_to_string(value);
  // A null text is treated as an empty one, which the scanner accepts.
  return validate_dhcp_opt_82_custom(text ? text : "", any_delimiter, percent_only, cause,
                                     kCidLimit);
}

bool validate_dhcp_opt_82_custom_rid(lcw_data_t* value, lcw_data_t* /*spec*/, lcw_data_t* /*root*/,
                                     lcw_data_t* /*parent*/, char const* /*name*/, bool /*strong*/,
                                     Cause& cause) {
  static const std::unordered_set<std::string> any_delimiter(std::begin(kRidAny), std::end(kRidAny));
  static const std::unordered_set<std::string> percent_only(std::begin(kRidPercent),
                                                            std::end(kRidPercent));
  char const* text = cfg_object_to_string(value);
  return validate_dhcp_opt_82_custom(text ? text : "", any_delimiter, percent_only, cause,
                                     kRidLimit);
}

namespace {

// One pass over the format in place, with the placeholders as fixed lists:
// the validator copies the text and builds its table of placeholders and
// each name for every value. A format it would refuse, and a value that is
// not a text (read through its printed form), is the validator's.
class Opt82Rule final : public CompiledRule {
 public:
  // The array sizes are deduced from the arguments, so the counts follow the lists. Only pointers
  // are stored: the arrays must outlive the rule, as the namespace-level constants do.
  template <size_t any, size_t percent>
  Opt82Rule(char const* const (&any_names)[any], char const* const (&percent_names)[percent],
            unsigned int limit)
      : any_(any_names), any_count_(any), percent_(percent_names), percent_count_(percent),
        limit_(limit) {}
  Verdict check(lcw_data_t* value, ValueContext const&) const override {
    size_t length = 0;
    char const* text = cfg_string_of(value, &length);
    if (text == nullptr) return Verdict::unsure;
    if (length == 0) return Verdict::passes;
    // The same two states as in validate_dhcp_opt_82_custom. Any text passed here must also pass
    // there, so the doubling rule, the closing rule and the limit have to stay equal in both.
    bool inside = false;
    char opening = 0;
    size_t start = 0;
    for (size_t i = 0; i < length; ++i) {
      char const c = text[i];
      if (!inside) {
        if (c != '$' && c != '%') continue;
        if (i + 1 < length && text[i + 1] == c) {
          ++i;  // a doubled delimiter is a literal one
          continue;
        }
        inside = true;
        opening = c;
        // Marks the first byte after the opening delimiter; the name is later viewed from here up
        // to the closing one, without a copy.
        start = i + 1;
      } else if (c == opening) {
        inside = false;
        std::string_view const name(text + start, i - start);
        if (!name.empty() && !allowed(name, opening)) return Verdict::unsure;
      }
    }
    // Unclosed placeholders and excessive lengths give no reason here, since the rule has no Cause
    // to fill. The bound is the one of validate_opt_82_length: 52 bytes pass for a circuit id, 53
    // do not.
    if (inside || length >= limit_) return Verdict::unsure;
    return Verdict::passes;
  }

 private:
  // Gives the answer of is_valid_placeholder without a map: the first list holds for both
  // delimiters, the second is consulted for "%" only.
  bool allowed(std::string_view name, char delimiter) const {
    for (size_t i = 0; i < any_count_; ++i)
      if (name == any_[i]) return true;
    if (delimiter != '%') return false;
    for (size_t i = 0; i < percent_count_; ++i)
      if (name == percent_[i]) return true;
    return false;
  }

  char const* const* any_;
  size_t any_count_;
  char const* const* percent_;
  size_t percent_count_;
  unsigned int limit_;
};

std::unique_ptr<CompiledRule const> compile_cid(CompileInput const&) {
  return std::make_unique<Opt82Rule>(kCidAny, kCidPercent, kCidLimit);
}

std::unique_ptr<CompiledRule const> compile_rid(CompileInput const&) {
  return std::make_unique<Opt82Rule>(kRidAny, kRidPercent, kRidLimit);
}

void describe_cid(TypeInfo& info) {
  info.summary = "a DHCP option 82 circuit id format with placeholders";
  info.accepts =
      "A format text of at most 52 bytes, counted as written. \"$$\" and \"%%\" are literal "
      "delimiters; a single \"$\" or \"%\" opens a placeholder that the same delimiter closes. "
      "Placeholders: ap-mac and vlan-id with either delimiter; ssid, ap-hostname and interface "
      "with \"%\" only.";
  info.attributes = {};
  // The same constants the checks format their reasons from, so the listed failures cannot drift
  // from the reported ones.
  info.failures = {kBadPlaceholder, kBadDelimiter, kUnclosed, kMissing, kTooLong};
  info.example = {R"json({"circuit-id": {"mode": "value", "type": "dhcp-opt-82-custom-cid"}})json",
       R"json([{"circuit-id": "%ap-mac%-%ssid%"}, {"circuit-id": "$vlan-id$"}])json",
       R"json([
  {"configuration": {"circuit-id": "$ssid$"}, "path": "circuit-id",
   "reason": "invalid delimiter '$' for this placeholder 'ssid'"}
])json"};
}

void describe_rid(TypeInfo& info) {
  info.summary = "a DHCP option 82 remote id format with placeholders";
  info.accepts =
      "As \"dhcp-opt-82-custom-cid\", at most 63 bytes. Placeholders: ap-mac and client-mac with "
      "either delimiter; ssid and ap-location with \"%\" only.";
  info.attributes = {};
  info.failures = {kBadPlaceholder, kBadDelimiter, kUnclosed, kMissing, kTooLong};
  info.example = {R"json({"remote-id": {"mode": "value", "type": "dhcp-opt-82-custom-rid"}})json",
       R"json([{"remote-id": "%client-mac%"}])json",
       R"json([
  {"configuration": {"remote-id": "%vlan-id%"}, "path": "remote-id", "reason": "invalid placeholder 'vlan-id'"}
])json"};
}

}  // namespace

// What the JSON Schema export says of each type.
namespace {

// The value passed as most is inclusive, unlike the limits of the validators, so each caller gives
// one less than its limit.
void schema_opt82(SchemaInput const& input, lcw_data_t* schema, size_t most) {
  SchemaHelp::Text rules;
  rules.maximum = most;
  rules.empty_passes = true;
  input.help.text(schema, rules);
  input.help.leave_out(schema, "placeholders", "the placeholders and their delimiters are not checked");
}

void schema_cid(SchemaInput const& input, lcw_data_t* schema) { schema_opt82(input, schema, 52); }
void schema_rid(SchemaInput const& input, lcw_data_t* schema) { schema_opt82(input, schema, 63); }

}  // namespace

// The registry's records of this file's types.
extern TypeRecord const kDhcpOpt82CidType;
TypeRecord const kDhcpOpt82CidType = {
    {"dhcp-opt-82-custom-cid", validate_dhcp_opt_82_custom_cid, nullptr, "dhcp-option-82-custom-CID"},
    /*surroundings=*/0, /*secret=*/false, compile_cid, /*path_free=*/true, describe_cid,
    schema_cid};
extern TypeRecord const kDhcpOpt82RidType;
TypeRecord const kDhcpOpt82RidType = {
    {"dhcp-opt-82-custom-rid", validate_dhcp_opt_82_custom_rid, nullptr, "dhcp-option-82-custom-RID"},
    /*surroundings=*/0, /*secret=*/false, compile_rid, /*path_free=*/true, describe_rid,
    schema_rid};

}  // namespace libvalidator
