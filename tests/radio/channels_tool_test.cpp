// `validator channels` as a user runs it, against the test limits file.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "libvalidator/config_tree.h"
#include "support/test_support.h"
#include "tools/tool_runner.h"

namespace libvalidator {
namespace {

// Runs the channels command on a line of arguments and checks its exit status and printed text.
// Channels splits the line into words, adds the test limits file and returns both results in one
// ToolRun. The tests cover the table form, the JSON form and the first line printed for each kind
// of failure.
struct ToolRun {
  int status;
  std::string output;  // standard output and error together
};

ToolRun Channels(std::string const& arguments) {
  // The limits file comes before the test's own words, so a test can name another file with a
  // second --limits: the row with /nonexistent/limits.json relies on the later one winning.
  std::vector<std::string> args = {"channels", "--limits", testing::DataPath("radio/limits.json")};
  // Words are split at whitespace and quotes have no effect, so an argument that contains a blank
  // cannot be expressed here.
  std::istringstream words(arguments);
  for (std::string word; words >> word;) args.push_back(word);
  testing::DeviceRoot root;
  testing::ToolInput options;
  // Failure messages are checked through the same output field as the tables, so both streams have
  // to end up in it.
  options.together = true;
  testing::ToolRun const run = testing::RunTool(root, args, options);
  return {run.status, run.out};
}

TEST(ChannelsTool, ListsChannelsWithCentreRangeAndPowerLimits) {
  ToolRun const run = Channels("--country RU --band 5 --bandwidth 80 --dfs");
  EXPECT_EQ(run.status, 0);
  // The whole output is compared, column blanks included. Channels 36 to 48 share centre 42, which
  // lies at 5000 + 5 * 42 = 5210 MHz, and 40 MHz to either side gives 5170-5250.
  EXPECT_EQ(run.output,
            "RU, 5 GHz, 80 MHz, DFS on: 16 channels\n"
            "channel  centre  frequency (MHz)  tx power (dBm)  EIRP max (dBm)\n"
            "     36      42  5170-5250        2-23            30\n"
            "     40      42  5170-5250        2-23            30\n"
            "     44      42  5170-5250        2-23            30\n"
            "     48      42  5170-5250        2-23            30\n"
            "     52      58  5250-5330        2-23            30              DFS\n"
            "     56      58  5250-5330        2-23            30              DFS\n"
            "     60      58  5250-5330        2-23            30              DFS\n"
            "     64      58  5250-5330        2-23            30              DFS\n"
            "    132     138  5650-5730        2-23            30              DFS\n"
            "    136     138  5650-5730        2-23            30              DFS\n"
            "    140     138  5650-5730        2-23            30              DFS\n"
            "    144     138  5650-5730        2-23            30              DFS\n"
            "    149     155  5735-5815        2-23            30\n"
            "    153     155  5735-5815        2-23            30\n"
            "    157     155  5735-5815        2-23            30\n"
            "    161     155  5735-5815        2-23            30\n");
}

TEST(ChannelsTool, LeavesOutDfsChannelsAndHonoursSideband) {
  // Mixes the two ways to pass a value, with "=" and as the next word. Without --dfs the upper
  // channels 56, 64, 136 and 144 drop out. The centre is two below the channel: 40 gives 38, or
  // 5190 MHz, and so 5170-5210.
  ToolRun const run = Channels("--country=RU --band=5 --bandwidth=40 --sideband upper");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output,
            "RU, 5 GHz, 40 MHz, upper sideband, DFS off: 4 channels\n"
            "channel  centre  frequency (MHz)  tx power (dBm)  EIRP max (dBm)\n"
            "     40      38  5170-5210        2-23            30\n"
            "     48      46  5210-5250        2-23            30\n"
            "    153     151  5735-5775        2-23            30\n"
            "    161     159  5775-5815        2-23            30\n");
}

TEST(ChannelsTool, JsonFormIsMachineReadable) {
  ToolRun const run = Channels("--country ALL --band 6 --bandwidth 320 --sideband upper --json");
  ASSERT_EQ(run.status, 0) << run.output;
  libvalidator::Tree doc(cfg_parse_buffer(run.output.c_str()));
  ASSERT_NE(doc, nullptr) << run.output;
  EXPECT_STREQ(cfg_get_param(doc.get(), "country"), "ALL");
  EXPECT_EQ(cfg_get_int_param(doc.get(), "band"), 6);
  lcw_data_t* channels = cfg_get_subtree(doc.get(), "channels");
  // The count is asserted first because the next check reads the element at index 1.
  ASSERT_EQ(cfg_get_array_length(channels), 2);
  // In the 6 GHz band, centre 31 lies at 5950 + 5 * 31 = 6105 MHz, and half of 320 MHz to either
  // side gives 5945 and 6265.
  EXPECT_STREQ(cfg_serialize_compact(cfg_get_array_element(channels, 1)),
               R"({"channel":37,"center-channel":31,"low":5945,"high":6265,"dfs":false})");
}

TEST(ChannelsTool, MissingPlanAndBadArguments) {
  // Status 1 stands for a setting without a plan, 2 for a bad command line and 4 for a limits file
  // that is not there. Width 320 on band 2 gives 1 because the option itself is valid; width 7 is
  // refused as an argument and gives 2.
  struct {
    char const* arguments;
    int status;
    char const* first_line;
  } const cases[] = {
      {"--country XX --band 5 --bandwidth 20",
       1, "validator channels: unsupported configuration: bw 20MHz band 5 GHz locale XX (DFS Off)"},
      {"--country RU --band 5 --bandwidth 7", 2,
       "validator channels: --bandwidth must be 5, 10, 20, 40, 80, 160 or 320, not '7'"},
      {"--country RU --band 5 --bandwidth 33", 2,
       "validator channels: --bandwidth must be 5, 10, 20, 40, 80, 160 or 320, not '33'"},
      // a width the tool knows but the band's plan has not
      {"--country RU --band 2 --bandwidth 320", 1,
       "validator channels: unsupported configuration: bw 320MHz band 2.4 GHz locale RU "},
      {"--country RU --band 3 --bandwidth 20", 2, "validator channels: --band must be 2, 5 or 6, not '3'"},
      {"--country RU --band 5 --bandwidth wide", 2,
       "validator channels: --bandwidth must be 5, 10, 20, 40, 80, 160 or 320, not 'wide'"},
      {"--country RU --band 5 --bandwidth 99999999999", 2,
       "validator channels: --bandwidth must be 5, 10, 20, 40, 80, 160 or 320, not '99999999999'"},
      {"--band 5 --bandwidth 20", 2, "validator channels: --country CC is required"},
      {"--country RU --band 5 --bandwidth 20 extra", 2, "validator channels: unexpected argument 'extra'"},
      {"--country RU --band 5 --bandwidth 40 --sideband middle", 2,
       "validator channels: --sideband must be lower or upper, not 'middle'"},
      {"--country RU --band 5 --bandwidth 20 --bogus", 2, "validator channels: unknown option '--bogus'"},
      {"--country RU --band 5 --bandwidth", 2, "validator channels: option '--bandwidth' needs a value"},
      {"--country RU --band 5 --bandwidth 20 --limits /nonexistent/limits.json", 4,
       "validator channels: no limits file: set --limits or LIMIT_FILE (looked for "
       "/nonexistent/limits.json)"},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.arguments);
    ToolRun const run = Channels(c.arguments);
    EXPECT_EQ(run.status, c.status);
    // The message is the first line, and anything printed after it is ignored. If there is no line
    // break, find returns npos and substr keeps the whole output.
    EXPECT_EQ(run.output.substr(0, run.output.find('\n')), c.first_line);
  }
}

}  // namespace
}  // namespace libvalidator
