/*
 * Checks addresses, names and netmasks in configuration values, and describes the same types for
 * the reference and the JSON Schema export. A TypeRecord at the end of the code ties each type's
 * validator to its description, its schema writer and, where there is one, a compiled rule. A
 * compiled rule reads string nodes directly and answers passes, fails or unsure; unsure leaves the
 * decision to the validator. Rules and validators draw on the same form readers and failure texts,
 * so a change to a type's rules has to keep the validator, the compiled rule, the description and
 * the schema in step.
 */
#include "libvalidator/address.h"

#include <arpa/inet.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "libvalidator/strings.h"
#include "types/address_forms.h"
#include "types/address_patterns.h"
#include "engine/type_record.h"

namespace libvalidator {
namespace {

namespace forms = address_forms;

// Counted in bytes and inclusive: a name of 253 bytes passes this limit and one of 254 does not.
constexpr size_t kMaxNameLength = 253;

// The failure texts, written once for the checks and their reference.
constexpr char kNotIp[] = "must be ip-address";
constexpr char kNotIpv6[] = "must be ipv6-address";
constexpr char kZoned[] = "must be ipv6-address-no-zone";
constexpr char kNotPrefix[] = "must be ipv6-prefix";
constexpr char kNotDomain[] = "must be domain name";
constexpr char kDomainTooLong[] = "domain name must be less than 254 characters";
constexpr char kDomainNotAscii[] = "domain name must be ASCII string";
constexpr char kNotHostname[] = "must be hostname";
constexpr char kHostnameTooLong[] = "hostname must be less than 253 characters";
constexpr char kNotHost[] = "must be domain name or ip-address";
constexpr char kNoText[] = "unable to get value";
constexpr char kBadNetmask[] = "invalid netmask format";
constexpr char kNetmaskBits[] = "invalid netmask bit order";

// "minimal-length" as validate_with_fixed_pattern reads it: a signed limit
// compared as a size.
size_t fixed_minimum(lcw_data_t* spec) {
  // A negative limit becomes a huge size: -1 turns into the largest size_t, so every text is
  // shorter than it and fails.
  return static_cast<size_t>(static_cast<int64_t>(cfg_get_int_param(spec, "minimal-length")));
}

// The rules of validate_with_fixed_pattern for missing, empty and short
// texts, with the form's linear reading in place of its pattern.
bool fixed_form_accepts(char const* text, size_t minimum, bool (*form)(char const*)) {
  // A missing text is accepted. Callers for which it is a failure test for null themselves first,
  // as __validate_domain_name does.
  if (text == nullptr) return true;
  size_t const length = strlen(text);
  // With minimum 0 the empty text passes without being read as a form. With minimum 5 it fails on
  // the next line instead, so `form` never sees an empty text.
  if (minimum == 0 && length == 0) return true;
  if (length < minimum) return false;
  return form(text);
}

// Any byte with the top bit set is outside ASCII. In UTF-8 each byte of such a character has it,
// so the first one found settles the answer.
bool has_non_ascii_byte(char const* text) {
  for (unsigned char const* p = reinterpret_cast<unsigned char const*>(text); *p; ++p) {
    if (*p & 0x80) return true;
  }
  return false;
}

// The domain name checks in their order: the failure text, or null.
char const* domain_name_failure(char const* text, size_t minimum) {
  // `text` must not be null. The first failing check gives the reason, so a name of 300 bytes that
  // also holds an accented letter is reported as too long and not as non-ASCII.
  if (strlen(text) > kMaxNameLength) return kDomainTooLong;
  if (has_non_ascii_byte(text)) return kDomainNotAscii;
  if (!fixed_form_accepts(text, minimum, forms::is_domain_name)) return kNotDomain;
  return nullptr;
}

// Works like domain_name_failure but without an ASCII check of its own, so such bytes are left to
// the form and give the general hostname reason.
char const* hostname_failure(char const* text, size_t minimum) {
  if (strlen(text) > kMaxNameLength) return kHostnameTooLong;
  if (!fixed_form_accepts(text, minimum, forms::is_domain_name)) return kNotHostname;
  return nullptr;
}

}  // namespace

bool validate_ip_address(lcw_data_t* value, lcw_data_t* spec, lcw_data_t* root,
                         lcw_data_t* /*parent*/, char const* /*name*/, bool /*strong*/,
                         Cause& cause) {
  return __validate_ip_address(value, spec, root, cause);
}

// `cause` is written only on failure. The form is the IPv4 one, and "minimal-length" is read from
// the specification on each call, which the compiled rule avoids.
bool __validate_ip_address(lcw_data_t* value, lcw_data_t* spec, lcw_data_t* /*root*/,
                           Cause& cause) {
  if (!fixed_form_accepts(cfg_object_to_string(value), fixed_minimum(spec), forms::is_ipv4)) {
    cause.reason = kNotIp;
    return false;
  }
  return true;
}

bool validate_ipv6_address(lcw_data_t* value, lcw_data_t* spec, lcw_data_t* root,
                           lcw_data_t* /*parent*/, char const* /*name*/, bool /*strong*/,
                           Cause& cause) {
  return __validate_ipv6_address(value, spec, root, cause);
}

// Reads no "minimal-length" and treats a missing text as a failure, unlike the IPv4 check.
bool __validate_ipv6_address(lcw_data_t* value, lcw_data_t* /*spec*/, lcw_data_t* /*root*/,
                             Cause& cause) {
  char const* text = cfg_object_to_string(value);
  if (text == nullptr || !forms::is_ipv6(text)) {
    cause.reason = kNotIpv6;
    return false;
  }
  return true;
}

// Works in two steps so that the reason fits the error: "1::2::3" fails the first and is no IPv6
// address, while "fe80::1%eth0" passes it and fails the second because of its zone.
bool validate_ipv6_address_no_zone(lcw_data_t* value, lcw_data_t* spec, lcw_data_t* root,
                                   lcw_data_t* /*parent*/, char const* /*name*/, bool /*strong*/,
                                   Cause& cause) {
  if (!__validate_ipv6_address(value, spec, root, cause)) return false;
  char const* text = cfg_object_to_string(value);
  // The text was already found to be present by the check above; the fallback only keeps the call
  // defined for null.
  if (!forms::is_hex_address(text ? text : "")) {
    cause.reason = kZoned;
    return false;
  }
  return true;
}

// Only a text that includes the slash and the length is a prefix, so a bare address fails here
// although validate_ipv6_address takes it.
bool validate_ipv6_prefix(lcw_data_t* value, lcw_data_t* /*spec*/, lcw_data_t* /*root*/,
                          lcw_data_t* /*parent*/, char const* /*name*/, bool /*strong*/,
                          Cause& cause) {
  char const* text = cfg_object_to_string(value);
  if (text == nullptr || !forms::is_ipv6_prefix(text)) {
    cause.reason = kNotPrefix;
    return false;
  }
  return true;
}

bool validate_domain_name(lcw_data_t* value, lcw_data_t* spec, lcw_data_t* root,
                          lcw_data_t* /*parent*/, char const* /*name*/, bool /*strong*/,
                          Cause& cause) {
  return __validate_domain_name(value, spec, root, cause);
}

bool __validate_domain_name(lcw_data_t* value, lcw_data_t* spec, lcw_data_t* /*root*/,
                            Cause& cause) {
  char const* text = cfg_object_to_string(value);
  // A node without text (object, array, null) is no name.
  char const* failure = text ? domain_name_failure(text, fixed_minimum(spec)) : kNotDomain;
  // The reason is set only when there is one, so whatever the caller had in `cause` survives a
  // pass.
  if (failure == nullptr) return true;
  cause.reason = failure;
  return false;
}

// Like the domain name check, null is caught before hostname_failure, which measures the text and
// cannot take it.
bool validate_hostname(lcw_data_t* value, lcw_data_t* spec, lcw_data_t* /*root*/,
                       lcw_data_t* /*parent*/, char const* /*name*/, bool /*strong*/,
                       Cause& cause) {
  char const* text = cfg_object_to_string(value);
  char const* failure = text ? hostname_failure(text, fixed_minimum(spec)) : kNotHostname;
  if (failure == nullptr) return true;
  cause.reason = failure;
  return false;
}

bool validate_host(lcw_data_t* value, lcw_data_t* spec, lcw_data_t* root, lcw_data_t* /*parent*/,
                   char const* /*name*/, bool /*strong*/, Cause& cause) {
  // Both checks run, in this order, whatever the first one says.
  bool is_ip = __validate_ip_address(value, spec, root, cause);
  bool is_name = __validate_domain_name(value, spec, root, cause);
  // A pass may leave a reason behind: "ntp.example.com" fails as an address, which writes "must be
  // ip-address", and then passes as a name. The reason means something only when the result is
  // false.
  if (is_ip || is_name) return true;
  cause.reason = kNotHost;
  return false;
}

bool validate_netmask(lcw_data_t* value, lcw_data_t* /*spec*/, lcw_data_t* /*root*/,
                      lcw_data_t* /*parent*/, char const* /*name*/, bool /*strong*/, Cause& cause) {
  char const* text = cfg_object_to_string(value);
  // Tested before inet_addr and strpbrk, neither of which accepts a null pointer.
  if (text == nullptr) {
    cause.reason = kNoText;
    return false;
  }
  // inet_addr stops at the first blank and ignores whatever follows it, so a
  // blank would let any trailing text through as part of a valid mask.
  in_addr_t address = inet_addr(text);
  // INADDR_NONE, the error result of inet_addr, has the same bits as the mask 255.255.255.255. The
  // text tells the two apart, so only that exact spelling of the full mask passes.
  if (strpbrk(text, " \t\n\v\f\r") != nullptr ||
      (address == INADDR_NONE && strcmp(text, "255.255.255.255") != 0)) {
    cause.reason = kBadNetmask;
    return false;
  }
  // Contiguous ones from the top: the complement plus one is 0 or a power of two.
  uint32_t inverse = ~static_cast<uint32_t>(ntohl(address)) + 1u;
  if ((inverse & (inverse - 1u)) != 0) {
    cause.reason = kNetmaskBits;
    return false;
  }
  return true;
}

namespace {

// Compiled rules: "minimal-length" read once, texts read without printing;
// numbers and booleans, printed by the validators, are left to them.

// "inet:ip-address", "inet:domain-name", "hostname" and "inet:host".
class NameRule final : public CompiledRule {
 public:
  // Selects the form to check and the failure texts that go with it; each enumerator stands for
  // one registered type.
  enum class Form { ip, domain, hostname, host };
  // Takes the minimum from the specification and does not keep the pointer, so the rule does not
  // depend on that node afterwards.
  NameRule(Form form, lcw_data_t* spec) : form_(form), minimum_(fixed_minimum(spec)) {}
  Verdict check(lcw_data_t* value, ValueContext const& context) const override {
    // Only a node that holds a string gives a text here. Anything else is unsure, and the
    // validator, which also handles printed numbers and missing texts, decides.
    char const* text = cfg_string_of(value, nullptr);
    if (text == nullptr) return Verdict::unsure;
    char const* failure = nullptr;
    switch (form_) {
      case Form::ip:
        // The text is known to be present, so the rule that a missing text passes does not come
        // into play.
        failure = fixed_form_accepts(text, minimum_, forms::is_ipv4) ? nullptr : kNotIp;
        break;
      case Form::domain:
        failure = domain_name_failure(text, minimum_);
        break;
      case Form::hostname:
        failure = hostname_failure(text, minimum_);
        break;
      case Form::host: {
        // The validator runs both checks and keeps the text of the one that
        // failed, also when the other passes.
        bool const ip = fixed_form_accepts(text, minimum_, forms::is_ipv4);
        char const* name = domain_name_failure(text, minimum_);
        if (name != nullptr) {
          context.cause.reason = name;
        } else if (!ip) {
          context.cause.reason = kNotIp;
        }
        // Either form is enough. When both fail, the common reason set after the switch replaces
        // the one just written.
        failure = ip || name == nullptr ? nullptr : kNotHost;
        break;
      }
    }
    if (failure == nullptr) return Verdict::passes;
    context.cause.reason = failure;
    return Verdict::fails;
  }

 private:
  Form form_;
  // Already converted by fixed_minimum, so a negative limit is a huge one here as well.
  size_t minimum_;
};

// Makes one plain function per form, since a record stores a function pointer that has no room for
// the form as an argument.
template <NameRule::Form form>
std::unique_ptr<CompiledRule const> compile_name(CompileInput const& input) {
  return std::make_unique<NameRule>(form, input.spec);
}

// The IPv6 types pass the plain forms (groups of hexadecimal digits and
// colons, and a decimal length) without the matcher; whatever else the
// patterns may accept, the validators decide.
class Ipv6Rule final : public CompiledRule {
 public:
  // `prefix` selects between the plain address and the plain prefix reader.
  explicit Ipv6Rule(bool prefix) : prefix_(prefix) {}
  Verdict check(lcw_data_t* value, ValueContext const&) const override {
    size_t length = 0;
    char const* text = cfg_string_of(value, &length);
    if (text == nullptr) return Verdict::unsure;
    // A plain text has no zone, so "inet:ipv6-address-no-zone" passes it too.
    bool const plain = prefix_ ? forms::plain_ipv6_prefix(text, length) : forms::plain_ipv6(text, length);
    // Never answers fails: a text that is not plain, even a plainly wrong one, goes on to the
    // validator, which also writes the reason. That is why the context is unused.
    return plain ? Verdict::passes : Verdict::unsure;
  }

 private:
  bool prefix_;
};

// Serves the address types with and without a zone, which differ only in texts that this rule
// leaves unsure.
std::unique_ptr<CompiledRule const> compile_ipv6_address(CompileInput const&) {
  return std::make_unique<Ipv6Rule>(false);
}

std::unique_ptr<CompiledRule const> compile_ipv6_prefix(CompileInput const&) {
  return std::make_unique<Ipv6Rule>(true);
}

// The reference of each type.

using K = AttributeKind;

// Shared by the four types that read "minimal-length". The IPv6 types and the netmask do not read
// it and list no attributes.
AttributeInfo const kFixedMinimum = {
    "minimal-length", K::integer,
    "Fewest bytes; with 0 or absent the empty text passes, otherwise a shorter text fails."};

void describe_ip_address(TypeInfo& info) {
  info.summary = "an IPv4 address in dotted form, with an optional zone";
  info.accepts =
      "Four decimal parts from 0 to 255 without leading zeros, optionally followed by \"%\" and "
      "a zone of Unicode letters and digits (192.168.1.1%eth0). No IPv6 form.";
  info.attributes = {kFixedMinimum};
  // The lists of failures have to name the reasons that the validator can return, which is why
  // they use the same constants.
  info.failures = {kNotIp};
  info.example = {R"json({"gateway": {"mode": "value", "type": "inet:ip-address"}})json",
       R"json([{"gateway": "192.168.1.1"}, {"gateway": ""}])json",
       R"json([
  {"configuration": {"gateway": "192.168.01.1"}, "path": "gateway", "reason": "must be ip-address"}
])json"};
}

void describe_domain_name(TypeInfo& info) {
  info.summary = "a domain name of ASCII labels";
  info.accepts =
      "At most 253 bytes of ASCII; labels of letters, digits, \"-\" and \"_\" that neither begin "
      "with \"-\" nor end with \"-\" or \"_\", up to 63 characters each, separated by dots, with an "
      "optional final dot; a lone \".\" passes.";
  info.attributes = {kFixedMinimum};
  // In the order in which domain_name_failure tests them.
  info.failures = {kDomainTooLong, kDomainNotAscii, kNotDomain};
  info.example = {R"json({"domain": {"mode": "value", "type": "inet:domain-name"}})json",
       R"json([{"domain": "example.com"}])json",
       R"json([
  {"configuration": {"domain": "-bad.example.com"}, "path": "domain", "reason": "must be domain name"},
  {"configuration": {"domain": "b\u00fccher.de"}, "path": "domain",
   "reason": "domain name must be ASCII string"}
])json"};
}

void describe_host(TypeInfo& info) {
  info.summary = "an IPv4 address or a domain name";
  info.accepts =
      "What \"inet:ip-address\" or \"inet:domain-name\" accepts (so also 999.999.999.999, whose "
      "parts are valid labels).";
  info.attributes = {kFixedMinimum};
  // The reasons of the two inner checks are not listed, because validate_host replaces them when
  // both fail.
  info.failures = {kNotHost};
  info.example = {R"json({"ntp-server": {"mode": "value", "type": "inet:host"}})json",
       R"json([{"ntp-server": "10.0.0.1"}, {"ntp-server": "ntp.example.com"}])json",
       R"json([
  {"configuration": {"ntp-server": "ntp server"}, "path": "ntp-server",
   "reason": "must be domain name or ip-address"}
])json"};
}

void describe_hostname(TypeInfo& info) {
  info.summary = "a host name";
  info.accepts =
      "The labels of \"inet:domain-name\", at most 253 bytes; bytes outside ASCII fail the "
      "pattern.";
  info.attributes = {kFixedMinimum};
  // There is no ASCII reason, as hostname_failure has no such check.
  info.failures = {kHostnameTooLong, kNotHostname};
  info.example = {R"json({"dhcp-hostname": {"mode": "value", "type": "hostname"}})json",
       R"json([{"dhcp-hostname": "ap-lobby-01"}])json",
       R"json([
  {"configuration": {"dhcp-hostname": "ap lobby"}, "path": "dhcp-hostname", "reason": "must be hostname"}
])json"};
}

void describe_netmask(TypeInfo& info) {
  info.summary = "an IPv4 netmask with contiguous ones";
  info.accepts =
      "Any form the C `inet_addr` conversion reads (also 0xffffff00), whose one bits run "
      "contiguously from the most significant bit; 0.0.0.0 and 255.255.255.255 pass.";
  info.attributes = {};
  // The order follows validate_netmask: no text, then a text that cannot be read, then bits that
  // are not contiguous.
  info.failures = {kNoText, kBadNetmask, kNetmaskBits};
  info.example = {R"json({"netmask": {"mode": "value", "type": "netmask"}})json",
       R"json([{"netmask": "255.255.255.0"}, {"netmask": "0xffffff00"}])json",
       R"json([
  {"configuration": {"netmask": "255.0.255.0"}, "path": "netmask", "reason": "invalid netmask bit order"},
  {"configuration": {"netmask": "255.255.255.256"}, "path": "netmask", "reason": "invalid netmask format"}
])json"};
}

void describe_ipv6_address(TypeInfo& info) {
  info.summary = "an IPv6 address, with an optional zone";
  info.accepts =
      "Eight groups of up to four hexadecimal digits, one \"::\" for a run of zero groups, an "
      "optional dotted IPv4 tail and an optional \"%\" zone. The empty text fails.";
  info.attributes = {};
  info.failures = {kNotIpv6};
  info.example = {R"json({"gateway6": {"mode": "value", "type": "inet:ipv6-address"}})json",
       R"json([{"gateway6": "fe80::1%eth0"}, {"gateway6": "::ffff:10.0.0.1"}])json",
       R"json([
  {"configuration": {"gateway6": "1::2::3"}, "path": "gateway6", "reason": "must be ipv6-address"}
])json"};
}

void describe_ipv6_address_no_zone(TypeInfo& info) {
  info.summary = "an IPv6 address without a zone";
  info.accepts = "What \"inet:ipv6-address\" accepts, made of hexadecimal digits, \":\" and \".\" only.";
  info.attributes = {};
  // kNotIpv6 comes from the shared address check and kZoned from the second step, which only a
  // well-formed address reaches.
  info.failures = {kNotIpv6, kZoned};
  info.example = {R"json({"address6": {"mode": "value", "type": "inet:ipv6-address-no-zone"}})json",
       R"json([{"address6": "2001:db8::1"}])json",
       R"json([
  {"configuration": {"address6": "fe80::1%eth0"}, "path": "address6",
   "reason": "must be ipv6-address-no-zone"}
])json"};
}

void describe_ipv6_prefix(TypeInfo& info) {
  info.summary = "an IPv6 prefix: an address, \"/\" and a length up to 128";
  info.accepts =
      "An IPv6 address without zone followed by \"/\" and a prefix length of 0 to 128 (two digits "
      "may have a leading zero, /08).";
  info.attributes = {};
  info.failures = {kNotPrefix};
  info.example = {R"json({"prefix": {"mode": "value", "type": "inet:ipv6-prefix"}})json",
       R"json([{"prefix": "2001:db8::/32"}, {"prefix": "::/0"}])json",
       R"json([
  {"configuration": {"prefix": "2001:db8::"}, "path": "prefix", "reason": "must be ipv6-prefix"}
])json"};
}

// What the JSON Schema export says of each type. The address forms' own
// patterns nest counted repetitions, which the export does not translate:
// those forms are written for it here, exactly where they can be and
// otherwise as the characters they may hold.

// Labels of up to 63 characters, as kDomainName.
constexpr char kDomainNameEcma[] =
    R"(^(?:(?:(?:[a-zA-Z0-9_][a-zA-Z0-9_\-]{0,61})?[a-zA-Z0-9]\.)*(?:[a-zA-Z0-9_][a-zA-Z0-9_\-]{0,61})?[a-zA-Z0-9]\.?|\.)$)";
// The first group has no colon, so the single ":" after it is the first one in the text and at
// least one is required. The pattern is wider than the validator: "1::2::3" matches as "1", ":"
// and ":2::3".
constexpr char kIpv6Ecma[] = R"(^[0-9A-Fa-f.]*:[0-9A-Fa-f:.]*(?:%[\p{N}\p{L}]+)?$)";
// The same without the zone group, so a "%" cannot match.
constexpr char kIpv6NoZoneEcma[] = R"(^[0-9A-Fa-f.]*:[0-9A-Fa-f:.]*$)";
// Needs a slash and at least one digit but sets no upper bound on the length, so "::/999" matches
// here while the validator stops at 128.
constexpr char kIpv6PrefixEcma[] = R"(^[0-9A-Fa-f.]*:[0-9A-Fa-f:.]*/[0-9]+$)";
// Handed to leave_out with each IPv6 schema, to state what the patterns above do not express.
constexpr char kIpv6Why[] = "the groups of an IPv6 address and its \"::\" are not counted";

SchemaHelp::Text ipv4_text(lcw_data_t* spec) {
  SchemaHelp::Text rules;
  rules.pattern = address_patterns::kIpv4;
  rules.minimum = fixed_minimum(spec);
  // Mirrors fixed_form_accepts: the empty text passes only when the minimum is 0, although the
  // pattern itself does not have to match it.
  rules.empty_passes = rules.minimum == 0;
  rules.numbers = false;  // a number has at most one dot
  return rules;
}

// Used for domain names, hostnames and the name half of a host. `numbers` is not switched off as
// it is for addresses, since a printed number such as 12 can be a valid label.
SchemaHelp::Text domain_text(lcw_data_t* spec) {
  SchemaHelp::Text rules;
  rules.pattern = address_patterns::kDomainName;
  rules.ecma = kDomainNameEcma;
  rules.minimum = fixed_minimum(spec);
  // The same constant as in the validators, so the schema and the checks share one limit.
  rules.maximum = kMaxNameLength;
  rules.empty_passes = rules.minimum == 0;
  return rules;
}

void schema_ip_address(SchemaInput const& input, lcw_data_t* schema) {
  input.help.text(schema, ipv4_text(input.spec));
}

void schema_domain_name(SchemaInput const& input, lcw_data_t* schema) {
  input.help.text(schema, domain_text(input.spec));
}

void schema_host(SchemaInput const& input, lcw_data_t* schema) {
  Tree ip(cfg_get_empty()), name(cfg_get_empty());
  input.help.text(ip.get(), ipv4_text(input.spec));
  input.help.text(name.get(), domain_text(input.spec));
  lcw_data_t* both = cfg_insert_empty_array(schema, "anyOf");
  // Elements of an array have no name, hence the null key.
  cfg_insert_child(both, nullptr, ip.get());
  cfg_insert_child(both, nullptr, name.get());
}

void schema_netmask(SchemaInput const& input, lcw_data_t* schema) {
  // Numbers are allowed because the validator prints them and inet_addr reads a single number as
  // the whole address: 4294967040 is 0xffffff00, the mask 255.255.255.0.
  input.help.add(schema, R"({"type": ["string", "number"]})");
  // Contiguous bits are not expressed as a pattern, so the rule is recorded as left out and the
  // schema accepts more than the validator.
  input.help.leave_out(schema, "form",
                       "any form the C inet_addr conversion reads, whose one bits are contiguous");
}

// Common to the three IPv6 types, which differ only in the ECMA pattern they pass. No minimum is
// set, as their validators read none.
void schema_ipv6(SchemaInput const& input, lcw_data_t* schema, char const* ecma) {
  SchemaHelp::Text rules;
  rules.pattern = address_patterns::kIpv6Strict;
  rules.ecma = ecma;
  rules.numbers = false;  // a number has no ":"
  input.help.text(schema, rules);
  input.help.leave_out(schema, "form", kIpv6Why);
}

void schema_ipv6_address(SchemaInput const& input, lcw_data_t* schema) {
  schema_ipv6(input, schema, kIpv6Ecma);
}

void schema_ipv6_no_zone(SchemaInput const& input, lcw_data_t* schema) {
  schema_ipv6(input, schema, kIpv6NoZoneEcma);
}

void schema_ipv6_prefix(SchemaInput const& input, lcw_data_t* schema) {
  schema_ipv6(input, schema, kIpv6PrefixEcma);
}

}  // namespace

// The registry's records of this file's types.
extern TypeRecord const kIpAddressType;
// A const object at namespace scope is local to its source file by default; the extern declaration
// before each record is what lets the registry link to it.
TypeRecord const kIpAddressType = {
    {"inet:ip-address", validate_ip_address, nullptr, "IP address"},
    /*surroundings=*/0, /*secret=*/false,
    compile_name<NameRule::Form::ip>, /*path_free=*/true, describe_ip_address,
    schema_ip_address};
extern TypeRecord const kDomainNameType;
TypeRecord const kDomainNameType = {
    {"inet:domain-name", validate_domain_name, nullptr, "domain name"},
    /*surroundings=*/0, /*secret=*/false,
    compile_name<NameRule::Form::domain>, /*path_free=*/true, describe_domain_name,
    schema_domain_name};
extern TypeRecord const kHostType;
TypeRecord const kHostType = {
    {"inet:host", validate_host, nullptr, "IP address or domain name"},
    /*surroundings=*/0, /*secret=*/false,
    compile_name<NameRule::Form::host>, /*path_free=*/true, describe_host,
    schema_host};
extern TypeRecord const kHostnameType;
// Shares the schema of the domain name, since both types use the same form, minimum and maximum
// and differ in their failure texts.
TypeRecord const kHostnameType = {
    {"hostname", validate_hostname, nullptr, "hostname"},
    /*surroundings=*/0, /*secret=*/false,
    compile_name<NameRule::Form::hostname>, /*path_free=*/true, describe_hostname,
    schema_domain_name};
extern TypeRecord const kNetmaskType;
// Without a compile function there is no compiled rule, so validate_netmask does the whole check.
TypeRecord const kNetmaskType = {
    {"netmask", validate_netmask, nullptr, "netmask"},
    /*surroundings=*/0, /*secret=*/false,
    nullptr, /*path_free=*/true, describe_netmask,
    schema_netmask};
extern TypeRecord const kIpv6AddressType;
TypeRecord const kIpv6AddressType = {
    {"inet:ipv6-address", validate_ipv6_address, nullptr, "IPv6 address"},
    /*surroundings=*/0, /*secret=*/false,
    compile_ipv6_address, /*path_free=*/true, describe_ipv6_address,
    schema_ipv6_address};
extern TypeRecord const kIpv6AddressNoZoneType;
// Uses the same compile function as the type with a zone but its own validator, which is where a
// zone is refused.
TypeRecord const kIpv6AddressNoZoneType = {
    {"inet:ipv6-address-no-zone", validate_ipv6_address_no_zone, nullptr, "IPv6 address without zone"},
    /*surroundings=*/0, /*secret=*/false,
    compile_ipv6_address, /*path_free=*/true, describe_ipv6_address_no_zone,
    schema_ipv6_no_zone};
extern TypeRecord const kIpv6PrefixType;
TypeRecord const kIpv6PrefixType = {
    {"inet:ipv6-prefix", validate_ipv6_prefix, nullptr, "IPv6 prefix"},
    /*surroundings=*/0, /*secret=*/false,
    compile_ipv6_prefix, /*path_free=*/true, describe_ipv6_prefix,
    schema_ipv6_prefix};

}  // namespace libvalidator
