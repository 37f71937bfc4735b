// Inputs that fuzzing found to crash, hang or break a property, kept so that
// they stay fixed.

#include <gtest/gtest.h>

#include <string>

#include "libvalidator/cause.h"
#include "libvalidator/channels.h"
#include "libvalidator/pipeline.h"
#include "support/test_support.h"

namespace {

using libvalidator::testing::Json;
using libvalidator::Tree;

// libxml2's pattern compiler loops for ever on a malformed UTF-8 sequence; a
// specification with one must fail the check instead.
TEST(PatternRobustness, MalformedUtf8PatternFailsTheCheckInsteadOfHanging) {
  struct Case {
    char const* pattern;
    char const* why;
  } const cases[] = {
      {"[\xc0]", "lone lead byte in a class"},
      {"([0-9A-F\xc0\xc0" "a-f]{2}:){5}[0-9A-Fa-f]{2}", "lead bytes inside a MAC pattern"},
      {"[a\xe2\x82]", "truncated three-byte sequence in a class"},
      {"abc\xff", "byte that never starts a sequence"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.why);
    Tree spec = Json(R"({"mode": "value", "type": "string"})");
    cfg_set_param(spec.get(), "pattern", c.pattern);
    Tree parent = Json(R"({"name": "x"})");
    libvalidator::Cause cause;
    EXPECT_FALSE(libvalidator::validate_param("name", "abc", nullptr, parent.get(), spec.get(), parent.get(), cause));
    EXPECT_EQ(cause.reason, "can't compile regular expression");
  }
  // Well-formed multi-byte characters still compile and match.
  Tree spec = Json(R"({"mode": "value", "type": "string", "pattern": "[\u00c0-\u00ff]+"})");
  Tree parent = Json(R"({"name": "x"})");
  libvalidator::Cause cause;
  EXPECT_TRUE(libvalidator::validate_param("name", "\xc3\xa9\xc3\x80", nullptr, parent.get(), spec.get(), parent.get(), cause))
      << cause.reason;
}

// libxml2 reads malformed UTF-8 as other characters (0xa0 0xb9 and the
// overlong 0xc0 0xb9 both as "9"), so such texts passed patterns of ASCII
// characters and reached the device as raw bytes.
TEST(PatternRobustness, MalformedUtf8ValueMatchesNoPattern) {
  struct Case {
    char const* spec;
    char const* value;
    bool valid;
  } const cases[] = {
      {R"({"mode": "value", "type": "string", "pattern": "wlan[0-9]+"})", "wlan1\xa0\xb9", false},
      {R"({"mode": "value", "type": "string", "pattern": "wlan[0-9]+"})", "wlan1\xc0\xb9", false},
      {R"({"mode": "value", "type": "string", "pattern": ".*"})", "\xed\xa0\x80", false},     // surrogate
      {R"({"mode": "value", "type": "string", "pattern": ".*"})", "\xf4\x90\x80\x80", false},  // above U+10FFFF
      {R"({"mode": "value", "type": "string", "pattern": ".*"})", "a\xe2\x82", false},          // truncated
      {R"({"mode": "value", "type": "string", "pattern": ".*"})", "\xc3\xa9\xe2\x82\xac\xf0\x90\x80\x80", true},
      {R"({"mode": "value", "type": "vlan-group"})", "1,2\xa0\xb9", false},
      {R"({"mode": "value", "type": "vlan-group"})", "1,29", true},
      {R"({"mode": "value", "type": "inet:ip-address"})", "10.0.0.1\xa0\xb9", false},
      {R"({"mode": "value", "type": "hostname"})", "ap\xc0\xb9", false},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(std::string(c.spec) + " with " + c.value);
    Tree spec = Json(c.spec);
    Tree parent = Json(R"({"name": "x"})");
    libvalidator::Cause cause;
    EXPECT_EQ(libvalidator::validate_param("name", c.value, nullptr, parent.get(), spec.get(), parent.get(), cause),
              c.valid)
        << cause.reason;
  }
  libvalidator::Cause cause;
  EXPECT_FALSE(libvalidator::is_limit_channels(reinterpret_cast<unsigned char const*>("2\xa0\xb9"), cause));
  EXPECT_TRUE(libvalidator::is_limit_channels(reinterpret_cast<unsigned char const*>("29 36"), cause));
}

}  // namespace
