// The library keeps compiled patterns per thread between uses. These tests
// show that a caller cannot tell: answers stay those of a fresh compile.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "libvalidator/libvalidator.h"
#include "support/test_support.h"

namespace libvalidator {
namespace {

using testing::Json;

// The outcome of validate_with_pattern for `pattern` and `text`.
std::string pattern_outcome(std::string const& pattern, std::string const& text) {
  std::string const spec = "{\"pattern\": \"" + pattern + "\"}";
  testing::Tree tree = Json(spec);
  Cause cause;
  return validate_with_pattern(text.c_str(), tree.get(), cause) ? "valid" : cause.reason;
}

// Far more distinct patterns than any bounded cache keeps, used twice over in
// an order that evicts every one of them between its uses, interleaved with
// a pattern that does not compile.
std::vector<std::string> pattern_round() {
  std::vector<std::string> outcomes;
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 1; i <= 300; ++i) {
      std::string const pattern = "a{" + std::to_string(i) + "}";
      outcomes.push_back(pattern_outcome(pattern, std::string(i, 'a')));
      outcomes.push_back(pattern_outcome(pattern, std::string(i + 1, 'a')));
      if (i % 50 == 0) outcomes.push_back(pattern_outcome("[a-", "a"));
    }
  }
  return outcomes;
}

TEST(PatternCache, AnswersAsAFreshCompileWhateverWasUsedBefore) {
  std::vector<std::string> const outcomes = pattern_round();
  size_t k = 0;
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 1; i <= 300; ++i) {
      SCOPED_TRACE("pass " + std::to_string(pass) + ", a{" + std::to_string(i) + "}");
      EXPECT_EQ(outcomes[k++], "valid");
      EXPECT_EQ(outcomes[k++], "invalid string parameter value (pattern not matching)");
      if (i % 50 == 0) EXPECT_EQ(outcomes[k++], "can't compile regular expression");
    }
  }
  // Another thread has a cache of its own and reaches the same answers.
  std::vector<std::string> elsewhere;
  std::thread other([&elsewhere] { elsewhere = pattern_round(); });
  other.join();
  EXPECT_EQ(elsewhere, outcomes);
}

TEST(PatternCache, BuiltInPatternsAnswerAlikeOnEveryUse) {
  // The address and VLAN group types match fixed patterns of their own.
  struct Case {
    char const* type;
    char const* value;
    bool valid;
  };
  Case const cases[] = {
      {"inet:ip-address", "192.0.2.1", true},   {"inet:ip-address", "192.0.2.300", false},
      {"vlan-group", "10,20-30", true},         {"vlan-group", "10,,20", false},
      {"inet:ipv6-prefix", "2001:db8::/64", true}, {"inet:ipv6-prefix", "2001:db8::/129", false},
  };
  for (int round = 0; round < 3; ++round) {
    for (Case const& c : cases) {
      SCOPED_TRACE(std::string(c.type) + " " + c.value + " round " + std::to_string(round));
      testing::Tree spec = Json(std::string("{\"mode\": \"value\", \"type\": \"") + c.type + "\"}");
      testing::Tree parent = Json("{}");
      Cause cause;
      EXPECT_EQ(validate_param("p", c.value, nullptr, parent.get(), spec.get(), parent.get(), cause),
                c.valid)
          << cause.reason;
    }
  }
}

}  // namespace
}  // namespace libvalidator
