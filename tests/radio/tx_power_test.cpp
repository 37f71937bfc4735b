// "tx-power", "eirp" and "cable-loss".

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libvalidator/tx_power.h"
#include "support/test_support.h"

namespace libvalidator {
namespace {

using testing::Json;
using libvalidator::Tree;

struct Case {
  char const* radio;
  bool valid;
  char const* reason;
  char const* spec = "{}";
};

void ExpectCases(decltype(&validate_tx_power) validator, char const* member,
                 std::vector<Case> const& cases) {
  for (Case const& c : cases) {
    SCOPED_TRACE(c.radio);
    Tree radio = Json(c.radio);
    Tree spec = Json(c.spec);
    Cause cause;
    EXPECT_EQ(testing::CheckMember(validator, radio.get(), member, cause, spec.get(), radio.get()),
              c.valid);
    if (!c.valid) {
      EXPECT_EQ(cause.reason, c.reason);
    }
  }
}

class TxPower : public ::testing::Test {
 protected:
  testing::ScopedEnv limits_{"LIMIT_FILE", testing::DataPath("radio/limits.json").c_str()};
};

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

TEST(Eirp, AcceptsEveryValue) {
  ExpectCases(validate_eirp, "eirp", {
      {R"({"eirp": 100})", true, ""},
      {R"({"eirp": "garbage"})", true, ""},
      {R"({})", true, ""},
  });
}

constexpr char kAntennaTypes[] = R"({
  "omni-5": {"wlan0": {"antenna-gain": 5.0}, "wlan1": {"antenna-gain": 7}},
  "panel": {"wlan1": {"antenna-gain": 9}},
  "flat": {"wlan0": {}}
})";

TEST(AntennaGain, ReadsWlan0OfTheType) {
  testing::DeviceRoot root;
  EXPECT_EQ(get_antenna_gain("omni-5"), 0.0);  // no file yet
  root.Write("/defaults/antenna_types.json", kAntennaTypes);
  EXPECT_EQ(get_antenna_gain("omni-5"), 5.0);
  EXPECT_EQ(get_antenna_gain("panel"), 0.0);
  EXPECT_EQ(get_antenna_gain("flat"), 0.0);
  EXPECT_EQ(get_antenna_gain("missing"), 0.0);
  EXPECT_EQ(get_antenna_gain(nullptr), 0.0);
  root.Write("/defaults/antenna_types.json", "not json");
  EXPECT_EQ(get_antenna_gain("omni-5"), 0.0);
}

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

}  // namespace
}  // namespace libvalidator
