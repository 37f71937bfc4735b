/*
 * Runs validate_config_json over a complete fixture configuration that uses many service value
 * types together. The fixture class prepares the device files and loads the specification and the
 * configuration for each test. The tests then check the unchanged configuration, single changes to
 * copies of it, a second run with the same Cause, and a device without limits. They look at the
 * verdict, the reason and the path of the element that failed.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "libvalidator/walk.h"
#include "support/test_support.h"

namespace libvalidator {
namespace {

using testing::DataPath;
using testing::DeviceRoot;
using libvalidator::Tree;

std::string ReadFixture(char const* name) {
  return testing::ReadFile(DataPath(std::string("types/netvals/") + name));
}

// The Tree takes over the loaded pointer. A failed load is reported here but does not stop the
// test, so the caller may receive a null tree.
Tree LoadFixture(char const* name) {
  Tree tree(cfg_load_config_file(DataPath(std::string("types/netvals/") + name).c_str()));
  EXPECT_NE(tree, nullptr) << name;
  return tree;
}

// A device with the fixture limits and route tables, and the fixture
// configuration and specification.
class ServiceValuesConfig : public ::testing::Test {
 protected:
  // The files must be in place before a test starts its run. The second table has a hexadecimal
  // number, 0x10, which is 16.
  ServiceValuesConfig() {
    device_.Write("/defaults/limits.json", ReadFixture("limits.json"));
    device_.Write("/etc/iproute2/rt_tables", "254\tmain\n0x10\tvpn\n");
  }

  DeviceRoot device_;
  Tree spec_ = LoadFixture("spec.json");
  Tree config_ = LoadFixture("config.json");
};

// A valid run leaves the path empty, but the key ids it met stay in the cause in the order of the
// walk.
TEST_F(ServiceValuesConfig, ExampleConfigurationIsValid) {
  Cause cause;
  EXPECT_TRUE(validate_config_json(config_.get(), nullptr, spec_.get(), cause)) << cause.reason;
  EXPECT_EQ(cause.path_string, "");
  EXPECT_EQ(cause.ntp_key_ids, std::vector<int32_t>({1, 2}));
}

TEST_F(ServiceValuesConfig, FirstFailureNamesItsElement) {
  // Each row changes one member of a valid configuration. The path is not always that of the
  // changed member: a bad vlan is reported at classification/mac, and a duplicate address on
  // wlan0-wds1 at wlan0-wds0, because checks that look at siblings fail at the first element that
  // runs them. Port 22 passes although 1000 is below the range, and "/dev/../bin/log" is judged by
  // the directory it resolves to.
  struct Case {
    char const* object;  // absolute path of the object to change
    char const* member;
    char const* value;
    // Null marks a row that must stay valid; path is then null as well.
    char const* reason;
    char const* path;
  } const cases[] = {
      {"/services", "https-port", "2222", "port 2222 is busy", "services/https-port"},
      {"/services", "http-port", "8081", "port 8081 is busy", "services/http-port"},
      {"/services", "ssh-port", "22", nullptr, nullptr},
      {"/services", "ssh-port", "1000", "port number must be in range 1025...65535",
       "services/ssh-port"},
      {"/services", "ssh-port", "-2222", "invalid integer parameter value", "services/ssh-port"},
      {"/services", "log-file", "/dev/../bin/log", "forbidden write logs to /bin directory",
       "services/log-file"},
      {"/services", "dns-timeout", "31", "invalid enum parameter value", "services/dns-timeout"},
      {"/ntp/keys/k2", "key-id", "1", "key-id 1 is already used", "ntp/keys/k2/key-id"},
      {"/ntp/keys/k2", "key-id", "0", "key-id must be in range 1..65535 (got 0)",
       "ntp/keys/k2/key-id"},
      {"/network", "trunk-vlans", "1-99,50", "found intersection between the range 1-99 and VID 50",
       "network/trunk-vlans"},
      {"/network", "route-table", "guest", "Invalid route table 'guest' specified",
       "network/route-table"},
      {"/network", "route-table", "254", nullptr, nullptr},
      {"/dhcp-server", "end-ip", "10.0.0.199", "end-ip can not be higher than start-ip",
       "dhcp-server"},
      {"/dhcp-server", "end-ip", "", "no end-ip in dhcp-server section", "dhcp-server"},
      {"/dhcp-server", "enable", "false", nullptr, nullptr},
      {"/authentication", "admin-password", "Short1", "The password must be at least 8 characters long",
       "authentication/admin-password"},
      // every source is checked from the first priority parameter on
      {"/classification", "vlan", "4",
       "priority-order for 'vlan' must be integer value in range [1; 3]", "classification/mac"},
      // the first of the two links fails, and "error-description" keeps off
      {"/interface/wlan0-wds1/wds", "mac-addr", "aa:bb:cc:dd:ee:01",
       "two or more identical mac addresses", "interface/wlan0-wds0/wds/mac-addr"},
      {"/interface/wlan0-wds1/wds", "mac-addr", "aa:bb", "must be a MAC address",
       "interface/wlan0-wds1/wds/mac-addr"},
      {"/option-82", "circuit-id", "$ssid$", "invalid delimiter '$' for this placeholder 'ssid'",
       "option-82/circuit-id"},
      {"/option-82", "remote-id", "%ap-location", "unclosed placeholder 'ap-location'",
       "option-82/remote-id"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(std::string(c.object) + "/" + c.member + " = " + c.value);
    // Changes go into a deep copy, so no row sees the change of another.
    Tree config(cfg_deep_copy(config_.get()));
    // If the member could not be set, the row would test the unchanged configuration, so the test
    // stops here.
    ASSERT_EQ(cfg_set_param(cfg_get_subtree_from_path(config.get(), c.object), c.member, c.value), 0);
    Cause cause;
    bool const valid = validate_config_json(config.get(), nullptr, spec_.get(), cause);
    EXPECT_EQ(valid, c.reason == nullptr);
    // The conditional keeps a null reason from being turned into a std::string.
    EXPECT_EQ(cause.reason, c.reason ? c.reason : cause.reason);
    if (c.path) EXPECT_EQ(cause.path_string, c.path);
  }
}

// The first run leaves the ids 1 and 2 in the cause, so the second already fails at k1. Each
// independent run needs a Cause of its own.
TEST_F(ServiceValuesConfig, SecondRunWithTheSameCauseSeesUsedKeyIds) {
  Cause cause;
  EXPECT_TRUE(validate_config_json(config_.get(), nullptr, spec_.get(), cause));
  // Ports are reloaded from the limits file on every run; key ids are not.
  EXPECT_FALSE(validate_config_json(config_.get(), nullptr, spec_.get(), cause));
  EXPECT_EQ(cause.reason, "key-id 1 is already used");
  EXPECT_EQ(cause.path_string, "ntp/keys/k1/key-id");
}

TEST_F(ServiceValuesConfig, WithoutLimitsFileEveryPortFailsTheRange) {
  // This newer root takes the place of the fixture's device, and it has no limits file. The
  // specification and configuration are already in memory and are not affected. Without limits the
  // range is 0...0, and ssh-port is the first port the walk reaches.
  DeviceRoot empty;
  Cause cause;
  EXPECT_FALSE(validate_config_json(config_.get(), nullptr, spec_.get(), cause));
  EXPECT_EQ(cause.reason, "port number must be in range 0...0");
  EXPECT_EQ(cause.path_string, "services/ssh-port");
}

}  // namespace
}  // namespace libvalidator
