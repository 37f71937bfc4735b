/*
 * Runs the address and name validators on literal texts, on fields taken from system-file fixtures
 * and on generated names, and compares both the verdict and the refusal text. Most tables pass
 * through ExpectAll to Expect, which stores one text as member "v" of a fresh object and hands
 * that member to the validator. Later tests reach the same validators through validate_param and
 * validate_config_json, where a type name in a specification selects them. The last two tests hold
 * no expected verdicts: they require the compiled session and the walk to give equal answers on
 * generated configurations.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "libvalidator/address.h"
#include "libvalidator/cause.h"
#include "libvalidator/pipeline.h"
#include "libvalidator/walk.h"
#include "support/test_support.h"
#include "types/agreement.h"

namespace libvalidator {
namespace {

using testing::Json;
using libvalidator::Tree;

using Validator = bool (*)(lcw_data_t*, lcw_data_t*, lcw_data_t*, lcw_data_t*, char const*, bool,
                           Cause&);

// The reason is compared only for a refused case, so a caller may pass one for a text that turns
// out valid. The system-file test relies on this when it computes `valid` from the address.
struct Case {
  std::string text;
  bool valid;
  char const* reason;  // checked when !valid
};

// Runs `validate` on `text` held as a string member of an object.
void Expect(Validator validate, Case const& c, char const* spec = "{}") {
  // Names the text and the specification in a failure message, since many cases share the
  // assertions below.
  SCOPED_TRACE("\"" + c.text + "\" with " + spec);
  Tree parent(cfg_get_empty());
  // The text goes in as a C string, so a null byte inside a case would cut it short at that point.
  cfg_set_param(parent.get(), "v", c.text.c_str());
  Tree spec_tree = Json(spec);
  // A new Cause for each case keeps a reason left by an earlier refusal from satisfying the
  // comparison.
  Cause cause;
  EXPECT_EQ(testing::CheckMember(validate, parent.get(), "v", cause, spec_tree.get()), c.valid);
  if (!c.valid) { EXPECT_EQ(cause.reason, c.reason); }
}

// One specification applies to the whole table, so cases that need another minimal length take a
// call of their own.
void ExpectAll(Validator validate, std::vector<Case> const& cases, char const* spec = "{}") {
  for (Case const& c : cases) Expect(validate, c, spec);
}

// Whitespace-separated fields of the lines of a fixture copied from a
// machine's /etc, comments removed.
std::vector<std::vector<std::string>> Fields(char const* fixture) {
  std::ifstream in(testing::DataPath(std::string("types/") + fixture));
  // A fatal assertion can't be used in a function that returns a value. An unopened fixture
  // therefore records a failure and yields no lines, and the callers check that they collected
  // enough before looping.
  EXPECT_TRUE(in.good()) << fixture;
  std::vector<std::vector<std::string>> lines;
  std::string line;
  while (std::getline(in, line)) {
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    std::vector<std::string> fields;
    for (std::string word; words >> word;) fields.push_back(word);
    // Blank and comment-only lines are dropped, so fields[0] exists in each returned line. Later
    // columns depend on the fixture: a caller that reads fields[1] needs lines with at least two
    // words.
    if (!fields.empty()) lines.push_back(fields);
  }
  return lines;
}

// 63 is the longest label the name checks accept, so Label(63) and Label(64) stand on either side
// of that limit.
std::string Label(size_t length) { return std::string(length, 'a'); }

// Labels of 63 joined by dots, cut to `length` bytes (ending in a letter).
std::string NameOfLength(size_t length) {
  // The name grows by whole labels to 63, 127, 191 and then 255 bytes. Cut to 253, it keeps three
  // full labels with their dots, 192 bytes, and a last label of 61. The length must be at least 1,
  // because back() below needs a character.
  std::string name;
  while (name.size() < length) name += (name.empty() ? "" : ".") + Label(63);
  name.resize(length);
  // A cut just after a dot would leave a trailing dot, which the name checks treat differently
  // from a letter. Lengths 253 and 254 end inside the fourth label and don't come here.
  if (name.back() == '.') name.back() = 'b';
  return name;
}

// The general refusal text of each type. Domain names and hostnames have further texts for length
// or non-ASCII bytes, which their tables spell out, so the text also shows which check refused.
constexpr char kIp[] = "must be ip-address";
constexpr char kIpv6[] = "must be ipv6-address";
constexpr char kPrefix[] = "must be ipv6-prefix";
constexpr char kDomain[] = "must be domain name";
constexpr char kHostname[] = "must be hostname";
constexpr char kHost[] = "must be domain name or ip-address";

TEST(IpAddress, AcceptsDottedQuadWithOptionalZone) {
  // Octets such as 249 and 250, 199 and 200, or 99 and 100 lie on both sides of a change in
  // leading digits or digit count, while 256 and 260 are just past the range. A zone needs at
  // least one character after '%' and may hold non-ASCII letters, but "eth-0" is refused for its
  // hyphen. The newline case fixes that the match covers the whole text, and the empty text passes
  // when no minimal length is set.
  ExpectAll(validate_ip_address, {
                                     // valid
                                     {"0.0.0.0", true, ""},
                                     {"255.255.255.255", true, ""},
                                     {"249.250.199.200", true, ""},
                                     {"100.99.10.9", true, ""},
                                     {"192.168.1.1%eth0", true, ""},
                                     {"10.0.0.1%\xc3\xa9th0", true, ""},
                                     {"", true, ""},
                                     // refused
                                     {"256.1.1.1", false, kIp},
                                     {"1.2.3.256", false, kIp},
                                     {"1.2.3.260", false, kIp},
                                     {"192.168.01.1", false, kIp},
                                     {"::1", false, kIp},
                                     {"1.2.3", false, kIp},
                                     {"1.2.3.4.", false, kIp},
                                     {"1.2.3.4%", false, kIp},
                                     {"1.2.3.4%eth-0", false, kIp},
                                     {" 1.2.3.4", false, kIp},
                                     {"1.2.3.4\n", false, kIp},
                                     {"1.2.3.4/24", false, kIp},
                                     {"a.b.c.d", false, kIp},
                                 });
}

TEST(IpAddress, HonoursMinimalLength) {
  ExpectAll(validate_ip_address,
            {{"1.2.3.4", true, ""}, {"1.2.3.", false, kIp}, {"", false, kIp}},
            R"({"minimal-length": 7})");
}

TEST(IpAddress, AcceptsAddressesFromSystemFiles) {
  std::vector<std::string> addresses;
  for (auto const& fields : Fields("hosts")) addresses.push_back(fields[0]);
  // A networks line starts with the name and has the number second, the reverse of a hosts line.
  for (auto const& fields : Fields("networks")) addresses.push_back(fields[1]);
  for (auto const& fields : Fields("resolv.conf")) {
    // Other resolv.conf directives, such as search lists, carry no address in their second word.
    if (fields[0] == "nameserver") addresses.push_back(fields[1]);
  }
  // Stops the test here, since an empty list would let the loop pass without checking anything.
  ASSERT_FALSE(addresses.empty());
  for (std::string const& address : addresses) {
    if (address.find(':') != std::string::npos) continue;  // IPv6 lines of a hosts file
    Expect(validate_ip_address, {address, true, ""});
    Expect(validate_host, {address, true, ""});
    Expect(validate_netmask, {address, address == "0.0.0.0", "invalid netmask bit order"});
  }
}

TEST(Ipv6Address, AcceptsStrictAndStructuredForms) {
  ExpectAll(validate_ipv6_address, {
                                       // valid
                                       {"::", true, ""},
                                       {"::1", true, ""},
                                       {"fe80::1%eth0", true, ""},
                                       {"::ffff:10.0.0.1", true, ""},
                                       {"2001:db8::1", true, ""},
                                       {"FE80::ABCD", true, ""},
                                       {"1:2:3:4:5:6:7:8", true, ""},
                                       {"2001:0db8:0000:0000:0000:ff00:0042:8329", true, ""},
                                       {"1:2:3:4:5:6:1.2.3.4", true, ""},
                                       // refused
                                       {"", false, kIpv6},
                                       {"1:2:3:4:5:6:7:8:9", false, kIpv6},
                                       {"1::2::3", false, kIpv6},
                                       {"12345::1", false, kIpv6},
                                       {"g::1", false, kIpv6},
                                       {"1.2.3.4", false, kIpv6},
                                       {"fe80::1%", false, kIpv6},
                                       {"1:2:3:4:5:6:7", false, kIpv6},
                                       {"::ffff:256.0.0.1", false, kIpv6},
                                       {"::1\n", false, kIpv6},
                                   });
}

TEST(Ipv6Address, NoZoneRefusesZoneSuffix) {
  // Two texts separate two kinds of refusal: a well-formed address with a zone gets the no-zone
  // text, while a malformed or empty one gets the general IPv6 text. Swapping the order of those
  // checks would show up here.
  ExpectAll(validate_ipv6_address_no_zone, {
                                               {"fe80::1", true, ""},
                                               {"::ffff:10.0.0.1", true, ""},
                                               {"fe80::1%eth0", false, "must be ipv6-address-no-zone"},
                                               {"fe80::1%1", false, "must be ipv6-address-no-zone"},
                                               {"1::2::3", false, kIpv6},
                                               {"", false, kIpv6},
                                           });
}

TEST(Ipv6Prefix, RequiresLengthUpTo128) {
  // The lengths step through the digit counts and the upper end: 9 and 10, 99 and 100, 119 and 128
  // pass, while 129, 130 and 1000 fail. A leading zero as in "/08" is accepted. The slash and a
  // number are required, and a zone is refused even though the address type would take
  // "fe80::1%eth0".
  ExpectAll(validate_ipv6_prefix, {
                                      // valid
                                      {"2001:db8::/32", true, ""},
                                      {"::/0", true, ""},
                                      {"::/9", true, ""},
                                      {"::/10", true, ""},
                                      {"::/08", true, ""},
                                      {"::/99", true, ""},
                                      {"::/100", true, ""},
                                      {"::/119", true, ""},
                                      {"::/128", true, ""},
                                      {"::ffff:10.0.0.0/104", true, ""},
                                      // refused
                                      {"2001:db8::", false, kPrefix},
                                      {"2001:db8::/129", false, kPrefix},
                                      {"::/130", false, kPrefix},
                                      {"::/1000", false, kPrefix},
                                      {"::/", false, kPrefix},
                                      {"::/-1", false, kPrefix},
                                      {"fe80::1%eth0/64", false, kPrefix},
                                      {"10.0.0.0/8", false, kPrefix},
                                      {"", false, kPrefix},
                                  });
}

TEST(Ipv6Prefix, AcceptsPrefixesFromSystemFiles) {
  size_t seen = 0;
  // The address selection rules are shipped commented out: read them from
  // the comment lines.
  std::ifstream in(testing::DataPath("types/gai.conf"));
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string keyword, prefix;
    // Both strings are new in each round, so a short or blank line leaves them empty and is
    // skipped by the tests below instead of reusing the previous line's words.
    words >> keyword >> prefix;
    // The keyword must touch the '#'. Prose such as "# label ..." gives the single word "#" and is
    // passed over.
    if (keyword != "#label" && keyword != "#precedence" && keyword != "#scopev4") continue;
    // Explanatory lines that begin with one of these keywords have no slash in their second word
    // and would otherwise be checked as prefixes.
    if (prefix.find('/') == std::string::npos) continue;
    ++seen;
    Expect(validate_ipv6_prefix, {prefix, true, ""});
    // The same text must fail as an address because of its slash and length, which keeps the two
    // types apart.
    Expect(validate_ipv6_address, {prefix, false, kIpv6});
  }
  // Without this, a fixture whose rules no longer match the filter would let the test pass with
  // nothing checked.
  EXPECT_GT(seen, 0u);
}

TEST(DomainName, ChecksLengthAsciiThenPattern) {
  ExpectAll(validate_domain_name, {
                                      // valid
                                      {"", true, ""},
                                      {".", true, ""},
                                      {"a", true, ""},
                                      {"example.com", true, ""},
                                      {"example.com.", true, ""},
                                      {"_srv._tcp.example.com", true, ""},
                                      {"xn--bcher-kva.example", true, ""},
                                      {"999.999.999.999", true, ""},
                                      {Label(63) + ".com", true, ""},
                                      {NameOfLength(253), true, ""},
                                      // refused
                                      {Label(64) + ".com", false, kDomain},
                                      {NameOfLength(254), false,
                                       "domain name must be less than 254 characters"},
                                      {std::string(1 << 20, 'a'), false,
                                       "domain name must be less than 254 characters"},
                                      {"b\xc3\xbc" "cher.de", false, "domain name must be ASCII string"},
                                      {"-a.com", false, kDomain},
                                      {"a-.com", false, kDomain},
                                      {"a..b", false, kDomain},
                                      {"..", false, kDomain},
                                      {"a b", false, kDomain},
                                      {"a\nb", false, kDomain},
                                      {"exa$mple.com", false, kDomain},
                                  });
}

TEST(DomainName, LongNameStillNeedsThePattern) {
  std::string name = NameOfLength(253);
  // Index 100 lies inside the second label, which spans 64 to 126. The length stays 253 and the
  // byte is ASCII, so the pattern alone can refuse the name.
  name[100] = '!';
  Expect(validate_domain_name, {name, false, kDomain});
  // The empty name passes by default; a minimal length of 1 turns it into a refusal with the
  // pattern's text.
  Expect(validate_domain_name, {"", false, kDomain}, R"({"minimal-length": 1})");
}

TEST(Hostname, ChecksLengthThenPattern) {
  // Stricter than a domain name: an underscore is refused. There is also no separate text for
  // non-ASCII bytes, so that name gets the general one, while the length still has its own.
  ExpectAll(validate_hostname, {
                                   // valid
                                   {"", true, ""},
                                   {"vm", true, ""},
                                   {"ap-01.example.net", true, ""},
                                   {NameOfLength(253), true, ""},
                                   // refused
                                   {NameOfLength(254), false,
                                    "hostname must be less than 253 characters"},
                                   {Label(64), false, kHostname},
                                   {"b\xc3\xbc" "cher", false, kHostname},
                                   {"host_", false, kHostname},
                                   {"ho st", false, kHostname},
                               });
  Expect(validate_hostname, {"a", false, kHostname}, R"({"minimal-length": 2})");
}

TEST(Hostname, AcceptsNamesFromSystemFiles) {
  std::vector<std::string> names;
  // The first field of a hosts line is the address; the canonical name and its aliases follow.
  for (auto const& fields : Fields("hosts")) names.insert(names.end(), fields.begin() + 1, fields.end());
  for (auto const& fields : Fields("networks")) names.push_back(fields[0]);
  for (auto const& fields : Fields("protocols")) {
    names.push_back(fields[0]);
    // Protocols and services lines hold a name, a number and then optional aliases. The size test
    // keeps begin() + 2 within the vector when a line has fewer than two fields.
    if (fields.size() > 2) names.insert(names.end(), fields.begin() + 2, fields.end());
  }
  for (auto const& fields : Fields("services")) {
    names.push_back(fields[0]);
    if (fields.size() > 2) names.insert(names.end(), fields.begin() + 2, fields.end());
  }
  // A high floor, because a fixture that fails to open only adds no names and the loop would still
  // pass on the others.
  ASSERT_GT(names.size(), 300u);
  for (std::string const& name : names) {
    Expect(validate_hostname, {name, true, ""});
    Expect(validate_domain_name, {name, true, ""});
    Expect(validate_host, {name, true, ""});
    // A name that passes the three checks above must still fail as an address, so widening the
    // address pattern to admit names would be noticed.
    Expect(validate_ip_address, {name, false, kIp});
  }
}

TEST(Host, AcceptsAddressOrName) {
  ExpectAll(validate_host, {
                               {"1.2.3.4%eth0", true, ""},
                               {"999.999.999.999", true, ""},
                               {"portal.example.com", true, ""},
                               {"", true, ""},
                               {"::1", false, kHost},
                               {"b\xc3\xbc" "cher.de", false, kHost},
                               {NameOfLength(254), false, kHost},
                               {"bad host!", false, kHost},
                           });
}

TEST(Netmask, AcceptsContiguousMasksInInetAddrForms) {
  ExpectAll(validate_netmask, {
                                  // valid
                                  {"255.255.255.0", true, ""},
                                  {"0.0.0.0", true, ""},
                                  {"255.255.255.255", true, ""},
                                  {"128.0.0.0", true, ""},
                                  {"255.255.255.254", true, ""},
                                  {"0xffffff00", true, ""},
                                  {"0377.0.0.0", true, ""},
                                  // refused
                                  {"255.0.255.0", false, "invalid netmask bit order"},
                                  {"0.255.255.255", false, "invalid netmask bit order"},
                                  {"255.255", false, "invalid netmask bit order"},
                                  {"255.255.255.256", false, "invalid netmask format"},
                                  {"", false, "invalid netmask format"},
                                  {"mask", false, "invalid netmask format"},
                                  {"0xffffffff", false, "invalid netmask format"},
                                  // the conversion would ignore everything after a blank
                                  {"255.255.255.0 junk", false, "invalid netmask format"},
                                  {"255.255.255.0\n", false, "invalid netmask format"},
                                  {"255.255.255.0\t;reboot", false, "invalid netmask format"},
                                  {" 255.255.255.0", false, "invalid netmask format"},
                              });
}

TEST(AddressTypes, RefuseValuesWithoutText) {
  // An object and a list have no text to match, so each validator in the table must refuse them.
  // The netmask check reports that it has no value, while the others use the text they give for a
  // malformed one.
  Tree parent = Json(R"({"o": {"a": 1}, "l": [1]})");
  struct {
    Validator validate;
    char const* reason;
  } const cases[] = {
      {validate_netmask, "unable to get value"},
      {validate_ipv6_address, kIpv6},
      {validate_ipv6_prefix, kPrefix},
      {validate_domain_name, kDomain},
      {validate_hostname, kHostname},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.reason);
    for (char const* member : {"o", "l"}) {
      Cause cause;
      EXPECT_FALSE(testing::CheckMember(c.validate, parent.get(), member, cause));
      EXPECT_EQ(cause.reason, c.reason);
    }
  }
}

TEST(AddressTypes, CheckNumbersAndBooleansByTheirText) {
  Tree parent = Json(R"({"i": 10, "z": 0, "d": 1.5, "b": true})");
  struct {
    Validator validate;
    char const* member;
    bool valid;
    char const* reason;
  } const cases[] = {
      {validate_ip_address, "i", false, kIp},
      {validate_netmask, "z", true, ""},
      {validate_netmask, "i", false, "invalid netmask bit order"},
      {validate_domain_name, "d", true, ""},
      {validate_hostname, "b", true, ""},
      {validate_ipv6_address, "i", false, kIpv6},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.member);
    Cause cause;
    EXPECT_EQ(testing::CheckMember(c.validate, parent.get(), c.member, cause), c.valid);
    if (!c.valid) {
      EXPECT_EQ(cause.reason, c.reason);
    }
  }
}

TEST(AddressTypes, RefuseMegabyteTexts) {
  std::string const digits(1 << 20, '1');
  // A valid first group followed by about a million colons, so the text starts like an address and
  // goes wrong only afterwards.
  std::string const colons = "1:" + std::string(1 << 20, ':');
  Expect(validate_ip_address, {digits, false, kIp});
  Expect(validate_ipv6_address, {colons, false, kIpv6});
  Expect(validate_ipv6_address_no_zone, {colons, false, kIpv6});
  // The well-formed "/64" leaves the address part as the reason for the refusal.
  Expect(validate_ipv6_prefix, {colons + "/64", false, kPrefix});
  Expect(validate_hostname, {digits, false, "hostname must be less than 253 characters"});
  Expect(validate_host, {digits, false, kHost});
  Expect(validate_netmask, {digits, false, "invalid netmask format"});
}

TEST(AddressTypes, ValidateThroughTheRegistry) {
  struct {
    char const* type;
    char const* text;
    bool valid;
    char const* reason;
  } const cases[] = {
      {"inet:ip-address", "10.0.0.1", true, ""},
      {"inet:ip-address", "10.0.0.256", false, kIp},
      {"inet:domain-name", "example.com", true, ""},
      {"inet:host", "bad host", false, kHost},
      {"hostname", "vm", true, ""},
      {"netmask", "255.0.255.0", false, "invalid netmask bit order"},
      {"inet:ipv6-address", "1::2::3", false, kIpv6},
      {"inet:ipv6-address-no-zone", "fe80::1%eth0", false, "must be ipv6-address-no-zone"},
      {"inet:ipv6-prefix", "::/129", false, kPrefix},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.text);
    // The type name is spliced into the JSON unescaped, so entries in the table must not contain
    // quotes or backslashes. An unknown or renamed type would show here, while the tests above
    // call the functions directly.
    Tree spec = Json(std::string(R"({"mode": "value", "type": ")") + c.type + "\"}");
    Tree parent = Json("{}");
    Cause cause;
    // The text is handed over as its own argument and the parent object stays empty, so the
    // verdict can't come from a member of the parent.
    EXPECT_EQ(validate_param("p", c.text, nullptr, parent.get(), spec.get(), parent.get(), cause),
              c.valid);
    if (!c.valid) { EXPECT_EQ(cause.reason, c.reason); }
  }
}

TEST(AddressTypes, FailingElementIsNamedByTheWalk) {
  testing::DeviceRoot device_root;
  Tree spec = Json(R"({
    "network": {"mode": "object", "attributes": {
      "ip": {"mode": "value", "type": "inet:ip-address"},
      "netmask": {"mode": "value", "type": "netmask"},
      "dns": {"mode": "value-list", "$item": {"mode": "value", "type": "inet:host"}}
    }}})");
  Tree good = Json(R"({"network": {"ip": "10.0.0.2", "netmask": "255.255.255.0",
                                   "dns": ["10.255.255.53", "resolver.example"]}})");
  Cause ok;
  EXPECT_TRUE(validate_config_json(good.get(), nullptr, spec.get(), ok)) << ok.reason;

  // The mask is the one bad member, and "dns" is left out, which must not be reported in its
  // place. The leaf's own reason comes through, with the path from the root joined by a slash.
  Tree bad_mask = Json(R"({"network": {"ip": "10.0.0.2", "netmask": "255.0.255.0"}})");
  Cause cause;
  EXPECT_FALSE(validate_config_json(bad_mask.get(), nullptr, spec.get(), cause));
  EXPECT_EQ(cause.reason, "invalid netmask bit order");
  EXPECT_EQ(cause.path_string, "network/netmask");

  // a list reports its own text for any element
  Tree bad_dns = Json(R"({"network": {"dns": ["10.255.255.53", "bad host!"]}})");
  // A Cause of its own, so the reason and path from the mask check can't be taken for this one's.
  Cause list_cause;
  EXPECT_FALSE(validate_config_json(bad_dns.get(), nullptr, spec.get(), list_cause));
  EXPECT_EQ(list_cause.reason, "invalid parameter into value list");
  // The path ends at the list and gives no index for "bad host!", the second element.
  EXPECT_EQ(list_cause.path_string, "network/dns");
}

// The compiled checks read texts without printing and leave the rest to the
// validators; every answer must be the validator's, texts included.
TEST(AddressTypes, CompiledChecksAnswerAsTheValidators) {
  testing::DeviceRoot root;  // the surroundings of both checks
  // Each entry is JSON source, quotes included, so numbers, null and containers can stand in one
  // table with the strings. The non-ASCII letter is written as a JSON escape for the same reason.
  std::vector<std::string> const values = {
      // addresses
      "\"\"", "\"1.2.3.4\"", "\"0.0.0.0\"", "\"255.255.255.255\"", "\"192.168.1.1%eth0\"",
      "\"192.168.1.1%\"", "\"01.2.3.4\"", "\"256.1.1.1\"", "\"1.2.3\"", "\"1.2.3.4.\"",
      "\"999.999.999.999\"", "\"1.2.3.4 \"",
      // names
      "\"example.com\"", "\"example.com.\"", "\".\"", "\"..\"", "\"a..b\"", "\"-bad.com\"",
      "\"a_b.com\"", "\"_a.b\"", "\"a-.b\"", "\"b\\u00fccher.de\"", "\"ab\"", "\"a b\"",
      "\"" + NameOfLength(253) + "\"", "\"" + NameOfLength(254) + "\"", "\"" + Label(64) + "\"",
      // IPv6
      "\"::\"", "\"::1\"", "\":\"", "\":::\"", "\"fe80::1%eth0\"", "\"1:2:3:4:5:6:7:8\"",
      "\"1:2:3:4:5:6:7:8:9\"", "\"::ffff:10.0.0.1\"", "\"1::2::3\"", "\"12345::1\"",
      "\"2001:db8::/32\"", "\"::/0\"", "\"::/128\"", "\"::/129\"", "\"::/\"", "\"::/08\"",
      "\"1:2:3:4:5:6:7::/64\"", "\"::ffff:10.0.0.0/104\"", "\"fe80::1%eth0/64\"",
      // masks
      "\"255.255.255.0\"", "\"0xffffff00\"", "\"255.0.255.0\"", "\"255.255.255.256\"",
      // not texts
      "5", "0", "-1", "1.5", "true", "false", "null", "{}", "[]"};
  char const* const types[] = {"inet:ip-address",   "inet:domain-name",          "inet:host",
                               "hostname",          "netmask",                   "inet:ipv6-address",
                               "inet:ipv6-address-no-zone", "inet:ipv6-prefix"};
  // Each type gets the full table, including texts meant for the others, as a compiled check could
  // wrongly pass a neighbour's form.
  for (char const* type : types) {
    // The closing brace is left off so that a minimal length can be appended to the same item.
    std::string const item = std::string(R"({"mode": "value", "type": ")") + type + "\"";
    testing::ExpectCompiledAgrees(item + "}", values);
    // With a bound of 3, "::" and "ab" are too short and "::1" just reaches it. The negative bound
    // below has no expected verdict of its own; the two sides merely have to agree on it.
    testing::ExpectCompiledAgrees(item + R"(, "minimal-length": 3})", values);
    testing::ExpectCompiledAgrees(item + R"(, "minimal-length": -1})", values);
  }
}

// Texts of hexadecimal digits and colons (with "/" and a length for a
// prefix) pass without the matcher where the plain forms hold: every way of
// leaving groups empty up to twelve groups, groups of two to five digits,
// and the lengths and long groups that libxml2 accepts beyond the forms.
TEST(Ipv6Address, CompiledPlainFormsAnswerAsThePatterns) {
  testing::DeviceRoot root;  // the surroundings of both checks
  std::vector<std::string> addresses;
  for (size_t groups = 1; groups <= 12; ++groups) {
    // Each bit of `filled` says whether that group holds a digit. Three groups with the value 5,
    // binary 101, give "a::a", and with 0 they give "::". Over the twelve sizes this makes 8190
    // texts, among them the empty one.
    for (unsigned filled = 0; filled < (1u << groups); ++filled) {
      std::string text;
      for (size_t i = 0; i < groups; ++i) text += std::string(i ? ":" : "") + ((filled >> i) & 1 ? "a" : "");
      addresses.push_back(text);
    }
  }
  for (char const* text : {"abcd:0:0:0:0:0:0:FFFF", "abcde::1", "1::abcde", "::abcde:1", "1:abcde",
                           "ABCD::", "0000:0000::0000", "ab:abc::ab:abc", "12:345:6789:0:a::1"})
    addresses.push_back(text);
  std::vector<std::string> values;
  // Hexadecimal digits and colons need no escaping in JSON, so plain quotes are enough.
  for (std::string const& text : addresses) values.push_back("\"" + text + "\"");
  testing::ExpectSessionAgreesWithWalk(
      R"({"v": {"mode": "value", "type": "inet:ipv6-address"},
          "z": {"mode": "value", "type": "inet:ipv6-address-no-zone"}})",
      [&] {
        // Each configuration holds one member, so a disagreement belongs to a single address and
        // type. The lambda is called on the spot to build the list as an argument.
        std::vector<std::string> configs;
        for (std::string const& value : values) {
          configs.push_back(R"({"v": )" + value + "}");
          configs.push_back(R"({"z": )" + value + "}");
        }
        return configs;
      }());
  std::vector<std::string> prefixes;
  for (std::string const& text : addresses) {
    // Texts of eleven and twelve groups are left out, since each address is multiplied by eleven
    // endings below. That leaves 2055 addresses and 22605 configurations instead of about 90000.
    if (std::count(text.begin(), text.end(), ':') > 9) continue;
    // The endings cover lengths inside and beyond the range, a leading zero, a slash with nothing
    // or a letter after it, and no slash at all.
    for (char const* length : {"/64", "/", "/0", "/128", "/129", "/99", "/08", "/1000", "/1100", "/x", ""})
      prefixes.push_back(R"({"p": ")" + text + length + "\"}");
  }
  testing::ExpectSessionAgreesWithWalk(R"({"p": {"mode": "value", "type": "inet:ipv6-prefix"}})",
                                       prefixes);
}

}  // namespace
}  // namespace libvalidator
