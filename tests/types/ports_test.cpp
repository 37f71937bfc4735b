/*
 * Checks the port validators against limits read from a file: a range, a whitelist and a blacklist
 * for each protocol. An accepted port is recorded in the Cause as busy, so the order of checks
 * within a test matters. TCP, HTTP and HTTPS ports share one list and UDP has its own. The later
 * tests cover a Cause without loaded limits and an unknown port type, and then compare the
 * compiled checks and sessions with the validators.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libvalidator/ports.h"
#include "support/test_support.h"
#include "types/agreement.h"

namespace libvalidator {
namespace {

using testing::DeviceRoot;
using testing::Json;
using libvalidator::Tree;

// A Cause loaded from a limits file with the given "ports" object.
class PortLimits : public ::testing::Test {
 protected:
  // Has to run before the first Check. init_attrs reads the limits file, so the file is written
  // first. Without this call the range would be 0 to 0.
  void Load(char const* ports) {
    root_.Write("/defaults/limits.json", std::string(R"({"ports": )") + ports + "}");
    cause_.init_attrs();
  }

  // Runs `validator` on a JSON value, e.g. "8080" or "\"8080\"".
  template <typename Validator>
  bool Check(Validator validator, char const* json) {
    // The value becomes a member of an object, so JSON null can be tested like other values.
    Tree value = Json(std::string(R"({"v": )") + json + "}");
    return testing::CheckMember(validator, value.get(), "v", cause_);
  }

  DeviceRoot root_;
  Cause cause_;
};

// 22 lies below the TCP range and passes only through the whitelist, while 9999 lies inside it and
// is refused only through the blacklist.
constexpr char kTcpLimits[] =
    R"({"tcp": {"port-min": 1025, "port-max": 65535, "whitelist": [22], "blacklist": [9999]},
        "udp": {"port-min": 1025, "port-max": 65535}})";

// A negative number gets the integer message and not the one about the range. Fractions, signs,
// blanks, other types and numbers too large to read are all a "wrong port value".
TEST_F(PortLimits, TcpPortRangeAndWhitelist) {
  Load(kTcpLimits);
  struct Case {
    char const* value;
    bool valid;
    char const* reason;
  } const cases[] = {
      // valid
      {"22", true, ""},
      {"1025", true, ""},
      {"65535", true, ""},
      {"\"8080\"", true, ""},
      // out of range
      {"1024", false, "port number must be in range 1025...65535"},
      {"65536", false, "port number must be in range 1025...65535"},
      {"0", false, "port number must be in range 1025...65535"},
      // blacklisted
      {"9999", false, "port 9999 is busy"},
      // not a port at all
      {"-5", false, "invalid integer parameter value"},
      {"\"-5\"", false, "invalid integer parameter value"},
      {"\"99999999999999999999\"", false, "wrong port value"},
      {"99999999999", false, "wrong port value"},
      {"80.5", false, "wrong port value"},
      {"\"80.5\"", false, "wrong port value"},
      {"\"+80\"", false, "wrong port value"},
      {"\" 80\"", false, "wrong port value"},
      {"\"http\"", false, "wrong port value"},
      {"\"\"", false, "wrong port value"},
      {"true", false, "wrong port value"},
      {"null", false, "wrong port value"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.value);
    // The cases share cause_, so the reason is cleared to keep an earlier message from being
    // compared with this case. The busy ports are kept.
    cause_.reason.clear();
    EXPECT_EQ(Check(validate_port_tcp, c.value), c.valid);
    EXPECT_EQ(cause_.reason, c.reason);
  }
  // The accepted ports appear in the order of the cases, and no accepted port may occur twice in
  // the table or its second use would fail as busy.
  EXPECT_EQ(cause_.tcp_ports.busy_ports, std::vector<int>({22, 1025, 65535, 8080}));
  EXPECT_TRUE(cause_.udp_ports.busy_ports.empty());
}

TEST_F(PortLimits, PortIsBusyWithinItsProtocolOnly) {
  Load(kTcpLimits);
  EXPECT_TRUE(Check(validate_port_tcp, "8080"));
  EXPECT_FALSE(Check(validate_port_tcp, "8080"));
  EXPECT_EQ(cause_.reason, "port 8080 is busy");
  // The next refusal has the same text as the last one, so an old reason would hide a missing new
  // one.
  cause_.reason.clear();
  EXPECT_FALSE(Check(validate_http_port, "8080"));
  EXPECT_EQ(cause_.reason, "port 8080 is busy");
  EXPECT_TRUE(Check(validate_port_udp, "8080"));
  EXPECT_FALSE(Check(validate_port_udp, "8080"));
  EXPECT_EQ(cause_.reason, "port 8080 is busy");
  // A web port is busy for later TCP ports too.
  EXPECT_TRUE(Check(validate_https_port, "8443"));
  EXPECT_FALSE(Check(validate_port_tcp, "8443"));
  EXPECT_EQ(cause_.reason, "port 8443 is busy");
}

// 1024 is out of range, and 22 is whitelisted for plain TCP ports but not for web ports. Neither
// may be left behind as busy.
TEST_F(PortLimits, FailedCheckRecordsNothing) {
  Load(kTcpLimits);
  EXPECT_FALSE(Check(validate_port_tcp, "1024"));
  EXPECT_FALSE(Check(validate_http_port, "22"));
  EXPECT_TRUE(cause_.tcp_ports.busy_ports.empty());
}

// Each web type adds just its own standard port to the range, so HTTPS refuses 80 even though HTTP
// takes it. The second 80 for HTTP is within the rules and fails because the first one took it.
TEST_F(PortLimits, WebPortsAllowTheirStandardPortButNotTheWhitelist) {
  Load(kTcpLimits);
  EXPECT_TRUE(Check(validate_http_port, "80"));
  EXPECT_TRUE(Check(validate_https_port, "443"));
  EXPECT_FALSE(Check(validate_http_port, "22"));
  EXPECT_EQ(cause_.reason, "port number must be in range 80, 1025...65535");
  EXPECT_FALSE(Check(validate_https_port, "80"));
  EXPECT_EQ(cause_.reason, "port number must be in range 443, 1025...65535");
  EXPECT_FALSE(Check(validate_http_port, "80"));
  EXPECT_EQ(cause_.reason, "port 80 is busy");
  EXPECT_FALSE(Check(validate_https_port, "\"-443\""));
  EXPECT_EQ(cause_.reason, "invalid integer parameter value");
  EXPECT_FALSE(Check(validate_https_port, "\"x\""));
  EXPECT_EQ(cause_.reason, "wrong port value");
}

// 80 is allowed for HTTP although it is below 1025, but the blacklist still applies to it, and the
// reason is "busy" and not the range.
TEST_F(PortLimits, BlacklistedStandardPortIsBusy) {
  Load(R"({"tcp": {"port-min": 1025, "port-max": 65535, "blacklist": [80]}})");
  EXPECT_FALSE(Check(validate_http_port, "80"));
  EXPECT_EQ(cause_.reason, "port 80 is busy");
}

// Port 0 gets no special treatment. TCP accepts it because its range starts at 0, and UDP, whose
// range starts at 5, because of the whitelist.
TEST_F(PortLimits, ZeroPassesOnlyInsideRangeOrWhitelist) {
  Load(R"({"tcp": {"port-min": 0, "port-max": 10}, "udp": {"port-min": 5, "port-max": 10,
                                                             "whitelist": [0]}})");
  EXPECT_TRUE(Check(validate_port_tcp, "0"));
  EXPECT_TRUE(Check(validate_port_udp, "0"));
}

// Loading again frees the port but keeps the limits, since the same file is read once more.
TEST_F(PortLimits, InitAttrsEmptiesTheBusyPorts) {
  Load(kTcpLimits);
  EXPECT_TRUE(Check(validate_port_tcp, "8080"));
  cause_.init_attrs();
  EXPECT_TRUE(Check(validate_port_tcp, "8080"));
}

// Here init_attrs is never called, so 0 is the one port inside the range.
TEST(Ports, FreshCauseHasTheRangeZeroToZero) {
  Cause cause;
  Tree value = Json("8080");
  EXPECT_FALSE(validate_port_tcp(value.get(), nullptr, nullptr, nullptr, nullptr, true, cause));
  EXPECT_EQ(cause.reason, "port number must be in range 0...0");
  Tree zero = Json("0");
  EXPECT_TRUE(validate_port_udp(zero.get(), nullptr, nullptr, nullptr, nullptr, true, cause));
}

TEST(Ports, UnknownPortTypeIsAnInternalError) {
  Cause cause;
  Tree value = Json("0");
  // Port 0 would fit the range of a fresh Cause, so the refusal can only come from the type.
  EXPECT_FALSE(__validate_port(value.get(), static_cast<PortType>(7), cause));
  EXPECT_EQ(cause.reason, "internal validation error - unknown port type");
}

// The compiled checks read ports without printing and take them as the
// validators do; refusals are the validators'. Lists take a port twice.
TEST(Ports, CompiledChecksAnswerAsTheValidators) {
  DeviceRoot root;
  Options options;
  // The two standard web ports are placed in the lists, 80 allowed and 443 blocked, to cross those
  // rules with each other. The whitelist also holds -5, which the values below try as a number and
  // as a string.
  options.limits_file = root.Write(
      "/defaults/limits.json",
      R"({"ports": {"tcp": {"port-min": 1025, "port-max": 65535, "whitelist": [22, 80, -5], "blacklist": [9999, 443]},
                    "udp": {"port-min": 1025, "port-max": 2000, "whitelist": [53], "blacklist": [1812]}}})");
  // Besides the edges of the ranges, the values try the ways a number can be written: leading
  // zeros, a plus sign, blanks on either side, and 2147483647 with its successor, where a signed
  // 32-bit integer ends.
  std::vector<std::string> const values = {
      "0",          "22",          "53",      "80",       "443",       "1024",    "1025",
      "2000",       "2001",        "8080",    "9999",     "1812",      "65535",   "65536",
      "\"8080\"",   "\"0080\"",    "\"022\"", "\"443\"",  "\"\"",       "\"x\"",   "\"-5\"",
      "-5",         "1.5",         "80.0",    "true",     "null",      "{}",      "2147483647",
      "2147483648", "\"999999999\"", "\"2147483648\"", "\"+80\"", "\" 80\"", "\"8080 \""};
  // The four types run over the same values. The session check after the loop covers what single
  // values cannot show: one port used by two members, as in TCP and HTTP both asking for 8080.
  for (char const* type : {"tcp-port", "udp-port", "http-port", "https-port"})
    testing::ExpectCompiledAgrees(std::string(R"({"mode": "value", "type": ")") + type + "\"}", values,
                                  options);
  // The web ports share the TCP ports.
  testing::ExpectSessionAgreesWithWalk(
      R"({"t": {"mode": "value", "type": "tcp-port"}, "h": {"mode": "value", "type": "http-port"},
          "s": {"mode": "value", "type": "https-port"}, "u": {"mode": "value", "type": "udp-port"}})",
      {R"({"t": 8080, "h": 8080})", R"({"h": 8080, "s": "8080"})", R"({"t": 80, "h": 80})",
       R"({"h": 80, "s": 80})", R"({"u": 1500, "t": 1500, "h": 1500})", R"({"s": 8443, "t": "8443"})"},
      options);
}

}  // namespace
}  // namespace libvalidator
