#include <string>

#include "libvalidator/route_table.h"
#include "engine/type_record.h"

namespace libvalidator {

bool is_valid_route_table_num(char const* text) {
  if (!text) return false;
  // Stops adding once past 254, so long digit runs cannot overflow.
  unsigned int number = 0;
  for (char const* p = text; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
    if (number <= 254) number = number * 10 + static_cast<unsigned int>(*p - '0');
  }
  return number <= 254;
}

bool validate_route_table(lcw_data_t* value, lcw_data_t* /*spec*/, lcw_data_t* /*root*/,
                          lcw_data_t* /*parent*/, char const* /*name*/, bool /*strong*/,
                          Cause& cause) {
  char const* text = cfg_object_to_string(value);
  if (!text || !*text) {
    cause.reason = "Route table can't be empty (try 'main' as default)";
    return false;
  }
  if (is_valid_route_table_num(text)) return true;
  if (cause.route_tables.is_valid_route_table_str(text)) return true;
  cause.set_reason_fmt("Invalid route table '%s' specified", text);
  return false;
}

// The registry's records of this file's types.
extern TypeRecord const kRouteTableType;
TypeRecord const kRouteTableType = {
    {"route-table", validate_route_table, nullptr, "route table"},
    /*surroundings=*/reads_route_tables, /*secret=*/false};

}  // namespace libvalidator
