// The library keeps compiled patterns and the limits file per thread between
// uses, and finds registered types through a hash index. These tests show
// that a caller cannot tell: answers stay those of a fresh compile, a fresh
// read and a walk through the table, and an edited limits file is seen at
// once.

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "libvalidator/libvalidator.h"
#include "support/test_support.h"

namespace libvalidator {
namespace {

using testing::DeviceRoot;
using testing::Json;
using testing::ScopedEnv;

// The outcome of validate_with_pattern for `pattern` and `text`.
std::string pattern_outcome(std::string const& pattern, std::string const& text) {
  std::string const spec = "{\"pattern\": \"" + pattern + "\"}";
  libvalidator::Tree tree = Json(spec);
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
      libvalidator::Tree spec = Json(std::string("{\"mode\": \"value\", \"type\": \"") + c.type + "\"}");
      libvalidator::Tree parent = Json("{}");
      Cause cause;
      bool const valid =
          validate_param("p", c.value, nullptr, parent.get(), spec.get(), parent.get(), cause);
      EXPECT_EQ(valid, c.valid) << cause.reason;
    }
  }
}

std::string limits_with_tcp_minimum(int minimum, char const* channels_20) {
  char text[512];
  std::snprintf(text, sizeof text,
                R"({"ports": {"tcp": {"port-min": %d, "port-max": 65535}},
                    "validation-attrs": {"force-extended-channels": false},
                    "locales": {"DE": {"5g": {"channels": {"20": [%s]}}}}})",
                minimum, channels_20);
  return text;
}

// Waits until a file written now counts as settled for the limits cache, so
// the cached tree is the one trusted by its times alone.
void let_file_settle() { std::this_thread::sleep_for(std::chrono::milliseconds(2200)); }

std::string channel_outcome(lcw_data_t* radio, char const* channel) {
  libvalidator::Tree spec = Json(R"({"mode": "value", "type": "channel-list", "band": 5})");
  Cause cause;
  return validate_param("channel", channel, nullptr, radio, spec.get(), radio, cause) ? "valid"
                                                                                     : cause.reason;
}

TEST(LimitsCache, EditedFileIsSeenAtOnce) {
  DeviceRoot root;
  // The same size before and after each edit, so only the times tell.
  std::string const file = root.Write("/tmp/limits.json", limits_with_tcp_minimum(1025, "36, 40"));
  ScopedEnv limit("LIMIT_FILE", file.c_str());
  libvalidator::Tree radio =
      Json(R"({"band": 5, "bandwidth": 20, "country": "DE", "dfs": "off", "auto-channel": false})");

  // A fresh file is read on every use, so an edit right after a read counts.
  {
    Cause cause;
    cause.init_attrs();
    EXPECT_EQ(cause.tcp_ports.port_min, 1025);
  }
  EXPECT_EQ(channel_outcome(radio.get(), "36"), "valid");
  root.Write("/tmp/limits.json", limits_with_tcp_minimum(2000, "44, 48"));
  {
    Cause cause;
    cause.init_attrs();
    EXPECT_EQ(cause.tcp_ports.port_min, 2000);
  }
  EXPECT_EQ(channel_outcome(radio.get(), "36"), "available channels: 44 48 ");

  // A settled file is kept between uses; an edit changes its times.
  let_file_settle();
  for (int use = 0; use < 2; ++use) {
    Cause cause;
    cause.init_attrs();
    EXPECT_EQ(cause.tcp_ports.port_min, 2000);
    EXPECT_EQ(channel_outcome(radio.get(), "44"), "valid");
  }
  root.Write("/tmp/limits.json", limits_with_tcp_minimum(3000, "36, 40"));
  {
    Cause cause;
    cause.init_attrs();
    EXPECT_EQ(cause.tcp_ports.port_min, 3000);
  }
  EXPECT_EQ(channel_outcome(radio.get(), "44"), "available channels: 36 40 ");

  // Another file under the same name (a new inode) is read too, and so is a
  // file that was removed: it is missing again.
  let_file_settle();
  EXPECT_EQ(channel_outcome(radio.get(), "36"), "valid");
  std::string const other =
      root.Write("/tmp/other.json", limits_with_tcp_minimum(3000, "149, 153"));
  ASSERT_EQ(std::rename(other.c_str(), file.c_str()), 0);
  EXPECT_EQ(channel_outcome(radio.get(), "36"), "available channels: 149 153 ");
  ASSERT_EQ(std::remove(file.c_str()), 0);
  {
    Cause cause;
    cause.init_attrs();
    EXPECT_EQ(cause.tcp_ports.port_min, 0);
  }
  EXPECT_EQ(LocaleContext::create(LocaleContext::BAND_5G, LocaleContext::BW_20, "lower", false,
                                  false, "DE", false),
            nullptr);
}

TEST(LimitsCache, EveryContextOwnsItsOwnLimitsTree) {
  DeviceRoot root;
  std::string const file = root.Write("/tmp/limits.json", limits_with_tcp_minimum(1025, "36, 40"));
  ScopedEnv limit("LIMIT_FILE", file.c_str());
  let_file_settle();
  auto first = LocaleContext::create(LocaleContext::BAND_5G, LocaleContext::BW_20, "lower", false,
                                     false, "DE", false);
  ASSERT_NE(first, nullptr);
  // A caller may change the tree of its context; nobody else sees that.
  cfg_del_child(first->limits, "locales");
  auto second = LocaleContext::create(LocaleContext::BAND_5G, LocaleContext::BW_20, "lower", false,
                                      false, "DE", false);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second->limits, first->limits);
  EXPECT_EQ(second->channel_list_to_str(), "36 40 ");
  libvalidator::Tree radio =
      Json(R"({"band": 5, "bandwidth": 20, "country": "DE", "dfs": "off", "auto-channel": false})");
  EXPECT_EQ(channel_outcome(radio.get(), "40"), "valid");
  // A context keeps the plan it was made from after the file changes.
  root.Write("/tmp/limits.json", limits_with_tcp_minimum(1025, "44, 48"));
  EXPECT_EQ(second->channel_list_to_str(), "36 40 ");
  EXPECT_EQ(channel_outcome(radio.get(), "40"), "available channels: 44 48 ");
}


TEST(RegistryIndex, FindsEveryRowByItsExactNameOnly) {
  size_t count = 0;
  TypeEntry const* rows = type_registry(&count);
  std::set<std::string> names;
  for (size_t i = 0; i < count; ++i) names.insert(rows[i].name);
  for (size_t i = 0; i < count; ++i) {
    std::string const name = rows[i].name;
    SCOPED_TRACE(name);
    EXPECT_EQ(find_type_row(name.c_str()), &rows[i]);
    EXPECT_EQ(find_type_validator(name.c_str()), &rows[i]);
    std::string upper = name;
    upper[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(upper[0])));
    for (std::string const& near : {name + " ", " " + name, name.substr(0, name.size() - 1), upper,
                                    name + name}) {
      if (names.count(near)) continue;
      SCOPED_TRACE("near miss '" + near + "'");
      EXPECT_EQ(find_type_row(near.c_str()), nullptr);
      EXPECT_EQ(find_type_validator(near.c_str()), nullptr);
    }
  }
  EXPECT_EQ(find_type_row(""), nullptr);
  EXPECT_EQ(find_type_row("switch-type"), nullptr);
}

}  // namespace
}  // namespace libvalidator
