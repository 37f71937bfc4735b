/*
 * Checks the rule that ties the two halves of a rate set together: at least one rate must be on,
 * and a basic rate that is on must be on among the supported ones too. A table drives
 * validate_rate_set_object directly with a specification that has no attributes, so only that rule
 * can answer. The later tests add member specifications, to fix the order of the two kinds of
 * check, and then run a whole configuration through validate_config_json, to see that the walk
 * reaches the rule and reports where it failed.
 */
#include <gtest/gtest.h>

#include <string>

#include "libvalidator/rates.h"
#include "libvalidator/walk.h"
#include "support/test_support.h"

namespace libvalidator {
namespace {

using testing::Json;

// A rate that is off counts as absent, so sets whose rates are all false fail like empty ones. A
// missing set has its own reason, while a set that is present but empty, or is a plain text, gets
// the reason for having no rates.
TEST(RateSet, BasicRatesMustBeSupportedAndNeitherSetEmpty) {
  struct Case {
    char const* object;
    bool valid;
    char const* reason;
  };
  const Case cases[] = {
      {R"({"supported": {"rate-1": true, "rate-2": true}, "basic": {"rate-1": true}})", true,
       nullptr},
      {R"({"supported": {"rate-54": "true"}, "basic": {"rate-54": "true"}})", true, nullptr},
      {R"({"supported": {"rate-1": true, "rate-48": true}, "basic": {"rate-54": true}})", false,
       "invalid rate set - all basic rates must be supported rates"},
      // The walk stops at the first basic rate that is not supported.
      {R"({"supported": {"rate-6": true}, "basic": {"rate-1": true, "rate-6": true}})", false,
       "invalid rate set - all basic rates must be supported rates"},
      {R"({"supported": {"rate-1": false, "rate-54": false},
           "basic": {"rate-1": false, "rate-54": false}})",
       false, "invalid rate set - at least one basic and supported rates required"},
      {R"({"supported": {"rate-11": true}, "basic": {}})", false,
       "invalid rate set - at least one basic and supported rates required"},
      {R"({"supported": {}, "basic": {}})", false,
       "invalid rate set - at least one basic and supported rates required"},
      // Only the twelve legacy rate names count.
      {R"({"supported": {"rate-3": true}, "basic": {"rate-3": true}})", false,
       "invalid rate set - at least one basic and supported rates required"},
      {R"({"supported": {"rate-05": true, "rate-5.5": true, "rate-": true, "Rate-5": true},
           "basic": {"rate-05": true, "rate-5.5": true}})",
       false, "invalid rate set - at least one basic and supported rates required"},
      // Only true and the text "true" turn a rate on.
      {R"({"supported": {"rate-1": 1, "rate-2": "True", "rate-5": "yes"}, "basic": {"rate-1": 1}})",
       false, "invalid rate set - at least one basic and supported rates required"},
      {R"({"supported": {"rate-1": "true", "rate-2": true}, "basic": {"rate-2": "true"}})", true,
       nullptr},
      {R"({"supported": {"rate-1": true}})", false,
       "nested supported or basic rate sets not exist"},
      {R"({"basic": {"rate-1": true}})", false, "nested supported or basic rate sets not exist"},
      {R"({})", false, "nested supported or basic rate sets not exist"},
      // Sets that are not objects hold no rates.
      {R"({"supported": "rate-1", "basic": "rate-1"})", false,
       "invalid rate set - at least one basic and supported rates required"},
  };
  auto spec = Json(R"({"mode": "object", "type": "rate-set"})");
  for (Case const& c : cases) {
    SCOPED_TRACE(c.object);
    auto object = Json(c.object);
    Cause cause;
    EXPECT_EQ(
        validate_rate_set_object("rates", object.get(), nullptr, spec.get(), object.get(), cause),
        c.valid)
        << cause.reason;
    // Valid rows have a null reason, which must not be compared with a string.
    if (!c.valid) {
      EXPECT_EQ(cause.reason, c.reason);
    }
  }
}

TEST(RateSet, MemberChecksRunFirst) {
  auto spec = Json(R"({"mode": "object", "type": "rate-set", "attributes": {
      "supported": {"mode": "object", "attributes": {"rate-1": {"mode": "value", "type": "boolean"}}},
      "basic": {"mode": "object", "attributes": {"rate-1": {"mode": "value", "type": "boolean"}}}}})");
  // "yes" is no boolean, and it would not turn rate-1 on either, which would leave the basic
  // rate-1 unsupported. Expecting the boolean reason therefore proves that the member check ran
  // before the rule about the two sets.
  auto object = Json(R"({"supported": {"rate-1": "yes"}, "basic": {"rate-1": true}})");
  Cause cause;
  EXPECT_FALSE(
      validate_rate_set_object("rates", object.get(), nullptr, spec.get(), object.get(), cause));
  EXPECT_EQ(cause.reason, "invalid boolean parameter value");
}

TEST(RateSet, WalkChecksRateSetObjectsAndReportsTheirPath) {
  testing::DeviceRoot device;  // no limits file
  libvalidator::Tree spec_tree(
      cfg_load_config_file(testing::DataPath("radio/rates/rate_set_spec.json").c_str()));
  // A null specification ends the test here, before .get() is handed to the walk.
  ASSERT_NE(spec_tree, nullptr);
  auto good = Json(R"({"radio": {"rates": {"supported": {"rate-1": true, "rate-6": true},
                                           "basic": {"rate-6": true}}}})");
  Cause cause;
  EXPECT_TRUE(validate_config_json(good.get(), nullptr, spec_tree.get(), cause)) << cause.reason;

  // Basic rate-6 is on while only rate-1 is supported. The expected path ends at the rates object,
  // not at rate-6, because the rule judges the set as a whole.
  auto bad = Json(R"({"radio": {"rates": {"supported": {"rate-1": true},
                                          "basic": {"rate-6": true}}}})");
  Cause bad_cause;
  EXPECT_FALSE(validate_config_json(bad.get(), nullptr, spec_tree.get(), bad_cause));
  EXPECT_EQ(bad_cause.reason, "invalid rate set - all basic rates must be supported rates");
  EXPECT_EQ(bad_cause.path_string, "radio/rates");
}

}  // namespace
}  // namespace libvalidator
