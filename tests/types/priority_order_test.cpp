/*
 * Tests the check that judges the mac, ip and vlan members of one object against the range in its
 * specification. The first test calls validate_priority_order directly on small parsed trees and
 * fixes both verdict and wording. The second builds a whole specification around the same type and
 * hands it, with many configurations, to a helper that compares a session with the walk.
 */
#include <gtest/gtest.h>

#include <vector>
#include <string>

#include "libvalidator/service_params.h"
#include "support/test_support.h"
#include "types/agreement.h"

namespace libvalidator {
namespace {

using testing::Json;
using libvalidator::Tree;

// The value argument is null and the parent has no member "priority", so each verdict comes from
// the three siblings and the range alone.
TEST(PriorityOrder, EverySourceInsideTheRange) {
  // The first source that fails is the one reported. A missing source is found before a bad range:
  // {} with the range "bad" complains that 'mac' does not exist. Bounds may be numeric strings, as
  // in ["-1", 3]. The 20-digit ip is refused even with the upper bound 2147483647, so an
  // overflowing number must not be clamped to the largest int.
  struct Case {
    char const* parent;
    char const* spec;
    bool valid;
    char const* reason;
  } const cases[] = {
      // valid
      {R"({"mac": "1", "ip": "2", "vlan": "3"})", R"({"range": [1, 3]})", true, ""},
      {R"({"vlan": 3, "ip": 3, "mac": 3})", R"({"range": [1, 3]})", true, ""},
      {R"({"mac": "", "ip": "0", "vlan": "1"})", R"({"range": [0, 3]})", false,
       "priority-order for 'ip' must be integer value in range [0; 3]"},
      {R"({"mac": "", "ip": "1", "vlan": "1"})", R"({"range": [0, 3]})", true, ""},
      {R"({"mac": "-1", "ip": "1", "vlan": "1"})", R"({"range": ["-1", 3]})", true, ""},
      // out of range; 0 and 03 have leading zeros and count as -1
      {R"({"mac": "1", "ip": "2", "vlan": "0"})", R"({"range": [1, 3]})", false,
       "priority-order for 'vlan' must be integer value in range [1; 3]"},
      {R"({"mac": "1", "ip": "2", "vlan": "03"})", R"({"range": [0, 3]})", false,
       "priority-order for 'vlan' must be integer value in range [0; 3]"},
      {R"({"mac": "4", "ip": "2", "vlan": "3"})", R"({"range": [1, 3]})", false,
       "priority-order for 'mac' must be integer value in range [1; 3]"},
      {R"({"mac": "1", "ip": "99999999999999999999", "vlan": "3"})",
       R"({"range": [1, 2147483647]})", false,
       "priority-order for 'ip' must be integer value in range [1; 2147483647]"},
      {R"({"mac": "1", "ip": " 2", "vlan": "3"})", R"({"range": [1, 3]})", false,
       "priority-order for 'ip' must be integer value in range [1; 3]"},
      {R"({"mac": "1", "ip": {}, "vlan": "3"})", R"({"range": [-1, 3]})", true, ""},
      {R"({"mac": "1", "ip": null, "vlan": "3"})", R"({"range": [0, 3]})", false,
       "priority-order for 'ip' must be integer value in range [0; 3]"},
      // missing source
      {R"({"mac": "1", "vlan": "3"})", R"({"range": [1, 3]})", false,
       "priority-order must contain all priority source descriptions: 'mac', 'ip', 'vlan', 'ip' "
       "not exists"},
      {R"({})", R"({"range": "bad"})", false,
       "priority-order must contain all priority source descriptions: 'mac', 'ip', 'vlan', 'mac' "
       "not exists"},
      // bad range specification
      {R"({"mac": "1", "ip": "2", "vlan": "3"})", R"({"range": [1, 2, 3]})", false,
       "invalid priority-order range specification for 'mac'"},
      {R"({"mac": "1", "ip": "2", "vlan": "3"})", R"({"range": [1, "x"]})", false,
       "invalid priority-order range specification for 'mac'"},
      {R"({"mac": "1", "ip": "2", "vlan": "3"})", R"({})", false,
       "invalid priority-order range specification for 'mac'"},
      {R"({"mac": "1", "ip": "2", "vlan": "3"})", R"({"range": {"a": 1, "b": 2}})", false,
       "invalid priority-order range specification for 'mac'"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(std::string(c.parent) + " " + c.spec);
    Tree parent = Json(c.parent);
    Tree spec = Json(c.spec);
    // A fresh cause for each row keeps out an earlier reason; rows that pass expect it to be still
    // empty.
    Cause cause;
    EXPECT_EQ(validate_priority_order(nullptr, spec.get(), nullptr, parent.get(), "priority", true,
                                      cause),
              c.valid);
    EXPECT_EQ(cause.reason, c.reason);
  }
}

// The compiled check reads the range once and the siblings without printing
// them; whatever does not pass is the validator's to word.
TEST(PriorityOrder, CompiledCheckAnswersAsTheValidator) {
  testing::DeviceRoot root;  // the surroundings of both checks
  // The first four ranges are well formed, the fourth with a string as bound. The others have a
  // bound that is no number, the wrong length, or no array at all.
  char const* const ranges[] = {"[1, 3]", "[0, 2147483647]", "[-1, 5]", "[\"1\", 3]", "[\"a\", 3]",
                                "[1]", "[1, 3, 5]", "{}", "null"};
  // These are JSON fragments, so 1 and "1" arrive as different types. 2147483647 and 2147483648
  // lie on either side of the largest 32-bit int.
  char const* const values[] = {"1", "2", "3", "4", "0", "-1", "\"1\"", "\"01\"", "\"\"", "\"x\"",
                                "\"-1\"", "1.5", "true", "null", "{}", "[]", "2147483647",
                                "2147483648", "\"99999999999\""};
  for (char const* range : ranges) {
    std::string const item = std::string(R"({"mode": "value", "type": "priority_order", "range": )") + range + "}";
    std::string const spec = R"({"c": {"mode": "object", "attributes": {"mac": )" + item +
                             R"(, "ip": )" + item + R"(, "vlan": )" + item +
                             R"(}}, "l": {"mode": "value-list", "$item": )" + item + "}}";
    // These do not depend on the value under test: sources are missing, or the item is a list
    // element with no mac, ip or vlan beside it.
    std::vector<std::string> configs = {R"({"c": {"mac": 1, "ip": 2}})", R"({"c": {"vlan": 1}})",
                                        R"({"c": {"mac": "", "ip": "", "vlan": ""}})",
                                        R"({"l": [1]})"};
    // Each value is tried as the first and as the last source, so a bad one is met at once or only
    // after two others. With 19 values this makes 4 + 38 = 42 configurations per range.
    for (char const* value : values) {
      configs.push_back(std::string(R"({"c": {"mac": )") + value + R"(, "ip": 2, "vlan": 3}})");
      configs.push_back(std::string(R"({"c": {"mac": 1, "ip": 2, "vlan": )") + value + "}}");
    }
    SCOPED_TRACE(range);
    testing::ExpectSessionAgreesWithWalk(spec, configs);
  }
}

}  // namespace
}  // namespace libvalidator
