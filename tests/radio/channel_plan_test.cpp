/*
 * Checks the plan lookup that takes the limits file as a path argument, using the example limits
 * file. A test fills a PlanRequest, passes it with the path, and looks at found before it reads
 * the channels or the reason. The country list is read from the same file by a separate call.
 */
#include "libvalidator/channel_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"

namespace libvalidator {
namespace {

std::string ExampleLimits() { return testing::SourcePath("examples/limits.json"); }

TEST(ChannelPlan, ReadsTheNamedFileNotTheEnvironment) {
  // Points the environment at a file that does not exist, so a lookup that went through it would
  // find no plan.
  testing::ScopedEnv elsewhere("LIMIT_FILE", "/nonexistent/limits.json");
  PlanRequest request;
  request.country = "DE";
  request.band = 5;
  request.bandwidth = 20;
  ChannelPlan const plan = channel_plan(ExampleLimits(), request);
  ASSERT_TRUE(plan.found) << plan.reason;
  ASSERT_FALSE(plan.channels.empty());
  EXPECT_EQ(plan.channels.front().channel, 36);
  EXPECT_EQ(plan.channels.front().range.low, 5170u);
  EXPECT_EQ(plan.channels.front().range.high, 5190u);
  for (PlanChannel const& row : plan.channels) EXPECT_FALSE(row.dfs) << row.channel;  // DFS off
  EXPECT_TRUE(plan.has_tx_power);
  EXPECT_EQ(plan.tx_power_max, 23);
  EXPECT_TRUE(plan.has_eirp_max);
  EXPECT_EQ(plan.eirp_max, 30);

  // Only this flag changes, so the extra channels are due to DFS.
  request.dfs = true;
  ChannelPlan const with_dfs = channel_plan(ExampleLimits(), request);
  EXPECT_GT(with_dfs.channels.size(), plan.channels.size());
}

TEST(ChannelPlan, SaysWhyThereIsNone) {
  PlanRequest request;
  request.country = "DE";
  request.band = 5;
  request.bandwidth = 33;
  ChannelPlan const odd = channel_plan(ExampleLimits(), request);
  EXPECT_FALSE(odd.found);
  EXPECT_TRUE(odd.limits_readable);
  // rfind with position 0 tests for a prefix; the rest of the reason is left open.
  EXPECT_EQ(odd.reason.rfind("unsupported configuration: bw 33MHz", 0), 0u) << odd.reason;

  ChannelPlan const missing = channel_plan("/nonexistent/limits.json", request);
  // This flag separates a file that cannot be read from a readable one without a matching plan.
  EXPECT_FALSE(missing.limits_readable);
  EXPECT_EQ(missing.reason, "cannot read limits file /nonexistent/limits.json");
}

TEST(ChannelPlan, ListsCountriesInFileOrder) {
  std::vector<std::string> countries;
  ASSERT_TRUE(plan_countries(ExampleLimits(), countries));
  EXPECT_EQ(countries, (std::vector<std::string>{"ALL", "US", "DE", "GB", "JP", "RU"}));
  std::vector<std::string> none;
  EXPECT_FALSE(plan_countries("/nonexistent/limits.json", none));
}

}  // namespace
}  // namespace libvalidator
