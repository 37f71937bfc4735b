// Locale contexts built from a limits file: plan lookup, channel checks,
// power limits and the texts that explain a rejection.

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

#include "libvalidator/locale.h"
#include "support/test_support.h"

namespace libvalidator {
namespace {

using Band = LocaleContext::RadioBand;
using Width = LocaleContext::RadioBandwidth;

// Builds locale contexts from a limits file and checks each step that depends on them. A Radio row
// describes a setting, and Make turns it into a context, or into null with a reason if the file
// has no list for it. The tests then follow a channel through the context: from primary to centre
// channel, on to a frequency range, then to the DFS decision and finally to the search in the
// list. The last tests cover the filtered lists and the wording of the reasons. The cast used for
// widths lets rows ask for values outside the named ones, such as 7 or -40.
Width W(int mhz) { return static_cast<Width>(mhz); }

// The defaults describe a 20 MHz radio at 5 GHz in "RU" with DFS off, so a row lists members only
// up to the last one it changes. The order of the members is part of each row's meaning.
struct Radio {
  Band band = LocaleContext::BAND_5G;
  int width = 20;
  char const* sideband = "lower";
  bool cf = false;
  bool ext = false;
  char const* country = "RU";
  bool dfs = false;
};

// Passing a null cause is allowed and means that no reason is wanted. The result is null when
// there is no plan, so callers test it before use.
std::shared_ptr<LocaleContext> Make(Radio const& r, Cause* cause = nullptr) {
  return LocaleContext::create(r.band, W(r.width), r.sideband, r.cf, r.ext, r.country, r.dfs, cause);
}

class Locale : public ::testing::Test {
 protected:
  testing::ScopedEnv limits_{"LIMIT_FILE", testing::DataPath("radio/limits.json").c_str()};
};

// --- plan lookup ---

TEST_F(Locale, CreateSelectsTheListForWidthAndMode) {
  // The expected lists are the raw ones from the file: channel 52 appears although DFS is off,
  // because blocked channels are filtered later and not when the list is selected. An empty list
  // still counts as a plan, as the last row shows.
  struct {
    Radio radio;
    char const* list;  // compact JSON of the selected list
  } const cases[] = {
      {{LocaleContext::BAND_2G, 5}, "[1,6,11]"},
      {{LocaleContext::BAND_5G, 40, "upper"}, "[40,48,56,64,136,144,153,161]"},
      {{LocaleContext::BAND_5G, 40, "lower"}, "[36,44,52,60,132,140,149,157]"},
      {{LocaleContext::BAND_5G, 40, "Upper"}, "[36,44,52,60,132,140,149,157]"},
      {{LocaleContext::BAND_5G, 80, "lower", true}, "[42,58,138,155]"},
      // no "40CF" in the band: "CF"; at 20 MHz "CF" even though "20" exists
      {{LocaleContext::BAND_5G, 40, "lower", true}, "[36,40,44,48,38,46,42,149,153]"},
      {{LocaleContext::BAND_5G, 20, "lower", true}, "[36,40,44,48,38,46,42,149,153]"},
      {{LocaleContext::BAND_5G, 7, "lower", true}, "[36,40,44,48,38,46,42,149,153]"},
      {{LocaleContext::BAND_6G, 320, "upper", false, false, "ALL"}, "[33,37]"},
      {{LocaleContext::BAND_6G, 320, "lower", false, false, "ALL"}, "[1,5,9,13]"},
      // BAND_NONE reads the "2g" plan
      {{LocaleContext::BAND_NONE, 20}, "[1,2,3,4,5,6,7,8,9,10,11,12,13]"},
      {{LocaleContext::BAND_5G, 80, "lower", false, false, "NB"}, "[]"},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(std::string(band2str(c.radio.band)) + " " + std::to_string(c.radio.width) + " " +
                 c.radio.sideband + (c.radio.cf ? " CF" : ""));
    auto context = Make(c.radio);
    // The following lines dereference the context, so a missing one has to end the test here.
    ASSERT_NE(context, nullptr);
    ASSERT_NE(context->channels, nullptr);
    EXPECT_STREQ(cfg_serialize_compact(context->channels), c.list);
    EXPECT_EQ(context->country, c.radio.country);
    EXPECT_EQ(context->control_sideband, c.radio.sideband);
  }
}

TEST_F(Locale, CreateWithoutAPlanGivesNothingAndTheUnsupportedText) {
  // The sideband appears in the text at 40 MHz and the DFS state at 5 GHz. The optional parts keep
  // the order (CF), (Ext.Ch.), (DFS ...). For other bands the text ends with the blank that
  // follows the country.
  struct {
    Radio radio;
    char const* reason;
  } const cases[] = {
      {{LocaleContext::BAND_5G, 80, "lower", false, false, "XX"},
       "unsupported configuration: bw 80MHz band 5 GHz locale XX (DFS Off)"},
      {{LocaleContext::BAND_2G, 40, "middle", false, false, "XX"},
       "unsupported configuration: bw 40MHz(upper) band 2.4 GHz locale XX "},
      {{LocaleContext::BAND_5G, 20, "lower", true, true, "XX", true},
       "unsupported configuration: bw 20MHz band 5 GHz locale XX (CF)(Ext.Ch.)(DFS On)"},
      // widths without a list outside centre-frequency mode
      {{LocaleContext::BAND_5G, 7}, "unsupported configuration: bw 7MHz band 5 GHz locale RU (DFS Off)"},
      {{LocaleContext::BAND_5G, 0}, "unsupported configuration: bw 0MHz band 5 GHz locale RU (DFS Off)"},
      {{LocaleContext::BAND_5G, -40}, "unsupported configuration: bw -40MHz band 5 GHz locale RU (DFS Off)"},
      {{LocaleContext::BAND_5G, 640}, "unsupported configuration: bw 640MHz band 5 GHz locale RU (DFS Off)"},
      // list missing, band missing, a list that is not an array
      {{LocaleContext::BAND_6G, 160, "lower", false, false, "ALL"},
       "unsupported configuration: bw 160MHz band 6 GHz locale ALL "},
      {{LocaleContext::BAND_6G, 20}, "unsupported configuration: bw 20MHz band 6 GHz locale RU "},
      {{LocaleContext::BAND_5G, 40, "lower", false, false, "NB"},
       "unsupported configuration: bw 40MHz(lower) band 5 GHz locale NB (DFS Off)"},
      {{LocaleContext::BAND_5G, 160, "lower", false, false, "NB"},
       "unsupported configuration: bw 160MHz band 5 GHz locale NB (DFS Off)"},
      {{LocaleContext::BAND_5G, 20, "lower", false, false, ""},
       "unsupported configuration: bw 20MHz band 5 GHz locale  (DFS Off)"},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.reason);
    Cause cause;
    EXPECT_EQ(Make(c.radio, &cause), nullptr);
    EXPECT_EQ(cause.reason, c.reason);
    // The other forms agree; the one without a cause writes nothing.
    Cause by_reference;
    Radio const& r = c.radio;
    // The overloads with a pointer, with a reference and without a cause must give the same
    // answer, so each row is run through all three.
    EXPECT_EQ(LocaleContext::create(r.band, W(r.width), r.sideband, r.cf, r.ext, r.country, r.dfs,
                                    by_reference),
              nullptr);
    EXPECT_EQ(by_reference.reason, c.reason);
    EXPECT_EQ(LocaleContext::create(r.band, W(r.width), r.sideband, r.cf, r.ext, r.country, r.dfs),
              nullptr);
  }
}

TEST(LocaleFile, MissingEmptyOrBrokenFilesHaveNoPlans) {
  testing::DeviceRoot root;
  // Each content breaks at a different level: an empty file, no JSON, an array for the locales, an
  // array at the top, and "channels" as a plain list instead of an object with one list per width.
  std::string const contents[] = {"", "not json", "{\"locales\": [1, 2]}", "[]",
                                  "{\"locales\": {\"RU\": {\"5g\": {\"channels\": [36]}}}}"};
  for (std::string const& content : contents) {
    SCOPED_TRACE(content);
    std::string const path = root.Write("/tmp/limits.json", content);
    testing::ScopedEnv env("LIMIT_FILE", path.c_str());
    Cause cause;
    EXPECT_EQ(LocaleContext::create(LocaleContext::BAND_5G, LocaleContext::BW_20, "lower", false,
                                    false, "RU", false, &cause),
              nullptr);
    EXPECT_EQ(cause.reason, "unsupported configuration: bw 20MHz band 5 GHz locale RU (DFS Off)");
    // The nonzero start values prove that the failing call writes zeros and does not just leave
    // the variables alone.
    int minimum = 9, maximum = 9;
    EXPECT_EQ(LocaleContext::fill_min_max_tx_power("RU", &minimum, &maximum, LocaleContext::BAND_5G), -1);
    EXPECT_EQ(minimum, 0);
    EXPECT_EQ(maximum, 0);
    EXPECT_EQ(LocaleContext::get_country_eirp_max("RU", LocaleContext::BAND_5G), std::make_pair(false, 0));
  }
  // The variable set inside the loop belonged to that scope, so it is set again here, now for a
  // path where no file exists.
  testing::ScopedEnv env("LIMIT_FILE", root.Path("/tmp/absent.json").c_str());
  EXPECT_EQ(LocaleContext::create(LocaleContext::BAND_5G, LocaleContext::BW_20, "lower", false,
                                  false, "RU", false),
            nullptr);
}

// Uses no fixture, because the default path can be seen only while LIMIT_FILE is not set by one.
TEST(LocaleFile, DefaultPathIsTheDevicesLimitsFile) {
  testing::DeviceRoot root;
  EXPECT_EQ(std::string(get_limit_filename()), root.Path("/defaults/limits.json"));
  root.Write("/defaults/limits.json",
             "{\"locales\": {\"ALL\": {\"2g\": {\"channels\": {\"20\": [1, 6, 11]}}}}}");
  auto context = LocaleContext::create(LocaleContext::BAND_2G, LocaleContext::BW_20, "lower",
                                       false, false, "ALL", false);
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(context->channel_list_to_str(), "1 6 11 ");

  // Once set, the variable replaces the default and is returned as it stands, without the device
  // root in front and without a check that the file exists.
  testing::ScopedEnv env("LIMIT_FILE", "/elsewhere/limits.json");
  EXPECT_STREQ(get_limit_filename(), "/elsewhere/limits.json");
}

TEST_F(Locale, ListNameFollowsWidthSidebandAndCentreMode) {
  // In centre mode the function looks for a key made of the width and "CF" and falls back to "CF"
  // if it is absent. What the lists contain does not matter, so they are empty.
  libvalidator::Tree lists = testing::Json(R"({"40CF": [], "80CF": [], "320CF": [], "20": []})");
  libvalidator::Tree bare = testing::Json(R"({"20": []})");
  // Outside centre mode the name follows from width and sideband alone: width 5 gives "5" although
  // the object has no such key. In centre mode 40 gives "40CF" with the first object and "CF" with
  // the second, and even an unknown width gives "CF".
  struct {
    int width;
    char const* sideband;
    bool cf;
    lcw_data_t* channels;
    char const* expected;  // null: no list
  } const cases[] = {
      {5, "lower", false, lists.get(), "5"},       {10, "lower", false, lists.get(), "10"},
      {20, "lower", false, lists.get(), "20"},     {40, "upper", false, lists.get(), "40U"},
      {40, "lower", false, lists.get(), "40L"},    {40, "UPPER", false, lists.get(), "40L"},
      {40, nullptr, false, lists.get(), "40L"},    {80, "upper", false, lists.get(), "80"},
      {160, "upper", false, lists.get(), "160"},   {320, "upper", false, lists.get(), "320U"},
      {320, "lower", false, lists.get(), "320L"},  {0, "lower", false, lists.get(), nullptr},
      {7, "lower", false, lists.get(), nullptr},   {640, "lower", false, lists.get(), nullptr},
      {-20, "lower", false, lists.get(), nullptr},
      // centre-frequency mode
      {5, "lower", true, lists.get(), "CF"},       {20, "lower", true, lists.get(), "CF"},
      {40, "upper", true, lists.get(), "40CF"},    {40, "upper", true, bare.get(), "CF"},
      {80, "lower", true, lists.get(), "80CF"},    {160, "lower", true, lists.get(), "CF"},
      {320, "lower", true, lists.get(), "320CF"},  {320, "lower", true, nullptr, "CF"},
      {7, "lower", true, lists.get(), "CF"},       {0, "lower", true, nullptr, "CF"},
  };
  for (auto const& c : cases) {
    // A null sideband is replaced for the trace, since appending a null pointer to a std::string
    // is undefined behaviour.
    SCOPED_TRACE(std::to_string(c.width) + (c.sideband ? c.sideband : "(null)") + (c.cf ? " CF" : ""));
    char const* name = get_ch_list_name(LocaleContext::BAND_6G, W(c.width), c.sideband, true, c.cf, c.channels);
    // EXPECT_STREQ compares texts, so the rows that expect no name at all check the pointer
    // itself.
    if (!c.expected) {
      EXPECT_EQ(name, nullptr);
    } else {
      EXPECT_STREQ(name, c.expected);
    }
  }
}

TEST(LocaleBand, MapsConfigurationValuesAndNames) {
  // Just 2, 5 and 6 map to a band of their own. Any other value tried here, such as 24, becomes
  // BAND_NONE, which shares the file key "2g" and the display text "2.4" with the 2.4 GHz band.
  struct {
    int value;
    Band band;
    char const* key;
    char const* text;
  } const cases[] = {
      {2, LocaleContext::BAND_2G, "2g", "2.4"},   {5, LocaleContext::BAND_5G, "5g", "5"},
      {6, LocaleContext::BAND_6G, "6g", "6"},     {0, LocaleContext::BAND_NONE, "2g", "2.4"},
      {1, LocaleContext::BAND_NONE, "2g", "2.4"}, {3, LocaleContext::BAND_NONE, "2g", "2.4"},
      {4, LocaleContext::BAND_NONE, "2g", "2.4"}, {-5, LocaleContext::BAND_NONE, "2g", "2.4"},
      {24, LocaleContext::BAND_NONE, "2g", "2.4"},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(LocaleContext::int2band(c.value), c.band);
    EXPECT_STREQ(band2str(LocaleContext::int2band(c.value)), c.key);
    EXPECT_STREQ(band2str2(LocaleContext::int2band(c.value)), c.text);
  }
  // A value outside the enumeration takes the same 2.4 GHz fallback in both functions.
  EXPECT_STREQ(band2str(static_cast<Band>(9)), "2g");
  EXPECT_STREQ(band2str2(static_cast<Band>(9)), "2.4");
}

TEST_F(Locale, LooksUpCountryAndBandObjects) {
  libvalidator::Tree limits(cfg_load_config_file(get_limit_filename()));
  ASSERT_NE(limits, nullptr);
  EXPECT_NE(get_locale(limits.get(), "RU"), nullptr);
  // Country codes are matched with regard to case.
  EXPECT_EQ(get_locale(limits.get(), "ru"), nullptr);
  EXPECT_EQ(get_locale(limits.get(), ""), nullptr);
  EXPECT_EQ(get_locale(nullptr, "RU"), nullptr);
  EXPECT_EQ(get_locale(get_locale(limits.get(), "RU"), "2g"), nullptr);  // no "locales" there

  auto context = Make({});
  ASSERT_NE(context, nullptr);
  // The lookup goes by the key it is given, not by the context's own band: this is a 5 GHz
  // context, and the "2g" lists of its country are still found.
  EXPECT_NE(get_locale_channels(*context, "2g"), nullptr);
  EXPECT_EQ(get_locale_channels(*context, "6g"), nullptr);
  EXPECT_EQ(get_locale_channels(*context, nullptr), nullptr);
}

// --- centre channels and spectrum under a context ---

TEST_F(Locale, CentreChannelDependsOnWidthBandSidebandAndMode) {
  // Up to 20 MHz a channel is its own centre. At 40 MHz a lower channel lies two below the centre
  // and an upper one two above it, so 44 and 48 both give 46. Wider blocks have one centre for all
  // their channels, as 149 gives 155 at 80 MHz. Zero means that there is no centre.
  struct {
    Radio radio;
    int channel;
    int center;
  } const cases[] = {
      {{LocaleContext::BAND_5G, 20}, 36, 36},
      {{LocaleContext::BAND_2G, 5}, 1, 1},
      {{LocaleContext::BAND_5G, 40, "lower"}, 44, 46},
      {{LocaleContext::BAND_5G, 40, "upper"}, 48, 46},
      {{LocaleContext::BAND_5G, 40, "middle"}, 44, 42},  // any other text counts as upper
      {{LocaleContext::BAND_5G, 80}, 149, 155},
      {{LocaleContext::BAND_5G, 160}, 36, 50},
      {{LocaleContext::BAND_2G, 80, "lower", true}, 36, 36},  // centre mode: unchanged
      {{LocaleContext::BAND_6G, 80, "lower", false, false, "ALL"}, 29, 23},
      {{LocaleContext::BAND_6G, 320, "upper", false, false, "ALL"}, 33, 31},
      {{LocaleContext::BAND_5G, 320, "lower", false, false, "NB"}, 100, 0},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.channel);
    auto context = Make(c.radio);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(get_center_ch_from_pri_ch(*context, c.channel), c.center);
  }
}

TEST_F(Locale, FrequencyRangeHalvesTheWidthAroundTheCentre) {
  // At 5 GHz the centre is 5000 + 5 * channel, so 144 gives 5720 and, at 20 MHz, 5710-5730. At 2.4
  // GHz it is 2407 + 5 * channel, except for channel 14 at 2484. Half the width is rounded down: 5
  // MHz around 2412 gives 2410-2414.
  struct {
    Radio radio;
    int channel;
    int result;
    freq_range range;
  } const cases[] = {
      {{LocaleContext::BAND_5G, 20}, 144, 0, {5710, 5730}},
      {{LocaleContext::BAND_5G, 20}, 149, 0, {5735, 5755}},
      {{LocaleContext::BAND_5G, 40, "lower"}, 44, 0, {5210, 5250}},
      {{LocaleContext::BAND_5G, 160}, 36, 0, {5170, 5330}},
      {{LocaleContext::BAND_2G, 20}, 14, 0, {2474, 2494}},
      {{LocaleContext::BAND_2G, 20}, 13, 0, {2462, 2482}},
      {{LocaleContext::BAND_2G, 5}, 1, 0, {2410, 2414}},
      {{LocaleContext::BAND_6G, 80, "lower", false, false, "ALL"}, 29, 0, {6025, 6105}},
      // no centre channel, no frequency, no spectrum below 0 MHz
      {{LocaleContext::BAND_5G, 80}, 150, -1, {1, 1}},
      {{LocaleContext::BAND_5G, 320, "lower", false, false, "NB"}, 100, -1, {1, 1}},
      {{LocaleContext::BAND_5G, 20}, INT_MAX, -1, {1, 1}},
      {{LocaleContext::BAND_5G, 20}, -1001, -1, {1, 1}},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.channel);
    auto context = Make(c.radio);
    ASSERT_NE(context, nullptr);
    // The start value of 1 at both ends shows that a failed call leaves the range as it was; the
    // rows with result -1 expect it back.
    freq_range range{1, 1};
    EXPECT_EQ(channel_to_freq_range(*context, c.channel, range), c.result);
    EXPECT_EQ(range.low, c.range.low);
    EXPECT_EQ(range.high, c.range.high);
  }
}

TEST_F(Locale, DfsBlocksOnly5GHzChannelsTouchingTheRadarRange) {
  // Meeting the radar range at its edge is not enough: channel 48 ends at 5250 and is free, while
  // 52 starts there and is blocked. A wide channel is judged by its whole range, so 36 at 160 MHz,
  // 5170-5330, is blocked. A channel without a frequency range, such as INT_MAX, is not blocked
  // and is left to the list.
  struct {
    Radio radio;
    int channel;
    bool blocked;
  } const cases[] = {
      {{LocaleContext::BAND_5G, 20}, 48, false},
      {{LocaleContext::BAND_5G, 20}, 52, true},
      {{LocaleContext::BAND_5G, 20}, 144, true},
      {{LocaleContext::BAND_5G, 20}, 149, false},
      {{LocaleContext::BAND_5G, 20, "lower", false, false, "RU", true}, 52, false},
      {{LocaleContext::BAND_5G, 40, "lower"}, 44, false},
      {{LocaleContext::BAND_5G, 40, "upper"}, 48, false},
      {{LocaleContext::BAND_5G, 40, "middle"}, 149, true},  // centre 147: 5715-5755
      {{LocaleContext::BAND_5G, 160}, 36, true},
      {{LocaleContext::BAND_5G, 320, "lower", false, false, "NB"}, 100, false},
      {{LocaleContext::BAND_6G, 80, "lower", false, false, "ALL"}, 29, false},
      {{LocaleContext::BAND_2G, 20}, 13, false},
      {{LocaleContext::BAND_5G, 20}, INT_MAX, false},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.channel);
    auto context = Make(c.radio);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(is_blocked_dfs_channel(*context, c.channel), c.blocked);
  }
}

// --- channel checks ---

TEST_F(Locale, ValidatesChannelsAgainstTheList) {
  // In the "middle" row the lower list is read, but centres are taken two below the channel.
  // Channel 149 then covers 5715-5755 and is blocked, and of the eight channels only 36, 44 and
  // 157 remain in the text. Channel 40 itself is not blocked; it fails because it is not in the
  // list.
  struct {
    Radio radio;
    int channel;
    bool valid;
    char const* reason;
  } const cases[] = {
      // valid
      {{LocaleContext::BAND_5G, 20}, 36, true, ""},
      {{LocaleContext::BAND_5G, 20}, 165, true, ""},
      {{LocaleContext::BAND_5G, 20, "lower", false, false, "RU", true}, 52, true, ""},
      {{LocaleContext::BAND_5G, 80, "lower", true}, 42, true, ""},
      {{LocaleContext::BAND_5G, 20, "lower", true}, 42, true, ""},
      {{LocaleContext::BAND_6G, 320, "upper", false, false, "ALL"}, 37, true, ""},
      {{LocaleContext::BAND_5G, 320, "lower", false, false, "NB"}, 100, true, ""},
      // text elements that are decimal numbers count; other junk is skipped
      {{LocaleContext::BAND_5G, 20, "lower", false, false, "NB", true}, 56, true, ""},
      {{LocaleContext::BAND_5G, 10, "lower", false, false, "NB"}, INT_MAX, true, ""},
      {{LocaleContext::BAND_5G, 10, "lower", false, false, "NB"}, -5, true, ""},
      // DFS-blocked: the list is not consulted
      {{LocaleContext::BAND_5G, 20}, 52, false, "cannot setup DFS channel into non-DFS mode"},
      {{LocaleContext::BAND_5G, 20}, 100, false, "cannot setup DFS channel into non-DFS mode"},
      {{LocaleContext::BAND_5G, 80, "lower", true}, 58, false, "cannot setup DFS channel into non-DFS mode"},
      // not in the list
      {{LocaleContext::BAND_5G, 20}, 37, false, "available channels: 36 40 44 48 149 153 157 161 165 "},
      {{LocaleContext::BAND_5G, 20, "lower", false, false, "RU", true}, 0, false,
       "available channels: 36 40 44 48 52 56 60 64 132 136 140 144 149 153 157 161 165 "},
      {{LocaleContext::BAND_5G, 40, "middle"}, 40, false, "available channels: 36 44 157 "},
      {{LocaleContext::BAND_5G, 10, "lower", false, false, "NB"}, 0, false,
       "available channels: -5 2147483647 36 "},
      {{LocaleContext::BAND_2G, 20}, 14, false,
       "available channels: 1 2 3 4 5 6 7 8 9 10 11 12 13 "},
      // every listed channel blocked: the invalid-channel text
      {{LocaleContext::BAND_5G, 160}, 37, false, "invalid 160MHz channel 37 for 5 GHz band locale RU (DFS Off)"},
      {{LocaleContext::BAND_5G, 20, "lower", false, true, "NB"}, -1, false,
       "invalid 20MHz channel -1 for 5 GHz band locale NB (Ext.Ch.)(DFS Off)"},
      {{LocaleContext::BAND_5G, 80, "lower", false, false, "NB"}, 36, false,
       "invalid 80MHz channel 36 for 5 GHz band locale NB (DFS Off)"},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(std::to_string(c.channel) + " " + c.reason);
    auto context = Make(c.radio);
    ASSERT_NE(context, nullptr);
    Cause cause;
    EXPECT_EQ(context->validate_channel_for_locale(c.channel, cause), c.valid);
    if (!c.valid) {
      EXPECT_EQ(cause.reason, c.reason);
    }
  }
}

TEST_F(Locale, AllowedChannelsLeaveOutBlockedAndNonIntegerElements) {
  auto context = Make({LocaleContext::BAND_5G, 20, "lower", false, false, "NB", true});
  ASSERT_NE(context, nullptr);
  // The list comes back as a tree of its own, which the caller has to release; the Tree wrapper
  // does that here.
  libvalidator::Tree raw(context->channel_list_raw());
  ASSERT_NE(raw, nullptr);
  EXPECT_STREQ(cfg_serialize_compact(raw.get()), "[52,56,64]");
  EXPECT_EQ(context->channel_list_to_str(), "52 56 64 ");
  // The free function and the method must give the same text, including the blank after the last
  // channel.
  EXPECT_EQ(__libvalidator_channel_list_to_str(*context), "52 56 64 ");

  auto blocked = Make({LocaleContext::BAND_5G, 20, "lower", false, false, "NB", false});
  ASSERT_NE(blocked, nullptr);
  libvalidator::Tree none(blocked->channel_list_raw());
  ASSERT_NE(none, nullptr);
  // If each listed channel is blocked, the result is an empty array and not null, so callers can
  // tell it from a missing list.
  EXPECT_STREQ(cfg_serialize_compact(none.get()), "[]");
  EXPECT_EQ(blocked->channel_list_to_str(), "");

  auto ru = Make({});
  libvalidator::Tree ru_raw(ru->channel_list_raw());
  EXPECT_STREQ(cfg_serialize_compact(ru_raw.get()), "[36,40,44,48,149,153,157,161,165]");
}

TEST_F(Locale, ReasonTextsNameTheWholeSetting) {
  // Turns on centre mode, extended channels and DFS at 40 MHz, so that every optional part of the
  // text has to appear.
  auto context = Make({LocaleContext::BAND_5G, 40, "lower", true, true, "RU", true});
  ASSERT_NE(context, nullptr);
  Cause cause;
  // The forms with "band" in their name write the full setting even though this context has usable
  // channels. The caller supplies the band text, here "5".
  build_cause_reason_band_ctx(*context, cause, "5");
  EXPECT_EQ(cause.reason,
            "unsupported configuration: bw 40MHz(lower) band 5 GHz locale RU (CF)(Ext.Ch.)(DFS On)");
  build_cause_reason_band_ch(*context, 38, cause, "5");
  EXPECT_EQ(cause.reason, "invalid 40MHz(lower) channel 38 for 5 GHz band locale RU (CF)(Ext.Ch.)(DFS On)");
  // With usable channels both general forms list them.
  build_cause_reason_ctx(*context, cause);
  EXPECT_EQ(cause.reason, "available channels: 36 40 44 48 38 46 42 149 153 ");
  // The next call is expected to give the same text as the one before, so without clearing, a call
  // that writes nothing would go unnoticed.
  cause.reason.clear();
  build_cause_reason_ch(*context, 7, cause);
  EXPECT_EQ(cause.reason, "available channels: 36 40 44 48 38 46 42 149 153 ");

  // Outside 5 GHz there is no DFS text; outside 40 MHz no sideband text.
  auto six = Make({LocaleContext::BAND_6G, 80, "upper", false, false, "ALL"});
  ASSERT_NE(six, nullptr);
  // The sideband is "upper" here, but at 80 MHz it is left out of the text. With no DFS part
  // either, the reason ends with the blank after the country.
  build_cause_reason_band_ch(*six, 7, cause, band2str2(six->band));
  EXPECT_EQ(cause.reason, "invalid 80MHz channel 7 for 6 GHz band locale ALL ");
}

}  // namespace
}  // namespace libvalidator
