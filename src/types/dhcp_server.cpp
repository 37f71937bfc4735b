#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstdint>

#include "libvalidator/dhcp_server.h"
#include "engine/type_record.h"

namespace libvalidator {

namespace {

// Address in host order, first octet most significant. A text that is not an
// IPv4 address counts as 0.0.0.0; its own parameter check reports it.
uint32_t host_order_address(char const* text) {
  in_addr address{};
  if (inet_aton(text, &address) == 0) return 0;
  return ntohl(address.s_addr);
}

}  // namespace

bool validate_dhcp_server_object(char const* /*name*/, lcw_data_t* object, lcw_data_t* /*previous*/,
                                 lcw_data_t* /*spec*/, lcw_data_t* /*root*/, lcw_data_t* /*parent*/,
                                 Cause& cause) {
  if (!cfg_get_boolean_param(object, "enable")) return true;
  char const* start = cfg_get_param(object, "start-ip");
  char const* end = cfg_get_param(object, "end-ip");
  if (!start || !*start) {
    cause.reason = "no start-ip in dhcp-server section";
    return false;
  }
  if (!end || !*end) {
    cause.reason = "no end-ip in dhcp-server section";
    return false;
  }
  if (host_order_address(start) > host_order_address(end)) {
    cause.reason = "end-ip can not be higher than start-ip";
    return false;
  }
  return true;
}

// The JSON Schema of the rule: an enabled server names both ends.
void dhcp_server_schema(SchemaInput const& input, lcw_data_t* schema);
void dhcp_server_schema(SchemaInput const& input, lcw_data_t* schema) {
  input.help.add(schema, R"({"if": {"required": ["enable"], "properties": {"enable": {"enum": [true, "true"]}}},
    "then": {"required": ["start-ip", "end-ip"], "properties": {
      "start-ip": {"type": ["string", "number", "boolean"], "minLength": 1},
      "end-ip": {"type": ["string", "number", "boolean"], "minLength": 1}}}})");
  input.help.leave_out(schema, "dhcp-server", "the start address may not lie above the end address");
}

}  // namespace libvalidator
