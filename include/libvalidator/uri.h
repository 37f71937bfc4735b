#ifndef LIBVALIDATOR_URI_H_
#define LIBVALIDATOR_URI_H_

// URIs and the registered type "redirect-url": an "http" or "https" URL with
// a valid host, whose path may carry "<NAME>" wildcards only when the
// portal's verification mode is "external-portal".

#include <string>

#include "libvalidator/cause.h"
#include "libvalidator/config_tree.h"
#include "libvalidator/export.h"

namespace libvalidator {

// The pieces of a URI as parse_uri finds them.
class LIBVALIDATOR_EXPORT UriParts {
 public:
  int port = 0;        // explicit port, else the scheme's standard port, else 0
  std::string scheme;  // before "://"; empty without "://"
  std::string host;    // after "://" up to the first ":" or "/"
  std::string path;    // after the "/" that ends the host (and port); "/" when empty
  ~UriParts();
};

// Splits `text` in place: zero bytes are written at the ":" of "://", at the
// ":" before a port and at the "/" that starts the path, so pass a writable
// copy. Standard ports: "http" and "ws" 80, "https" and "wss" 443. A port
// that is not a decimal number gives 0.
LIBVALIDATOR_EXPORT UriParts parse_uri(char* text);

// True when the whole host is an IPv4 address (zone included), a domain name
// or an IPv6 address by the address types' patterns.
LIBVALIDATOR_EXPORT bool validate_uri_host(std::string const& host);

// Wildcards "<NAME>" of a URL path; `mode` (may be null) is the verification
// mode. False after writing cause.reason: "wildcards supported only for
// verification mode 'external-portal'", "empty wildcard is not supported" or
// "unsupported wildcard <NAME>, supported: <ORIGINAL_URL>,...".
LIBVALIDATOR_EXPORT bool validate_redirect_uri_path(std::string const& path, char const* mode,
                                                    Cause& cause);

// Validator of "redirect-url". The verification mode is the parameter at
// "../../verification-mode" seen from the value. Reasons "invalid URI
// syntax", "unsupported protocol '%s'", "invalid host '%s'" and those of
// validate_redirect_uri_path; false without a reason when memory runs out.
LIBVALIDATOR_EXPORT bool validate_redirect_url(lcw_data_t* value, lcw_data_t* spec,
                                               lcw_data_t* root, lcw_data_t* parent,
                                               char const* name, bool strong, Cause& cause);

}  // namespace libvalidator

#endif  // LIBVALIDATOR_URI_H_
