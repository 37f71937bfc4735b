/*
 * Tests the record that carries a validation run's settings and its failure text. The tests of
 * init_attrs put a limits file below a DeviceRoot first and then call it, because the ports and
 * the extended channels flag are taken over during that call. The file is the one named by
 * LIMIT_FILE or, without that variable, /defaults/limits.json. The remaining tests cover the
 * initial values, the building of the reason and path texts, and copies that hold a description
 * tree of their own.
 */
#include <gtest/gtest.h>

#include "libvalidator/cause.h"
#include "support/test_support.h"

namespace libvalidator {
namespace {

using testing::DeviceRoot;
using testing::Json;
using testing::ScopedEnv;

TEST(Cause, StartsWithDocumentedDefaults) {
  Cause cause;
  EXPECT_TRUE(cause.accept_unspecified);
  EXPECT_FALSE(cause.reserved_flag);
  EXPECT_FALSE(cause.keep_reason);
  EXPECT_EQ(cause.bool_conversion, 0);
  EXPECT_EQ(cause.description, nullptr);
  EXPECT_FALSE(cause.force_extended_channels);
  EXPECT_EQ(cause.tcp_ports.port_min, 0);
  EXPECT_EQ(cause.tcp_ports.port_max, 0);
  EXPECT_TRUE(cause.path.empty());
  EXPECT_TRUE(cause.reason.empty());
  EXPECT_TRUE(cause.path_string.empty());
}

TEST(Cause, InitAttrsReadsPortsAndExtendedChannelsFlag) {
  DeviceRoot root;
  std::string const file = root.Write("/tmp/limits.json", R"({
    "ports": {"tcp": {"port-min": 1025, "port-max": 65535, "blacklist": [8080, 8443]},
              "udp": {"port-min": 2000, "port-max": 3000, "whitelist": [53]}},
    "validation-attrs": {"force-extended-channels": false}})");
  ScopedEnv limit("LIMIT_FILE", file.c_str());
  Cause cause;
  // Set against the default of false, so that the false expected below must come from the file.
  cause.force_extended_channels = true;
  cause.init_attrs();
  EXPECT_EQ(cause.tcp_ports.port_min, 1025);
  EXPECT_EQ(cause.tcp_ports.port_max, 65535);
  EXPECT_TRUE(cause.tcp_ports.port_is_in_blacklist(8443));
  EXPECT_EQ(cause.udp_ports.port_max, 3000);
  EXPECT_TRUE(cause.udp_ports.port_is_in_whitelist(53));
  EXPECT_FALSE(cause.force_extended_channels);
}

// A limits file that is read but has no validation-attrs turns the flag on, although a new Cause
// starts with it off.
TEST(Cause, InitAttrsWithoutValidationAttrsForcesExtendedChannels) {
  DeviceRoot root;
  std::string const file = root.Write("/tmp/limits.json", R"({"ports": {}})");
  ScopedEnv limit("LIMIT_FILE", file.c_str());
  Cause cause;
  cause.init_attrs();
  EXPECT_TRUE(cause.force_extended_channels);
}

TEST(Cause, InitAttrsWithMissingFileChangesNothing) {
  DeviceRoot root;
  ScopedEnv limit("LIMIT_FILE", root.Path("/no/such/limits.json").c_str());
  Cause cause;
  // The 7 is a marker: had the missing file reset the ports, the 0 of a new Cause would show
  // instead.
  cause.tcp_ports.port_max = 7;
  cause.init_attrs();
  EXPECT_FALSE(cause.force_extended_channels);
  EXPECT_EQ(cause.tcp_ports.port_max, 7);
}

TEST(Cause, InitAttrsDefaultsToTheDeviceLimitsFile) {
  DeviceRoot root;
  root.Write("/defaults/limits.json", R"({"ports": {"udp": {"port-min": 1, "port-max": 2}}})");
  Cause cause;
  cause.init_attrs();
  EXPECT_EQ(cause.udp_ports.port_max, 2);
  EXPECT_TRUE(cause.force_extended_channels);
}

TEST(Cause, InitAttrsEmptiesBusyPortsOfEachRun) {
  DeviceRoot root;
  root.Write("/defaults/limits.json", R"({"ports": {"tcp": {"port-min": 1, "port-max": 9}}})");
  Cause cause;
  // Port 5 lies within the 1 to 9 of the file, so its range cannot be why it is no longer busy.
  cause.tcp_ports.add_port(5);
  cause.init_attrs();
  EXPECT_FALSE(cause.tcp_ports.is_port_busy(5));
}

TEST(Cause, SetReasonFmtFormatsAnyLength) {
  Cause cause;
  cause.set_reason_fmt("key-id %d is already used", 7);
  EXPECT_EQ(cause.reason, "key-id 7 is already used");
  std::string const long_text(10000, 'x');
  cause.set_reason_fmt("%s!", long_text.c_str());
  EXPECT_EQ(cause.reason, long_text + "!");
}

TEST(Cause, StackPrintJoinsKeysWithSlashes) {
  struct Case {
    std::list<std::string> path;
    std::string expected;
  } const cases[] = {
      {{"a", "b", "c"}, "a/b/c"},
      {{}, ""},
      {{"a"}, "a"},
      {{"", "b"}, "/b"},
  };
  // An empty key still counts as a key: {"", "b"} gives "/b", with the slash between the two.
  for (Case const& c : cases) EXPECT_EQ(stack_print(c.path), c.expected);
  Cause cause;
  cause.path = {"radios", "radio0"};
  stack_print_to_cause(cause);
  EXPECT_EQ(cause.path_string, "radios/radio0");
}

TEST(Cause, CopiesOwnTheirDescription) {
  Cause original;
  original.description = Json(R"({"range": [1, 2]})").release();
  original.reason = "bad";
  Cause assigned;
  // The target already holds a tree, so the assignment has to replace one and not just fill a null
  // pointer.
  assigned.description = Json("{}").release();
  assigned = original;
  Cause constructed(original);
  ASSERT_NE(assigned.description, nullptr);
  EXPECT_NE(assigned.description, original.description);
  EXPECT_NE(constructed.description, original.description);
  EXPECT_STREQ(cfg_serialize_compact(assigned.description), R"({"range":[1,2]})");
  EXPECT_EQ(assigned.reason, "bad");
  assigned = assigned;  // self-assignment keeps the tree
  EXPECT_STREQ(cfg_serialize_compact(assigned.description), R"({"range":[1,2]})");
}

}  // namespace
}  // namespace libvalidator
