// Reference rows of the radio types.

#include "lint/lint_types.h"

namespace libvalidator {
namespace lint {

namespace {

using K = AttributeKind;

// Appends the reference rows of the radio types to the caller's vector: channels, power, rates,
// then MCS limits and OWE. add_radio_type_info() calls one helper for each group, and the helpers
// share no changing state, so their order decides just the order of the rows. Attributes, failure
// texts and example specifications that several rows need are kept once at the top, and a change
// there reaches each row that uses them. The example configurations are written against those
// specifications, so a renamed member has to be renamed in both.
AttributeInfo const kBand = {
    "band", K::integer,
    "2, 5 or 6: checks against that band's plan whatever the radio's own \"band\" says."};

// Returned by value, so each of the three rate rows gets a list of its own; one row could take an
// extra attribute without changing the others.
std::vector<AttributeInfo> rate_attributes() {
  return {{"pattern", K::text, "Regular expression the whole rate name must match."},
          {"minimal-length", K::integer, "Fewest bytes."},
          {"maximal-length", K::integer, "Most bytes."},
          {"strong-validation-only-if", K::text,
           "NAME:VALUE: the rate is checked against the work mode and width only while the "
           "sibling NAME holds exactly VALUE; otherwise only its pattern."}};
}

// The texts are format strings. In the examples below, %s has become "rate" for radio/rate and
// "wds-rate" for radio/wds-rate, so the placeholders must stay when a text is edited.
std::vector<char const*> rate_failures() {
  return {"invalid %s parameter value (pattern not matching)", "invalid %s value for current work-mode",
          "invalid %s for current work-mode", "should be bw <= 20 for that workmode",
          "should be bw <= 40 for that workmode", "should be 20 <= bw <= 40 for that workmode",
          "should be bw >= 40 for that workmode", "NSS3-MCS6 is not valid for bandwidth 80 MHz"};
}

// Shared by "channel-list" and "limit-channels", each of which puts its own texts in front.
std::vector<char const*> channel_failures() {
  return {"cannot setup DFS channel into non-DFS mode", "available channels: %s",
          "invalid %dMHz%s channel %d for %s GHz band locale %s %s%s%s",
          "unsupported configuration: bw %dMHz%s band %s GHz locale %s %s%s%s"};
}

// One specification for all three rate types, so their examples differ just in the member they
// set. The json delimiter is required: the patterns end in a parenthesis followed by a quote,
// which would close a raw string without a delimiter. Only "wds-rate" carries
// "strong-validation-only-if", and it points at the sibling "enabled".
char const kRateSpec[] = R"json({"radio": {"mode": "object", "attributes": {
  "enabled": {"mode": "value", "type": "boolean"},
  "work-mode": {"mode": "value", "type": "enum", "range": ["b", "bg", "bgn", "a", "an", "ac", "anac", "ax"]},
  "bandwidth": {"mode": "value", "type": "integer"},
  "rate": {"mode": "value", "type": "rate-list",
           "pattern": "(HE-NSS[1-4]-MCS[0-9]{1,2}|NSS[1-4]-MCS[0-9]|MCS[0-9]{1,2}|OFDM[0-9]{1,2}|DSSS[0-9]{1,2}|CCK[0-9]{1,2})"},
  "wds-rate": {"mode": "value", "type": "wds-rate-list", "strong-validation-only-if": "enabled:true",
               "pattern": "(HE-NSS[1-4]-MCS[0-9]{1,2}|NSS[1-4]-MCS[0-9]|MCS[0-9]{1,2}|OFDM[0-9]{1,2}|DSSS[0-9]{1,2}|CCK[0-9]{1,2})"},
  "max-rate": {"mode": "value", "type": "max-rate-list",
               "pattern": "(HE-NSS[1-4]-MCS[0-9]{1,2}|NSS[1-4]-MCS[0-9]|MCS[0-9]{1,2}|OFDM[0-9]{1,2}|DSSS[0-9]{1,2}|CCK[0-9]{1,2})"}}}})json";

// Holds both channel parameters next to the siblings their rules read. "dfs" and "country" have to
// stay, since the examples for channel 52 turn on them.
char const kRadioSpec[] = R"json({"radio": {"mode": "object", "attributes": {
  "band": {"mode": "value", "type": "enum", "range": [2, 5, 6]},
  "bandwidth": {"mode": "value", "type": "integer"},
  "country": {"mode": "value", "type": "string"},
  "dfs": {"mode": "value", "type": "enum", "range": ["off", "auto", "forced"]},
  "channel": {"mode": "value", "type": "channel-list"},
  "limit-channels": {"mode": "value", "type": "limit-channels"}}}})json";

void add_channels(std::vector<TypeInfo>& out) {
  // The examples separate two refusals. Channel 52 passes with "dfs" "auto" and fails without it,
  // so it is in the plan but needs DFS; channel 7 is not in the plan at all, and the reason lists
  // the channels that are. That reason ends in a blank, which the raw string keeps, so trimming it
  // would make a different text.
  out.push_back(TypeInfo{
      "channel-list",
      "the radio's channel, allowed by the regulatory plan of its setting",
      "A channel number in the limits file's plan for the radio's setting, read from the "
      "parameter's object: \"band\" (2, 5 or 6; 2 when absent), \"bandwidth\" (20 while "
      "\"auto-channel\" is on), \"control-sideband\" (\"lower\" when absent), "
      "\"center-frequency\", \"extended-channels\", \"dfs\" (\"auto\" or \"forced\" allow the "
      "5 GHz DFS channels) and \"country\" (\"RU\" when absent or empty).",
      {kBand},
      [] {
        // The lambda is called on the spot, because a braced list cannot splice in another vector.
        // The result is the type's own text followed by the four shared ones.
        std::vector<char const*> failures = {"invalid channel value"};
        for (char const* text : channel_failures()) failures.push_back(text);
        return failures;
      }(),
      {kRadioSpec, R"json([{"radio": {"band": 5, "bandwidth": 20, "country": "DE", "channel": 36}},
  {"radio": {"band": 5, "bandwidth": 20, "country": "DE", "dfs": "auto", "channel": 52}}])json",
       R"json([
  {"configuration": {"radio": {"band": 5, "bandwidth": 20, "country": "DE", "channel": 52}},
   "path": "radio/channel", "reason": "cannot setup DFS channel into non-DFS mode"},
  {"configuration": {"radio": {"band": 5, "bandwidth": 20, "country": "DE", "channel": 7}},
   "path": "radio/channel", "reason": "available channels: 36 40 44 48 "}
])json"}});

  // The accepted example holds channel 52 without "dfs", which "channel-list" refuses. Here
  // "use-limit-channels" and "auto-channel" are not both on, so by the row's rule the 20 MHz plan
  // with DFS channels applies. The refused example has two blanks between 36 and 40 and fails on
  // the format, before any question of the plan.
  out.push_back(TypeInfo{
      "limit-channels",
      "channels that automatic channel selection is limited to",
      "Channel numbers of one to three digits separated by single blanks, or the empty text; "
      "each must be in the plan of the radio's setting (as for \"channel-list\", country "
      "\"ALL\" when absent). While \"use-limit-channels\" and \"auto-channel\" are both on, the "
      "radio's \"bandwidth\" and \"dfs\" apply and a missing plan fails; otherwise the 20 MHz "
      "plan with DFS channels applies and a missing plan passes.",
      {kBand},
      [] {
        std::vector<char const*> failures = {
            "regex failed: string must appearance like this:'<c> <c> ... <c>'",
            "can't compile regular expression"};
        for (char const* text : channel_failures()) failures.push_back(text);
        return failures;
      }(),
      {kRadioSpec, R"json([{"radio": {"band": 5, "country": "DE", "limit-channels": "36 40 52"}}])json",
       R"json([
  {"configuration": {"radio": {"band": 5, "country": "DE", "limit-channels": "36  40"}},
   "path": "radio/limit-channels",
   "reason": "regex failed: string must appearance like this:'<c> <c> ... <c>'"}
])json"}});
}

void add_power(std::vector<TypeInfo>& out) {
  // Used by the "tx-power" and "eirp" rows. Being static, the text outlives the call, so a row may
  // point to it.
  static char const power_spec[] = R"json({"radio": {"mode": "object", "attributes": {
  "country": {"mode": "value", "type": "string"},
  "band": {"mode": "value", "type": "enum", "range": [2, 5, 6]},
  "work-mode": {"mode": "value", "type": "string"},
  "tx-power": {"mode": "value", "type": "tx-power"},
  "eirp": {"mode": "value", "type": "eirp"}}}})json";
  // With the limit of 23 dBm that the first reason names, 20 passes and 25 is refused. The second
  // refused case has the same 20 but no "work-mode", which shows that a power within the limits is
  // not enough.
  out.push_back(TypeInfo{
      "tx-power",
      "the radio's transmit power in dBm, within its country's limits",
      "The parameter's object must hold \"tx-power\" as an integer (the value is read from "
      "there) and a non-empty \"work-mode\"; the power must lie within the limits file's "
      "\"tx-power-min\" and \"tx-power-max\" for \"country\" (\"RU\" when absent) and the band "
      "(\"band\", else by \"channel\": above 14 is 5 GHz). Without such limits only 0 passes.",
      {},
      {"invalid integer parameter value", "workmode not setup", "tx power lower than %d dBm",
       "tx power larger than %d dBm"},
      {power_spec, R"json([{"radio": {"country": "DE", "band": 5, "work-mode": "an", "tx-power": 20}}])json",
       R"json([
  {"configuration": {"radio": {"country": "DE", "band": 5, "work-mode": "an", "tx-power": 25}},
   "path": "radio/tx-power", "reason": "tx power larger than 23 dBm"},
  {"configuration": {"radio": {"country": "DE", "band": 5, "tx-power": 20}},
   "path": "radio/tx-power", "reason": "workmode not setup"}
])json"}});

  // With no rule there are no failure texts and no refused examples; the refused list is still
  // written as an empty JSON array, so it parses like the others.
  out.push_back(TypeInfo{
      "eirp",
      "an EIRP value: not checked",
      "Every value passes.",
      {},
      {},
      {power_spec, R"json([{"radio": {"eirp": 99}}])json", R"json([])json"}});

  // Two bounds work together. In the first refused case 6.0 lies within "range" [0, 30] but above
  // the custom gain of 5; 2.55 is below the gain but has two characters after the point where one
  // is allowed. The accepted "sector-90" case takes its gain from the antenna types file, so 10.0
  // passes only when that file gives at least 10.
  out.push_back(TypeInfo{
      "cable-loss",
      "the antenna cable's loss: a decimal from 0 up to the antenna gain",
      "The parameter's object's \"cable-loss\" is a decimal number as for \"string\" with "
      "\"fraction-digits\", not negative and not above the antenna gain: \"custom-gain\" when "
      "\"type\" is \"custom\", empty or absent, else the \"antenna-gain\" of \"wlan0\" of that "
      "type in the antenna types file (0 when unknown).",
      {{"fraction-digits", K::integer, "Most characters after the point (1 when absent)."},
       {"range", K::array, "[minimum, maximum] as 32-bit integers, both included."}},
      {"must be a decimal number", "too many decimal places, maximum is %d",
       "invalid decimal parameter range specification",
       "invalid decimal parameter value - out of range [%d..%d]",
       "Cable-loss value can not be higher than antenna-gain", "Cable-loss value can not be negative"},
      {R"json({"antenna": {"mode": "object", "attributes": {
  "type": {"mode": "value", "type": "enum", "range": ["custom", "sector-90"]},
  "custom-gain": {"mode": "value", "type": "string", "fraction-digits": 1},
  "cable-loss": {"mode": "value", "type": "cable-loss", "fraction-digits": 1, "range": [0, 30]}}}})json",
       R"json([{"antenna": {"type": "custom", "custom-gain": "5", "cable-loss": "2.5"}},
  {"antenna": {"type": "sector-90", "cable-loss": "10.0"}}])json",
       R"json([
  {"configuration": {"antenna": {"type": "custom", "custom-gain": "5", "cable-loss": "6.0"}},
   "path": "antenna/cable-loss", "reason": "Cable-loss value can not be higher than antenna-gain"},
  {"configuration": {"antenna": {"type": "custom", "custom-gain": "5", "cable-loss": "2.55"}},
   "path": "antenna/cable-loss", "reason": "too many decimal places, maximum is 1"}
])json"}});
}

void add_rates(std::vector<TypeInfo>& out) {
  // The refused cases show the two stages. "NSS1-MCS7" matches the pattern and fails on the work
  // mode "bgn"; "MCS 7" fails on the pattern, because of its blank.
  out.push_back(TypeInfo{
      "rate-list",
      "a rate name fitting the radio's work mode and width",
      "The whole name must pass the lengths and \"pattern\" (the empty text always passes). "
      "With strong validation the name's kind (HE, NSS, MCS, OFDM, DSSS, CCK) must be allowed "
      "by the sibling \"work-mode\" and fit the sibling \"bandwidth\".",
      rate_attributes(),
      rate_failures(),
      {kRateSpec, R"json([{"radio": {"work-mode": "bgn", "bandwidth": 20, "rate": "MCS7"}}])json",
       R"json([
  {"configuration": {"radio": {"work-mode": "bgn", "bandwidth": 20, "rate": "NSS1-MCS7"}},
   "path": "radio/rate", "reason": "invalid rate value for current work-mode"},
  {"configuration": {"radio": {"work-mode": "bgn", "bandwidth": 20, "rate": "MCS 7"}},
   "path": "radio/rate", "reason": "invalid rate parameter value (pattern not matching)"}
])json"}});

  // The accepted and the refused configuration differ in "enabled" alone. The specification's
  // condition is "enabled:true", so with false "NSS1-MCS7" needs to match just the pattern, and
  // with true the work mode "bgn" refuses it.
  out.push_back(TypeInfo{
      "wds-rate-list",
      "a rate name for a WDS link, as \"rate-list\"",
      "As \"rate-list\".",
      rate_attributes(),
      rate_failures(),
      {kRateSpec,
       R"json([{"radio": {"enabled": false, "work-mode": "bgn", "bandwidth": 20, "wds-rate": "NSS1-MCS7"}}])json",
       R"json([
  {"configuration": {"radio": {"enabled": true, "work-mode": "bgn", "bandwidth": 20, "wds-rate": "NSS1-MCS7"}},
   "path": "radio/wds-rate", "reason": "invalid wds-rate value for current work-mode"}
])json"}});

  // In the refused case "OFDM54" matches the pattern, so the reason names the width limit for mode
  // "a" and not the format.
  out.push_back(TypeInfo{
      "max-rate-list",
      "a maximal rate name, checked at the widths its work mode implies",
      "As \"rate-list\", but the work mode's first letters choose the width each kind is "
      "checked at (modes not beginning with \"a\" accept every name that passes the pattern), "
      "and DSSS and CCK names are refused.",
      rate_attributes(),
      rate_failures(),
      {kRateSpec, R"json([{"radio": {"work-mode": "anac", "bandwidth": 40, "max-rate": "NSS1-MCS9"}}])json",
       R"json([
  {"configuration": {"radio": {"work-mode": "a", "bandwidth": 40, "max-rate": "OFDM54"}},
   "path": "radio/max-rate", "reason": "should be bw <= 20 for that workmode"}
])json"}});
}

void add_mcs_and_owe(std::vector<TypeInfo>& out) {
  // The accepted example names wlan0-vap1 although the configuration holds only wlan0-vap0: the
  // rule is about the form of the name, not about the partner being configured. The refused one
  // differs by the absent "mode", and the same partner name then fails.
  out.push_back(TypeInfo{
      "owe-transition-interface",
      "the OWE transition partner of a VAP: another VAP of its radio, or \"none\"",
      "\"none\", or, when the VAP that holds this security object (at "
      "/interface/NAME/vap/ap-security) has a non-empty \"mode\", the name of another VAP of "
      "the same radio: RADIO-vapN with N from 0 to 15.",
      {},
      {"no available VAP interfaces for OWE transition mode", "must be vap on same radio interface: %s"},
      {R"json({"interface": {"mode": "object", "attributes": {
  "wlan0-vap0": {"mode": "object", "attributes": {
    "name": {"mode": "value", "type": "string"},
    "vap": {"mode": "object", "attributes": {"ap-security": {"mode": "object", "attributes": {
      "mode": {"mode": "value", "type": "enum", "range": ["open", "owe"]},
      "owe-transition-interface": {"mode": "value", "type": "owe-transition-interface"}}}}}}}}}})json",
       R"json([{"interface": {"wlan0-vap0": {"name": "wlan0-vap0",
  "vap": {"ap-security": {"mode": "owe", "owe-transition-interface": "wlan0-vap1"}}}}}])json",
       R"json([
  {"configuration": {"interface": {"wlan0-vap0": {"name": "wlan0-vap0",
     "vap": {"ap-security": {"owe-transition-interface": "wlan0-vap1"}}}}},
   "path": "interface/wlan0-vap0/vap/ap-security/owe-transition-interface",
   "reason": "no available VAP interfaces for OWE transition mode"}
])json"}});

  static char const vht_spec[] = R"json({"vht-mcs": {"mode": "object", "attributes": {
  "1": {"mode": "object", "attributes": {"mcs-limit": {"mode": "value", "type": "vht-operations"}}},
  "2": {"mode": "object", "attributes": {"mcs-limit": {"mode": "value", "type": "vht-operations"}}}}}})json";
  // The whole series is judged at each limit. For a limit in vht-mcs/1, "../1" and "../2" are the
  // objects side by side in vht-mcs. "mcs9" then "off" passes; "off" then "mcs7" fails, and the
  // example reports it at stream 1, although the active limit is at 2. The indexes in the reason
  // start at 1, like the member names.
  out.push_back(TypeInfo{
      "vht-operations",
      "one of a radio's VHT MCS limits per spatial stream count",
      "Every limit of the series \"../1/mcs-limit\", \"../2/mcs-limit\", ... (up to the first "
      "missing one) is \"off\", \"mcs7\", \"mcs8\" or \"mcs9\"; at least one is not \"off\", and "
      "no active limit follows an \"off\" one.",
      {},
      {"Invalid MCS value", "All Nss limits are disabled",
       "Nss limit at index %d is disabled, but index %d is active. Disabled Nss limits must come after active ones"},
      {vht_spec, R"json([{"vht-mcs": {"1": {"mcs-limit": "mcs9"}, "2": {"mcs-limit": "off"}}}])json",
       R"json([
  {"configuration": {"vht-mcs": {"1": {"mcs-limit": "off"}, "2": {"mcs-limit": "mcs7"}}},
   "path": "vht-mcs/1/mcs-limit",
   "reason": "Nss limit at index 1 is disabled, but index 2 is active. Disabled Nss limits must come after active ones"}
])json"}});

  // The allowed limits differ from the VHT ones: "mcs8", valid there, is the refused example here,
  // while "mcs11" is valid only here. The series in the examples ends after "1", since "2" is
  // missing, and one active limit is enough.
  out.push_back(TypeInfo{
      "he-operations",
      "one of a radio's HE MCS limits per spatial stream count",
      "As \"vht-operations\", with the limits \"off\", \"mcs7\", \"mcs9\" and \"mcs11\".",
      {},
      {"Invalid MCS value", "All Nss limits are disabled",
       "Nss limit at index %d is disabled, but index %d is active. Disabled Nss limits must come after active ones"},
      {R"json({"he-mcs": {"mode": "object", "attributes": {
  "1": {"mode": "object", "attributes": {"mcs-limit": {"mode": "value", "type": "he-operations"}}}}}})json",
       R"json([{"he-mcs": {"1": {"mcs-limit": "mcs11"}}}])json",
       R"json([
  {"configuration": {"he-mcs": {"1": {"mcs-limit": "mcs8"}}}, "path": "he-mcs/1/mcs-limit",
   "reason": "Invalid MCS value"}
])json"}});

  // Seen from radio/mcs-limit, "../maximal-rate-tx/enable" is radio/maximal-rate-tx/enable. The
  // switch is "enabled" here and "enable" in the rate objects, so the two spellings must not be
  // evened out. The accepted example has no "minimal-rate-tx" at all, so a missing one does not
  // refuse the value.
  out.push_back(TypeInfo{
      "enable-mcs-limit",
      "whether the MCS limit is on, refused while a fixed rate is enabled",
      "Any value passes while the object's boolean \"enabled\" is false; while it is true, "
      "neither \"../maximal-rate-tx/enable\" nor \"../minimal-rate-tx/enable\" may be \"true\". "
      "Its valid values are true and false.",
      {},
      {"Can't enable while maximal-rate-tx enabled or minimal-rate-tx enabled"},
      {R"json({"radio": {"mode": "object", "attributes": {
  "mcs-limit": {"mode": "object", "attributes": {"enabled": {"mode": "value", "type": "enable-mcs-limit"}}},
  "maximal-rate-tx": {"mode": "object", "attributes": {"enable": {"mode": "value", "type": "boolean"}}}}}})json",
       R"json([{"radio": {"mcs-limit": {"enabled": true}, "maximal-rate-tx": {"enable": false}}}])json",
       R"json([
  {"configuration": {"radio": {"mcs-limit": {"enabled": true}, "maximal-rate-tx": {"enable": true}}},
   "path": "radio/mcs-limit/enabled",
   "reason": "Can't enable while maximal-rate-tx enabled or minimal-rate-tx enabled"}
])json"}});
}

}  // namespace

// Adds twelve rows at the end of the vector and leaves those already there alone. Names are not
// compared, so a second call on the same vector would add all twelve again.
void add_radio_type_info(std::vector<TypeInfo>& out) {
  add_channels(out);
  add_power(out);
  add_rates(out);
  add_mcs_and_owe(out);
}

}  // namespace lint
}  // namespace libvalidator
