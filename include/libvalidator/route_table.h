#ifndef LIBVALIDATOR_ROUTE_TABLE_H_
#define LIBVALIDATOR_ROUTE_TABLE_H_

// Policy-routing tables ("route-table").

#include "libvalidator/cause.h"
#include "libvalidator/config_tree.h"
#include "libvalidator/export.h"

namespace libvalidator {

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

}  // namespace libvalidator

#endif  // LIBVALIDATOR_ROUTE_TABLE_H_
