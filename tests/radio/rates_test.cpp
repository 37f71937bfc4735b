/*
 * Tests how a rate name is accepted or refused from its pattern, the work mode and the bandwidth.
 * The list functions first match the pattern, then let the work mode pick a check for the kind of
 * rate, and that check judges the streams, the index and the width. Tables call the list functions
 * and the kind checks directly; later tests enter through the validators that read mode and width
 * from the parent object, and the last one compares a session's compiled checks with them. Cause
 * brings back the reason, whose exact text tells which layer refused.
 */
#include "libvalidator/rates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libvalidator/spec.h"
#include "support/test_support.h"

namespace libvalidator {
namespace {

using testing::Json;

// A rate of each kind that its own kind check accepts at 20 MHz.
struct KindSample {
  char const* kind;
  char const* rate;
};
// The order is that of the outcome columns in the work mode table, so a kind added here needs a
// new column and a larger loop bound there. NSS2-MCS8 is used because index 9 with two streams
// needs 40 MHz and would fail at 20 whatever the work mode says.
const KindSample kKindSamples[] = {
    {"HE", "HE-NSS2-MCS11"}, {"NSS", "NSS2-MCS8"}, {"MCS", "MCS7"},
    {"OFDM", "OFDM54"},      {"DSSS", "DSSS2"},    {"CCK", "CCK11"},
};

// Outcome of one work mode / rate kind pair.
enum Outcome {
  A,  // accepted
  W,  // refused by the work mode: "invalid r value for current work-mode"
  K,  // sent to another kind's check: "invalid r for current work-mode"
};

struct WorkModeRow {
  char const* work_mode;  // null: the parent has none
  Outcome outcome[6];     // in the order of kKindSamples
};

// W comes from modes that look at the kind first and find it not allowed. K comes from "a" and
// "n", which hand the sample to a single check, OFDM for "a" and MCS for "n": MCS7 in "a" reaches
// the OFDM check, which refuses it as a wrong kind. Listed modes match exactly, so "AN" and "an "
// count as unlisted.
TEST(RateList, WorkModeDecidesTheRateKinds) {
  // clang-format off
  const WorkModeRow rows[] = {
      //            HE NSS MCS OFDM DSSS CCK
      {"an",       {W, W,  A,  A,   W,   W}},
      {"ac",       {W, A,  A,  A,   W,   W}},
      {"ax",       {A, W,  W,  W,   W,   W}},
      {"anacax",   {A, A,  A,  A,   W,   W}},
      {"anac",     {W, A,  A,  A,   W,   W}},
      {"a",        {K, K,  K,  A,   K,   K}},
      {"n",        {K, K,  A,  K,   K,   K}},
      {"bgnax",    {A, W,  A,  A,   A,   A}},
      {"bgn",      {W, W,  A,  A,   A,   A}},
      {"bg",       {W, W,  W,  A,   A,   A}},
      {"b",        {W, W,  W,  W,   A,   A}},
      // Work modes outside the list are not checked.
      {"g",        {A, A,  A,  A,   A,   A}},
      {"AN",       {A, A,  A,  A,   A,   A}},
      {"an ",      {A, A,  A,  A,   A,   A}},
      {"",         {A, A,  A,  A,   A,   A}},
      {nullptr,    {A, A,  A,  A,   A,   A}},
  };
  // clang-format on

  auto spec = Json(R"({"mode": "value", "type": "rate-list"})");
  for (WorkModeRow const& row : rows) {
    for (int kind = 0; kind < 6; ++kind) {
      SCOPED_TRACE(std::string(row.work_mode ? row.work_mode : "(none)") + " / " +
                   kKindSamples[kind].rate);
      Cause cause;
      bool const valid = __validate_rate_list(spec.get(), nullptr, kKindSamples[kind].rate, "r",
                                              row.work_mode, 20, true, cause);
      switch (row.outcome[kind]) {
        case A:
          EXPECT_TRUE(valid) << cause.reason;
          break;
        case W:
          EXPECT_FALSE(valid);
          EXPECT_EQ(cause.reason, "invalid r value for current work-mode");
          break;
        case K:
          EXPECT_FALSE(valid);
          EXPECT_EQ(cause.reason, "invalid r for current work-mode");
          break;
      }
    }
  }
}

TEST(RateList, RateOfNoKnownKindIsRefusedByTheListedWorkModes) {
  // "a" and "n" are left out because they pass a rate on to their one kind check and so would
  // answer with the other text.
  char const* const modes[] = {"an", "ac", "ax", "anacax", "anac", "bgnax", "bgn", "bg", "b"};
  auto spec = Json(R"({"mode": "value", "type": "rate-list"})");
  for (char const* mode : modes) {
    SCOPED_TRACE(mode);
    Cause cause;
    EXPECT_FALSE(__validate_rate_list(spec.get(), nullptr, "VHT9", "r", mode, 20, true, cause));
    EXPECT_EQ(cause.reason, "invalid r value for current work-mode");
  }
}

struct RateCase {
  char const* work_mode;
  int bandwidth;
  char const* rate;
  bool valid;
  char const* reason;  // when not valid
};

// Runs the rows through the maximal rate function or the plain one, as max_rate says. The
// specification has no pattern, so a refusal can come only from the work mode or a kind check.
void ExpectRateCases(RateCase const* cases, size_t count, bool max_rate) {
  auto spec = Json(R"({"mode": "value", "type": "rate-list"})");
  for (size_t i = 0; i < count; ++i) {
    RateCase const& c = cases[i];
    SCOPED_TRACE(std::string(c.work_mode ? c.work_mode : "(none)") + " @" +
                 std::to_string(c.bandwidth) + " " + c.rate);
    Cause cause;
    bool const valid = max_rate ? __validate_max_rate_list(spec.get(), nullptr, c.rate, "r",
                                                           c.work_mode, c.bandwidth, true, cause)
                                : __validate_rate_list(spec.get(), nullptr, c.rate, "r",
                                                       c.work_mode, c.bandwidth, true, cause);
    EXPECT_EQ(valid, c.valid) << cause.reason;
    if (!c.valid) {
      EXPECT_EQ(cause.reason, c.reason);
    }
  }
}

// NSS3-MCS6 in "ac" fails at 80, while NSS2-MCS6 passes there. HE-NSS4-MCS12 in "ax" is of the
// right kind, but its index is above 11, and the HE check uses the wrong-kind text for that as
// well.
TEST(RateList, KindCheckGetsTheConfiguredBandwidth) {
  const RateCase cases[] = {
      {"ac", 20, "NSS2-MCS9", false, "should be bw >= 40 for that workmode"},
      {"ac", 20, "NSS3-MCS9", true, nullptr},
      {"ac", 40, "NSS2-MCS9", true, nullptr},
      {"ac", 80, "NSS3-MCS6", false, "NSS3-MCS6 is not valid for bandwidth 80 MHz"},
      {"ac", 80, "NSS2-MCS6", true, nullptr},
      {"bgn", 40, "OFDM6", false, "should be bw <= 20 for that workmode"},
      {"bgn", 40, "DSSS1", false, "should be bw <= 20 for that workmode"},
      {"bgn", 40, "CCK11", false, "should be bw <= 20 for that workmode"},
      {"bgn", 40, "MCS7", true, nullptr},
      {"bgn", 80, "MCS7", false, "should be bw <= 40 for that workmode"},
      {"ax", 20, "HE-NSS4-MCS11", true, nullptr},
      {"ax", 160, "HE-NSS4-MCS11", true, nullptr},
      {"ax", 20, "HE-NSS4-MCS12", false, "invalid r for current work-mode"},
      {"a", 20, "MCS7", false, "invalid r for current work-mode"},
      {"a", 40, "OFDM6", false, "should be bw <= 20 for that workmode"},
      {"n", 80, "MCS3", false, "should be bw <= 40 for that workmode"},
  };
  ExpectRateCases(cases, sizeof cases / sizeof cases[0], false);
}

// The maximal rate is judged at a width that depends on work mode and kind, not always the
// configured one. "anac" at 40 refuses NSS3-MCS6 since VHT is judged at 80. "ac" at 10 accepts
// MCS16 because HT is judged at 40; at 10 the HT check itself would refuse that index.
TEST(MaxRateList, WorkModeSetsTheBandwidthOfEachKind) {
  const RateCase cases[] = {
      // "an...": VHT and HE at 80, HT at the configured width, legacy at 20.
      {"anac", 40, "NSS1-MCS9", true, nullptr},
      {"anac", 40, "NSS3-MCS6", false, "NSS3-MCS6 is not valid for bandwidth 80 MHz"},
      {"anac", 40, "OFDM6", true, nullptr},
      {"anac", 40, "MCS16", true, nullptr},
      {"an", 80, "MCS7", false, "should be bw <= 40 for that workmode"},
      {"anacax", 160, "HE-NSS2-MCS11", true, nullptr},
      // "ac": VHT at the configured width, HT at 40, legacy at 20.
      {"ac", 20, "NSS2-MCS9", false, "should be bw >= 40 for that workmode"},
      {"ac", 80, "NSS3-MCS6", false, "NSS3-MCS6 is not valid for bandwidth 80 MHz"},
      {"ac", 10, "MCS16", true, nullptr},
      {"ac", 80, "OFDM6", true, nullptr},
      // Other "a...": VHT and HE at 80, HT at 40, legacy at the configured width.
      {"a", 40, "OFDM6", false, "should be bw <= 20 for that workmode"},
      {"a", 20, "OFDM6", true, nullptr},
      {"a", 160, "MCS7", true, nullptr},
      {"a", 20, "NSS3-MCS6", false, "NSS3-MCS6 is not valid for bandwidth 80 MHz"},
      {"ax", 20, "NSS2-MCS9", true, nullptr},
      {"ax", 20, "HE-NSS1-MCS12", false, "invalid r for current work-mode"},
      // Other kinds are refused in every "a..." mode.
      {"an", 20, "DSSS1", false, "invalid r value for current work-mode"},
      {"ac", 20, "CCK11", false, "invalid r value for current work-mode"},
      {"ax", 20, "VHT9", false, "invalid r value for current work-mode"},
      // Work modes not beginning with "a" accept what matches the pattern.
      {"bgn", 80, "OFDM6", true, nullptr},
      {"bgn", 80, "DSSS1", true, nullptr},
      {"b", 80, "whatever", true, nullptr},
      {"", 80, "OFDM6", true, nullptr},
      {nullptr, 80, "OFDM6", true, nullptr},
  };
  ExpectRateCases(cases, sizeof cases / sizeof cases[0], true);
}

struct KindCase {
  char const* rate;
  int bandwidth;
  bool valid;
  char const* reason;
};

// The kind checks share one signature, so a single loop serves them through a function pointer.
// The element name is fixed as "r", which is why the expected reasons contain it.
void ExpectKindCases(bool (*check)(char const*, char const*, int, Cause&), KindCase const* cases,
                     size_t count) {
  for (size_t i = 0; i < count; ++i) {
    KindCase const& c = cases[i];
    // A null rate is spelled out, because std::string cannot be built from a null pointer.
    SCOPED_TRACE(std::string(c.rate ? c.rate : "(null)") + " @" + std::to_string(c.bandwidth));
    Cause cause;
    EXPECT_EQ(check("r", c.rate, c.bandwidth, cause), c.valid) << cause.reason;
    if (!c.valid) {
      EXPECT_EQ(cause.reason, c.reason);
    }
  }
}

constexpr char kWrongKind[] = "invalid r for current work-mode";

// The prefix decides the kind, with case respected and without need of a number: "OFDM" passes,
// "ofdm6" does not. The OFDM rows put the limit between 20 and 21, and a width of 0 still passes.
// A null rate is refused as the wrong kind.
TEST(RateKindCheck, LegacyRatesOnlyUpTo20MHz) {
  const KindCase ofdm[] = {
      {"OFDM6", 20, true, nullptr},
      {"OFDM", 0, true, nullptr},
      {"OFDM54", 21, false, "should be bw <= 20 for that workmode"},
      {"DSSS1", 20, false, kWrongKind},
      {"ofdm6", 20, false, kWrongKind},
      {nullptr, 20, false, kWrongKind},
  };
  ExpectKindCases(validate_OFDMX, ofdm, sizeof ofdm / sizeof ofdm[0]);
  const KindCase dsss[] = {
      {"DSSS2", 20, true, nullptr},
      {"DSSS2", 40, false, "should be bw <= 20 for that workmode"},
      {"CCK5", 20, false, kWrongKind},
  };
  ExpectKindCases(validate_DSSSX, dsss, sizeof dsss / sizeof dsss[0]);
  const KindCase cck[] = {
      {"CCK11", 5, true, nullptr},
      {"CCK11", 80, false, "should be bw <= 20 for that workmode"},
      {"OFDM6", 20, false, kWrongKind},
  };
  ExpectKindCases(validate_CCKX, cck, sizeof cck / sizeof cck[0]);
}

// The index picks the width rule. A negative index falls in with 0 to 15, so MCS-1 fails at 80.
// The twenty nines are more than a 64-bit integer holds; they must count as above 23 rather than
// wrap into a limited group.
TEST(RateKindCheck, HtIndexLimitsTheBandwidth) {
  const KindCase cases[] = {
      // 0 to 15: at most 40 MHz.
      {"MCS0", 40, true, nullptr},
      {"MCS15", 40, true, nullptr},
      {"MCS15", 80, false, "should be bw <= 40 for that workmode"},
      {"MCS-1", 80, false, "should be bw <= 40 for that workmode"},
      // 16 to 23: from 20 to 40 MHz.
      {"MCS16", 10, false, "should be 20 <= bw <= 40 for that workmode"},
      {"MCS16", 20, true, nullptr},
      {"MCS23", 40, true, nullptr},
      {"MCS23", 80, false, "should be 20 <= bw <= 40 for that workmode"},
      // Above 23, or no number: any width.
      {"MCS24", 160, true, nullptr},
      {"MCS99999999999999999999", 160, true, nullptr},
      {"MCSx", 160, true, nullptr},
      {"MCS", 160, true, nullptr},
      {"OFDM6", 20, false, kWrongKind},
      {"", 20, false, kWrongKind},
      {nullptr, 20, false, kWrongKind},
  };
  ExpectKindCases(validate_MCSX, cases, sizeof cases / sizeof cases[0]);
}

// Index 9 needs at least 40 MHz with one, two or four streams, but not with three. Index 6 with
// three streams is refused at 80, while 40 and 160 both pass. Streams outside 1 to 4 or a missing
// dash make it no VHT name at all, yet a missing or unreadable index, as in NSS1-MCSx, is let
// through.
TEST(RateKindCheck, VhtIndexRulesDependOnStreamsAndBandwidth) {
  const KindCase cases[] = {
      {"NSS1-MCS9", 20, false, "should be bw >= 40 for that workmode"},
      {"NSS2-MCS9", 20, false, "should be bw >= 40 for that workmode"},
      {"NSS4-MCS9", 20, false, "should be bw >= 40 for that workmode"},
      {"NSS3-MCS9", 20, true, nullptr},
      {"NSS1-MCS9", 40, true, nullptr},
      {"NSS3-MCS6", 80, false, "NSS3-MCS6 is not valid for bandwidth 80 MHz"},
      {"NSS3-MCS6", 40, true, nullptr},
      {"NSS3-MCS6", 160, true, nullptr},
      {"NSS2-MCS6", 80, true, nullptr},
      {"NSS4-MCS8", 10, true, nullptr},
      {"NSS1-MCS", 20, true, nullptr},
      {"NSS1-MCSx", 20, true, nullptr},
      // Not a VHT rate name.
      {"NSS5-MCS1", 80, false, kWrongKind},
      {"NSS0-MCS1", 80, false, kWrongKind},
      {"NSS1MCS1", 80, false, kWrongKind},
      {"NSS", 80, false, kWrongKind},
      {"HE-NSS1-MCS1", 80, false, kWrongKind},
  };
  ExpectKindCases(validate_NSSX_MCSX, cases, sizeof cases / sizeof cases[0]);
}

// The index must be a number from 0 to 11: 11 passes, 12 and -1 do not. Unlike the HT and VHT
// checks, this one refuses a name without an index, and a number too large for a 32-bit integer is
// refused as well. HE-NSS4-MCS11 passes at both 20 and 160, so the rows tie no index to a width.
TEST(RateKindCheck, HeRateNeedsStreamsAndIndexInRange) {
  const KindCase cases[] = {
      {"HE-NSS1-MCS0", 20, true, nullptr},
      {"HE-NSS4-MCS11", 20, true, nullptr},
      {"HE-NSS4-MCS11", 160, true, nullptr},
      {"HE-NSS4-MCS12", 20, false, kWrongKind},
      {"HE-NSS1-MCS-1", 20, false, kWrongKind},
      {"HE-NSS1-MCS", 20, false, kWrongKind},
      {"HE-NSS1-MCS99999999999", 20, false, kWrongKind},
      {"HE-NSS5-MCS1", 20, false, kWrongKind},
      {"HE-NSS1", 20, false, kWrongKind},
      {"NSS1-MCS1", 20, false, kWrongKind},
  };
  ExpectKindCases(validate_HE_NSSX_MCSX, cases, sizeof cases / sizeof cases[0]);
}

TEST(RateList, PatternIsCheckedAlwaysAndWorkModeOnlyWhenStrong) {
  // The pattern must cover the whole text: OFDM6x begins with a match, yet the x left over makes
  // it fail. The empty rate would not match either, but it is let through.
  auto spec = Json(R"({"mode": "value", "type": "rate-list", "minimal-length": 3,
                       "pattern": "(HE-)?(NSS[1-4]-)?(MCS|OFDM|DSSS|CCK)[0-9]+"})");
  constexpr char kNoMatch[] = "invalid r parameter value (pattern not matching)";
  struct Case {
    char const* rate;
    bool strong;
    bool valid;          // rate-list in work mode "b"
    bool max_valid;      // max-rate-list in work mode "b": never asks the work mode
    char const* reason;  // of rate-list when not valid
  };
  const Case cases[] = {
      // An empty rate passes even where the minimal length refuses it.
      {"", true, true, true, nullptr},
      {"", false, true, true, nullptr},
      {"XYZ9", false, false, false, kNoMatch},
      {"XYZ9", true, false, false, kNoMatch},
      {"OFDM6x", true, false, false, kNoMatch},
      {"5", true, false, false, kNoMatch},
      // Matches the pattern; only strong validation asks the work mode.
      {"HE-NSS1-MCS1", false, true, true, nullptr},
      {"HE-NSS1-MCS1", true, false, true, "invalid r value for current work-mode"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(std::string(c.rate) + (c.strong ? " strong" : " weak"));
    Cause cause;
    EXPECT_EQ(__validate_rate_list(spec.get(), nullptr, c.rate, "r", "b", 20, c.strong, cause),
              c.valid)
        << cause.reason;
    if (!c.valid) {
      EXPECT_EQ(cause.reason, c.reason);
    }
    // A second Cause keeps the reason of the plain list from passing for one of the maximal list.
    Cause max_cause;
    EXPECT_EQ(
        __validate_max_rate_list(spec.get(), nullptr, c.rate, "r", "b", 20, c.strong, max_cause),
        c.max_valid)
        << max_cause.reason;
    if (!c.max_valid) {
      EXPECT_EQ(max_cause.reason, kNoMatch);
    }
  }
}

TEST(RateList, HugeRateTextIsJudgedWithoutTrouble) {
  auto spec = Json(R"({"mode": "value", "type": "rate-list", "pattern": "[A-Z0-9-]+"})");
  // The index is far too long for any integer type and counts as above 23, where no width limit
  // applies. MCS7 at the same 80 MHz in "bgn" is refused, so a number cut short or wrapped into a
  // lower group would show here.
  std::string huge = "MCS" + std::string(100000, '9');
  Cause cause;
  EXPECT_TRUE(__validate_rate_list(spec.get(), nullptr, huge.c_str(), "r", "bgn", 80, true, cause))
      << cause.reason;
  std::string junk(100000, 'Q');
  EXPECT_FALSE(
      __validate_rate_list(spec.get(), nullptr, junk.c_str(), "r", "bgn", 80, true, cause));
  EXPECT_EQ(cause.reason, "invalid r value for current work-mode");
}

TEST(RateList, ValidatorReadsWorkModeAndBandwidthFromTheParent) {
  auto spec = Json(R"({"mode": "value", "type": "rate-list"})");
  // "plain" has neither mode nor width of its own although the object around it has both, and its
  // NSS2-MCS9 would be refused under "ac" at 20. Its acceptance below shows that only the direct
  // parent is read.
  auto root = Json(R"({"radio": {"work-mode": "ac", "bandwidth": 20, "rate": "NSS2-MCS9",
                                 "wide": {"work-mode": "ac", "bandwidth": "80", "rate": "NSS3-MCS6"},
                                 "plain": {"rate": "NSS2-MCS9"},
                                 "nothing": {"work-mode": "ac", "rate": null}}})");
  lcw_data_t* radio = cfg_get_subtree(root.get(), "radio");
  lcw_data_t* rate = cfg_get_child(radio, "rate");
  // Both validators give the same answers here: the strong call is refused at 20 MHz and the weak
  // one accepted, as the weak one leaves work mode and width aside.
  for (auto validator : {validate_rate_list, validate_wds_rate_list}) {
    Cause cause;
    EXPECT_FALSE(validator(rate, spec.get(), root.get(), radio, "rate", true, cause));
    EXPECT_EQ(cause.reason, "should be bw >= 40 for that workmode");
    EXPECT_TRUE(validator(rate, spec.get(), root.get(), radio, "rate", false, cause));
  }
  Cause cause;
  EXPECT_FALSE(validate_max_rate_list(rate, spec.get(), root.get(), radio, "rate", true, cause))
      << "an \"ac\" maximal VHT rate is judged at the configured width";
  EXPECT_EQ(cause.reason, "should be bw >= 40 for that workmode");

  // A bandwidth given as a text counts as the number.
  lcw_data_t* wide = cfg_get_subtree(radio, "wide");
  // NSS3-MCS6 is refused at 80 but at neither 40 nor 160, so this reason can arise only if the
  // text "80" was read as that number.
  EXPECT_FALSE(
      testing::CheckMember(validate_rate_list, wide, "rate", cause, spec.get(), root.get()));
  EXPECT_EQ(cause.reason, "NSS3-MCS6 is not valid for bandwidth 80 MHz");

  // Without a work mode nothing but the pattern is checked.
  lcw_data_t* plain = cfg_get_subtree(radio, "plain");
  EXPECT_TRUE(
      testing::CheckMember(validate_rate_list, plain, "rate", cause, spec.get(), root.get()));
  EXPECT_TRUE(
      testing::CheckMember(validate_max_rate_list, plain, "rate", cause, spec.get(), root.get()));

  // A value without text has no rate kind.
  lcw_data_t* nothing = cfg_get_subtree(radio, "nothing");
  EXPECT_FALSE(
      testing::CheckMember(validate_rate_list, nothing, "rate", cause, spec.get(), root.get()));
  EXPECT_EQ(cause.reason, "invalid rate value for current work-mode");
}

// A null name must become "rate" at three separate places that build a message: the pattern check,
// the work mode check and a kind check.
TEST(RateList, MessagesSayRateWhenTheElementHasNoName) {
  auto spec = Json(R"({"mode": "value", "type": "rate-list", "pattern": "[A-Z0-9]+"})");
  Cause cause;
  EXPECT_FALSE(__validate_rate_list(spec.get(), nullptr, "a b", nullptr, "ac", 20, true, cause));
  EXPECT_EQ(cause.reason, "invalid rate parameter value (pattern not matching)");
  EXPECT_FALSE(__validate_rate_list(spec.get(), nullptr, "DSSS1", nullptr, "ac", 20, true, cause));
  EXPECT_EQ(cause.reason, "invalid rate value for current work-mode");
  EXPECT_FALSE(validate_MCSX(nullptr, "OFDM6", 20, cause));
  EXPECT_EQ(cause.reason, "invalid rate for current work-mode");
}

TEST(RateList, RegistryRowsHaveTheirValidators) {
  for (char const* type : {"rate-list", "wds-rate-list", "max-rate-list"}) {
    SCOPED_TRACE(type);
    EXPECT_NE(find_type_validator(type), nullptr);
  }
}

// A session's compiled checks against the validators: every work mode the
// checks know and some they do not, widths at the kinds' limits, and rates
// at the edges of each kind, of the pattern and of the lengths; alone, and
// as elements of a list, whose elements have no name.
TEST(RateList, CompiledChecksAnswerAsTheValidators) {
  // The raw string needs the delimiter p because the pattern ends in a bracket followed by a
  // quote, which would close a plain one. The last alternative takes letters with an optional
  // space and digits, so VHT9 and "MCS 7" get past the pattern.
  char const* const kPattern =
      R"p("(HE-NSS[1-4]-MCS[0-9]{1,2}|NSS[1-4]-MCS[0-9]|MCS[0-9]{1,2}|OFDM[0-9]{1,2}|DSSS[0-9]{1,2}|CCK[0-9]{1,2}|[A-Z]+ ?[0-9]*)")p";
  // Members pasted into the rate items of the specification. With the first entry the lengths bite
  // on both sides: AB has 2 characters, below 3, and ABCDEFGHIJKLM has 13, above 12, as have the
  // two HE rates.
  std::vector<std::string> const kinds = {
      std::string(R"("pattern": )") + kPattern + R"(, "minimal-length": 3, "maximal-length": 12)",
      R"("minimal-length": 4)",        // no pattern: the lengths are not read
      R"("pattern": "", "maximal-length": 4)",
      R"("pattern": "(")",             // does not compile
      R"("pattern": "[A-Z0-9-]+", "can-be-empty": true, "minimal-length": 5)"};
  // The entries are JSON source, quotes included, so 5 and true arrive as a number and a boolean
  // instead of text. nullptr leaves the member out.
  char const* const modes[] = {"\"a\"",   "\"n\"",    "\"an\"",  "\"ac\"",     "\"ax\"",  "\"anacax\"",
                               "\"anac\"", "\"bgnax\"", "\"bgn\"", "\"bg\"",     "\"b\"",   "\"g\"",
                               "\"AN\"",  "\"\"",     "5",       "true",       nullptr};
  char const* const widths[] = {"20", "40", "80", "\"80\"", nullptr};
  std::vector<char const*> const rates = {
      R"("HE-NSS1-MCS11")", R"("HE-NSS4-MCS12")", R"("NSS1-MCS9")", R"("NSS3-MCS9")", R"("NSS3-MCS6")",
      R"("NSS2-MCS6")",     R"("MCS15")",         R"("MCS16")",     R"("MCS23")",     R"("MCS24")",
      R"("MCS7")",          R"("OFDM54")",        R"("DSSS2")",     R"("CCK11")",     R"("")",
      R"("MCS 7")",         R"("VHT9")",          R"("AB")",        R"("ABCDEFGHIJKLM")", "7",
      "true",               R"("MCS\u00e9")"};
  for (std::string const& kind : kinds) {
    SCOPED_TRACE(kind);
    // Builds one specification item. extra must start with its own comma, since it is appended
    // right after the members of the kind.
    auto item = [&](char const* type, char const* extra = "") {
      return std::string(R"({"mode": "value", "type": ")") + type + "\", " + kind + extra + "}";
    };
    std::string const spec =
        R"({"radio": {"mode": "object", "attributes": {"rate": )" + item("rate-list") +
        R"(, "wds-rate": )" + item("wds-rate-list", R"(, "strong-validation-only-if": "enabled:true")") +
        R"(, "max-rate": )" + item("max-rate-list") + R"(}}, "list": {"mode": "value-list", "$item": )" +
        item("rate-list") + R"(}, "max-list": {"mode": "value-list", "$item": )" + item("max-rate-list") +
        "}}";
    std::vector<std::string> configs;
    for (char const* mode : modes) {
      for (char const* width : widths) {
        std::string radio = R"("enabled": true)";
        if (mode) radio += std::string(R"(, "work-mode": )") + mode;
        if (width) radio += std::string(R"(, "bandwidth": )") + width;
        // A configuration holds just one of the three rate members, so a refusal of one cannot
        // hide the answer for another. With 17 modes, 5 widths, 22 rates and 3 members the loops
        // give 5610 configurations for each kind.
        for (char const* rate : rates)
          for (char const* member : {"rate", "wds-rate", "max-rate"})
            configs.push_back(R"({"radio": {)" + radio + R"(, ")" + member + R"(": )" + rate + "}}");
      }
    }
    // A WDS rate is checked against the work mode only while the link is on.
    for (char const* rate : rates)
      configs.push_back(std::string(R"({"radio": {"enabled": false, "work-mode": "b", "wds-rate": )") + rate + "}}");
    // The lists grow by one rate at a time, so a difference that first shows at the n-th list can
    // be pinned to the n-th rate.
    std::string list;
    for (char const* rate : rates) {
      list += (list.empty() ? "" : ", ") + std::string(rate);
      configs.push_back(R"({"list": [)" + list + "]}");
      configs.push_back(R"({"max-list": [)" + list + "]}");
    }
    testing::ExpectSessionAgreesWithWalk(spec, configs);
  }
}

}  // namespace
}  // namespace libvalidator
