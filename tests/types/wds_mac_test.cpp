/*
 * Tests the check that a WDS link's MAC address occurs exactly once among the links of its radio,
 * and the lookup that fetches one link's address by radio name and index. Most tests parse a small
 * JSON tree with members such as "wlan0-wds0", pick a link object and check its "mac-addr" with
 * the tree's root as the place to search. String rules such as the pattern are applied before that
 * search. The last test compares the compiled check with the validator over many combinations of
 * specification, radio and address.
 */
#include <gtest/gtest.h>

#include <vector>
#include <string>

#include "libvalidator/pipeline.h"
#include "libvalidator/service_params.h"
#include "support/test_support.h"
#include "types/agreement.h"

namespace libvalidator {
namespace {

using testing::Json;
using libvalidator::Tree;

// Also the reason when the address matches no link at all, since passing takes exactly one match;
// several tests below rely on that.
constexpr char kDuplicate[] = "two or more identical mac addresses";
// The pattern takes both letter cases and fixes the length: five groups of three characters and a
// last pair make 17.
constexpr char kMacSpec[] =
    R"({"mode": "value", "type": "wds-mac-addr", "pattern": "([0-9A-Fa-f]{2}:){5}[0-9A-Fa-f]{2}"})";

// Three links of wlan0 (two with the same address in different case) and one
// of wlan1.
constexpr char kConfig[] = R"({"interface": {
    "wlan0-wds0": {"wds": {"radio": "wlan0", "mac-addr": "AA:BB:CC:DD:EE:01"}},
    "wlan0-wds1": {"wds": {"radio": "wlan0", "mac-addr": "aa:bb:cc:dd:ee:01"}},
    "wlan0-wds7": {"wds": {"radio": "wlan0", "mac-addr": "AA:BB:CC:DD:EE:07"}},
    "wlan1-wds0": {"wds": {"basic": "wlan1", "radio": "wlan0", "mac-addr": "AA:BB:CC:DD:EE:07"}},
    "wlan1-wds8": {"wds": {"radio": "wlan1", "mac-addr": "AA:BB:CC:DD:EE:08"}}}})";

// Checks the "mac-addr" of the link object at `link_path`.
bool CheckLink(lcw_data_t* root, char const* link_path, Cause& cause,
               char const* spec_text = kMacSpec) {
  // The link plays two parts: it holds the address under test and it names the radio whose links
  // are searched.
  lcw_data_t* link = cfg_get_subtree_from_path(root, link_path);
  Tree spec = Json(spec_text);
  return testing::CheckMember(validate_wds_mac_addr, link, "mac-addr", cause, spec.get(), root);
}

TEST(WdsMacAddr, AddressMustBeUniqueAmongTheRadiosLinks) {
  // Under wlan0 the address ending in 01 occurs in links 0 and 1, in different case, so both are
  // refused with a count of two. The one ending in 07 counts once there, although wlan1-wds0 holds
  // it as well.
  Tree root = Json(kConfig);
  struct Case {
    char const* link;
    bool valid;
    char const* reason;
  } const cases[] = {
      {"/interface/wlan0-wds0/wds", false, kDuplicate},
      {"/interface/wlan0-wds1/wds", false, kDuplicate},
      // the same address on another radio ("basic" names it) does not count
      {"/interface/wlan0-wds7/wds", true, ""},
      {"/interface/wlan1-wds0/wds", true, ""},
      // link 8 is beyond the eight links: the value matches none of them
      {"/interface/wlan1-wds8/wds", false, kDuplicate},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.link);
    Cause cause;
    EXPECT_EQ(CheckLink(root.get(), c.link, cause), c.valid);
    EXPECT_EQ(cause.reason, c.reason);
    // keep_reason goes with the duplicate reason; a refusal by the string rules leaves it false,
    // as the next test expects.
    EXPECT_EQ(cause.keep_reason, !c.valid);
  }
}

TEST(WdsMacAddr, StringRulesComeFirst) {
  // "AA:BB" would fail the link search too, because the lookup returns no address that short. The
  // pattern's reason therefore shows which rule answered first.
  Tree root = Json(R"({"interface": {"r-wds0": {"wds": {"radio": "r", "mac-addr": "AA:BB"}}}})");
  Cause cause;
  EXPECT_FALSE(CheckLink(root.get(), "/interface/r-wds0/wds", cause));
  EXPECT_EQ(cause.reason, "invalid string parameter value (pattern not matching)");
  EXPECT_FALSE(cause.keep_reason);
}

TEST(WdsMacAddr, WithoutRootOrTextOnlyStringRulesApply) {
  Tree link = Json(R"({"radio": "r", "mac-addr": "AA:BB:CC:DD:EE:FF", "empty": ""})");
  Tree spec = Json(kMacSpec);
  Cause cause;
  // The root is left out of this call, so there are no links to search and the pattern alone
  // decides.
  EXPECT_TRUE(
      testing::CheckMember(validate_wds_mac_addr, link.get(), "mac-addr", cause, spec.get()));
  // Here a root is given, but a value without text is accepted before the link search, which would
  // have found no match and refused it.
  Tree can_be_empty = Json(R"({"can-be-empty": true, "pattern": "x"})");
  EXPECT_TRUE(testing::CheckMember(validate_wds_mac_addr, link.get(), "empty", cause,
                                   can_be_empty.get(), link.get()));
}

TEST(WdsMacAddr, RadioNameTooLongForAPathMatchesNothing) {
  std::string const radio(300, 'r');
  Tree root(cfg_get_empty());
  // Nested from the inside out: "interface" is inserted under the root, then the link's member
  // with the 300-character radio name, then its "wds" object.
  lcw_data_t* link =
      cfg_insert_empty_subtree(cfg_insert_empty_subtree(cfg_insert_empty_subtree(root.get(),
                                                                                 "interface"),
                                                        (radio + "-wds0").c_str()),
                               "wds");
  cfg_set_param(link, "radio", radio.c_str());
  cfg_set_param(link, "mac-addr", "AA:BB:CC:DD:EE:FF");
  // The link is in the tree and its address is well formed, yet the lookup returns null for a name
  // this long. The validator then counts no match, and the refusal below carries the duplicate
  // reason.
  EXPECT_EQ(get_wds_mac_addr(root.get(), radio.c_str(), 0, "wds"), nullptr);
  Cause cause;
  Tree spec = Json(kMacSpec);
  EXPECT_FALSE(
      testing::CheckMember(validate_wds_mac_addr, link, "mac-addr", cause, spec.get(), root.get()));
  EXPECT_EQ(cause.reason, kDuplicate);
}

TEST(WdsMacAddr, LinkAddressLookup) {
  Tree root = Json(R"({"interface": {
      "w-wds0": {"wds": {"mac-addr": "AA:BB:CC:DD:EE:FF"}},
      "w-wds1": {"wds": {"mac-addr": "AA:BB:CC:DD:EE:F"}},
      "w-wds2": {"wds": {}}}})");
  char const* address = get_wds_mac_addr(root.get(), "w", 0, "wds");
  ASSERT_NE(address, nullptr);
  EXPECT_STREQ(address, "AA:BB:CC:DD:EE:FF");
  // Null stands for several cases: an address of 16 characters instead of 17, a link without an
  // address, an index without a link, and a null radio name.
  EXPECT_EQ(get_wds_mac_addr(root.get(), "w", 1, "wds"), nullptr);
  EXPECT_EQ(get_wds_mac_addr(root.get(), "w", 2, "wds"), nullptr);
  EXPECT_EQ(get_wds_mac_addr(root.get(), "w", 3, "wds"), nullptr);
  EXPECT_EQ(get_wds_mac_addr(root.get(), nullptr, 0, "wds"), nullptr);
}

TEST(WdsMacAddr, DuplicateReasonSurvivesErrorDescription) {
  Tree root = Json(kConfig);
  lcw_data_t* link = cfg_get_subtree_from_path(root.get(), "/interface/wlan0-wds0/wds");
  Tree spec = Json(
      R"({"mode": "value", "type": "wds-mac-addr", "pattern": "", "error-description": "bad MAC"})");
  Cause cause;
  // The check is reached through the specification's "type" instead of being called directly. The
  // duplicate reason must come out in place of the "error-description" text.
  EXPECT_FALSE(__validate_param(cfg_get_child(link, "mac-addr"), nullptr, spec.get(), root.get(),
                                link, "mac-addr", cause));
  EXPECT_EQ(cause.reason, kDuplicate);
}

// The compiled check finds the radio's links member by member and passes an
// address found once; duplicates, and links it cannot be sure of, are the
// validator's. The value's own object names the radio.
TEST(WdsMacAddr, CompiledCheckAnswersAsTheValidator) {
  testing::DeviceRoot root;  // the surroundings of both checks
  // Mixes proper links with an object, an array and a string where an address or a link belongs.
  // The last three names pair with the odd radios below: an empty name, a name with the path
  // separator in it, and the number 5.
  std::string const links = R"("interface": {
      "wlan0-wds0": {"wds": {"mac-addr": "AA:BB:CC:DD:EE:01"}},
      "wlan0-wds1": {"wds": {"mac-addr": "aa:bb:cc:dd:ee:02"}},
      "wlan0-wds3": {"wds": {"mac-addr": "AA:BB:CC:DD:EE:02"}},
      "wlan0-wds4": {"wds": {"mac-addr": {"x": 1}}},
      "wlan0-wds5": {"wds": ["mac-addr"]},
      "wlan0-wds6": "wds",
      "wlan0-wds7": {"wds": {"mac-addr": "AA:BB"}},
      "wlan0-wds8": {"wds": {"mac-addr": "AA:BB:CC:DD:EE:08"}},
      "wlan1-wds7": {"wds": {"mac-addr": "AA:BB:CC:DD:EE:07"}},
      "-wds0": {"wds": {"mac-addr": "AA:BB:CC:DD:EE:00"}},
      "wl/an0-wds0": {"wds": {"mac-addr": "AA:BB:CC:DD:EE:0A"}},
      "5-wds0": {"wds": {"mac-addr": "AA:BB:CC:DD:EE:05"}}})";
  // A number of 17 digits is an address in its printed form.
  std::string const numbered = R"("interface": {
      "wlan0-wds0": {"wds": {"mac-addr": "12345678901234567"}},
      "wlan0-wds2": {"wds": {"mac-addr": 12345678901234567}},
      "wlan0-wds3": {"wds": {"mac-addr": "AA:BB:CC:DD:EE:03"}}})";
  // The 17-digit text has the length of an address but not its form, so it can reach the link
  // search just where the specification has no pattern against it.
  std::vector<std::string> const values = {
      "\"AA:BB:CC:DD:EE:01\"", "\"aa:bb:cc:dd:ee:01\"", "\"AA:BB:CC:DD:EE:02\"",
      "\"AA:BB:CC:DD:EE:07\"", "\"AA:BB:CC:DD:EE:08\"", "\"AA:BB:CC:DD:EE:00\"",
      "\"AA:BB:CC:DD:EE:05\"", "\"AA:BB:CC:DD:EE:03\"", "\"AA:BB:CC:DD:EE:0A\"", "\"12345678901234567\"", "\"AA:BB\"",
      "\"AA-BB-CC-DD-EE-01\"", "\"\"", "5",
      "true", "null"};
  // Declares the members that stand beside the value. "interface" is exempt from validation, so
  // its odd shapes serve purely as input to the link search.
  std::string const spec_members =
      R"("interface": {"mode": "object", "do_not_validate": 1}, "radio": {"mode": "value", "type": "string"},
         "basic": {"mode": "value", "type": "string"})";
  // The variants change what gets as far as the search: the full pattern, no pattern, a minimal
  // length one above the 17 characters of an address, and a pattern without lower-case letters.
  char const* const items[] = {
      R"({"mode": "value", "type": "wds-mac-addr", "pattern": "([0-9A-Fa-f]{2}:){5}[0-9A-Fa-f]{2}"})",
      R"({"mode": "value", "type": "wds-mac-addr"})",
      R"({"mode": "value", "type": "wds-mac-addr", "pattern": "", "minimal-length": 18})",
      R"({"mode": "value", "type": "wds-mac-addr", "pattern": "[A-F0-9:]+", "can-be-empty": 1})"};
  // The third entry has "basic" and "radio" disagree, the fifth gives the radio as a number, and
  // the last names no radio at all.
  char const* const radios[] = {R"("radio": "wlan0")", R"("radio": "wlan1")", R"("basic": "wlan1", "radio": "wlan0")",
                                R"("radio": "")", R"("radio": 5)", R"("radio": "wl/an0")", "\"basic\": null"};
  // Four specifications, each with seven radios and three further surroundings, make 40
  // comparisons of 16 values.
  for (char const* item : items) {
    for (char const* radio : radios) {
      SCOPED_TRACE(radio);
      testing::ExpectCompiledAgrees(item, values, Options(), spec_members, links + ", " + radio);
    }
    // The three calls from here on keep the radio and vary the links: no "interface", links with a
    // number as address, and an array in place of the "interface" object.
    testing::ExpectCompiledAgrees(item, values, Options(), spec_members, R"("radio": "wlan0")");
    // The 17 digits stand in link 0 as text and in link 2 as a number, so counting the printed
    // form finds that value twice.
    testing::ExpectCompiledAgrees(item, values, Options(), spec_members, numbered + R"(, "radio": "wlan0")");
    testing::ExpectCompiledAgrees(item, values, Options(), spec_members,
                                  R"("radio": "wlan0", "interface": [1])");
  }
}

}  // namespace
}  // namespace libvalidator
