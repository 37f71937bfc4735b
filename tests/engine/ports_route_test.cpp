/*
 * Checks two lookup helpers: the port rules of a protocol, read from a JSON node, and the route
 * table names, read from a file in iproute2 format. PortsSpec must be initialised before its range
 * and lists mean anything, and initialising it again starts afresh. RouteTableDB reads its file on
 * the first lookup and then answers from memory, so the tests write the file before asking.
 */
#include <gtest/gtest.h>

#include "libvalidator/cause.h"
#include "support/test_support.h"

namespace libvalidator {
namespace {

using testing::DeviceRoot;
using testing::Json;

TEST(PortsSpec, ListsStopAtTheFirstElementThatIsNotAnInteger) {
  auto ports = Json(R"({"tcp": {"port-min": 1025, "port-max": 65535,
                                "blacklist": [8080, "http", 9090], "whitelist": ["22", 80]}})");
  PortsSpec spec;
  spec.init("tcp", ports.get());
  // "http" ends the blacklist, so 9090 is never reached. A string of digits such as "22" does
  // count as an integer.
  EXPECT_EQ(spec.blacklist, std::vector<int>({8080}));
  EXPECT_EQ(spec.whitelist, std::vector<int>({22, 80}));
  EXPECT_TRUE(spec.port_is_in_range(65535));
  EXPECT_TRUE(spec.port_is_in_range(1025));
  EXPECT_FALSE(spec.port_is_in_range(1024));
  EXPECT_FALSE(spec.port_is_in_range(65536));
}

TEST(PortsSpec, MissingProtocolGivesAnEmptyRange) {
  auto ports = Json(R"({"tcp": {"port-min": 1, "port-max": 2, "blacklist": [5]}})");
  PortsSpec spec;
  spec.init("tcp", ports.get());
  spec.add_port(3);
  // The second init must clear what the first left behind: blacklist entry 5 and busy port 3. The
  // resulting range 0..0 still contains port 0.
  spec.init("udp", ports.get());
  EXPECT_EQ(spec.port_min, 0);
  EXPECT_EQ(spec.port_max, 0);
  EXPECT_TRUE(spec.blacklist.empty());
  EXPECT_FALSE(spec.is_port_busy(3));
  EXPECT_TRUE(spec.port_is_in_range(0));
}

TEST(PortsSpec, BusyPortsKeepTheirOrderAndCopy) {
  PortsSpec spec;
  spec.add_port(9000);
  spec.add_port(8000);
  PortsSpec copy;
  // Assigned to an existing object, so that assignment rather than copy construction is exercised.
  copy = spec;
  EXPECT_EQ(copy.busy_ports, std::vector<int>({9000, 8000}));
  EXPECT_TRUE(copy.is_port_busy(8000));
  EXPECT_FALSE(copy.is_port_busy(7000));
}

TEST(RouteTableDB, ReadsNamesUntilALineWithoutNumberAndName) {
  DeviceRoot root;
  // Comment lines and the blank line are skipped, and leading blanks, a hexadecimal number and a
  // trailing comment are accepted. "31" has no name, so reading stops there and "after" is never
  // seen.
  root.Write("/etc/iproute2/rt_tables",
             "#\n"
             "# reserved values\n"
             "#\n"
             "255\tlocal\n"
             "254\tmain\n"
             "\n"
             "   \t 0x10 vpn\n"
             "100 guest # visitors\n"
             "31\n"
             "200 after\n");
  RouteTableDB db;
  EXPECT_TRUE(db.is_valid_route_table_str("local"));
  EXPECT_TRUE(db.is_valid_route_table_str("main"));
  EXPECT_TRUE(db.is_valid_route_table_str("vpn"));
  EXPECT_TRUE(db.is_valid_route_table_str("guest"));
  EXPECT_FALSE(db.is_valid_route_table_str("after"));
  EXPECT_FALSE(db.is_valid_route_table_str("#"));
}

TEST(RouteTableDB, CutsLongNamesAndLongLines) {
  DeviceRoot root;
  std::string const long_name(40, 'n');
  // The 64-byte buffer splits the second line; its tail "tail" is read as a
  // line of its own, which holds no number and ends the reading.
  root.Write("/etc/iproute2/rt_tables", "1 " + long_name + "\n2 " + std::string(70, 'm') + "tail\n3 late\n");
  RouteTableDB db;
  // Stored names are cut to 30 characters but the looked-up name is not, so the full 40-character
  // name finds nothing.
  EXPECT_TRUE(db.is_valid_route_table_str(std::string(30, 'n')));
  EXPECT_FALSE(db.is_valid_route_table_str(long_name));
  EXPECT_TRUE(db.is_valid_route_table_str(std::string(30, 'm')));
  EXPECT_FALSE(db.is_valid_route_table_str("late"));
}

TEST(RouteTableDB, MissingFileIsRetriedOnTheNextLookup) {
  DeviceRoot root;
  RouteTableDB db;
  // A failed read is not remembered as an empty table, so the file may appear later.
  EXPECT_FALSE(db.is_valid_route_table_str("main"));
  root.Write("/etc/iproute2/rt_tables", "254 main\n");
  EXPECT_TRUE(db.is_valid_route_table_str("main"));
  // Once loaded, the cache is kept although the file changes.
  root.Write("/etc/iproute2/rt_tables", "7 other\n");
  EXPECT_FALSE(db.is_valid_route_table_str("other"));
}

TEST(RouteTableDB, ReadsARealDistributionTable) {
  DeviceRoot root;
  root.Write("/etc/iproute2/rt_tables",
             "#\n# reserved values\n#\n255\tlocal\n254\tmain\n253\tdefault\n0\tunspec\n#\n# local\n#\n#1\tinr.ruhep\n");
  RouteTableDB db;
  for (char const* name : {"local", "main", "default", "unspec"}) EXPECT_TRUE(db.is_valid_route_table_str(name));
  // The sample row is commented out, so its name must not be loaded.
  EXPECT_FALSE(db.is_valid_route_table_str("inr.ruhep"));
}

}  // namespace
}  // namespace libvalidator
