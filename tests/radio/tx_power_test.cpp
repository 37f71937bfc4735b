// "tx-power", "eirp" and "cable-loss".

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "libvalidator/tx_power.h"
#include "support/test_support.h"

namespace libvalidator {
namespace {

using testing::Json;
using libvalidator::Tree;

// One table row: the JSON text of a radio object, the expected verdict and, for a refused row, the
// expected reason. The radio stays text until ExpectCases parses it, so a failing row can be
// traced by the exact input it used.
struct Case {
  char const* radio;
  bool valid;
  // Compared only when valid is false, so the empty string in accepted rows asserts nothing.
  char const* reason;
  // The default lets a row stop after its reason; only rows that need limits such as
  // fraction-digits or range give a fourth field.
  char const* spec = "{}";
};

// The parameter's type is taken from validate_tx_power, so validate_eirp and validate_cable_loss
// can be passed only while they keep the same signature. Mismatches are recorded with EXPECT, so
// one wrong row does not hide the rows after it.
void ExpectCases(decltype(&validate_tx_power) validator, char const* member,
                 std::vector<Case> const& cases) {
  for (Case const& c : cases) {
    SCOPED_TRACE(c.radio);
    Tree radio = Json(c.radio);
    Tree spec = Json(c.spec);
    // Declared inside the loop so that a reason left by one row cannot satisfy the next.
    Cause cause;
    // The radio tree fills both the second and the last argument, so the member and its neighbours
    // such as country, band and work-mode come from one object.
    EXPECT_EQ(testing::CheckMember(validator, radio.get(), member, cause, spec.get(), radio.get()),
              c.valid);
    if (!c.valid) {
      EXPECT_EQ(cause.reason, c.reason);
    }
  }
}

class TxPower : public ::testing::Test {
 protected:
  // As a fixture member it is constructed before the test body and destroyed after it. The string
  // from DataPath is a temporary, so its pointer is valid only while this initializer runs.
  testing::ScopedEnv limits_{"LIMIT_FILE", testing::DataPath("radio/limits.json").c_str()};
};

// Rows are chosen so that a wrong range changes the verdict. Power 20 on band 3 would fail against
// the country-wide maximum of 17, so its success shows the 2g range in use. For NB, 14 passes on
// band 2 while 5 on band 5 meets a maximum of 0, so one band's range is not lent to another.
TEST_F(TxPower, PowerMustLieWithinTheBandsRange) {
  ExpectCases(validate_tx_power, "tx-power", {
      // RU 2g: 1..20, both bounds inclusive
      {R"({"tx-power": 20, "country": "RU", "work-mode": "ap", "band": 2})", true, ""},
      {R"({"tx-power": 1, "country": "RU", "work-mode": "ap", "band": 2})", true, ""},
      {R"({"tx-power": "7", "country": "RU", "work-mode": "ap", "band": 2})", true, ""},
      {R"({"tx-power": 21, "country": "RU", "work-mode": "ap", "band": 2})", false, "tx power larger than 20 dBm"},
      {R"({"tx-power": 0, "country": "RU", "work-mode": "ap", "band": 2})", false, "tx power lower than 1 dBm"},
      // RU 5g: 2..23
      {R"({"tx-power": 23, "country": "RU", "work-mode": "ap", "band": 5})", true, ""},
      {R"({"tx-power": 24, "country": "RU", "work-mode": "ap", "band": 5})", false, "tx power larger than 23 dBm"},
      {R"({"tx-power": 1, "country": "RU", "work-mode": "ap", "band": 5})", false, "tx power lower than 2 dBm"},
      // without "band" the channel decides: above 14 is 5 GHz
      {R"({"tx-power": 21, "country": "RU", "work-mode": "ap", "channel": 14})", false, "tx power larger than 20 dBm"},
      {R"({"tx-power": 21, "country": "RU", "work-mode": "ap", "channel": 36})", true, ""},
      {R"({"tx-power": 21, "country": "RU", "work-mode": "ap"})", false, "tx power larger than 20 dBm"},
      // RU has no 6g object: the country-wide 3..17; band 3 reads "2g"
      {R"({"tx-power": 18, "country": "RU", "work-mode": "ap", "band": 6})", false, "tx power larger than 17 dBm"},
      {R"({"tx-power": 3, "country": "RU", "work-mode": "ap", "band": 6})", true, ""},
      {R"({"tx-power": 20, "country": "RU", "work-mode": "ap", "band": 3})", true, ""},
      // country missing or empty is RU
      {R"({"tx-power": 21, "work-mode": "ap", "band": 2})", false, "tx power larger than 20 dBm"},
      {R"({"tx-power": 21, "country": "", "work-mode": "ap", "band": 2})", false, "tx power larger than 20 dBm"},
      // no range: only 0 passes
      {R"({"tx-power": 0, "country": "XX", "work-mode": "ap", "band": 5})", true, ""},
      {R"({"tx-power": 5, "country": "XX", "work-mode": "ap", "band": 5})", false, "tx power larger than 0 dBm"},
      {R"({"tx-power": 5, "country": "NB", "work-mode": "ap", "band": 5})", false, "tx power larger than 0 dBm"},
      {R"({"tx-power": 14, "country": "NB", "work-mode": "ap", "band": 2})", true, ""},
      {R"({"tx-power": 16, "country": "CW", "work-mode": "ap", "band": 5})", false, "tx power larger than 15 dBm"},
      // missing power reads as 0
      {R"({"country": "RU", "work-mode": "ap", "band": 2})", false, "tx power lower than 1 dBm"},
  });
}

// XX is used for the overlong and the empty string because a country without a range accepts 0: a
// parser that turned them into 0 would let them through, while RU would refuse them anyway, with
// another reason.
TEST_F(TxPower, RefusesMalformedPowerAndMissingWorkMode) {
  constexpr char kInvalid[] = "invalid integer parameter value";
  ExpectCases(validate_tx_power, "tx-power", {
      {R"({"tx-power": "abc", "country": "RU", "work-mode": "ap", "band": 2})", false, kInvalid},
      {R"({"tx-power": -5, "country": "RU", "work-mode": "ap", "band": 2})", false, kInvalid},
      {R"({"tx-power": "+5", "country": "RU", "work-mode": "ap", "band": 2})", false, kInvalid},
      {R"({"tx-power": 5.5, "country": "RU", "work-mode": "ap", "band": 2})", false, kInvalid},
      {R"({"tx-power": true, "country": "RU", "work-mode": "ap", "band": 2})", false, kInvalid},
      // digits that do not fit an int are not 0 dBm
      {R"({"tx-power": "99999999999", "country": "XX", "work-mode": "ap", "band": 2})", false, kInvalid},
      {R"({"tx-power": "", "country": "XX", "work-mode": "ap", "band": 2})", false, kInvalid},
      // the power is checked before the work mode
      {R"({"tx-power": "abc", "country": "RU", "band": 2})", false, kInvalid},
      {R"({"tx-power": 10, "country": "RU", "band": 2})", false, "workmode not setup"},
      {R"({"tx-power": 10, "country": "RU", "work-mode": "", "band": 2})", false, "workmode not setup"},
  });
}

// A number, text that is no number and an absent member all pass, so adding a parse or range check
// to this validator would break this test.
TEST(Eirp, AcceptsEveryValue) {
  ExpectCases(validate_eirp, "eirp", {
      {R"({"eirp": 100})", true, ""},
      {R"({"eirp": "garbage"})", true, ""},
      {R"({})", true, ""},
  });
}

// Shared by the gain, cable-loss and session tests. The two radios of "omni-5" differ, so reading
// wlan1 would show as 7 instead of 5. The entry with the empty name has a gain of 50 as a trap: a
// loss of 3.5 with an empty type must still be measured against custom-gain 3, not against this
// entry.
constexpr char kAntennaTypes[] = R"({
  "omni-5": {"wlan0": {"antenna-gain": 5.0}, "wlan1": {"antenna-gain": 7}},
  "panel": {"wlan1": {"antenna-gain": 9}},
  "flat": {"wlan0": {}},
  "": {"wlan0": {"antenna-gain": 50}}
})";

// Every failed lookup gives 0.0 instead of an error: no file, no wlan0, no antenna-gain, an
// unknown type, a null type or unreadable JSON. Callers therefore cannot tell a failed lookup from
// a real gain of zero.
TEST(AntennaGain, ReadsWlan0OfTheType) {
  testing::DeviceRoot root;
  EXPECT_EQ(get_antenna_gain("omni-5"), 0.0);  // no file yet
  // The same type was just looked up without a file, so the 5.0 that follows shows that the
  // earlier failure is not remembered.
  root.Write("/defaults/antenna_types.json", kAntennaTypes);
  EXPECT_EQ(get_antenna_gain("omni-5"), 5.0);
  EXPECT_EQ(get_antenna_gain("panel"), 0.0);
  EXPECT_EQ(get_antenna_gain("flat"), 0.0);
  EXPECT_EQ(get_antenna_gain("missing"), 0.0);
  EXPECT_EQ(get_antenna_gain(nullptr), 0.0);
  // "omni-5" gave 5.0 a moment ago; 0.0 after this write shows that the changed file is read
  // again.
  root.Write("/defaults/antenna_types.json", "not json");
  EXPECT_EQ(get_antenna_gain("omni-5"), 0.0);
}

// The loss may equal the gain: 3 against 3 passes, 3.5 against 3 does not. For a named type
// custom-gain is ignored, so "panel" refuses 0.5 despite a custom-gain of 10, because its wlan0
// gain is 0. The value 2.55 appears twice to show that one decimal place is the default and that
// fraction-digits 2 lifts it.
TEST(CableLoss, MustNotExceedTheGainNorBeNegative) {
  testing::DeviceRoot root;
  root.Write("/defaults/antenna_types.json", kAntennaTypes);
  constexpr char kHigher[] = "Cable-loss value can not be higher than antenna-gain";
  ExpectCases(validate_cable_loss, "cable-loss", {
      // custom antennas: "custom", empty or no type
      {R"({"cable-loss": "2.5", "type": "custom", "custom-gain": 3})", true, ""},
      {R"({"cable-loss": "3", "type": "custom", "custom-gain": 3})", true, ""},
      {R"({"cable-loss": "0", "type": "custom", "custom-gain": 0})", true, ""},
      {R"({"cable-loss": 2.5, "custom-gain": 3})", true, ""},
      {R"({"cable-loss": "3.5", "type": "", "custom-gain": 3})", false, kHigher},
      {R"({"cable-loss": "3.5", "custom-gain": "3"})", false, kHigher},
      {R"({"cable-loss": "-1", "type": "custom", "custom-gain": 3})", false, "Cable-loss value can not be negative"},
      // the gain test comes first
      {R"({"cable-loss": "-5", "type": "custom", "custom-gain": -6})", false, kHigher},
      // antenna types from the device's file
      {R"({"cable-loss": "4.5", "type": "omni-5", "custom-gain": 0})", true, ""},
      {R"({"cable-loss": "5.5", "type": "omni-5", "custom-gain": 10})", false, kHigher},
      {R"({"cable-loss": "0.5", "type": "panel", "custom-gain": 10})", false, kHigher},
      {R"({"cable-loss": "0", "type": "unknown"})", true, ""},
      // not a number, or refused by the decimal check
      // forms the decimal check takes are compared by their value
      {R"({"cable-loss": "nan", "custom-gain": 3})", false, kHigher},
      {R"({"cable-loss": "+5", "custom-gain": 3})", false, kHigher},
      {R"({"cable-loss": ".5", "custom-gain": "0.4"})", false, kHigher},
      {R"({"cable-loss": "-inf", "custom-gain": 3})", false, "Cable-loss value can not be negative"},
      {R"({"cable-loss": "inf", "custom-gain": 3})", false, kHigher},
      {R"({"cable-loss": "abc", "custom-gain": 3})", false, "must be a decimal number"},
      {R"({"custom-gain": 3})", false, "must be a decimal number"},
      {R"({"cable-loss": "2.55", "custom-gain": 3})", false, "too many decimal places, maximum is 1"},
      {R"({"cable-loss": "2.55", "custom-gain": 3})", true, "", R"({"fraction-digits": 2})"},
      {R"({"cable-loss": "11", "custom-gain": 30})", false,
       "invalid decimal parameter value - out of range [0..10]", R"({"range": [0, 10]})"},
  });
}

// A session's compiled checks against the validators. Both read the checked
// member from the radio object by its fixed key, so a parameter of another
// name and a value-list element (whose parent is the array) are checked too.
class PowerSessions : public ::testing::Test {
 protected:
  testing::DeviceRoot root_;
  // Runs before each test on a fresh fixture, so a test may overwrite or remove these files
  // without affecting the other one.
  void SetUp() override {
    root_.Write("/defaults/limits.json", testing::ReadFile(testing::DataPath("radio/limits.json")));
    root_.Write("/defaults/antenna_types.json", kAntennaTypes);
  }
  // Builds one item specification and uses it three times: for the parameter under its own name,
  // for "other" and for the list elements. The extra text is pasted directly after the type, so it
  // must be empty or begin with a comma, as in , "range": [0].
  static std::string Spec(char const* type, char const* extra = "") {
    std::string const item = std::string(R"({"mode": "value", "type": ")") + type + "\"" + extra + "}";
    return R"({"radio": {"mode": "object", "attributes": {")" + std::string(type) + R"(": )" + item +
           R"(, "other": )" + item + R"(}}, "list": {"mode": "value-list", "$item": )" + item + "}}";
  }
  // Each radio as it is, and with the parameter of the other name beside it.
  static std::vector<std::string> Configs(std::vector<std::string> const& radios) {
    // Yields two configurations per radio plus one list, so 440 radios become 881. Each radio must
    // be a non-empty run of JSON members without braces, because ", other" is appended to it.
    std::vector<std::string> configs;
    for (std::string const& radio : radios) {
      configs.push_back(R"({"radio": {)" + radio + "}}");
      configs.push_back(R"({"radio": {)" + radio + R"(, "other": 1}})");
    }
    configs.push_back(R"({"list": [1, "x"]})");
    return configs;
  }
};

TEST_F(PowerSessions, CompiledTxPowerAnswersAsTheValidator) {
  // Each entry is raw JSON, so 7 in quotes is a string and 20 is a number. The text null writes a
  // JSON null, while nullptr leaves the member out. 2147483647 and 2147483648 lie on either side
  // of the 32-bit int limit.
  std::vector<char const*> const powers = {"20", "1", "0", "21", "-1", "-5", R"("7")", R"("007")",
                                           R"("")", R"("+5")", R"("abc")", "5.5", "20.0", "true",
                                           "2147483647", "2147483648", R"("99999999999")", "null",
                                           "{}", nullptr};
  char const* const places[] = {
      R"("country": "RU", "work-mode": "ap", "band": 2)",  R"("country": "RU", "work-mode": "ap", "band": 5)",
      R"("country": "RU", "work-mode": "ap", "band": 6)",  R"("country": "RU", "work-mode": "ap", "band": 3)",
      R"("country": "RU", "work-mode": "ap", "band": "5")", R"("country": "RU", "work-mode": "ap", "band": null)",
      R"("country": "RU", "work-mode": "ap", "channel": 14)", R"("country": "RU", "work-mode": "ap", "channel": 36)",
      R"("work-mode": "ap", "band": 2)",   R"("country": "", "work-mode": "ap", "band": 2)",
      R"("country": null, "work-mode": "ap", "band": 2)", R"("country": 7, "work-mode": "ap", "band": 2)",
      R"("country": "XX", "work-mode": "ap", "band": 5)", R"("country": "NB", "work-mode": "ap", "band": 5)",
      R"("country": "NB", "work-mode": "ap", "band": 2)", R"("country": "CW", "work-mode": "ap", "band": 5)",
      R"("country": "RU", "band": 2)",     R"("country": "RU", "work-mode": "", "band": 2)",
      R"("country": "RU", "work-mode": null, "band": 2)", R"("country": "RU", "work-mode": 5, "band": 2)",
      R"("country": "RU", "work-mode": false, "band": 2)", R"("country": "RU", "work-mode": {}, "band": 2)"};
  // Every place is paired with every power, 22 by 20. The null test must come before the
  // concatenation, since a null pointer cannot be appended to a string.
  std::vector<std::string> radios;
  for (char const* place : places)
    for (char const* power : powers)
      radios.push_back(power ? std::string(place) + R"(, "tx-power": )" + power : std::string(place));
  testing::ExpectSessionAgreesWithWalk(Spec("tx-power"), Configs(radios));

  // Ranges below 0, and bounds that are not integers.
  root_.Write("/defaults/limits.json", R"({"locales": {"NEG": {"tx-power-min": -10, "tx-power-max": -2},
      "ODD": {"2g": {"tx-power-min": "x", "tx-power-max": null}}}})");
  // Drops the radios built for the first limits file, so the next run holds only countries from
  // the new one.
  radios.clear();
  // Neither place gives a band or channel, which selects the 2g range, as the RU row without
  // either shows. ODD therefore meets its non-integer bounds, while NEG has only country-wide
  // ones.
  for (char const* place : {R"("country": "NEG", "work-mode": "ap")", R"("country": "ODD", "work-mode": "ap")"})
    for (char const* power : powers)
      radios.push_back(power ? std::string(place) + R"(, "tx-power": )" + power : std::string(place));
  // Adds both bounds of NEG, -2 and -10, the value just below them, and negative numbers written
  // as strings.
  for (char const* power : {"-2", "-10", "-11", R"("-5")", R"("-0")"})
    radios.push_back(std::string(R"("country": "NEG", "work-mode": "ap", "tx-power": )") + power);
  testing::ExpectSessionAgreesWithWalk(Spec("tx-power"), Configs(radios));

  // Without a limits file only 0 passes.
  std::remove(root_.Path("/defaults/limits.json").c_str());
  testing::ExpectSessionAgreesWithWalk(
      Spec("tx-power"), Configs({R"("work-mode": "ap", "tx-power": 0)", R"("work-mode": "ap", "tx-power": 1)"}));
}

TEST_F(PowerSessions, CompiledCableLossAnswersAsTheValidator) {
  // Most losses are quoted, because the decimal check works on text forms such as "2.", "1e1" or "
  // 1"; the bare 2, 2.5, true and null cover the other JSON types.
  std::vector<char const*> const losses = {
      R"("2.5")", R"("3")",   R"("0")",    R"("-0")",  R"("-1")",  R"("3.5")",  R"("2.55")", R"("2.")",
      R"("10.0")", R"("11")", R"("30")",   R"("31")",  R"("nan")", R"("inf")",  R"("-inf")", R"("+5")",
      R"(".5")",  R"("1e1")", R"(" 1")",   R"("1 ")",  R"("abc")", R"("")",     "2",         "2.5",
      "true",     "null",     nullptr};
  char const* const antennas[] = {
      R"("type": "custom", "custom-gain": 3)", R"("type": "custom", "custom-gain": "3.5")",
      R"("type": "", "custom-gain": 11)",      R"("custom-gain": "abc")",
      R"("type": null, "custom-gain": 3)",     R"("type": 5, "custom-gain": 3)",
      R"("type": "omni-5")",                   R"("type": "panel", "custom-gain": 10)",
      R"("type": "flat")",                     R"("type": "unknown")",
      R"("type": "Custom", "custom-gain": 3)"};
  std::vector<std::string> radios;
  for (char const* antenna : antennas)
    for (char const* loss : losses)
      radios.push_back(loss ? std::string(antenna) + R"(, "cable-loss": )" + loss : std::string(antenna));
  // The same radios run under each set of limits, including a range with a non-numeric bound and
  // one with a single element. Each non-empty text starts with a comma because Spec pastes it in
  // after the type.
  for (char const* limits : {R"(, "fraction-digits": 1, "range": [0, 10])", "", R"(, "fraction-digits": 0)",
                             R"(, "fraction-digits": 2, "range": [-5, 30])", R"(, "range": ["a", 30])",
                             R"(, "range": [0])"}) {
    SCOPED_TRACE(limits);
    testing::ExpectSessionAgreesWithWalk(Spec("cable-loss", limits), Configs(radios));
  }

  // Without an antenna types file every gain is 0.
  std::remove(root_.Path("/defaults/antenna_types.json").c_str());
  // A loss of 1 is within the gain of 5 that the file gave "omni-5", so this pair shows whether
  // both sides notice that the file is gone.
  testing::ExpectSessionAgreesWithWalk(
      Spec("cable-loss"), Configs({R"("type": "omni-5", "cable-loss": "0")", R"("type": "omni-5", "cable-loss": "1")"}));
}

}  // namespace
}  // namespace libvalidator
