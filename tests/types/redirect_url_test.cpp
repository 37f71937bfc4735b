/*
 * Tests the redirect URL check from its parts up to the whole. parse_uri splits the text,
 * validate_uri_host judges the host and validate_redirect_uri_path judges the wildcards, each with
 * a table of its own. validate_redirect_url is then tested on a hand-built tree, and after that
 * through validate_config_json, where the verification mode has to be found elsewhere in the
 * configuration. The last test compares the compiled check with the validator over a large set of
 * generated configurations.
 */
#include <gtest/gtest.h>

#include <vector>
#include <string>

#include "libvalidator/cause.h"
#include "libvalidator/uri.h"
#include "libvalidator/walk.h"
#include "support/test_support.h"
#include "types/agreement.h"

namespace libvalidator {
namespace {

using testing::Json;
using libvalidator::Tree;

// A missing port is filled in from the scheme, 80 for http and ws and 443 for https. The port is 0
// when the scheme is unknown, when the digits are bad or too large, or when nothing follows the
// colon. Schemes are matched by case, so HTTP gets 0. The path loses its leading slash, and an
// empty path becomes "/". Without "://" the scheme stays empty: "http:/h" gives the host "http"
// and the path "h".
TEST(ParseUri, SplitsSchemeHostPortAndPath) {
  struct {
    char const* uri;
    char const* scheme;
    char const* host;
    int port;
    char const* path;
  } const cases[] = {
      {"http://h/a/b", "http", "h", 80, "a/b"},
      {"http://h", "http", "h", 80, "/"},
      {"http://h/", "http", "h", 80, "/"},
      {"https://h:8443/x?y=<SSID>", "https", "h", 8443, "x?y=<SSID>"},
      {"https://h", "https", "h", 443, "/"},
      {"ws://h/", "ws", "h", 80, "/"},
      {"wss://h:1/", "wss", "h", 1, "/"},
      {"ftp://h:abc/p", "ftp", "h", 0, "p"},
      {"http://h:99999999999/", "http", "h", 0, "/"},
      {"http://h:/", "http", "h", 0, "/"},
      {"HTTP://h/", "HTTP", "h", 0, "/"},
      {"h/a", "", "h", 0, "a"},
      {"http:/h", "", "http", 0, "h"},
      {"http://", "http", "", 80, "/"},
      {"", "", "", 0, "/"},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.uri);
    // parse_uri writes into its argument, so it needs a mutable copy and not the literal from the
    // table.
    std::string copy = c.uri;
    UriParts parts = parse_uri(&copy[0]);
    EXPECT_EQ(parts.scheme, c.scheme);
    EXPECT_EQ(parts.host, c.host);
    EXPECT_EQ(parts.port, c.port);
    EXPECT_EQ(parts.path, c.path);
  }
}

// The colon after the scheme, the colon before the port and the slash before the path each become
// a NUL, while the two slashes before the host stay. The explicit length 13 is needed because the
// std::string constructor would otherwise stop at the first NUL.
TEST(ParseUri, CutsTheGivenTextInPlace) {
  std::string text = "http://h:80/p";
  parse_uri(&text[0]);
  EXPECT_EQ(text, std::string("http\0//h\00080\0p", 13));
}

TEST(UriHost, AcceptsAddressesAndNames) {
  struct {
    char const* host;
    bool valid;
  } const cases[] = {
      {"portal", true},           {"portal.example.com", true}, {"10.0.0.1", true},
      {"10.0.0.1%eth0", true},    {"fe80::1", true},            {"999.999.999.999", true},
      {"", false},                {"bad_host!", false},         {"-portal", false},
      {"b\xc3\xbc" "cher", false}, {"a b", false},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.host);
    EXPECT_EQ(validate_uri_host(c.host), c.valid);
  }
}

constexpr char kExternalOnly[] = "wildcards supported only for verification mode 'external-portal'";

// The mode is compared exactly and comes before the name: <FOO> under "External-portal" gives the
// mode reason, not the unsupported one. Only "<" starts a wildcard, so "a>b" passes in any mode. A
// name may also end with the text, so "<CLIENT_IP" passes and "a<" counts as empty. Scanning goes
// on after a good wildcard, as "<SSID><>" shows. "<%s%n>" must come back unchanged, so the path
// may not be used as a format string.
TEST(RedirectUriPath, AllowsKnownWildcardsForExternalPortalOnly) {
  struct {
    char const* path;
    char const* mode;
    bool valid;
    char const* reason;
  } const cases[] = {
      // no wildcard: any mode
      {"login", nullptr, true, ""},
      {"a>b", nullptr, true, ""},
      // wildcards need the external portal
      {"?s=<SSID>", nullptr, false, kExternalOnly},
      {"?s=<SSID>", "internal", false, kExternalOnly},
      {"?s=<FOO>", "External-portal", false, kExternalOnly},
      {"?s=<SSID>", "external-portal", true, ""},
      {"?u=<ORIGINAL_URL>&m=<CLIENT_MAC>", "external-portal", true, ""},
      {"<SWITCH_URL><NAS_ID><NAS_IP><AP_MAC><AP_LOCATION><CLIENT_IP>", "external-portal", true, ""},
      {"a?ip=<CLIENT_IP", "external-portal", true, ""},
      {"a>b", "external-portal", true, ""},
      // refused names
      {"<>", "external-portal", false, "empty wildcard is not supported"},
      {"a<", "external-portal", false, "empty wildcard is not supported"},
      {"<SSID><>", "external-portal", false, "empty wildcard is not supported"},
      {"<ssid>", "external-portal", false,
       "unsupported wildcard <ssid>, supported: <ORIGINAL_URL>,<SWITCH_URL>,<NAS_ID>,<NAS_IP>,"
       "<SSID>,<CLIENT_MAC>,<AP_MAC>,<AP_LOCATION>,<CLIENT_IP>"},
      {"?u=<ORIGINAL_URL>&x=<FOO>", "external-portal", false,
       "unsupported wildcard <FOO>, supported: <ORIGINAL_URL>,<SWITCH_URL>,<NAS_ID>,<NAS_IP>,"
       "<SSID>,<CLIENT_MAC>,<AP_MAC>,<AP_LOCATION>,<CLIENT_IP>"},
      {"<%s%n>", "external-portal", false,
       "unsupported wildcard <%s%n>, supported: <ORIGINAL_URL>,<SWITCH_URL>,<NAS_ID>,<NAS_IP>,"
       "<SSID>,<CLIENT_MAC>,<AP_MAC>,<AP_LOCATION>,<CLIENT_IP>"},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " / " + (c.mode ? c.mode : "(none)"));
    Cause cause;
    EXPECT_EQ(validate_redirect_uri_path(c.path, c.mode, cause), c.valid);
    if (!c.valid) { EXPECT_EQ(cause.reason, c.reason); }
  }
}

// The redirect URL sits at portal/settings/redirect/url; "../../" from it
// names the members of portal, where the verification mode is.
struct RedirectCase {
  char const* url;
  char const* mode;  // null: no verification mode
  bool valid;
  char const* reason;
};

// Runs one case on a fresh tree. The mode is set on portal and the URL two objects below it, which
// is the distance the validator's relative path expects.
void ExpectRedirect(RedirectCase const& c) {
  SCOPED_TRACE(std::string(c.url) + " / " + (c.mode ? c.mode : "(none)"));
  Tree root = Json(R"({"portal": {"settings": {"redirect": {}}}})");
  lcw_data_t* portal = cfg_get_child(root.get(), "portal");
  lcw_data_t* redirect = cfg_get_child(cfg_get_child(portal, "settings"), "redirect");
  if (c.mode) cfg_set_param(portal, "verification-mode", c.mode);
  cfg_set_param(redirect, "url", c.url);
  lcw_data_t* value = cfg_get_child(redirect, "url");

  Cause cause;
  // No walk is running to keep the path, so it is filled in by hand and must match the tree built
  // above.
  cause.path = {"portal", "settings", "redirect", "url"};
  EXPECT_EQ(validate_redirect_url(value, nullptr, root.get(), redirect, "url", true, cause), c.valid);
  if (!c.valid) { EXPECT_EQ(cause.reason, c.reason); }
  EXPECT_STREQ(cfg_object_to_string(value), c.url);  // the tree's text is left whole
}

TEST(RedirectUrl, ChecksSchemeHostThenWildcards) {
  RedirectCase const cases[] = {
      // valid
      {"http://portal/login", nullptr, true, ""},
      {"https://portal.example.com/login?x=1", "internal", true, ""},
      {"http://10.0.0.1:8080/", nullptr, true, ""},
      {"http://portal", nullptr, true, ""},
      {"http://portal/?s=<SSID>", "external-portal", true, ""},
      // syntax
      {"http:/host", nullptr, false, "invalid URI syntax"},
      {"portal", nullptr, false, "invalid URI syntax"},
      {"http://", nullptr, false, "invalid URI syntax"},
      {"://portal/", nullptr, false, "invalid URI syntax"},
      {"", nullptr, false, "invalid URI syntax"},
      // scheme, compared exactly
      {"ftp://host/", nullptr, false, "unsupported protocol 'ftp'"},
      {"HTTP://host/", nullptr, false, "unsupported protocol 'HTTP'"},
      {"wss://host/", nullptr, false, "unsupported protocol 'wss'"},
      // host
      {"http://bad_host!/", nullptr, false, "invalid host 'bad_host!'"},
      {"http://<SSID>/", "external-portal", false, "invalid host '<SSID>'"},
      {"http://%s%n/", nullptr, false, "invalid host '%s%n'"},
      // wildcards
      {"http://portal/?s=<SSID>", nullptr, false, kExternalOnly},
      {"http://portal/?s=<SSID>", "internal", false, kExternalOnly},
      {"http://portal/<>", "external-portal", false, "empty wildcard is not supported"},
  };
  for (RedirectCase const& c : cases) ExpectRedirect(c);
}

TEST(RedirectUrl, HandlesMegabyteTexts) {
  std::string const host(1 << 20, 'a');
  // The pointers refer to temporary strings that live until the end of the full expression, so the
  // case has to be built inside the call. The expected reason holds the whole host, which shows
  // that a long message is not cut off.
  ExpectRedirect({("http://" + host + "/").c_str(), nullptr, false,
                  ("invalid host '" + host + "'").c_str()});
  // The prefix has 15 characters and each wildcard adds 6, so the loop stops after 174761
  // wildcards at 1048581 characters. The "<>" appended later is refused only if the scan reaches
  // the very end.
  std::string wildcards = "http://portal/?";
  while (wildcards.size() < (1u << 20)) wildcards += "<SSID>";
  ExpectRedirect({wildcards.c_str(), "external-portal", true, ""});
  ExpectRedirect({(wildcards + "<>").c_str(), "external-portal", false,
                  "empty wildcard is not supported"});
  // Here a single wildcard follows a megabyte of plain text.
  std::string const long_path = "http://portal/?" + std::string(1 << 20, 'x') + "=<SSID>";
  ExpectRedirect({long_path.c_str(), "external-portal", true, ""});
}

TEST(RedirectUrl, RefusesValueWithoutText) {
  // An object has no text to give, and the check must refuse it with a reason instead of reading a
  // null string.
  Tree parent = Json(R"({"url": {"a": 1}})");
  Cause cause;
  EXPECT_FALSE(testing::CheckMember(validate_redirect_url, parent.get(), "url", cause, nullptr,
                                    parent.get()));
  EXPECT_EQ(cause.reason, "invalid URI syntax");
}

// Both configurations hold the same URL and differ only in the mode, so the different verdicts
// show that the validator found the mode from the path the walk keeps.
TEST(RedirectUrl, FindsVerificationModeDuringTheWalk) {
  testing::DeviceRoot device_root;
  Tree spec = Json(R"({
    "portal": {"mode": "object", "attributes": {
      "verification-mode": {"mode": "value", "type": "string"},
      "settings": {"mode": "object", "attributes": {
        "redirect": {"mode": "object", "attributes": {
          "url": {"mode": "value", "type": "redirect-url"}}}}}}}})");
  Tree external = Json(R"({"portal": {"verification-mode": "external-portal",
      "settings": {"redirect": {"url": "http://portal/?s=<SSID>"}}}})");
  Tree internal = Json(R"({"portal": {"verification-mode": "internal",
      "settings": {"redirect": {"url": "http://portal/?s=<SSID>"}}}})");
  Cause ok;
  EXPECT_TRUE(validate_config_json(external.get(), nullptr, spec.get(), ok)) << ok.reason;
  Cause cause;
  EXPECT_FALSE(validate_config_json(internal.get(), nullptr, spec.get(), cause));
  EXPECT_EQ(cause.reason, kExternalOnly);
  EXPECT_EQ(cause.path_string, "portal/settings/redirect/url");
}

// The compiled check reads the URL in place and the mode through its path
// read once; refusals, and modes it cannot be sure to find, are the
// validator's.
TEST(RedirectUrl, CompiledCheckAnswersAsTheValidator) {
  testing::DeviceRoot root;
  // The entries carry their own JSON quotes, so that 5, true and null can stand among the strings.
  std::vector<std::string> const urls = {
      "\"http://portal.example.com/login?ssid=<SSID>&mac=<CLIENT_MAC>\"", "\"https://10.0.0.1:8443/\"",
      "\"https://10.0.0.1:8443\"", "\"http://h\"", "\"http://h/\"", "\"http://h:/\"", "\"http://h:x/a<SSID>\"",
      "\"http://[::1]/\"", "\"http://::1/\"", "\"http://fe80::1/\"", "\"http://portal/<SSID\"",
      "\"http://portal/<SSID><AP_MAC>\"", "\"http://portal/<SSID><bad>\"", "\"http://portal/<>\"", "\"http://portal/<ssid>\"",
      "\"http://portal/a>b<NAS_ID>\"", "\"http://portal/<<SSID>>\"", "\"ftp://portal/\"", "\"HTTP://h/\"",
      "\"http:/h\"", "\"http://\"", "\"://h/\"", "\"\"", "\"http://bad host/\"", "\"http://-bad/\"",
      "\"http://" + std::string(300, 'a') + "/\"", "\"http://" + std::string(63, 'a') + "." + std::string(200, 'b') + "/\"",
      "5", "true", "null"};
  std::string const item = R"({"mode": "value", "type": "redirect-url"})";
  // The url lies as far below the list entry as it lies below portal in the tests above, so the
  // entry's own verification-mode applies. Elements of urls lie one level deeper.
  std::string const spec = std::string(R"({"vaps": {"mode": "object-list", "$item": {"mode": "object", "key": "name",
      "attributes": {"name": {"mode": "value", "type": "string"},
                     "verification-mode": {"mode": "value", "type": "string", "do_not_validate": 1},
                     "captive-portal": {"mode": "object", "attributes": {"redirect": {"mode": "object",
                       "attributes": {"url": )") + item + R"(, "urls": {"mode": "value-list", "$item": )" + item +
      "}}}}}}}}}";
  // Each fragment brings its own trailing comma, so the empty one, which means no mode, still
  // leaves valid JSON.
  char const* const modes[] = {R"("verification-mode": "external-portal", )", R"("verification-mode": "internal", )",
                               R"("verification-mode": 5, )", R"("verification-mode": {"a": 1}, )", ""};
  // The name becomes a step in the path to the mode. "." and "a/b" are there because they could be
  // mistaken for path syntax.
  char const* const names[] = {"guest", "a.b", ".", "a/b", ""};
  std::vector<std::string> configs;
  for (char const* name : names) {
    for (char const* mode : modes) {
      // Five objects are left open here, and both endings below close them. 5 names, 5 modes, 30
      // URLs and 2 places make 1500 configurations.
      std::string const open = std::string(R"({"vaps": {")") + name + R"(": {"name": ")" + name + "\", " + mode +
                               R"("captive-portal": {"redirect": {)";
      for (std::string const& url : urls) {
        configs.push_back(open + R"("url": )" + url + "}}}}}");
        // The URL appears twice, so that an accepted first element is followed by another that
        // needs the same mode.
        configs.push_back(open + R"("urls": [)" + url + ", " + url + "]}}}}}");
      }
    }
  }
  testing::ExpectSessionAgreesWithWalk(spec, configs);
}

}  // namespace
}  // namespace libvalidator
