#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstdint>

#include "libvalidator/dhcp_server.h"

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

}  // namespace libvalidator
