// Reference rows of the network and service types.

#include <iterator>

#include "lint/lint_types.h"

namespace libvalidator {
namespace lint {

namespace {

using K = AttributeKind;

char const* const kStringFailures[] = {
    "invalid string parameter value", "decryption failed (cannot open board dev)",
    "invalid string length, minimal-length is %zu%s", "invalid string length, maximal-length is %zu",
    "can't compile regular expression", "invalid string parameter value (pattern not matching)",
    "must be a decimal number", "too many decimal places, maximum is %d",
    "invalid decimal parameter range specification",
    "invalid decimal parameter value - out of range [%d..%d]"};

void add_addresses(std::vector<TypeInfo>& out) {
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
  out.push_back(TypeInfo{
      "wds-mac-addr",
      "a WDS peer MAC address, unique among the links of its radio",
      "What \"string\" accepts with the same attributes, and then exactly one of the eight WDS "
      "links of the radio (named by the sibling \"basic\", else \"radio\") at "
      "/interface/RADIO-wdsN/wds (N from 0 to 7) has this address in \"mac-addr\", letter case "
      "ignored. An \"error-description\" does not replace that failure's text.",
      {{"can-be-empty", K::presence, "Present: the empty text passes."},
       {"minimal-length", K::integer, "Fewest bytes (with \"pattern\")."},
       {"maximal-length", K::integer, "Most bytes (with \"pattern\")."},
       {"pattern", K::text, "Regular expression the whole address must match."},
       {"fraction-digits", K::integer, "As for \"string\"."},
       {"range", K::array, "As for \"string\", with \"fraction-digits\"."},
       {"$ref", K::text, "As for \"string\"."}},
      {},
      {R"json({"interface": {"mode": "object", "attributes": {
  "radio1-wds0": {"mode": "object", "attributes": {"wds": {"mode": "object", "attributes": {
    "radio": {"mode": "value", "type": "string"},
    "mac-addr": {"mode": "value", "type": "wds-mac-addr", "pattern": "([0-9A-Fa-f]{2}:){5}[0-9A-Fa-f]{2}"}}}}},
  "radio1-wds1": {"mode": "object", "attributes": {"wds": {"mode": "object", "attributes": {
    "radio": {"mode": "value", "type": "string"},
    "mac-addr": {"mode": "value", "type": "wds-mac-addr", "pattern": "([0-9A-Fa-f]{2}:){5}[0-9A-Fa-f]{2}"}}}}}}}})json",
       R"json([{"interface": {
  "radio1-wds0": {"wds": {"radio": "radio1", "mac-addr": "AA:BB:CC:DD:EE:01"}},
  "radio1-wds1": {"wds": {"radio": "radio1", "mac-addr": "AA:BB:CC:DD:EE:02"}}}}])json",
       R"json([
  {"configuration": {"interface": {
     "radio1-wds0": {"wds": {"radio": "radio1", "mac-addr": "AA:BB:CC:DD:EE:01"}},
     "radio1-wds1": {"wds": {"radio": "radio1", "mac-addr": "aa:bb:cc:dd:ee:01"}}}},
   "path": "interface/radio1-wds0/wds/mac-addr", "reason": "two or more identical mac addresses"}
])json"}});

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

  out.push_back(TypeInfo{
      "strong-password",
      "a password, checked against the device's password policy",
      "A stored secret is opened first. The specification's lengths and pattern always apply "
      "(also without \"pattern\"). When the configuration's /authentication/password-validation "
      "has \"enable\" true, its \"min-length\" and \"character-classes-count\" (both non-zero) "
      "apply too: classes are lower-case letters, upper-case letters, digits and the special "
      "symbols !@#$%*()_+={}:.,[]/^~-.",
      {{"minimal-length", K::integer, "Fewest bytes."},
       {"maximal-length", K::integer, "Most bytes."},
       {"pattern", K::text, "Regular expression the whole password must match."}},
      {"decryption failed (cannot open board dev)",
       "minimum password length and character class must exist",
       "invalid string length, minimal-length is %zu%s", "invalid string length, maximal-length is %zu",
       "can't compile regular expression", "invalid string parameter value (pattern not matching)",
       "The password must be at least %zu characters long",
       "Validation failed: password contains %d of %d character classes.\nValid character classes:\n"
       "1. special symbols ( !@#$%%*()_+={}:.,\\[\\]/\\^~- )\n2. upper letters\n3. lower letters\n4. digits"},
      {R"json({"authentication": {"mode": "object", "attributes": {
  "password-validation": {"mode": "object", "attributes": {
    "enable": {"mode": "value", "type": "boolean"},
    "min-length": {"mode": "value", "type": "integer"},
    "character-classes-count": {"mode": "value", "type": "integer"}}},
  "admin-password": {"mode": "value", "type": "strong-password", "maximal-length": 64}}}})json",
       R"json([{"authentication": {
  "password-validation": {"enable": true, "min-length": 8, "character-classes-count": 3},
  "admin-password": "Secret123"}}])json",
       R"json([
  {"configuration": {"authentication": {
     "password-validation": {"enable": true, "min-length": 8, "character-classes-count": 3},
     "admin-password": "Ab1"}},
   "path": "authentication/admin-password", "reason": "The password must be at least 8 characters long"}
])json"}});

}

}  // namespace

void add_network_type_info(std::vector<TypeInfo>& out) {
  add_addresses(out);
  add_services(out);
  // The string rules' texts, shared by "wds-mac-addr".
  for (TypeInfo& info : out) {
    if (std::string_view(info.name) != "wds-mac-addr") continue;
    info.failures.assign(std::begin(kStringFailures), std::end(kStringFailures));
    info.failures.push_back("two or more identical mac addresses");
  }
}

}  // namespace lint
}  // namespace libvalidator
