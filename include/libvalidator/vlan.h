#ifndef LIBVALIDATOR_VLAN_H_
#define LIBVALIDATOR_VLAN_H_

// VLAN groups ("vlan-group"). It includes route_table.h and dhcp_server.h,
// so programs that reach those types through this header keep building.

#include <set>
#include <utility>
#include <vector>

#include "libvalidator/cause.h"
#include "libvalidator/config_tree.h"
#include "libvalidator/dhcp_server.h"
#include "libvalidator/export.h"
#include "libvalidator/route_table.h"

namespace libvalidator {

using VlanRange = std::pair<unsigned short, unsigned short>;

// "vlan-group": comma-separated VIDs (1..4094, no leading zeros) and ranges
// "first-last" without blanks; an empty text is valid. No VID may repeat, no
// two ranges may overlap and no single VID may lie inside a range. False after
// writing cause.reason.
LIBVALIDATOR_EXPORT bool validate_vlan_group(lcw_data_t* value, lcw_data_t* spec, lcw_data_t* root,
                                             lcw_data_t* parent, char const* name, bool strong,
                                             Cause& cause);
// The worker behind validate_vlan_group; uses only `value` and `cause`.
LIBVALIDATOR_EXPORT bool __validate_vlan_group(lcw_data_t* value, lcw_data_t* spec, lcw_data_t* root,
                                               lcw_data_t* parent, char const* name, Cause& cause);

// Records a single VID in `vids`; false ("VID %d repeats") when it is there.
LIBVALIDATOR_EXPORT bool isVlanValid(unsigned short vid, std::set<unsigned short>& vids,
                                     Cause& cause);
// Checks first < last and that the range overlaps no range in `ranges`, then
// appends it. False after writing cause.reason.
LIBVALIDATOR_EXPORT bool isVlanRangeValid(VlanRange const& range, std::vector<VlanRange>& ranges,
                                          Cause& cause);
// True (with a reason) when `range` overlaps a range of `ranges`; otherwise
// appends `range` and returns false.
LIBVALIDATOR_EXPORT bool isVlanIntersectionExists(VlanRange const& range,
                                                  std::vector<VlanRange>& ranges, Cause& cause);
// True (with a reason) when one of `vids` lies inside one of `ranges`.
LIBVALIDATOR_EXPORT bool isVlanIntersectionExists(std::set<unsigned short> const& vids,
                                                  std::vector<VlanRange> const& ranges,
                                                  Cause& cause);

}  // namespace libvalidator

#endif  // LIBVALIDATOR_VLAN_H_
