// Inputs that fuzzing found to crash, hang or break a property, kept so that
// they stay fixed.

#include <gtest/gtest.h>

#include <string>

#include "libvalidator/cause.h"
#include "libvalidator/pipeline.h"
#include "support/test_support.h"

namespace {

using libvalidator::testing::Json;
using libvalidator::testing::Tree;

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

}  // namespace
