#ifndef LIBVALIDATOR_VLAN_H_
#define LIBVALIDATOR_VLAN_H_

// VLAN groups ("vlan-group"), policy-routing tables ("route-table") and the
// address range check of "dhcp-server" objects.

#include <set>
#include <utility>
#include <vector>

#include "libvalidator/cause.h"
#include "libvalidator/config_tree.h"
#include "libvalidator/export.h"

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

// "route-table": a table number 0..254, or a name defined by the system's
// route table file (looked up through cause.route_tables). Failures: "Route
// table can't be empty (try 'main' as default)", "Invalid route table '%s'
// specified".
LIBVALIDATOR_EXPORT bool validate_route_table(lcw_data_t* value, lcw_data_t* spec, lcw_data_t* root,
                                              lcw_data_t* parent, char const* name, bool strong,
                                              Cause& cause);
// True when `text` is decimal digits only with a value of at most 254; the
// empty text counts as 0. Null gives false.
LIBVALIDATOR_EXPORT bool is_valid_route_table_num(char const* text);

// Object check of a "dhcp-server" object, called by the walk after its
// parameters passed: an enabled server ("enable" true) needs "start-ip" and
// "end-ip" with start not above end. Uses only `object` and `cause`; the
// other arguments are (name, object, previous object, spec, root, parent).
// False after writing cause.reason.
LIBVALIDATOR_EXPORT bool validate_dhcp_server_object(char const* name, lcw_data_t* object,
                                                     lcw_data_t* previous, lcw_data_t* spec,
                                                     lcw_data_t* root, lcw_data_t* parent,
                                                     Cause& cause);

}  // namespace libvalidator

#endif  // LIBVALIDATOR_VLAN_H_
