/*
 * Checks which address ranges validate_dhcp_server_object accepts for an enabled server. Each case
 * parses a JSON object, passes it straight to the validator with null for the surrounding
 * arguments, and compares the answer and the reason left in a fresh Cause. Addresses are demanded
 * only while "enable" counts as true.
 */
#include <gtest/gtest.h>

#include "libvalidator/dhcp_server.h"
#include "support/test_support.h"

namespace libvalidator {
namespace {

using testing::Json;
using libvalidator::Tree;

TEST(DhcpServer, EnabledServerNeedsAnOrderedRange) {
  struct Case {
    char const* object;
    bool valid;
    char const* reason;
  } const cases[] = {
      // valid
      {R"({"enable": true, "start-ip": "10.0.0.200", "end-ip": "10.0.1.1"})", true, ""},
      {R"({"enable": "true", "start-ip": "10.0.0.5", "end-ip": "10.0.0.5"})", true, ""},
      {R"({"enable": true, "start-ip": "9.255.255.255", "end-ip": "10.0.0.0"})", true, ""},
      {R"({"enable": false})", true, ""},
      {R"({})", true, ""},
      {R"({"enable": "yes"})", true, ""},
      // start above end, compared octet by octet from the first
      {R"({"enable": true, "start-ip": "10.0.1.1", "end-ip": "10.0.0.200"})", false,
       "end-ip can not be higher than start-ip"},
      {R"({"enable": true, "start-ip": "192.168.0.2", "end-ip": "10.255.255.255"})", false,
       "end-ip can not be higher than start-ip"},
      // missing addresses
      {R"({"enable": true, "end-ip": "10.0.0.1"})", false, "no start-ip in dhcp-server section"},
      {R"({"enable": true, "start-ip": "", "end-ip": "10.0.0.1"})", false,
       "no start-ip in dhcp-server section"},
      {R"({"enable": true, "start-ip": "10.0.0.1"})", false, "no end-ip in dhcp-server section"},
      {R"({"enable": true, "start-ip": "10.0.0.1", "end-ip": {}})", false,
       "no end-ip in dhcp-server section"},
      {R"({"enable": true})", false, "no start-ip in dhcp-server section"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.object);
    Tree object = Json(c.object);
    Cause cause;
    EXPECT_EQ(validate_dhcp_server_object("dhcp-server", object.get(), nullptr, nullptr, nullptr,
                                          nullptr, cause),
              c.valid);
    EXPECT_EQ(cause.reason, c.reason);
  }
}

TEST(DhcpServer, TextThatIsNoAddressCountsAsZero) {
  Tree object = Json(R"({"enable": true, "start-ip": "10.0.0.1", "end-ip": "nowhere"})");
  Cause cause;
  EXPECT_FALSE(validate_dhcp_server_object("dhcp", object.get(), nullptr, nullptr, nullptr,
                                           nullptr, cause));
  EXPECT_EQ(cause.reason, "end-ip can not be higher than start-ip");
}

}  // namespace
}  // namespace libvalidator
