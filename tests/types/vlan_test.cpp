/*
 * Feeds VLAN list texts to validate_vlan_group and compares both the verdict and the exact reason
 * left in a Cause. A second layer calls the isVlan functions directly on a set of VIDs and a
 * vector of ranges; these functions also store what they accept, so the later expectations of that
 * test depend on the calls before them. The last test hands JSON values to the compiled check and
 * the validator and expects the same answers from both.
 */
#include <gtest/gtest.h>

#include <vector>
#include <string>

#include "libvalidator/vlan.h"
#include "support/test_support.h"
#include "types/agreement.h"

namespace libvalidator {
namespace {

using testing::Json;
using libvalidator::Tree;

// Compared as a whole with the reason given, so a change of wording in the validator must be
// repeated here.
constexpr char kForm[] =
    "must be VID (ex.: 4094), range of VIDs (ex.: 1-4094) or enumeration of ranges and VIDs "
    "(ex.: 1-2048,2049,2050-4094)";

bool CheckGroup(std::string const& text, Cause& cause) {
  return testing::CheckText(validate_vlan_group, "vlans", text, cause);
}

TEST(VlanGroup, ChecksFormAndOverlaps) {
  struct Case {
    char const* text;
    bool valid;
    std::string reason;
  } const cases[] = {
      // valid
      {"", true, ""},
      {"10", true, ""},
      {"1", true, ""},
      {"1-4094", true, ""},
      {"4005", true, ""},
      {"4094", true, ""},
      {"1-2048,2049,2050-4094", true, ""},
      {"1-100,101-200", true, ""},
      {"300,1-100,200", true, ""},
      // not of the VID list form
      {"0", false, kForm},
      {"4095", false, kForm},
      {"10000", false, kForm},
      {"01", false, kForm},
      {"1-", false, kForm},
      {"-1", false, kForm},
      {"+1", false, kForm},
      {"1,,2", false, kForm},
      {"1, 2", false, kForm},
      {" 1", false, kForm},
      {"1,", false, kForm},
      {"1-2-3", false, kForm},
      {"\xd9\xa1\xd9\xa0", false, kForm},  // Arabic-Indic "10"
      // ranges
      {"10-10", false, "start of range 10 is equal with end of range 10"},
      {"20-10", false, "start of range 20 larger than end of range 10"},
      {"1-100,50-150", false, "found intersection between the ranges 50-150 and 1-100"},
      {"1-100,100-150", false, "found intersection between the ranges 100-150 and 1-100"},
      {"1-10,20-30,5-25", false, "found intersection between the ranges 5-25 and 1-10"},
      // single VIDs
      {"5,5", false, "VID 5 repeats"},
      {"50,1-100", false, "found intersection between the range 1-100 and VID 50"},
      {"1-100,50", false, "found intersection between the range 1-100 and VID 50"},
      {"1-100,200-300,250,60", false, "found intersection between the range 1-100 and VID 60"},
      // the first failing item decides
      {"5,5,10-1", false, "VID 5 repeats"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.text);
    // A fresh Cause for each row: valid rows expect an empty reason, which text left over from a
    // refused row would spoil.
    Cause cause;
    EXPECT_EQ(CheckGroup(c.text, cause), c.valid);
    EXPECT_EQ(cause.reason, c.reason);
  }
}

// All five pointer arguments are null, so the verdict must come without reading through any of
// them.
TEST(VlanGroup, ValueWithoutTextIsValid) {
  Cause cause;
  EXPECT_TRUE(validate_vlan_group(nullptr, nullptr, nullptr, nullptr, nullptr, true, cause));
}

TEST(VlanGroup, HandlesThousandsOfItems) {
  std::string all;
  // The comma goes in front of each VID but the first, because a trailing comma would break the
  // form. With 1 to 4094 all present, any further VID is a repeat.
  for (int vid = 1; vid <= 4094; ++vid) all += (vid > 1 ? "," : "") + std::to_string(vid);
  Cause cause;
  EXPECT_TRUE(CheckGroup(all, cause));
  EXPECT_FALSE(CheckGroup(all + ",17", cause));
  EXPECT_EQ(cause.reason, "VID 17 repeats");

  std::string ranges;
  // Builds 1-2,3-4 and so on up to 4093-4094: 2047 ranges that touch without sharing a VID, which
  // is allowed.
  for (int first = 1; first + 1 <= 4094; first += 2)
    ranges += (first > 1 ? "," : "") + std::to_string(first) + "-" + std::to_string(first + 1);
  EXPECT_TRUE(CheckGroup(ranges, cause));
  // 4000 is the upper end of the pair 3999-4000, so this shows that a range includes its end.
  EXPECT_FALSE(CheckGroup(ranges + ",4000", cause));
  EXPECT_EQ(cause.reason, "found intersection between the range 3999-4000 and VID 4000");

  // A megabyte of one repeated VID stops at the first repeat.
  std::string repeated = "7";
  while (repeated.size() < (1u << 20)) repeated += ",7";
  EXPECT_FALSE(CheckGroup(repeated, cause));
  EXPECT_EQ(cause.reason, "VID 7 repeats");
  // The space at the very end changes the reason from the repeat to the form: the whole text is
  // judged for its form before any repeat is looked for.
  EXPECT_FALSE(CheckGroup(repeated + " ", cause));
  EXPECT_EQ(cause.reason, kForm);
}

TEST(VlanGroup, HelpersRecordWhatTheyAccept) {
  Cause cause;
  std::set<unsigned short> vids;
  // The first call stores VID 3 in the set, which is why the identical second call fails.
  EXPECT_TRUE(isVlanValid(3, vids, cause));
  EXPECT_FALSE(isVlanValid(3, vids, cause));
  EXPECT_EQ(cause.reason, "VID 3 repeats");

  std::vector<VlanRange> ranges;
  // True means trouble here, the reverse of isVlanValid and isVlanRangeValid. When no overlap is
  // found, the range is added to the vector.
  EXPECT_FALSE(isVlanIntersectionExists(VlanRange(10, 20), ranges, cause));
  EXPECT_EQ(ranges, std::vector<VlanRange>({{10, 20}}));
  // 20 belongs to both ranges, which is enough for an overlap. The refused range is not stored, so
  // the size stays 1.
  EXPECT_TRUE(isVlanIntersectionExists(VlanRange(20, 30), ranges, cause));
  EXPECT_EQ(cause.reason, "found intersection between the ranges 20-30 and 10-20");
  EXPECT_EQ(ranges.size(), 1u);
  EXPECT_FALSE(isVlanRangeValid(VlanRange(30, 30), ranges, cause));
  EXPECT_EQ(ranges.size(), 1u);
  // 21 follows directly on the stored end 20, so the ranges are disjoint and this one becomes the
  // second entry.
  EXPECT_TRUE(isVlanRangeValid(VlanRange(21, 30), ranges, cause));
  EXPECT_EQ(ranges.size(), 2u);

  // This overload compares a set of VIDs with the ranges. The set holds just 3, outside 10-20 and
  // 21-30, until 25 is inserted.
  EXPECT_FALSE(isVlanIntersectionExists(vids, ranges, cause));
  vids.insert(25);
  EXPECT_TRUE(isVlanIntersectionExists(vids, ranges, cause));
  EXPECT_EQ(cause.reason, "found intersection between the range 21-30 and VID 25");
}

// The compiled check passes what the validator passes; every refusal and
// its text is the validator's.
TEST(VlanGroup, CompiledCheckAnswersAsTheValidator) {
  testing::DeviceRoot root;  // the surroundings of both checks
  // The values are JSON texts, hence the inner quotes. No verdicts are passed along: the groups
  // below are for the reader, and agreement is what is tested.
  testing::ExpectCompiledAgrees(
      R"({"mode": "value", "type": "vlan-group"})",
      {// valid
       "\"\"", "\"1\"", "\"4094\"", "\"1-4094\"", "\"1-10,20,30-40\"", "\"63,64,65-127,128\"",
       "\"64-128,1-63,129\"", "\"1-2,3-4\"",
       // refused
       "\"0\"", "\"4095\"", "\"01\"", "\"1-\"", "\"-1\"", "\"1,\"", "\",1\"", "\"1 ,2\"", "\"1,,2\"",
       "\"10-10\"", "\"10-5\"", "\"1,1\"", "\"1-10,10-20\"", "\"1-10,5\"", "\"5,1-10\"",
       "\"1-64,64\"", "\"64-65,1-64\"", "\"127,64-127\"", "\"63-64,65,64-66\"", "\"12345\"",
       // not texts
       "5", "0", "true", "null", "1.5"});
}

}  // namespace
}  // namespace libvalidator
