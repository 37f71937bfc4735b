/*
 * Checks a comma-separated list of VLAN ids and id ranges, in two ways that must agree. The
 * validator first tests the form of the whole text, then splits it into items, collects single
 * VIDs in a set and ranges in a list, and compares the two at the end; it fills in the reason for
 * a refusal. The compiled rule walks the same grammar once with the same VID reader, keeps its
 * state in bit sets, and answers only "passes" or "unsure". A change to what one of them accepts
 * has to be made in the other too.
 */
#include "libvalidator/vlan.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/type_record.h"

namespace libvalidator {

namespace {

// The failure texts, written once for the check and its reference.
constexpr char kBadForm[] =
    "must be VID (ex.: 4094), range of VIDs (ex.: 1-4094) or enumeration of ranges and VIDs "
    "(ex.: 1-2048,2049,2050-4094)";
constexpr char kBadRange[] = "start of range %d %s end of range %d";
constexpr char kRangesMeet[] = "found intersection between the ranges %d-%d and %d-%d";
constexpr char kRepeats[] = "VID %d repeats";
constexpr char kVidInRange[] = "found intersection between the range %d-%d and VID %d";

constexpr int kMostVid = 4094;

// A VID 1..4094 without leading zeros, in ASCII digits: the pattern
// "([1-9]|[1-9][0-9]|[1-9][0-9]{2}|[1-3][0-9]{3}|40[0-8][0-9]|409[0-4])".
// Moves `p` past it.
bool read_vid(char const*& p, int* vid) {
  // Refuses 0, leading zeros, a sign and the end of the text, so an empty item as in "1,,2" or
  // after a trailing comma fails here.
  if (*p < '1' || *p > '9') return false;
  *vid = 0;
  for (int digits = 0; *p >= '0' && *p <= '9'; ++p) {
    // Stopping at the fifth digit also keeps the sum far from int overflow, however long the digit
    // run is.
    if (++digits > 4) return false;
    *vid = *vid * 10 + (*p - '0');
  }
  return *vid <= kMostVid;
}

// The VID list form, the pattern VID(-VID)?(,VID(-VID)?)* with VID as above,
// read once from left to right.
bool has_vlan_form(char const* text) {
  char const* p = text;
  int vid = 0;
  while (true) {
    if (!read_vid(p, &vid)) return false;
    // Steps over the dash before reading the second VID. Only a comma or the end may follow, so
    // "1-2-3" fails at its second dash.
    if (*p == '-' && !read_vid(++p, &vid)) return false;
    if (*p == '\0') return true;
    if (*p++ != ',') return false;
  }
}

}  // namespace

bool isVlanValid(unsigned short vid, std::set<unsigned short>& vids, Cause& cause) {
  if (!vids.insert(vid).second) {
    cause.set_reason_fmt(kRepeats, vid);
    return false;
  }
  return true;
}

// Returns true when `range` overlaps a recorded one, with the reason set. Otherwise it appends
// `range` to `ranges`, so the call both tests and records, and repeating it with the same range
// reports an overlap.
bool isVlanIntersectionExists(VlanRange const& range, std::vector<VlanRange>& ranges,
                              Cause& cause) {
  for (VlanRange const& recorded : ranges) {
    // Both ends are included: 1-10 meets 10-20, since 1 <= 20 and 10 >= 10, while 1-10 and 11-20
    // do not meet.
    if (recorded.first <= range.second && recorded.second >= range.first) {
      cause.set_reason_fmt(kRangesMeet, range.first,
                           range.second, recorded.first, recorded.second);
      return true;
    }
  }
  ranges.push_back(range);
  return false;
}

// Compares every VID with every range and changes neither, so it has to run after all items are
// collected.
bool isVlanIntersectionExists(std::set<unsigned short> const& vids,
                              std::vector<VlanRange> const& ranges, Cause& cause) {
  for (VlanRange const& range : ranges) {
    for (unsigned short vid : vids) {
      if (range.first <= vid && vid <= range.second) {
        cause.set_reason_fmt(kVidInRange, range.first,
                             range.second, vid);
        return true;
      }
    }
  }
  return false;
}

// The order of the ends is tested first because the overlap test relies on first <= second. A
// range of one VID, such as 10-10, is refused; a range that passes is recorded in `ranges`.
bool isVlanRangeValid(VlanRange const& range, std::vector<VlanRange>& ranges, Cause& cause) {
  if (range.first >= range.second) {
    cause.set_reason_fmt(kBadRange, range.first,
                         range.first == range.second ? "is equal with" : "larger than",
                         range.second);
    return false;
  }
  return !isVlanIntersectionExists(range, ranges, cause);
}

bool __validate_vlan_group(lcw_data_t* value, lcw_data_t* /*spec*/, lcw_data_t* /*root*/,
                           lcw_data_t* /*parent*/, char const* /*name*/, Cause& cause) {
  char const* text = cfg_object_to_string(value);
  // A value without text passes just like the empty text.
  if (!text || !*text) return true;
  if (!has_vlan_form(text)) {
    cause.reason = kBadForm;
    return false;
  }

  // The form guarantees non-empty items of at most four digits.
  std::set<unsigned short> vids;
  std::vector<VlanRange> ranges;
  char const* item = text;
  while (true) {
    char const* end = std::strchr(item, ',');
    std::string const piece = end ? std::string(item, end) : std::string(item);
    std::string::size_type const dash = piece.find('-');
    if (dash != std::string::npos) {
      // The form check has already limited both ends to 1..4094, so atoi cannot overflow and the
      // casts lose nothing.
      VlanRange const range(static_cast<unsigned short>(std::atoi(piece.substr(0, dash).c_str())),
                            static_cast<unsigned short>(std::atoi(piece.c_str() + dash + 1)));
      if (!isVlanRangeValid(range, ranges, cause)) return false;
    } else {
      if (!isVlanValid(static_cast<unsigned short>(std::atoi(piece.c_str())), vids, cause))
        return false;
    }
    if (!end) break;
    item = end + 1;
  }
  // Left until the end because a VID may stand before the range that holds it, as in "50,1-100".
  // Repeats and range faults are therefore reported ahead of a VID inside a range.
  return !isVlanIntersectionExists(vids, ranges, cause);
}

bool validate_vlan_group(lcw_data_t* value, lcw_data_t* spec, lcw_data_t* root, lcw_data_t* parent,
                         char const* name, bool /*strong*/, Cause& cause) {
  return __validate_vlan_group(value, spec, root, parent, name, cause);
}

namespace {

// VIDs as bits, one word for 64 of them: a group's VIDs and ranges checked
// in one pass on the stack, where the validator builds a set, a list and a
// text for each item.
class VidBits {
 public:
  // Whether any of first..last is set.
  bool any(int first, int last) const {
    for (int word = first / 64; word <= last / 64; ++word)
      if (words_[word] & mask(word, first, last)) return true;
    return false;
  }
  void set(int first, int last) {
    for (int word = first / 64; word <= last / 64; ++word) words_[word] |= mask(word, first, last);
  }
  bool meets(VidBits const& other) const {
    for (int word = 0; word < kWords; ++word)
      if (words_[word] & other.words_[word]) return true;
    return false;
  }

 private:
  // 4094 / 64 + 1 is 64 words, bits 0 to 4095, so each VID has its own bit and its number is its
  // index.
  static constexpr int kWords = kMostVid / 64 + 1;
  // The bits of first..last within `word`.
  static uint64_t mask(int word, int first, int last) {
    // For 60..70, word 0 gets low 60 and high 63 (bits 60 to 63), and word 1 gets low 0 and high 6
    // (VIDs 64 to 70). The word must lie between first / 64 and last / 64, as the loops above
    // ensure.
    int const low = first > word * 64 ? first - word * 64 : 0;
    int const high = last < word * 64 + 63 ? last - word * 64 : 63;
    // A shift by 64 is undefined for a 64-bit type, so a mask reaching bit 63 is written as all
    // ones.
    uint64_t const upto = high == 63 ? ~uint64_t{0} : (uint64_t{1} << (high + 1)) - 1;
    return upto & ~((uint64_t{1} << low) - 1);
  }
  uint64_t words_[kWords] = {};
};

// Passes a group the validator passes; anything it would refuse, and values
// that are not texts (read through their printed form), it leaves to it.
class VlanGroupRule final : public CompiledRule {
 public:
  Verdict check(lcw_data_t* value, ValueContext const&) const override {
    size_t length = 0;
    char const* text = cfg_string_of(value, &length);
    if (text == nullptr) return Verdict::unsure;
    if (length == 0) return Verdict::passes;
    // Kept apart so that a repeated VID and overlapping ranges are found while reading, and a VID
    // inside a range by comparing the two sets at the end.
    VidBits ranges;
    VidBits vids;
    char const* p = text;
    while (true) {
      int first = 0;
      if (!read_vid(p, &first)) return Verdict::unsure;
      if (*p == '-') {
        int last = 0;
        // The order matters: `last` is set only once the read succeeds, and the bit lookup needs
        // first below last.
        if (!read_vid(++p, &last) || first >= last || ranges.any(first, last)) return Verdict::unsure;
        ranges.set(first, last);
      } else {
        if (vids.any(first, first)) return Verdict::unsure;
        vids.set(first, first);
      }
      if (*p == '\0') break;
      if (*p++ != ',') return Verdict::unsure;
    }
    return ranges.meets(vids) ? Verdict::unsure : Verdict::passes;
  }
};

std::unique_ptr<CompiledRule const> compile_vlan_group(CompileInput const&) {
  return std::make_unique<VlanGroupRule>();
}

void describe_vlan_group(TypeInfo& info) {
  info.summary = "VLAN ids and ranges of ids from 1 to 4094";
  info.accepts =
      "Items separated by \",\" without blanks, each a VID (1 to 4094, no leading zero) or two "
      "VIDs joined by \"-\" with the first below the second; no VID twice, no two ranges that "
      "overlap, no VID inside a range. The empty text passes.";
  info.attributes = {};
  info.failures = {kBadForm, kBadRange, kRangesMeet, kRepeats, kVidInRange};
  info.example = {R"json({"trunk-vlans": {"mode": "value", "type": "vlan-group"}})json",
       R"json([{"trunk-vlans": "1-10,20,30-40"}])json",
       R"json([
  {"configuration": {"trunk-vlans": "10-10"}, "path": "trunk-vlans",
   "reason": "start of range 10 is equal with end of range 10"},
  {"configuration": {"trunk-vlans": "1-100,50"}, "path": "trunk-vlans",
   "reason": "found intersection between the range 1-100 and VID 50"}
])json"};
}

}  // namespace

// What the JSON Schema export says of the type.
namespace {

void schema_vlan_group(SchemaInput const& input, lcw_data_t* schema) {
  // The pattern is wider than the check: "0", "9999" and "20-10" match it, which the note below it
  // declares. The outer optional group lets the empty text through, and the integer branch covers
  // a single VID given as a number.
  input.help.add(schema, R"({"anyOf": [
    {"type": "string", "pattern": "^(?:[0-9]{1,4}(?:-[0-9]{1,4})?(?:,[0-9]{1,4}(?:-[0-9]{1,4})?)*)?$"},
    {"type": "integer", "minimum": 1, "maximum": 4094}]})");
  input.help.leave_out(schema, "vids",
                       "the VIDs' values and leading zeros, the order of a range's ends and overlaps");
}

}  // namespace

// The registry's records of this file's types.
extern TypeRecord const kVlanGroupType;
TypeRecord const kVlanGroupType = {
    {"vlan-group", validate_vlan_group, nullptr, "VID or range of VIDs [1..4094]"},
    /*surroundings=*/0, /*secret=*/false, compile_vlan_group, /*path_free=*/true, describe_vlan_group,
    schema_vlan_group};

}  // namespace libvalidator
