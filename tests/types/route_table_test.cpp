/*
 * Tests the route table check, which takes the numbers 0 to 254 as they are and looks up other
 * texts among the names in rt_tables. Most tests write that file below a DeviceRoot and pass rows
 * through RunCases with a Cause they own. The loaded names stay in that Cause, so rows that share
 * it also share the names, and the moment at which a test rewrites the file matters. The last test
 * passes the file through Options and compares the compiled check with the validator.
 */
#include <gtest/gtest.h>

#include <vector>
#include <fstream>
#include <sstream>
#include <string>

#include "libvalidator/route_table.h"
#include "support/test_support.h"
#include "types/agreement.h"

namespace libvalidator {
namespace {

using testing::DataPath;
using testing::DeviceRoot;
using testing::Json;
using libvalidator::Tree;

std::string ReadFixture(char const* name) {
  return testing::ReadFile(DataPath(std::string("types/netvals/") + name));
}

bool CheckTable(char const* text, Cause& cause) {
  return testing::CheckText(validate_route_table, "table", text, cause);
}

struct Case {
  char const* text;
  bool valid;
  std::string reason;
};

// The caller supplies the cause so that the loaded tables outlive one call and can be examined or
// reused afterwards.
void RunCases(std::initializer_list<Case> cases, Cause& cause) {
  for (Case const& c : cases) {
    SCOPED_TRACE(c.text);
    // The cause is shared between rows, so an old reason has to be cleared, or a passing row would
    // still show the failure before it.
    cause.reason.clear();
    EXPECT_EQ(CheckTable(c.text, cause), c.valid);
    EXPECT_EQ(cause.reason, c.reason);
  }
}

TEST(RouteTable, NumbersAndNamesOfADistributionTable) {
  DeviceRoot root;
  root.Write("/etc/iproute2/rt_tables", ReadFixture("rt_tables.distribution"));
  Cause cause;
  RunCases(
      {
          // numbers 0..254 need no file entry
          {"0", true, ""},
          {"100", true, ""},
          {"254", true, ""},
          {"0254", true, ""},
          // names of the file
          {"main", true, ""},
          {"local", true, ""},
          {"default", true, ""},
          {"unspec", true, ""},
          // 255 and above are looked up as names
          {"255", false, "Invalid route table '255' specified"},
          {"99999999999999999999999", false,
           "Invalid route table '99999999999999999999999' specified"},
          // commented out in the file
          {"inr.ruhep", false, "Invalid route table 'inr.ruhep' specified"},
          {"Main", false, "Invalid route table 'Main' specified"},
          {"-1", false, "Invalid route table '-1' specified"},
          {"", false, "Route table can't be empty (try 'main' as default)"},
      },
      cause);
  // Only names are kept, not their numbers, which is why "255" is refused above although it is the
  // usual number of local.
  EXPECT_EQ(cause.route_tables.tables,
            std::set<std::string>({"local", "main", "default", "unspec"}));
}

// "255" passes here only as a name, since numbers end at 254. Names may have up to 30 characters:
// the one ending in 0123 has exactly 30, and one more character makes it unknown.
TEST(RouteTable, NamesFromAFileWithHexNumbersAndAStopLine) {
  DeviceRoot root;
  root.Write("/etc/iproute2/rt_tables", ReadFixture("rt_tables.custom"));
  Cause cause;
  RunCases(
      {
          {"vpn", true, ""},
          {"guest", true, ""},
          {"255", true, ""},
          {"abcdefghijklmnopqrstuvwxyz0123", true, ""},
          {"abcdefghijklmnopqrstuvwxyz01234", false,
           "Invalid route table 'abcdefghijklmnopqrstuvwxyz01234' specified"},
          // after the line that holds only a number
          {"late", false, "Invalid route table 'late' specified"},
      },
      cause);
}

// A failed load is not remembered in the cause, unlike a successful one.
TEST(RouteTable, WithoutAFileOnlyNumbersPass) {
  DeviceRoot root;
  Cause cause;
  RunCases({{"254", true, ""}, {"main", false, "Invalid route table 'main' specified"}}, cause);
  // The file is tried again on the next lookup.
  root.Write("/etc/iproute2/rt_tables", "254 main\n");
  RunCases({{"main", true, ""}}, cause);
}

TEST(RouteTable, CacheIsKeptOnceLoaded) {
  DeviceRoot root;
  root.Write("/etc/iproute2/rt_tables", "254 main\n");
  Cause cause;
  RunCases({{"main", true, ""}}, cause);
  // The same cause is used again after the file has changed, so the old name still passes and the
  // new one is unknown. A new Cause is needed to see the new file.
  root.Write("/etc/iproute2/rt_tables", "100 other\n");
  RunCases({{"main", true, ""}, {"other", false, "Invalid route table 'other' specified"}}, cause);
}

TEST(RouteTable, ValueWithoutTextIsEmpty) {
  Cause cause;
  Tree parent = Json(R"({"table": {}})");
  EXPECT_FALSE(testing::CheckMember(validate_route_table, parent.get(), "table", cause));
  EXPECT_EQ(cause.reason, "Route table can't be empty (try 'main' as default)");
}

// The empty text counts as a number here, so validate_route_table has to refuse it by itself.
// Leading zeros do not matter, only the value does. 184467440737095516170 is 10 * (2^64 + 1),
// which would wrap to 10 in 64 bits and pass, so overflow must be caught.
TEST(RouteTable, NumberIsDigitsOnlyUpTo254) {
  EXPECT_TRUE(is_valid_route_table_num(""));
  EXPECT_TRUE(is_valid_route_table_num("254"));
  EXPECT_TRUE(is_valid_route_table_num("000000000000000000000000000001"));
  EXPECT_FALSE(is_valid_route_table_num("255"));
  EXPECT_FALSE(is_valid_route_table_num("25a"));
  EXPECT_FALSE(is_valid_route_table_num("1 "));
  EXPECT_FALSE(is_valid_route_table_num("184467440737095516170"));
  EXPECT_FALSE(is_valid_route_table_num(nullptr));
}

// The compiled check reads numbers without printing and names from the
// session's tables; refusals are the validator's.
TEST(RouteTable, CompiledCheckAnswersAsTheValidator) {
  DeviceRoot root;
  Options options;
  options.route_tables_file =
      root.Write("/etc/iproute2/rt_tables", "255\tlocal\n254\tmain\n100\ta-table-of-a-long-name\n");
  // "a-table-of-a-long-nam" is one character short of a real name and must not match as a prefix.
  // Numbers appear both quoted and bare, because the two reach the check as different types.
  std::vector<std::string> const values = {
      "\"main\"", "\"local\"", "\"a-table-of-a-long-name\"", "\"a-table-of-a-long-nam\"",
      "\"vpn\"",  "\"MAIN\"",  "\"0\"",   "\"254\"", "\"255\"", "\"00254\"", "\"-1\"", "\"\"",
      "0",        "254",       "255",     "-1",      "1.5",     "true",      "null"};
  testing::ExpectCompiledAgrees(R"({"mode": "value", "type": "route-table"})", values, options);
  // Without names every name is refused.
  options.route_tables_file = root.Write("/etc/iproute2/rt_tables", "");
  testing::ExpectCompiledAgrees(R"({"mode": "value", "type": "route-table"})", values, options);
}

}  // namespace
}  // namespace libvalidator
