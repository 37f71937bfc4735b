/*
 * Answers whether a route table name is known, filling `tables` whenever a query finds it empty.
 */
#include "engine/surroundings.h"
#include "libvalidator/cause.h"

namespace libvalidator {

void RouteTableDB::populate_cache() { surroundings::route_tables(tables); }

bool RouteTableDB::is_valid_route_table_str(std::string const& name) {
  if (tables.empty()) populate_cache();
  return tables.count(name) != 0;
}

}  // namespace libvalidator
