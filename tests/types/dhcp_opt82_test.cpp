/*
 * Checks the two option 82 format validators, one for circuit IDs and one for remote IDs, on which
 * placeholders and delimiters they accept, how long a text may be and which refusal is reported
 * first. Tables go through RunCases to CheckFormat, whose flag picks the validator, and both the
 * verdict and the reason are compared. Other tests call the shared helper functions directly, run
 * both validators from several threads at once, and compare the compiled checks with the
 * validators.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "libvalidator/dhcp_opt82.h"
#include "support/test_support.h"
#include "types/agreement.h"

namespace libvalidator {
namespace {

using libvalidator::Tree;

// True selects the remote-ID validator and false the circuit-ID one. The caller owns the Cause, so
// a reason from an earlier call is still in it unless this check overwrites it.
bool CheckFormat(bool remote_id, std::string const& text, Cause& cause) {
  return testing::CheckText(
      remote_id ? validate_dhcp_opt_82_custom_rid : validate_dhcp_opt_82_custom_cid, "format", text,
      cause);
}

struct Case {
  std::string text;
  bool valid;
  std::string reason;
};

void RunCases(bool remote_id, std::vector<Case> const& cases) {
  for (Case const& c : cases) {
    SCOPED_TRACE(c.text);
    Cause cause;
    EXPECT_EQ(CheckFormat(remote_id, c.text, cause), c.valid);
    // Compared for valid cases too: an accepted text must leave the fresh Cause's reason empty.
    EXPECT_EQ(cause.reason, c.reason);
  }
}

TEST(DhcpOpt82, CircuitIdFormats) {
  // Names such as "ap-mac" and "vlan-id" take either delimiter, while "ssid" and "interface" need
  // '%'. A doubled delimiter is a literal, but only where no placeholder is open: in "%ssid%%" the
  // second '%' closes the name and the third opens one with nothing after it. The other delimiter
  // inside a name belongs to the name, hence 'ap$mac'. Length counts the text as written, so
  // "%ap-mac%" and 45 letters make 53 bytes and are refused.
  RunCases(false,
           {
               // valid
               {"", true, ""},
               {"plain text", true, ""},
               {"$ap-mac$", true, ""},
               {"%ap-mac%", true, ""},
               {"$vlan-id$:%interface%", true, ""},
               {"%ssid%%vlan-id%", true, ""},
               {"%ap-hostname%", true, ""},
               {"100%% sure $$5", true, ""},
               {"%%ssid$$", true, ""},
               {"%%", true, ""},
               {"$$", true, ""},
               {"empty $$ and %%", true, ""},
               // placeholders
               {"$ssid$", false, "invalid delimiter '$' for this placeholder 'ssid'"},
               {"$interface$", false, "invalid delimiter '$' for this placeholder 'interface'"},
               {"%client-mac%", false, "invalid placeholder 'client-mac'"},
               {"%ap-location%", false, "invalid placeholder 'ap-location'"},
               {"%SSID%", false, "invalid placeholder 'SSID'"},
               {"%ap$mac%", false, "invalid placeholder 'ap$mac'"},
               {"$ap%mac$", false, "invalid placeholder 'ap%mac'"},
               {"%ssid%%bad%%ap-mac%", false, "invalid placeholder 'bad'"},
               {"%x%$ssid$", false, "invalid placeholder 'x'"},
               // unclosed
               {"abc%", false, "missing placeholder"},
               {"abc$", false, "missing placeholder"},
               {"x %ssid", false, "unclosed placeholder 'ssid'"},
               {"%ssid%%", false, "missing placeholder"},
               {"%ap-mac$", false, "unclosed placeholder 'ap-mac$'"},
               // length
               {std::string(52, 'a'), true, ""},
               {std::string(53, 'a'), false, "invalid string length, maximal-length is '52'"},
               {std::string(48, '%'), true, ""},
               {"%ap-mac%" + std::string(45, 'a'), false,
                "invalid string length, maximal-length is '52'"},
               // a bad placeholder is reported before the length
               {std::string(60, 'a') + "%nope%", false, "invalid placeholder 'nope'"},
               {std::string(60, 'a') + "%ssid", false, "unclosed placeholder 'ssid'"},
           });
}

TEST(DhcpOpt82, RemoteIdFormats) {
  // The name set and the limit both differ from the circuit ID: "client-mac" is known here,
  // "vlan-id" and "interface" are not, and 63 bytes are allowed instead of 52.
  RunCases(true,
           {
               {"%client-mac%", true, ""},
               {"$client-mac$", true, ""},
               {"$ap-mac$-%ap-location%", true, ""},
               {"%ssid%", true, ""},
               {"$ap-location$", false, "invalid delimiter '$' for this placeholder 'ap-location'"},
               {"%vlan-id%", false, "invalid placeholder 'vlan-id'"},
               {"%interface%", false, "invalid placeholder 'interface'"},
               {std::string(63, 'r'), true, ""},
               {std::string(64, 'r'), false, "invalid string length, maximal-length is '63'"},
           });
}

TEST(DhcpOpt82, MegabyteTexts) {
  Cause cause;
  EXPECT_FALSE(CheckFormat(false, std::string(1 << 20, 'x'), cause));
  EXPECT_EQ(cause.reason, "invalid string length, maximal-length is '52'");
  // The refusal repeats the whole unclosed name, so the expected reason is also about a megabyte
  // long; substr(1) below drops the opening '%'.
  std::string unclosed = "%" + std::string(1 << 20, 'n');
  EXPECT_FALSE(CheckFormat(true, unclosed, cause));
  EXPECT_EQ(cause.reason, "unclosed placeholder '" + unclosed.substr(1) + "'");
  // Made purely of literal pairs, so the placeholder scan finds nothing to refuse and the length
  // check decides.
  std::string literals;
  while (literals.size() < (1u << 20)) literals += "%%$$";
  EXPECT_FALSE(CheckFormat(true, literals, cause));
  EXPECT_EQ(cause.reason, "invalid string length, maximal-length is '63'");
}

TEST(DhcpOpt82, FirstChecksFromSeveralThreads) {
  std::vector<std::thread> threads;
  // Sized before the threads start, so no reallocation happens while they write. Each thread
  // writes its own int and needs no lock; a vector<bool> would pack neighbouring results into
  // shared bytes.
  std::vector<int> results(8, 0);
  for (int i = 0; i < 8; ++i) {
    // The index is captured by value because the loop changes it while threads run. "%ssid%" is
    // valid for both validators, so even and odd threads expect the same result.
    threads.emplace_back([i, &results] {
      Cause cause;
      results[i] = CheckFormat(i % 2 == 1, "%ssid%", cause) ? 1 : 0;
    });
  }
  // Joining comes before the results are read, and destroying a thread that is still joinable
  // would end the program.
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(results, std::vector<int>(8, 1));
}

TEST(DhcpOpt82, SharedCheckPieces) {
  Cause cause;
  // Names from the first set map to '*' and those from the second to '%'. The checks below show
  // that a '%' rule accepts that delimiter and refuses '$'.
  auto const rules = build_placeholder_rules({"a", "b"}, {"c"});
  EXPECT_EQ(rules, (std::unordered_map<std::string, char>{{"a", '*'}, {"b", '*'}, {"c", '%'}}));
  // A name in both sets keeps its first rule.
  EXPECT_EQ(build_placeholder_rules({"a"}, {"a"}).at("a"), '*');
  EXPECT_TRUE(is_valid_placeholder("c", '%', rules, cause));
  EXPECT_FALSE(is_valid_placeholder("c", '$', rules, cause));
  EXPECT_EQ(cause.reason, "invalid delimiter '$' for this placeholder 'c'");
  // The false flag means no placeholder is open, so the name passed along doesn't matter.
  EXPECT_TRUE(check_unclosed_placeholder(false, "x", cause));
  // The limit is exclusive: with 4, three bytes pass and four fail, and the message reports 3.
  // That is how a limit of 53 goes with the text "maximal-length is '52'".
  EXPECT_TRUE(validate_opt_82_length("abc", 4, cause));
  EXPECT_FALSE(validate_opt_82_length("abcd", 4, cause));
  EXPECT_EQ(cause.reason, "invalid string length, maximal-length is '3'");

  // The length refusal above left its text here, which would hide whether the next call sets one.
  cause.reason.clear();
  // With both brace arguments empty, a short text without placeholders is refused and no reason is
  // given, while the empty text still passes.
  EXPECT_FALSE(validate_dhcp_opt_82_custom("text", {}, {}, cause, 53));
  EXPECT_EQ(cause.reason, "");
  EXPECT_TRUE(validate_dhcp_opt_82_custom("", {}, {}, cause, 53));
}

// The compiled checks pass what the validators pass; every refusal and its
// text is the validators'.
TEST(DhcpOpt82, CompiledChecksAnswerAsTheValidators) {
  testing::DeviceRoot root;  // the surroundings of both checks
  // JSON source, quotes included. The runs of 52, 53, 63 and 64 letters bracket both limits, so
  // the one with 53 is too long as a circuit ID and fits as a remote ID.
  std::vector<std::string> const values = {
      // valid for one or both
      "\"\"", "\"plain\"", "\"%ap-mac%\"", "\"$ap-mac$\"", "\"%ssid%\"", "\"%vlan-id%-%interface%\"",
      "\"$vlan-id$\"", "\"%client-mac%\"", "\"$client-mac$\"", "\"%ap-location%\"",
      "\"%ap-hostname%\"", "\"$$%%\"", "\"%%ssid%%\"", "\"a%%b$$c\"", "\"%%\"", "\"$$\"",
      "\"%$ap-mac$%\"", "\"%ssid$%\"",
      // refused
      "\"$ssid$\"", "\"%nothing%\"", "\"%ap-mac\"", "\"%\"", "\"$\"", "\"a%\"", "\"%ap-mac%%\"",
      "\"" + std::string(52, 'a') + "\"", "\"" + std::string(53, 'a') + "\"",
      "\"" + std::string(63, 'a') + "\"", "\"" + std::string(64, 'a') + "\"",
      // not texts
      "5", "true", "null"};
  testing::ExpectCompiledAgrees(R"({"mode": "value", "type": "dhcp-opt-82-custom-cid"})", values);
  testing::ExpectCompiledAgrees(R"({"mode": "value", "type": "dhcp-opt-82-custom-rid"})", values);
}

}  // namespace
}  // namespace libvalidator
