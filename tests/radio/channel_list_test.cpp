// "channel-list" and "limit-channels" against the radio object's plan.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "libvalidator/channels.h"
#include "support/test_support.h"

namespace libvalidator {
namespace {

using testing::Json;
using libvalidator::Tree;

// Runs the validators for "channel" and "limit-channels" on small JSON radios and compares the
// verdict and the refusal text with tables. A table row goes through ExpectCases to RunValidator,
// which parses the radio and the specification and hands both to the validator, along with a Cause
// that carries a flag in and the reason out. Later tests set the functions that offer valid values
// against the validators, so that what is offered and what is accepted cannot drift apart. The
// session tests at the end hold no expected answers: they require compiled checks and validators
// to agree on many generated configurations.
class Channels : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so the variable is in place before the test
  // body runs. The channel lists quoted in the expected texts depend on this file; a change to its
  // plans needs a matching change here.
  testing::ScopedEnv limits_{"LIMIT_FILE", testing::DataPath("radio/limits.json").c_str()};
};

// One table row. It stays an aggregate so that a row can stop after the reason and take the
// defaults for the rest. The pointers own nothing: text passed in through c_str() must outlive the
// run of the table.
struct Case {
  char const* radio;  // the radio object holding the checked member
  bool valid;
  // Compared when the row expects a refusal; valid rows put "" here as a filler.
  char const* reason;
  // The default is an object without "band", which leaves the radio's own band in effect.
  char const* spec = "{}";
  bool force_extended = false;
};

// The function type is taken from validate_channel_list, so validate_limit_channels can be passed
// only while both have the same signature. The cause comes from the caller, who reads the reason
// after the call.
bool RunValidator(decltype(&validate_channel_list) validator, char const* member, Case const& c,
                  Cause& cause) {
  Tree radio = Json(c.radio);
  Tree spec = Json(c.spec);
  // This has to be set before the check, because the flag is an input: it puts "(Ext.Ch.)" into
  // the text of a missing plan.
  cause.force_extended_channels = c.force_extended;
  // The radio goes in twice, first as the object that holds the checked member and last as the
  // radio whose settings choose the plan. Both trees are locals of this function, so they stay
  // alive until the verdict is back.
  return testing::CheckMember(validator, radio.get(), member, cause, spec.get(), radio.get());
}

void ExpectCases(decltype(&validate_channel_list) validator, char const* member,
                 std::vector<Case> const& cases) {
  for (Case const& c : cases) {
    // The expectations below sit on the same lines for every row, so the radio's text is what
    // tells a reader which row failed.
    SCOPED_TRACE(c.radio);
    // A new cause for each row keeps the reason of an earlier refusal from satisfying a later
    // comparison.
    Cause cause;
    EXPECT_EQ(RunValidator(validator, member, c, cause), c.valid);
    // The reason is not compared after a pass, because an accepted value can still leave text in
    // the cause, as the limit-channels test without a plan shows.
    if (!c.valid) {
      EXPECT_EQ(cause.reason, c.reason);
    }
  }
}

// The 20 MHz list of "RU" with DFS off: 52 to 64 and 132 to 144 drop out. Each channel is followed
// by a blank, the last one too, so the blank before the closing quote belongs to the text.
constexpr char kRu20Off[] = "available channels: 36 40 44 48 149 153 157 161 165 ";
// The same at 80 MHz. Channel 165 is missing here, which lets a row tell by the text alone which
// of the two widths was used.
constexpr char kRu80Off[] = "available channels: 36 40 44 48 149 153 157 161 ";
constexpr char kDfs[] = "cannot setup DFS channel into non-DFS mode";

// Most rows change one setting of a 5 GHz radio in "RU" and leave the rest alone. The DFS check
// comes before the list: channel 52 without DFS gives the DFS text, while 37, which is in no DFS
// range, gives the list of available channels.
TEST_F(Channels, ChannelListReadsTheRadioSetting) {
  // For the channel itself, a number and its decimal text are equal, so 36 and "36" both pass.
  // 2147483648 is one more than an int holds and is refused as a value, while 2147483647 fits,
  // gets as far as the plan and is refused with the list.
  ExpectCases(validate_channel_list, "channel", {
      // valid
      {R"({"band": 5, "bandwidth": 20, "country": "RU", "channel": 36})", true, ""},
      {R"({"band": 5, "bandwidth": 20, "country": "RU", "channel": "36"})", true, ""},
      {R"({"band": 5, "bandwidth": 20, "country": "RU", "dfs": "auto", "channel": 52})", true, ""},
      {R"({"band": 5, "bandwidth": 20, "country": "RU", "dfs": "forced", "channel": 144})", true, ""},
      {R"({"band": 5, "bandwidth": 80, "country": "RU", "channel": 36})", true, ""},
      {R"({"band": 5, "bandwidth": 80, "center-frequency": true, "country": "RU", "channel": 42})", true, ""},
      {R"({"band": 5, "bandwidth": 40, "country": "RU", "channel": 44})", true, ""},
      {R"({"band": 6, "bandwidth": 320, "control-sideband": "upper", "country": "ALL", "channel": 37})", true, ""},
      // DFS off, or a DFS text other than "auto" and "forced"
      {R"({"band": 5, "bandwidth": 20, "country": "RU", "channel": 52})", false, kDfs},
      {R"({"band": 5, "bandwidth": 20, "country": "RU", "dfs": "off", "channel": 52})", false, kDfs},
      {R"({"band": 5, "bandwidth": 20, "country": "RU", "dfs": "AUTO", "channel": 52})", false, kDfs},
      {R"({"band": 5, "bandwidth": 80, "country": "RU", "channel": 52})", false, kDfs},
      // auto-channel checks at 20 MHz whatever the bandwidth
      {R"({"band": 5, "bandwidth": 80, "auto-channel": true, "country": "RU", "channel": 37})", false, kRu20Off},
      {R"({"band": 5, "bandwidth": 80, "auto-channel": false, "country": "RU", "channel": 165})", false, kRu80Off},
      {R"({"band": 5, "bandwidth": 7, "auto-channel": true, "country": "RU", "channel": 36})", true, ""},
      // sideband: missing is "lower", "upper" selects the U list
      {R"({"band": 5, "bandwidth": 40, "control-sideband": "upper", "country": "RU", "channel": 36})", false,
       "available channels: 40 48 153 161 "},
      // country: missing or empty is "RU"
      {R"({"band": 5, "bandwidth": 20, "channel": 37})", false, kRu20Off},
      {R"({"band": 5, "bandwidth": 20, "country": "", "channel": 37})", false, kRu20Off},
      {R"({"band": 5, "bandwidth": 20, "country": "XX", "channel": 36})", false,
       "unsupported configuration: bw 20MHz band 5 GHz locale XX (DFS Off)"},
      // band: missing is 2.4 GHz, unknown values read the "2g" plan
      {R"({"bandwidth": 20, "country": "RU", "channel": 36})", false,
       "available channels: 1 2 3 4 5 6 7 8 9 10 11 12 13 "},
      {R"({"band": 3, "bandwidth": 20, "country": "XX", "channel": 1})", false,
       "unsupported configuration: bw 20MHz band 2.4 GHz locale XX "},
      // bandwidths without a plan
      {R"({"band": 5, "country": "RU", "channel": 36})", false,
       "unsupported configuration: bw 0MHz band 5 GHz locale RU (DFS Off)"},
      {R"({"band": 5, "bandwidth": 640, "country": "RU", "channel": 36})", false,
       "unsupported configuration: bw 640MHz band 5 GHz locale RU (DFS Off)"},
      {R"({"band": 5, "bandwidth": -20, "country": "RU", "channel": 36})", false,
       "unsupported configuration: bw -20MHz band 5 GHz locale RU (DFS Off)"},
      // channel values
      {R"({"band": 5, "bandwidth": 20, "country": "RU", "channel": "abc"})", false, "invalid channel value"},
      {R"({"band": 5, "bandwidth": 20, "country": "RU", "channel": 36.5})", false, "invalid channel value"},
      {R"({"band": 5, "bandwidth": 20, "country": "RU", "channel": 2147483648})", false, "invalid channel value"},
      {R"({"band": 5, "bandwidth": 20, "country": "RU", "channel": true})", false, "invalid channel value"},
      {R"({"band": 5, "bandwidth": 20, "country": "RU", "channel": 0})", false, kRu20Off},
      {R"({"band": 5, "bandwidth": 20, "country": "RU", "channel": -1})", false, kRu20Off},
      {R"({"band": 5, "bandwidth": 20, "country": "RU", "channel": 2147483647})", false, kRu20Off},
  });
}

// The first two rows hold the same 2.4 GHz radio with channel 36. With band 5 in the specification
// it passes; without it the 2.4 GHz list of 1 to 13 refuses it.
TEST_F(Channels, SpecificationBandAndForcedExtendedChannels) {
  // The extended-channels rows use country "XX", which has no plan, because the text for a missing
  // plan spells out the flags. The forced row shows "(Ext.Ch.)" although its radio says false.
  ExpectCases(validate_channel_list, "channel", {
      // a "band" in the specification overrides the radio's own
      {R"({"band": 2, "bandwidth": 20, "country": "RU", "channel": 36})", true, "", R"({"band": 5})"},
      {R"({"band": 2, "bandwidth": 20, "country": "RU", "channel": 36})", false,
       "available channels: 1 2 3 4 5 6 7 8 9 10 11 12 13 "},
      // forced extended channels show whatever the radio says
      {R"({"band": 5, "bandwidth": 20, "country": "XX", "extended-channels": false, "channel": 36})", false,
       "unsupported configuration: bw 20MHz band 5 GHz locale XX (Ext.Ch.)(DFS Off)", "{}", true},
      {R"({"band": 5, "bandwidth": 20, "country": "XX", "extended-channels": true, "channel": 36})", false,
       "unsupported configuration: bw 20MHz band 5 GHz locale XX (Ext.Ch.)(DFS Off)"},
      {R"({"band": 5, "bandwidth": 20, "country": "XX", "channel": 36})", false,
       "unsupported configuration: bw 20MHz band 5 GHz locale XX (DFS Off)"},
  });
}

constexpr char kSyntax[] = "regex failed: string must appearance like this:'<c> <c> ... <c>'";

// Builds an 80 MHz radio with DFS off around a "limit-channels" value. The extra text must be
// empty or end with a comma, since the member name follows it directly. The list is pasted in as
// raw JSON, so callers write the quotes themselves and can also pass a bare number or an object.
std::string LimitRadio(char const* extra, char const* list) {
  return std::string(R"({"band": 5, "bandwidth": 80, "country": "RU", "dfs": "off", )") + extra +
         R"("limit-channels": )" + list + "}";
}

// The first refused channel decides the reason. "36 52 37" stops at 52 with the DFS text, and "36
// 37 52" stops at 37 with the list of available channels, although both contain the same three
// channels.
TEST_F(Channels, LimitChannelsCheckEveryChannelInOrder) {
  char const* on = R"("auto-channel": true, "use-limit-channels": true, )";
  char const* off = R"("auto-channel": true, "use-limit-channels": false, )";
  // The rows below keep pointers into these strings, so the vector must stay unchanged until the
  // table has run.
  std::vector<std::string> const radios = {
      LimitRadio(on, R"("36 40 44")"),  LimitRadio(on, R"("36 52 37")"), LimitRadio(on, R"("36 37 52")"),
      LimitRadio(on, R"("")"),          LimitRadio(on, R"("149")"),
      // not in force: 20 MHz with DFS allowed
      LimitRadio(off, R"("52 56 165")"), LimitRadio("", R"("52 56")"), LimitRadio(off, R"("37")"),
      // syntax
      LimitRadio(on, R"("36  40")"), LimitRadio(on, R"(" 36")"), LimitRadio(on, R"("36 ")"),
      LimitRadio(on, R"("1000")"), LimitRadio(on, R"("-1")"), LimitRadio(on, R"("36,40")"),
      LimitRadio(on, R"("36\t40")"), LimitRadio(on, R"({"a": 1})"), LimitRadio(on, R"("999")"),
      LimitRadio(on, "36"),
  };
  // Rows refer to the radios by position, so a radio inserted in the middle shifts the index of
  // each one after it. "52 56 165" passes at index 5 because 165 exists at 20 MHz but not at the
  // radio's 80 MHz. "999" at index 16 has a valid form and fails on the plan, while "1000" at
  // index 11 already fails on the form.
  std::vector<Case> const cases = {
      {radios[0].c_str(), true, ""},
      {radios[1].c_str(), false, kDfs},
      {radios[2].c_str(), false, kRu80Off},
      {radios[3].c_str(), true, ""},
      {radios[4].c_str(), true, ""},
      {radios[5].c_str(), true, ""},
      {radios[6].c_str(), true, ""},
      {radios[7].c_str(), false,
       "available channels: 36 40 44 48 52 56 60 64 132 136 140 144 149 153 157 161 165 "},
      {radios[8].c_str(), false, kSyntax},
      {radios[9].c_str(), false, kSyntax},
      {radios[10].c_str(), false, kSyntax},
      {radios[11].c_str(), false, kSyntax},
      {radios[12].c_str(), false, kSyntax},
      {radios[13].c_str(), false, kSyntax},
      {radios[14].c_str(), false, kSyntax},
      {radios[15].c_str(), false, kSyntax},
      {radios[16].c_str(), false, kRu80Off},
      {radios[17].c_str(), true, ""},
  };
  ExpectCases(validate_limit_channels, "limit-channels", cases);
}

// A missing country means "ALL" here, whereas the "channel" check falls back to "RU". That is why
// 149, which "RU" allows, is refused in the first row with a list that ends at 48.
TEST_F(Channels, LimitChannelsWithoutAPlanFailOnlyWhileInForce) {
  // The last row has two reasons to fail, a country without a plan and a trailing blank. The
  // syntax text shows which check runs first.
  ExpectCases(validate_limit_channels, "limit-channels", {
      // no "country": the plan of "ALL"
      {R"({"band": 5, "limit-channels": "149"})", false, "available channels: 36 40 44 48 "},
      {R"({"band": 5, "limit-channels": "36 48"})", true, ""},
      // an empty "country" has no plan
      {R"({"band": 5, "bandwidth": 80, "country": "", "auto-channel": true, "use-limit-channels": true,
          "limit-channels": "36"})", false, "unsupported configuration: bw 80MHz band 5 GHz locale  (DFS Off)"},
      {R"({"band": 5, "bandwidth": 80, "country": "", "limit-channels": "36"})", true, ""},
      {R"({"band": 5, "bandwidth": 80, "country": "XX", "limit-channels": ""})", true, ""},
      // the syntax is checked first
      {R"({"band": 5, "country": "XX", "limit-channels": "36 "})", false, kSyntax},
  });

  // Not in force: the reason of the missing plan stays in the cause.
  Tree radio = Json(R"({"band": 5, "bandwidth": 80, "country": "", "limit-channels": "36"})");
  Cause cause;
  EXPECT_TRUE(testing::CheckMember(validate_limit_channels, radio.get(), "limit-channels", cause,
                                   nullptr, radio.get()));
  // The text names 20 MHz and DFS On although the radio has 80 MHz and no "dfs": these are the
  // settings used while the limit is not in force. The empty country leaves two blanks in a row.
  EXPECT_EQ(cause.reason, "unsupported configuration: bw 20MHz band 5 GHz locale  (DFS On)");
}

// Calls the syntax check directly, without a radio or a plan. A list is empty or consists of
// numbers of one to three digits with exactly one blank between them, so "001 06" passes and
// "1000" does not.
TEST_F(Channels, LimitChannelSyntax) {
  struct {
    char const* text;
    bool valid;
  } const cases[] = {
      {"", true},       {"1", true},      {"165", true},    {"1 6 11", true},  {"001 06", true},
      {" ", false},     {"1  6", false},  {" 1", false},    {"1 ", false},     {"1000", false},
      {"+1", false},    {"-1", false},    {"1,6", false},   {"a", false},      {"1\n6", false},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.text);
    Cause cause;
    EXPECT_EQ(is_limit_channels(reinterpret_cast<unsigned char const*>(c.text), cause), c.valid);
    if (!c.valid) {
      EXPECT_EQ(cause.reason, kSyntax);
    }
  }
  Cause cause;
  // A null text is refused with the syntax reason, unlike the empty text, which is a valid list.
  EXPECT_FALSE(is_limit_channels(nullptr, cause));
  EXPECT_EQ(cause.reason, kSyntax);

  // Long lists: the matcher gives up on a long refused text, which must not
  // count as a match.
  std::string list;
  // The numbers run from 0 to 199 and then from 0 to 99, which makes 680 digits and 300 blanks, or
  // 980 characters. Each number has a valid form, so the blank at the end is the one thing that
  // can spoil the list.
  for (int i = 0; i < 300; ++i) list += std::to_string(i % 200) + " ";
  // The copy must be taken before pop_back, so that the two lists differ by the last blank alone.
  std::string const bad = list;  // trailing blank
  list.pop_back();
  EXPECT_TRUE(is_limit_channels(reinterpret_cast<unsigned char const*>(list.c_str()), cause));
  // The cause still holds the syntax reason from the null text above. Without clearing it, the
  // last comparison would pass even if the refusal wrote nothing.
  cause.reason.clear();
  EXPECT_FALSE(is_limit_channels(reinterpret_cast<unsigned char const*>(bad.c_str()), cause));
  EXPECT_EQ(cause.reason, kSyntax);
}

// The band is taken from the first node if it has one, then from the second, and is 2 if neither
// does. A band that is present but unknown still counts as found: 3 gives BAND_NONE and does not
// fall through to the 6 of the second node.
TEST(ChannelRadio, ExtractsBandAndCountry) {
  Tree five = Json(R"({"band": 5, "country": "DE"})");
  Tree six = Json(R"({"band": 6})");
  Tree odd = Json(R"({"band": 3, "country": ""})");
  Tree none = Json(R"({"channel": 36})");

  EXPECT_EQ(__extract_band(five.get(), six.get()), 5);
  EXPECT_EQ(__extract_band(none.get(), six.get()), 6);
  EXPECT_EQ(__extract_band(nullptr, five.get()), 5);
  EXPECT_EQ(__extract_band(none.get(), nullptr), 2);
  EXPECT_EQ(__extract_band(nullptr, nullptr), 2);
  EXPECT_EQ(extract_band(none.get(), six.get()), LocaleContext::BAND_6G);
  EXPECT_EQ(extract_band(odd.get(), six.get()), LocaleContext::BAND_NONE);
  EXPECT_EQ(extract_band(nullptr, nullptr), LocaleContext::BAND_2G);

  EXPECT_STREQ(extract_locale(none.get(), five.get()), "DE");
  EXPECT_STREQ(extract_locale(five.get(), none.get()), "ALL");  // the first node is not read
  // An empty country stays empty and is not replaced by "ALL", so a radio with "country": "" ends
  // up without a plan.
  EXPECT_STREQ(extract_locale(nullptr, odd.get()), "");
  EXPECT_STREQ(extract_locale(nullptr, nullptr), "ALL");
}

// Copies the array into plain ints so that it can be searched with std::find. Elements that do not
// convert are left out without a failure.
std::vector<int> Ints(lcw_data_t* array) {
  std::vector<int> out;
  for (int i = 0; i < cfg_get_array_length(array); ++i) {
    int value = 0;
    if (cfg_object_to_int(cfg_get_array_element(array, i), &value)) out.push_back(value);
  }
  return out;
}

// Takes the offered list for each radio and then tries a whole span of channels, so the test fails
// both when an offered channel is refused and when an accepted one is not offered.
TEST_F(Channels, ChannelListValidValuesAreWhatTheValidatorAccepts) {
  char const* const radios[] = {
      R"({"band": 5, "bandwidth": 20, "country": "RU"})",
      R"({"band": 5, "bandwidth": 80, "country": "RU", "dfs": "auto"})",
      R"({"band": 5, "bandwidth": 40, "control-sideband": "upper", "country": "RU"})",
      R"({"band": 2, "bandwidth": 40, "country": "RU"})",
      R"({"band": 6, "bandwidth": 80, "country": "ALL"})",
  };
  for (char const* text : radios) {
    SCOPED_TRACE(text);
    Tree radio = Json(text);
    Cause cause;
    Tree values(get_valid_values_for_spec_chanlist(radio.get(), radio.get(), nullptr, cause));
    ASSERT_NE(values, nullptr);
    std::vector<int> const allowed = Ints(cfg_get_subtree(values.get(), "range"));
    // With an empty list the loop below would merely confirm refusals, so an empty offer counts as
    // a failure in its own right.
    EXPECT_FALSE(allowed.empty());
    for (int channel = -2; channel <= 240; ++channel) {
      // The same tree is reused and its "channel" is replaced on each pass. The offered list was
      // built before the first value was set, so it cannot depend on the channel under test.
      cfg_set_int_param(radio.get(), "channel", channel);
      Cause check;
      bool const listed = std::find(allowed.begin(), allowed.end(), channel) != allowed.end();
      EXPECT_EQ(testing::CheckMember(validate_channel_list, radio.get(), "channel", check, nullptr,
                                     radio.get()),
                listed)
          << channel << " " << check.reason;
    }
  }

  Tree ru = Json(R"({"band": 5, "bandwidth": 20, "country": "RU"})");
  Cause cause;
  Tree values(get_valid_values_for_spec_chanlist(nullptr, ru.get(), nullptr, cause));
  EXPECT_STREQ(cfg_serialize_compact(values.get()), R"({"range":[36,40,44,48,149,153,157,161,165]})");

  // Without "country" and "control-sideband" the validator's defaults apply.
  Tree bare = Json(R"({"band": 5, "bandwidth": 40})");
  // The lower list at 40 MHz is 36, 44, 52, 60, 132, 140, 149 and 157. Without "dfs" the four in
  // the middle are blocked, which leaves the four expected here.
  Tree defaults(get_valid_values_for_spec_chanlist(nullptr, bare.get(), nullptr, cause));
  EXPECT_STREQ(cfg_serialize_compact(defaults.get()), R"({"range":[36,44,149,157]})");

  Tree unknown = Json(R"({"band": 5, "bandwidth": 20, "country": "XX"})");
  EXPECT_EQ(get_valid_values_for_spec_chanlist(nullptr, unknown.get(), nullptr, cause), nullptr);
  EXPECT_EQ(cause.reason, "unsupported configuration: bw 20MHz band 5 GHz locale XX (DFS Off)");
}

// The offer for this member is a sentence, not an array, so the channels are checked as part of
// the text. In force, the radio's 80 MHz and DFS off apply; otherwise 20 MHz with DFS gives the
// longer list, including 52 to 144 and 165.
TEST_F(Channels, LimitChannelValidValuesDescribeWhatTheValidatorAccepts) {
  Tree in_force = Json(LimitRadio(R"("auto-channel": true, "use-limit-channels": true, )", R"("")"));
  Tree not_in_force = Json(LimitRadio("", R"("")"));
  Cause cause;
  Tree described(get_valid_values_for_spec_limit_channels(nullptr, in_force.get(), nullptr, cause));
  EXPECT_STREQ(cfg_serialize_compact(described.get()),
               R"({"description":"list of channels separated by whitespaces, channels is in )"
               R"([36,40,44,48,149,153,157,161]"})");
  Tree wide(get_valid_values_for_spec_limit_channels(nullptr, not_in_force.get(), nullptr, cause));
  EXPECT_STREQ(cfg_get_param(wide.get(), "description"),
               "list of channels separated by whitespaces, channels is in "
               "[36,40,44,48,52,56,60,64,132,136,140,144,149,153,157,161,165]");

  // Each described channel passes alone; every other channel from 0 to 999 fails.
  std::vector<int> const allowed = {36, 40, 44, 48, 149, 153, 157, 161};
  // Up to 999 the number has a valid form, so a refusal in this loop comes from the plan and not
  // from the syntax.
  for (int channel = 0; channel <= 999; ++channel) {
    cfg_set_param(in_force.get(), "limit-channels", std::to_string(channel).c_str());
    Cause check;
    bool const listed = std::find(allowed.begin(), allowed.end(), channel) != allowed.end();
    EXPECT_EQ(testing::CheckMember(validate_limit_channels, in_force.get(), "limit-channels", check,
                                   nullptr, in_force.get()),
              listed)
        << channel;
  }

  Tree unknown = Json(R"({"band": 5, "country": "XX"})");
  EXPECT_EQ(get_valid_values_for_spec_limit_channels(nullptr, unknown.get(), nullptr, cause), nullptr);
  EXPECT_EQ(cause.reason, "unsupported configuration: bw 20MHz band 5 GHz locale XX (DFS On)");
}

// A session's compiled checks against the validators, on radios at the edges
// of each setting the plan is chosen by and values at the edges of the form.
class ChannelSessions : public ::testing::Test {
 protected:
  testing::DeviceRoot root_;
  void SetUp() override {
    // This fixture does not set LIMIT_FILE but puts the plans at the default place under its own
    // root. Each test has its own copy and may delete it.
    root_.Write("/defaults/limits.json", testing::ReadFile(testing::DataPath("radio/limits.json")));
  }

  // Each radio with each value as member `member`, and every value so far
  // as the elements of "list", whose elements have the array as parent.
  static std::vector<std::string> Configs(std::vector<std::string> const& radios, char const* member,
                                          std::vector<char const*> const& values) {
    std::vector<std::string> configs;
    // The radios are member lists without braces. They need at least one member, because a comma
    // follows them: "country": "RU" with value 36 becomes {"radio": {"country": "RU", "channel":
    // 36}}.
    for (std::string const& radio : radios)
      for (char const* value : values)
        configs.push_back(R"({"radio": {)" + radio + R"(, ")" + member + R"(": )" + value + "}}");
    // The list grows by one value per configuration. Values 36 and 52 give [36] and then [36, 52],
    // so each value is also seen once as the last element.
    std::string list;
    for (char const* value : values) {
      list += (list.empty() ? "" : ", ") + std::string(value);
      configs.push_back(R"({"list": [)" + list + "]}");
    }
    return configs;
  }
  // One item description serves both radio members and the list elements, so the same
  // specification fits each configuration made above. The extra text follows the type directly and
  // must start with a comma: , "band": 5 adds a band next to the type.
  static std::string Spec(char const* type, char const* extra = "") {
    std::string const item = std::string(R"({"mode": "value", "type": ")") + type + "\"" + extra + "}";
    return R"({"radio": {"mode": "object", "attributes": {"channel": )" + item +
           R"(, "limit-channels": )" + item + R"(}}, "list": {"mode": "value-list", "$item": )" + item + "}}";
  }
};

TEST_F(ChannelSessions, CompiledChannelListAnswersAsTheValidator) {
  // Besides ordinary settings there are members of the wrong type, such as "80" as text, a numeric
  // "dfs" or a null country. What they lead to is not stated here; the two ways of checking must
  // simply treat them alike.
  std::vector<std::string> const radios = {
      R"("band": 5, "bandwidth": 20, "country": "RU")",
      R"("band": 5, "bandwidth": 20, "country": "RU", "dfs": "auto")",
      R"("band": 5, "bandwidth": 20, "country": "RU", "dfs": "forced")",
      R"("band": 5, "bandwidth": 20, "country": "RU", "dfs": "AUTO")",
      R"("band": 5, "bandwidth": 20, "country": "RU", "dfs": 1)",
      R"("band": 5, "bandwidth": 80, "country": "RU")",
      R"("band": 5, "bandwidth": "80", "country": "RU", "dfs": "auto")",
      R"("band": 5, "bandwidth": 80, "auto-channel": true, "country": "RU")",
      R"("band": 5, "bandwidth": 80, "auto-channel": "true", "country": "RU")",
      R"("band": 5, "bandwidth": 80, "center-frequency": true, "country": "RU")",
      R"("band": 5, "bandwidth": 40, "center-frequency": "true", "country": "RU")",
      R"("band": 5, "bandwidth": 40, "country": "RU")",
      R"("band": 5, "bandwidth": 40, "control-sideband": "upper", "country": "RU")",
      R"("band": 5, "bandwidth": 40, "control-sideband": "UPPER", "country": "RU")",
      R"("band": 5, "bandwidth": 40, "control-sideband": 5, "country": "RU")",
      R"("band": 5, "bandwidth": 40, "control-sideband": null, "country": "RU")",
      R"("band": 5, "bandwidth": 20)",
      R"("band": 5, "bandwidth": 20, "country": "")",
      R"("band": 5, "bandwidth": 20, "country": null)",
      R"("band": 5, "bandwidth": 20, "country": 643)",
      R"("band": 5, "bandwidth": 20, "country": "XX")",
      R"("band": 5, "bandwidth": 10, "country": "NB")",
      R"("band": 5, "bandwidth": 20, "country": "NB")",
      R"("band": 5, "bandwidth": 40, "country": "NB")",
      R"("band": "5", "bandwidth": 20, "country": "RU")",
      R"("band": 5.0, "bandwidth": 20, "country": "RU")",
      R"("band": null, "bandwidth": 20, "country": "RU")",
      R"("band": 3, "bandwidth": 20, "country": "RU")",
      R"("bandwidth": 20, "country": "RU")",
      R"("band": 6, "bandwidth": 320, "control-sideband": "upper", "country": "ALL")",
      R"("band": 6, "bandwidth": 320, "country": "ALL")",
      R"("band": 2, "bandwidth": 40, "country": "RU")",
      R"("band": 5, "bandwidth": 7, "auto-channel": true, "country": "RU")",
      R"("band": 5, "bandwidth": -20, "country": "RU")",
      R"("band": 5, "country": "RU")",
  };
  // These are raw JSON fragments, so 36 is a number and "36" in its own quotes is a text. The
  // forms include both sides of the int limit, a fraction, a boolean and texts with a leading
  // blank or zero.
  std::vector<char const*> const values = {
      "36", R"("36")", "52", "56", "144", "149", "165", "37", "42", "1", "13", "33", "37",
      "0", "-1", "-5", "2147483647", "2147483648", "36.5", "true", R"("abc")", R"("")", R"(" 36")",
      R"("036")"};
  testing::ExpectSessionAgreesWithWalk(Spec("channel-list"), Configs(radios, "channel", values));
  // The specification's band overrides the radio's.
  testing::ExpectSessionAgreesWithWalk(Spec("channel-list", R"(, "band": 5)"),
                                       Configs({R"("band": 2, "bandwidth": 20, "country": "RU")",
                                                R"("bandwidth": 20, "country": "RU", "dfs": "off")"},
                                               "channel", values));
}

TEST_F(ChannelSessions, CompiledLimitChannelsAnswerAsTheValidator) {
  std::string const on = R"("auto-channel": true, "use-limit-channels": true, )";
  std::string const off = R"("auto-channel": true, "use-limit-channels": false, )";
  // Some rows set only one of the two switches, or give both as text instead of booleans, to
  // compare how each side decides whether the limit is in force.
  std::vector<std::string> const radios = {
      on + R"("band": 5, "bandwidth": 80, "country": "RU", "dfs": "off")",
      on + R"("band": 5, "bandwidth": 80, "country": "RU", "dfs": "auto")",
      on + R"("band": 5, "bandwidth": 40, "control-sideband": "upper", "country": "RU")",
      on + R"("band": 5, "bandwidth": 40, "control-sideband": 1, "country": "RU")",
      on + R"("band": 5, "bandwidth": 80, "center-frequency": true, "country": "RU")",
      on + R"("band": 5, "bandwidth": 80, "country": "")",
      on + R"("band": 5, "bandwidth": 80, "country": "XX")",
      on + R"("band": 5, "bandwidth": 80, "country": 7)",
      on + R"("band": 5, "bandwidth": 20)",
      on + R"("band": 5, "bandwidth": 20, "country": "NB")",
      off + R"("band": 5, "bandwidth": 80, "country": "RU", "dfs": "off")",
      off + R"("band": 5, "bandwidth": 80, "country": "")",
      off + R"("band": 5, "bandwidth": 80, "country": "XX")",
      R"("use-limit-channels": true, "band": 5, "bandwidth": 80, "country": "RU")",
      R"("use-limit-channels": "true", "auto-channel": "true", "band": 5, "bandwidth": 80, "country": "RU")",
      R"("band": 2, "country": "RU")",
      R"("band": 6, "country": "ALL")",
      R"("country": "RU")",
  };
  // Bare numbers stand next to the texts because the validator also accepts a number as a list of
  // one channel.
  std::vector<char const*> const values = {
      R"("36 40 44")", R"("36 52 37")", R"("36 37 52")", R"("")", R"("149")", R"("52 56 165")",
      R"("52")", R"("36 52")", R"("36 36 36")", R"("001 06")", R"("36  40")", R"(" 36")", R"("36 ")", R"("1000")", R"("999")",
      R"("-1")", R"("36,40")", R"("36\t40")", R"("0")", "36", "0", "999", "1000", "-1", "-5", "36.0",
      "true", "149", "6"};
  testing::ExpectSessionAgreesWithWalk(Spec("limit-channels"), Configs(radios, "limit-channels", values));
  testing::ExpectSessionAgreesWithWalk(Spec("limit-channels", R"(, "band": 2)"),
                                       Configs({on + R"("band": 5, "bandwidth": 20, "country": "RU")",
                                                R"("band": 5, "country": "RU")"},
                                               "limit-channels", values));
}

TEST_F(ChannelSessions, CompiledChecksWithoutALimitsFileAnswerAsTheValidators) {
  // SetUp has already written the file, so it has to be removed here, before the first session is
  // built.
  std::remove(root_.Path("/defaults/limits.json").c_str());
  std::string const on = R"("auto-channel": true, "use-limit-channels": true, )";
  std::vector<std::string> const radios = {R"("band": 5, "bandwidth": 20, "country": "RU")",
                                           on + R"("band": 5, "bandwidth": 20, "country": "RU")"};
  // Two radios with two values give four radio configurations, and the values add two lists, so
  // six are compared.
  testing::ExpectSessionAgreesWithWalk(Spec("channel-list"), Configs(radios, "channel", {"36", "37"}));
  testing::ExpectSessionAgreesWithWalk(Spec("limit-channels"),
                                       Configs(radios, "limit-channels", {R"("36")", R"("")", R"("x")"}));
}

}  // namespace
}  // namespace libvalidator
