// Whole checks of the benchmark's scaled data (bench/scaling_data.cpp) at
// every size, valid and with one value changed, give byte for byte the same
// results with the per-check index as with every lookup answered the plain
// way (LIBVALIDATOR_TEST_PLAIN_LOOKUPS): result, failure text, path,
// description, the Cause's lists and the configuration as the check leaves it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "libvalidator/libvalidator.h"
#include "scaling_data.h"
#include "support/test_support.h"

namespace libvalidator {
namespace {

using testing::DeviceRoot;
using testing::ScopedEnv;
using libvalidator::Tree;

struct Outcome {
  bool valid = false;
  std::string reason;
  std::string path;
  std::string description;
  bool keep_reason = false;
  std::vector<int> tcp_busy;
  std::vector<int> udp_busy;
  std::vector<int32_t> key_ids;
  std::string config_after;
};

Outcome Check(std::string const& text, lcw_data_t* spec, int32_t bool_conversion) {
  Tree config(cfg_parse_buffer(text.c_str()));
  EXPECT_NE(config, nullptr);
  Cause cause;
  cause.bool_conversion = bool_conversion;
  Outcome outcome;
  outcome.valid = validate_config_json(config.get(), nullptr, spec, cause);
  outcome.reason = cause.reason;
  outcome.path = cause.path_string;
  if (cause.description) outcome.description = cfg_serialize_compact(cause.description);
  outcome.keep_reason = cause.keep_reason;
  outcome.tcp_busy = cause.tcp_ports.busy_ports;
  outcome.udp_busy = cause.udp_ports.busy_ports;
  outcome.key_ids = cause.ntp_key_ids;
  outcome.config_after = cfg_serialize_compact(config.get());
  return outcome;
}

void ExpectSame(Outcome const& indexed, Outcome const& plain) {
  EXPECT_EQ(indexed.valid, plain.valid);
  EXPECT_EQ(indexed.reason, plain.reason);
  EXPECT_EQ(indexed.path, plain.path);
  EXPECT_EQ(indexed.description, plain.description);
  EXPECT_EQ(indexed.keep_reason, plain.keep_reason);
  EXPECT_EQ(indexed.tcp_busy, plain.tcp_busy);
  EXPECT_EQ(indexed.udp_busy, plain.udp_busy);
  EXPECT_EQ(indexed.key_ids, plain.key_ids);
  EXPECT_EQ(indexed.config_after, plain.config_after);
}

// One value replaced by other JSON text; an empty path changes nothing.
struct Mutation {
  std::string name;
  std::string path;
  std::string json;
  std::string reason;  // the failure expected; empty: the check passes
  bool conversions = false;  // also check with both boolean conversions
  std::string at = "";       // where it fails, when not at `path`
};

std::string Quoted(std::string const& text) { return '"' + text + '"'; }

// The text of the value at `path`, or "".
std::string ValueAt(bench::ScaledData const& data, std::string const& path) {
  for (bench::ScaledValue const& value : data.values)
    if (value.path == path) return data.config.substr(value.offset, value.length);
  return "";
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Each mutation sits in the last radio, VAP, link, service or key, where the
// index's tables are at their largest. The first ones, one or two of each
// family, at every size; the others up to N = 8, which keeps the plain
// checks of the largest sizes (time in the square of the size) short.
std::vector<Mutation> Mutations(bench::ScaledData const& data, int n) {
  std::string const radio = "wlan" + std::to_string(3 * n - 1);
  std::string const vap = "/interface/" + radio + "-vap3/vap";
  std::string const last_vap = "/interface/" + radio + "-vap7/vap";
  std::string const wds = "/interface/" + radio + "-wds3/wds";
  std::string const service = "/services/service-" + std::to_string(16 * n - 1) + "/port";
  std::string const key = "/ntp-keys/key-" + std::to_string(8 * n - 2) + "/key-id";
  std::string const vlan = "/vlans/vlan-" + std::to_string(32 * n - 1) + "/tagged";
  std::string const auth_port = ValueAt(data, last_vap + "/radius/auth-port");
  std::string const previous_port =
      ValueAt(data, "/services/service-" + std::to_string(16 * n - 2) + "/port");
  std::string const previous_id =
      ValueAt(data, "/ntp-keys/key-" + std::to_string(8 * n - 3) + "/key-id");
  std::vector<Mutation> mutations = {
      {"valid", "", "", "", true},
      {"UDP port taken just before", last_vap + "/radius/acct-port", auth_port,
       "port " + auth_port + " is busy", true},
      {"TCP port taken just before", service, previous_port, "port " + previous_port + " is busy"},
      {"NTP key id taken just before", key, previous_id, "key-id " + previous_id + " is already used"},
      {"OWE partner is the VAP itself", vap + "/ap-security/owe-transition-interface",
       Quoted(radio + "-vap3"), "must be vap on same radio interface: ", true},
      // The first link, checked first, meets its address twice.
      {"WDS address of the radio's first link in capitals", wds + "/mac-addr",
       Upper(ValueAt(data, "/interface/" + radio + "-wds0/wds/mac-addr")),
       "two or more identical mac addresses", false, "/interface/" + radio + "-wds0/wds/mac-addr"},
      {"VLAN that does not exist", vap + "/vlan", Quoted("vlan-none"), "invalid enum parameter value"},
      {"bridge to a VLAN that does not exist", vap + "/bridge", Quoted("vlan-none"),
       "invalid string parameter value"},
      // Booleans are rewritten in place by the conversions.
      {"boolean as a number", vlan, "1", "invalid boolean parameter value", true},
  };
  if (n > 8) return mutations;
  std::vector<Mutation> const more = {
      // ports and key ids
      {"UDP port of the first VAP", last_vap + "/radius/acct-port", "10000", "port 10000 is busy"},
      {"UDP port blacklisted", last_vap + "/radius/auth-port", "1812", "port 1812 is busy"},
      {"UDP port whitelisted below the range", last_vap + "/radius/auth-port", "514", ""},
      {"UDP port below the range", last_vap + "/radius/auth-port", "80",
       "port number must be in range 1025...65535"},
      {"TCP port of the first service", service, "20000", "port 20000 is busy"},
      {"TCP port blacklisted", service, "5000", "port 5000 is busy"},
      {"TCP port whitelisted", service, "22", ""},
      {"NTP key id of the first key", key, "1", "key-id 1 is already used"},
      {"NTP key id out of range on a switched-off key", "/ntp-keys/key-7/key-id", "0",
       "key-id must be in range 1..65535 (got 0)"},
      // OWE partners
      {"OWE partner on another radio", vap + "/ap-security/owe-transition-interface",
       Quoted("wlan0-vap2"), "must be vap on same radio interface: "},
      {"OWE partner beyond the last VAP", vap + "/ap-security/owe-transition-interface",
       Quoted(radio + "-vap16"), "must be vap on same radio interface: "},
      {"OWE partner none", vap + "/ap-security/owe-transition-interface", Quoted("none"), ""},
      {"OWE partner of a VAP without a mode", vap + "/ap-security/mode", "null",
       "no available VAP interfaces for OWE transition mode", false,
       vap + "/ap-security/owe-transition-interface"},
      // WDS links
      {"WDS address of another radio's link", wds + "/mac-addr", Quoted("02:5e:00:00:A0:00"), ""},
      {"WDS address malformed", wds + "/mac-addr", Quoted("02:5e"),
       "invalid string parameter value (pattern not matching)"},
      {"WDS link on another radio", wds + "/radio", Quoted("wlan0"),
       "two or more identical mac addresses", false, wds + "/mac-addr"},
      {"WDS link on a missing interface", wds + "/radio", Quoted("wlan-none"),
       "invalid enum parameter value"},
      // "$ref" references
      {"VLAN given as a number", vap + "/vlan", "5", "invalid enum parameter value"},
      {"VLAN null", vap + "/vlan", "null", ""},
      {"empty bridge", vap + "/bridge", Quoted(""), ""},
  };
  mutations.insert(mutations.end(), more.begin(), more.end());
  return mutations;
}

class ScaledWalk : public ::testing::TestWithParam<int> {};

TEST_P(ScaledWalk, IndexGivesThePlainResultsForValidAndChangedData) {
  int const n = GetParam();
  bench::ScaledData const data = bench::make_scaled_data(n);
  DeviceRoot root;
  root.Write("/defaults/limits.json", data.limits);
  Tree spec(cfg_parse_buffer(bench::scaled_spec().c_str()));
  ASSERT_NE(spec, nullptr);

  for (Mutation const& mutation : Mutations(data, n)) {
    SCOPED_TRACE(mutation.name);
    std::string text = data.config;
    if (!mutation.path.empty()) {
      auto value = std::find_if(data.values.begin(), data.values.end(),
                                [&](bench::ScaledValue const& v) { return v.path == mutation.path; });
      ASSERT_NE(value, data.values.end()) << mutation.path;
      text.replace(value->offset, value->length, mutation.json);
    }
    std::vector<int32_t> conversions = {0};
    if (mutation.conversions) conversions = {0, 1, 2};
    for (int32_t conversion : conversions) {
      SCOPED_TRACE("boolean conversion " + std::to_string(conversion));
      Outcome const indexed = Check(text, spec.get(), conversion);
      Outcome plain;
      {
        ScopedEnv plain_lookups("LIBVALIDATOR_TEST_PLAIN_LOOKUPS", "1");
        plain = Check(text, spec.get(), conversion);
      }
      ExpectSame(indexed, plain);
      EXPECT_EQ(indexed.valid, mutation.reason.empty()) << indexed.path << ": " << indexed.reason;
      // Texts with a placeholder are compared up to it.
      EXPECT_EQ(indexed.reason.substr(0, mutation.reason.size()), mutation.reason);
      if (!mutation.reason.empty())
        EXPECT_EQ("/" + indexed.path, mutation.at.empty() ? mutation.path : mutation.at);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScaledWalk, ::testing::Values(1, 2, 4, 8, 16, 32),
                         [](::testing::TestParamInfo<int> const& size) {
                           return "N" + std::to_string(size.param);
                         });

}  // namespace
}  // namespace libvalidator
