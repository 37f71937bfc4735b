// Reference rows of the network and service types.

#include <iterator>

#include "lint/lint_types.h"

namespace libvalidator {
namespace lint {

namespace {

using K = AttributeKind;

// Appends the reference rows of "redirect-url" and "oneOf" to the caller's vector, then fills in
// the failure texts of a "wds-mac-addr" row. The rows are data: a rule in words, the attributes
// read, the failure texts and JSON examples. add_network_type_info() runs both helpers and then
// scans the whole vector, so a "wds-mac-addr" row must be in it by then to get its texts. The ten
// string texts match those of the "string" row in lint_types_scalar.cpp, in the same order, so the
// two lists have to change together.
char const* const kStringFailures[] = {
    "invalid string parameter value", "decryption failed (cannot open board dev)",
    "invalid string length, minimal-length is %zu%s", "invalid string length, maximal-length is %zu",
    "can't compile regular expression", "invalid string parameter value (pattern not matching)",
    "must be a decimal number", "too many decimal places, maximum is %d",
    "invalid decimal parameter range specification",
    "invalid decimal parameter value - out of range [%d..%d]"};

void add_addresses(std::vector<TypeInfo>& out) {
  // The entries go by position, and the first three are all plain texts, so swapping two of them
  // would still compile. In the examples the parameter's object is vap/captive-portal/redirect;
  // two steps up from it is vap, so "../../verification-mode" reads vap/verification-mode.
  out.push_back(TypeInfo{
      "redirect-url",
      "an http or https URL for a captive portal, with portal wildcards",
      "\"http\" or \"https\", \"://\", a host that is an IPv4 address, a domain name or an IPv6 "
      "address, an optional port (not checked) and a path. Wildcards in angle brackets "
      "(<ORIGINAL_URL>, <SWITCH_URL>, <NAS_ID>, <NAS_IP>, <SSID>, <CLIENT_MAC>, <AP_MAC>, "
      "<AP_LOCATION>, <CLIENT_IP>) are allowed in the path only when the parameter at "
      "\"../../verification-mode\" is \"external-portal\".",
      {},
      {"invalid URI syntax", "unsupported protocol '%s'", "invalid host '%s'",
       "wildcards supported only for verification mode 'external-portal'",
       "empty wildcard is not supported",
       "unsupported wildcard <%s>, supported: "
       "<ORIGINAL_URL>,<SWITCH_URL>,<NAS_ID>,<NAS_IP>,<SSID>,<CLIENT_MAC>,<AP_MAC>,<AP_LOCATION>,"
       "<CLIENT_IP>"},
      {R"json({"vap": {"mode": "object", "attributes": {
  "verification-mode": {"mode": "value", "type": "enum", "range": ["internal", "external-portal"]},
  "captive-portal": {"mode": "object", "attributes": {
    "redirect": {"mode": "object", "attributes": {
      "url": {"mode": "value", "type": "redirect-url"}}}}}}}})json",
       R"json([
  {"vap": {"verification-mode": "external-portal",
           "captive-portal": {"redirect": {"url": "http://portal.example.com/login?ssid=<SSID>"}}}},
  {"vap": {"verification-mode": "internal",
           "captive-portal": {"redirect": {"url": "https://10.0.0.1:8443/"}}}}
])json",
       R"json([
  {"configuration": {"vap": {"verification-mode": "internal",
                             "captive-portal": {"redirect": {"url": "http://portal/login?ssid=<SSID>"}}}},
   "path": "vap/captive-portal/redirect/url",
   "reason": "wildcards supported only for verification mode 'external-portal'"},
  {"configuration": {"vap": {"captive-portal": {"redirect": {"url": "ftp://portal/"}}}},
   "path": "vap/captive-portal/redirect/url", "reason": "unsupported protocol 'ftp'"}
])json"}});
}

void add_services(std::vector<TypeInfo>& out) {
  // The failure list is empty because a refusal carries an alternative's text. In the refused
  // example "dns server" fails as an address, then as a domain name, and the last text, "must be
  // domain name", is reported; swapping the alternatives would change the reason.
  out.push_back(TypeInfo{
      "oneOf",
      "a value that at least one of several parameter specifications accepts",
      "Each element of \"oneOf\" is a whole parameter specification (with \"mode\" \"value\" and a "
      "\"type\"); the value, standing as its own parent, passes when one of them accepts it. "
      "An empty or missing \"oneOf\" accepts every value. A refused value gets the text of the "
      "last alternative.",
      {{"oneOf", K::array, "The alternative parameter specifications, tried in order."}},
      {},
      {R"json({"dns-server": {"mode": "value", "type": "oneOf", "oneOf": [
  {"mode": "value", "type": "inet:ip-address"},
  {"mode": "value", "type": "inet:domain-name"}]}})json",
       R"json([{"dns-server": "10.0.0.1"}, {"dns-server": "dns.example.com"}])json",
       R"json([
  {"configuration": {"dns-server": "dns server"}, "path": "dns-server", "reason": "must be domain name"}
])json"}});

}

}  // namespace

void add_network_type_info(std::vector<TypeInfo>& out) {
  add_addresses(out);
  add_services(out);
  // The string rules' texts, shared by "wds-mac-addr".
  for (TypeInfo& info : out) {
    if (std::string_view(info.name) != "wds-mac-addr") continue;
    // assign replaces what the row held, so a repeated pass again leaves eleven texts: these ten
    // and the one added next.
    info.failures.assign(std::begin(kStringFailures), std::end(kStringFailures));
    info.failures.push_back("two or more identical mac addresses");
  }
}

}  // namespace lint
}  // namespace libvalidator
