#include "libvalidator/vlan.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include "engine/type_record.h"


namespace libvalidator {

namespace {

// A VID 1..4094 without leading zeros, in ASCII digits: the pattern
// "([1-9]|[1-9][0-9]|[1-9][0-9]{2}|[1-3][0-9]{3}|40[0-8][0-9]|409[0-4])".
// Moves `p` past it.
bool read_vid(char const*& p) {
  if (*p < '1' || *p > '9') return false;
  int vid = 0;
  for (int digits = 0; *p >= '0' && *p <= '9'; ++p) {
    if (++digits > 4) return false;
    vid = vid * 10 + (*p - '0');
  }
  return vid <= 4094;
}

// The VID list form, the pattern VID(-VID)?(,VID(-VID)?)* with VID as above,
// read once from left to right.
bool has_vlan_form(char const* text) {
  char const* p = text;
  while (true) {
    if (!read_vid(p)) return false;
    if (*p == '-' && !read_vid(++p)) return false;
    if (*p == '\0') return true;
    if (*p++ != ',') return false;
  }
}

}  // namespace

bool isVlanValid(unsigned short vid, std::set<unsigned short>& vids, Cause& cause) {
  if (!vids.insert(vid).second) {
    cause.set_reason_fmt("VID %d repeats", vid);
    return false;
  }
  return true;
}

bool isVlanIntersectionExists(VlanRange const& range, std::vector<VlanRange>& ranges,
                              Cause& cause) {
  for (VlanRange const& recorded : ranges) {
    if (recorded.first <= range.second && recorded.second >= range.first) {
      cause.set_reason_fmt("found intersection between the ranges %d-%d and %d-%d", range.first,
                           range.second, recorded.first, recorded.second);
      return true;
    }
  }
  ranges.push_back(range);
  return false;
}

bool isVlanIntersectionExists(std::set<unsigned short> const& vids,
                              std::vector<VlanRange> const& ranges, Cause& cause) {
  for (VlanRange const& range : ranges) {
    for (unsigned short vid : vids) {
      if (range.first <= vid && vid <= range.second) {
        cause.set_reason_fmt("found intersection between the range %d-%d and VID %d", range.first,
                             range.second, vid);
        return true;
      }
    }
  }
  return false;
}

bool isVlanRangeValid(VlanRange const& range, std::vector<VlanRange>& ranges, Cause& cause) {
  if (range.first >= range.second) {
    cause.set_reason_fmt("start of range %d %s end of range %d", range.first,
                         range.first == range.second ? "is equal with" : "larger than",
                         range.second);
    return false;
  }
  return !isVlanIntersectionExists(range, ranges, cause);
}

bool __validate_vlan_group(lcw_data_t* value, lcw_data_t* /*spec*/, lcw_data_t* /*root*/,
                           lcw_data_t* /*parent*/, char const* /*name*/, Cause& cause) {
  char const* text = cfg_object_to_string(value);
  if (!text || !*text) return true;
  if (!has_vlan_form(text)) {
    cause.reason =
        "must be VID (ex.: 4094), range of VIDs (ex.: 1-4094) or enumeration of ranges and VIDs "
        "(ex.: 1-2048,2049,2050-4094)";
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
  return !isVlanIntersectionExists(vids, ranges, cause);
}

bool validate_vlan_group(lcw_data_t* value, lcw_data_t* spec, lcw_data_t* root, lcw_data_t* parent,
                         char const* name, bool /*strong*/, Cause& cause) {
  return __validate_vlan_group(value, spec, root, parent, name, cause);
}

// The registry's records of this file's types.
extern TypeRecord const kVlanGroupType;
TypeRecord const kVlanGroupType = {
    {"vlan-group", validate_vlan_group, nullptr, "VID or range of VIDs [1..4094]"},
    /*surroundings=*/0, /*secret=*/false};

}  // namespace libvalidator
