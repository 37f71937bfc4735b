#include "libvalidator/uri.h"

#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "engine/compiled_path.h"
#include "libvalidator/spec.h"
#include "types/address_forms.h"
#include "engine/type_record.h"

namespace libvalidator {
namespace {

// The failure texts, written once for the checks and their reference.
constexpr char kBadSyntax[] = "invalid URI syntax";
constexpr char kBadProtocol[] = "unsupported protocol '%s'";
constexpr char kNoWildcards[] = "wildcards supported only for verification mode 'external-portal'";
constexpr char kEmptyWildcard[] = "empty wildcard is not supported";
// Texts around a part of the URL, which may be a megabyte long: built by
// appending, where the reference writes "%s".
constexpr char kBadHostStart[] = "invalid host '";
constexpr char kBadHostEnd[] = "'";
constexpr char kBadWildcardStart[] = "unsupported wildcard <";
constexpr char kBadWildcardEnd[] = ">, supported: ";

// Where the mode that allows wildcards is, from the URL's element.
constexpr char kModePath[] = "../../verification-mode";
constexpr char kPortalMode[] = "external-portal";

// The wildcards an external portal replaces, in the order the reason lists them.
constexpr char const* kWildcards[] = {
    "ORIGINAL_URL", "SWITCH_URL", "NAS_ID",      "NAS_IP",    "SSID",
    "CLIENT_MAC",   "AP_MAC",     "AP_LOCATION", "CLIENT_IP",
};

bool is_wildcard(std::string_view name) {
  for (char const* known : kWildcards) {
    if (name == known) return true;
  }
  return false;
}

// The list of wildcards as the failure text gives it.
std::string wildcard_list() {
  std::string list;
  char const* separator = "";
  for (char const* known : kWildcards) {
    list.append(separator).append("<").append(known).append(">");
    separator = ",";
  }
  return list;
}

// Leading decimal digits; 0 when there are none or the number is too large.
int parse_port(char const* text) {
  if (*text < '0' || *text > '9') return 0;
  long long port = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    port = port * 10 + (*text - '0');
    // Checked after each digit, so the number never grows past about ten times INT_MAX and always
    // fits a long long.
    if (port > INT_MAX) return 0;
  }
  return static_cast<int>(port);
}

}  // namespace

UriParts::~UriParts() = default;

UriParts parse_uri(char* text) {
  UriParts parts;
  parts.path = "/";
  if (text == nullptr) return parts;

  char* host = text;
  // Without "://" the scheme stays empty and the text is read as host, port and path from its
  // first character.
  if (char* separator = strstr(text, "://")) {
    *separator = '\0';
    parts.scheme = text;
    host = separator + 3;
  }
  // Defaults by scheme. A ':' after the host replaces them, even with 0 when no digit follows it.
  if (parts.scheme == "http" || parts.scheme == "ws") parts.port = 80;
  if (parts.scheme == "https" || parts.scheme == "wss") parts.port = 443;

  char* scan = host;
  while (*scan != '\0' && *scan != ':' && *scan != '/') ++scan;
  if (*scan == ':') {
    *scan = '\0';
    parts.host = host;
    ++scan;
    parts.port = parse_port(scan);
    while (*scan != '\0' && *scan != '/') ++scan;
  } else {
    // The '/' has not been overwritten yet, so the host is taken by length.
    parts.host.assign(host, static_cast<size_t>(scan - host));
  }

  if (*scan == '/') {
    *scan = '\0';
    if (scan[1] != '\0') parts.path = scan + 1;
  }
  return parts;
}

namespace {

bool host_accepted(char const* text) {
  return address_forms::is_ipv4(text) || address_forms::is_domain_name(text) ||
         address_forms::is_ipv6(text);
}

}  // namespace

bool validate_uri_host(std::string const& host) { return host_accepted(host.c_str()); }

bool validate_redirect_uri_path(std::string const& path, char const* mode, Cause& cause) {
  bool wildcards_allowed = mode != nullptr && strcmp(mode, kPortalMode) == 0;

  size_t open = path.find('<');
  while (open != std::string::npos) {
    if (!wildcards_allowed) {
      cause.reason = kNoWildcards;
      return false;
    }
    size_t close = path.find('>', open + 1);
    std::string name = path.substr(open + 1, close == std::string::npos ? std::string::npos
                                                                         : close - open - 1);
    if (name.empty()) {
      cause.reason = kEmptyWildcard;
      return false;
    }
    if (!is_wildcard(name)) {
      cause.reason = kBadWildcardStart + name + kBadWildcardEnd + wildcard_list();
      return false;
    }
    if (close == std::string::npos) break;
    open = path.find('<', close);
  }
  return true;
}

bool validate_redirect_url(lcw_data_t* value, lcw_data_t* /*spec*/, lcw_data_t* root,
                           lcw_data_t* parent, char const* /*name*/, bool /*strong*/,
                           Cause& cause) {
  char const* text = cfg_object_to_string(value);
  // A node without text (object, array, null) is no URL.
  if (text == nullptr) {
    cause.reason = kBadSyntax;
    return false;
  }
  // A copy that cannot be made ends the check without a reason.
  try {
    // parse_uri cuts its text; the tree's own text stays as it is.
    std::string copy(text);
    UriParts parts = parse_uri(&copy[0]);

    if (parts.scheme.empty() || parts.host.empty()) {
      cause.reason = kBadSyntax;
      return false;
    }
    if (parts.scheme != "http" && parts.scheme != "https") {
      cause.set_reason_fmt(kBadProtocol, parts.scheme.c_str());
      return false;
    }
    if (!validate_uri_host(parts.host)) {
      // Built in one piece: the host may be a megabyte long.
      std::string reason;
      reason.reserve(parts.host.size() + 16);
      reason.append(kBadHostStart).append(parts.host).append(kBadHostEnd);
      cause.reason = std::move(reason);
      return false;
    }
    char const* mode = cfg_get_param_from_path_helper(root, parent, kModePath, cause);
    return validate_redirect_uri_path(parts.path, mode, cause);
  } catch (std::bad_alloc const&) {
    return false;
  }
}

namespace {

// The URL read in place, as parse_uri cuts it, and the mode found through
// its path read once: a URL that passes costs no copy, no path text and no
// allocation. A refusal, and a mode this walk cannot be sure to find as the
// path helper does, is the validator's.
class RedirectUrlRule final : public CompiledRule {
 public:
  RedirectUrlRule() : mode_(kModePath) {}
  Verdict check(lcw_data_t* value, ValueContext const& context) const override {
    char const* text = cfg_string_of(value, nullptr);
    char const* separator = text ? std::strstr(text, "://") : nullptr;
    if (separator == nullptr) return Verdict::unsure;
    std::string_view const scheme(text, static_cast<size_t>(separator - text));
    if (scheme != "http" && scheme != "https") return Verdict::unsure;
    char const* host = separator + 3;
    char const* scan = host;
    while (*scan != '\0' && *scan != ':' && *scan != '/') ++scan;
    size_t const host_length = static_cast<size_t>(scan - host);
    if (*scan == ':') {
      while (*scan != '\0' && *scan != '/') ++scan;
    }
    // The host checks read a text of its own.
    if (host_length == 0 || host_length > kLongestHost) return Verdict::unsure;
    char host_text[kLongestHost + 1];
    std::memcpy(host_text, host, host_length);
    host_text[host_length] = '\0';
    if (!host_accepted(host_text)) return Verdict::unsure;

    std::string_view const path = *scan == '/' && scan[1] != '\0' ? std::string_view(scan + 1) : "/";
    size_t open = path.find('<');
    if (open == std::string_view::npos) return Verdict::passes;
    bool exact = false;
    char const* mode = cfg_string_of(mode_.find(context, &exact), nullptr);
    if (!exact || mode == nullptr || std::strcmp(mode, kPortalMode) != 0) return Verdict::unsure;
    while (open != std::string_view::npos) {
      size_t const close = path.find('>', open + 1);
      std::string_view const name =
          path.substr(open + 1, close == std::string_view::npos ? std::string_view::npos : close - open - 1);
      if (name.empty() || !is_wildcard(name)) return Verdict::unsure;
      if (close == std::string_view::npos) break;
      open = path.find('<', close);
    }
    return Verdict::passes;
  }

 private:
  static constexpr size_t kLongestHost = 255;
  CompiledPath mode_;
};

std::unique_ptr<CompiledRule const> compile_redirect_url(CompileInput const&) {
  return std::make_unique<RedirectUrlRule>();
}

// The texts built around a part of the URL, as the reference writes them.
char const* bad_host_text() {
  static std::string const text = std::string(kBadHostStart) + "%s" + kBadHostEnd;
  return text.c_str();
}

char const* bad_wildcard_text() {
  static std::string const text = std::string(kBadWildcardStart) + "%s" + kBadWildcardEnd + wildcard_list();
  return text.c_str();
}

void describe_redirect_url(TypeInfo& info) {
  info.summary = "an http or https URL for a captive portal, with portal wildcards";
  info.accepts =
      "\"http\" or \"https\", \"://\", a host that is an IPv4 address, a domain name or an IPv6 "
      "address, an optional port (not checked) and a path. Wildcards in angle brackets "
      "(<ORIGINAL_URL>, <SWITCH_URL>, <NAS_ID>, <NAS_IP>, <SSID>, <CLIENT_MAC>, <AP_MAC>, "
      "<AP_LOCATION>, <CLIENT_IP>) are allowed in the path only when the parameter at "
      "\"../../verification-mode\" is \"external-portal\".";
  info.attributes = {};
  info.failures = {kBadSyntax, kBadProtocol, bad_host_text(), kNoWildcards, kEmptyWildcard,
                   bad_wildcard_text()};
  info.example = {R"json({"vap": {"mode": "object", "attributes": {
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
])json"};
}

}  // namespace

// What the JSON Schema export says of the type.
namespace {

void schema_redirect_url(SchemaInput const& input, lcw_data_t* schema) {
  input.help.add(schema, R"({"type": "string"})");
  input.help.leave_out(schema, "url",
                       "the URL's form, its host and its wildcards (which the verification mode decides)");
}

}  // namespace

// The registry's records of this file's types.
extern TypeRecord const kRedirectUrlType;
TypeRecord const kRedirectUrlType = {
    {"redirect-url", validate_redirect_url, nullptr, "redirect-url"},
    /*surroundings=*/0, /*secret=*/false, compile_redirect_url, /*path_free=*/false,
    describe_redirect_url,
    schema_redirect_url};

}  // namespace libvalidator
