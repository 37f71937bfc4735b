#include "libvalidator/uri.h"

#include <climits>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "libvalidator/spec.h"
#include "types/address_forms.h"
#include "engine/type_record.h"

namespace libvalidator {
namespace {

// The wildcards an external portal replaces, in the order the reason lists them.
constexpr char const* kWildcards[] = {
    "ORIGINAL_URL", "SWITCH_URL", "NAS_ID",      "NAS_IP",    "SSID",
    "CLIENT_MAC",   "AP_MAC",     "AP_LOCATION", "CLIENT_IP",
};

bool is_wildcard(std::string const& name) {
  for (char const* known : kWildcards) {
    if (name == known) return true;
  }
  return false;
}

// Leading decimal digits; 0 when there are none or the number is too large.
int parse_port(char const* text) {
  if (*text < '0' || *text > '9') return 0;
  long long port = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    port = port * 10 + (*text - '0');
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
  if (char* separator = strstr(text, "://")) {
    *separator = '\0';
    parts.scheme = text;
    host = separator + 3;
  }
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
    parts.host.assign(host, static_cast<size_t>(scan - host));
  }

  if (*scan == '/') {
    *scan = '\0';
    if (scan[1] != '\0') parts.path = scan + 1;
  }
  return parts;
}

bool validate_uri_host(std::string const& host) {
  char const* text = host.c_str();
  return address_forms::is_ipv4(text) || address_forms::is_domain_name(text) ||
         address_forms::is_ipv6(text);
}

bool validate_redirect_uri_path(std::string const& path, char const* mode, Cause& cause) {
  bool wildcards_allowed = mode != nullptr && strcmp(mode, "external-portal") == 0;

  size_t open = path.find('<');
  while (open != std::string::npos) {
    if (!wildcards_allowed) {
      cause.reason = "wildcards supported only for verification mode 'external-portal'";
      return false;
    }
    size_t close = path.find('>', open + 1);
    std::string name = path.substr(open + 1, close == std::string::npos ? std::string::npos
                                                                         : close - open - 1);
    if (name.empty()) {
      cause.reason = "empty wildcard is not supported";
      return false;
    }
    if (!is_wildcard(name)) {
      std::string reason = "unsupported wildcard <" + name + ">, supported: ";
      char const* separator = "";
      for (char const* known : kWildcards) {
        reason.append(separator).append("<").append(known).append(">");
        separator = ",";
      }
      cause.reason = reason;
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
    cause.reason = "invalid URI syntax";
    return false;
  }
  // A copy that cannot be made ends the check without a reason.
  try {
    // parse_uri cuts its text; the tree's own text stays as it is.
    std::string copy(text);
    UriParts parts = parse_uri(&copy[0]);

    if (parts.scheme.empty() || parts.host.empty()) {
      cause.reason = "invalid URI syntax";
      return false;
    }
    if (parts.scheme != "http" && parts.scheme != "https") {
      cause.set_reason_fmt("unsupported protocol '%s'", parts.scheme.c_str());
      return false;
    }
    if (!validate_uri_host(parts.host)) {
      // Built in one piece: the host may be a megabyte long.
      std::string reason;
      reason.reserve(parts.host.size() + 16);
      reason.append("invalid host '").append(parts.host).append("'");
      cause.reason = std::move(reason);
      return false;
    }
    char const* mode =
        cfg_get_param_from_path_helper(root, parent, "../../verification-mode", cause);
    return validate_redirect_uri_path(parts.path, mode, cause);
  } catch (std::bad_alloc const&) {
    return false;
  }
}

// The registry's records of this file's types.
extern TypeRecord const kRedirectUrlType;
TypeRecord const kRedirectUrlType = {
    {"redirect-url", validate_redirect_url, nullptr, "redirect-url"},
    /*surroundings=*/0, /*secret=*/false};

}  // namespace libvalidator
