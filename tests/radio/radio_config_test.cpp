// The radio types inside a whole configuration check.

#include <gtest/gtest.h>

#include <string>

#include "libvalidator/services.h"
#include "libvalidator/walk.h"
#include "support/test_support.h"

namespace libvalidator {
namespace {

using testing::Json;
using libvalidator::Tree;

// gtest builds a new fixture for each test, so no test sees a tree another one changed. limits_
// stands before spec_ because members are initialised in declaration order: LIMIT_FILE is already
// set when the first file is loaded.
class RadioConfig : public ::testing::Test {
 protected:
  testing::ScopedEnv limits_{"LIMIT_FILE", testing::DataPath("radio/limits.json").c_str()};
  Tree spec_{cfg_load_config_file(testing::DataPath("radio/spec.json").c_str())};

  // Loads the example configuration anew and merges the patch into it, so a case names only the
  // members it changes; "{}" leaves the example as it is. A failed merge fails the test through
  // EXPECT_EQ, yet the tree is still returned.
  Tree Config(char const* patch) {
    Tree config(cfg_load_config_file(testing::DataPath("radio/config.json").c_str()));
    Tree changes = Json(patch);
    int error = 0;
    cfg_merge(config.get(), changes.get(), &error);
    EXPECT_EQ(error, 0);
    return config;
  }
};

TEST_F(RadioConfig, ExampleRadiosOnAllBandsAreValid) {
  ASSERT_NE(spec_, nullptr);
  Tree config = Config("{}");
  ASSERT_NE(config, nullptr);
  Cause cause;
  EXPECT_TRUE(validate_config_json(config.get(), nullptr, spec_.get(), cause)) << cause.reason;
}

TEST_F(RadioConfig, ReportsTheFirstRadioFailureWithItsPath) {
  // The path names the member whose check failed, which need not be the patched one: turning dfs
  // off, or setting the country to XX, is reported at channel, and an empty work-mode at tx-power.
  // The last row raises custom-gain to 50 so that a cable-loss of 31 stays below the gain and only
  // the upper bound of 30 can refuse it.
  struct {
    char const* patch;
    char const* reason;
    char const* path;
  } const cases[] = {
      {R"({"radios": {"radio1": {"dfs": "off"}}})", "cannot setup DFS channel into non-DFS mode",
       "radios/radio1/channel"},
      {R"({"radios": {"radio1": {"channel": 37}}})",
       "available channels: 36 40 44 48 52 56 60 64 132 136 140 144 149 153 157 161 ",
       "radios/radio1/channel"},
      {R"({"radios": {"radio1": {"bandwidth": 640}}})",
       "unsupported configuration: bw 640MHz band 5 GHz locale RU (DFS On)", "radios/radio1/channel"},
      {R"({"radios": {"radio0": {"country": "XX"}}})",
       "unsupported configuration: bw 20MHz band 2.4 GHz locale XX ", "radios/radio0/channel"},
      {R"({"radios": {"radio2": {"channel": 1}}})", "available channels: 33 37 ", "radios/radio2/channel"},
      {R"({"radios": {"radio1": {"dfs": "off", "channel": 36, "auto-channel": true,
                                 "use-limit-channels": true, "limit-channels": "36 52"}}})",
       "cannot setup DFS channel into non-DFS mode", "radios/radio1/limit-channels"},
      {R"({"radios": {"radio0": {"limit-channels": "1  6"}}})",
       "regex failed: string must appearance like this:'<c> <c> ... <c>'", "radios/radio0/limit-channels"},
      {R"({"radios": {"radio0": {"tx-power": 21}}})", "tx power larger than 20 dBm", "radios/radio0/tx-power"},
      {R"({"radios": {"radio0": {"work-mode": ""}}})", "workmode not setup", "radios/radio0/tx-power"},
      {R"({"radios": {"radio0": {"cable-loss": "3.5"}}})",
       "Cable-loss value can not be higher than antenna-gain", "radios/radio0/cable-loss"},
      {R"({"radios": {"radio0": {"cable-loss": "1.55"}}})", "too many decimal places, maximum is 1",
       "radios/radio0/cable-loss"},
      {R"({"radios": {"radio1": {"custom-gain": "50", "cable-loss": "31"}}})",
       "invalid decimal parameter value - out of range [0..30]", "radios/radio1/cable-loss"},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.patch);
    Tree config = Config(c.patch);
    Cause cause;
    EXPECT_FALSE(validate_config_json(config.get(), nullptr, spec_.get(), cause));
    EXPECT_EQ(cause.reason, c.reason);
    EXPECT_EQ(cause.path_string, c.path);
  }
}

TEST_F(RadioConfig, ValidValuesFollowTheRadio) {
  Tree config = Config("{}");
  // The range for radio1 holds the same sixteen channels that the failure message for channel 37
  // lists, so the two must be changed together. limit-channels is one text of several channels, so
  // it gets a description instead of a range.
  struct {
    char const* path;
    char const* values;
  } const cases[] = {
      {"radios/radio1/channel", R"({"range":[36,40,44,48,52,56,60,64,132,136,140,144,149,153,157,161]})"},
      {"radios/radio2/channel", R"({"range":[33,37]})"},
      {"radios/radio0/limit-channels",
       R"({"description":"list of channels separated by whitespaces, channels is in [1,2,3,4,5,6,7,8,9,10,11,12,13]"})"},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.path);
    Tree values(get_valid_values_list(config.get(), spec_.get(), c.path));
    ASSERT_NE(values, nullptr);
    // Compares the serialized text itself, so member order and spacing count.
    EXPECT_STREQ(cfg_serialize_compact(values.get()), c.values);
  }
}

}  // namespace
}  // namespace libvalidator
