#include "libvalidator/ports.h"

#include <string>
#include <vector>

#include "engine/check_index.h"
#include "libvalidator/scalar_types.h"
#include "engine/type_record.h"

namespace libvalidator {

namespace {

// Steps shared by every port type: an integer written with digits only.
bool read_port(lcw_data_t* value, int* port, Cause& cause) {
  if (!cfg_object_to_int(value, port)) {
    cause.reason = "wrong port value";
    return false;
  }
  if (!is_unsig_integer_val(value)) {
    cause.reason = "invalid integer parameter value";
    return false;
  }
  return true;
}

// PortsSpec::is_port_busy and port_is_in_blacklist, through the check's index:
// a configuration may take thousands of ports.
bool busy_or_blacklisted(Cause const& cause, PortsSpec const& ports, int port) {
  return check_index::contains(cause, ports.busy_ports, port) ||
         check_index::contains(cause, ports.blacklist, port);
}

// "http-port" and "https-port": their standard port is allowed outside the
// range; the whitelist does not apply.
bool validate_web_port(lcw_data_t* value, int standard_port, Cause& cause) {
  int port = 0;
  if (!read_port(value, &port, cause)) return false;
  PortsSpec& ports = cause.tcp_ports;
  if (!ports.port_is_in_range(port) && port != standard_port) {
    cause.set_reason_fmt("port number must be in range %d, %d...%d", standard_port,
                         ports.port_min, ports.port_max);
    return false;
  }
  if (busy_or_blacklisted(cause, ports, port)) {
    cause.set_reason_fmt("port %d is busy", port);
    return false;
  }
  ports.add_port(port);
  return true;
}

}  // namespace

bool __validate_port(lcw_data_t* value, PortType type, Cause& cause) {
  int port = 0;
  if (!read_port(value, &port, cause)) return false;
  PortsSpec* ports = nullptr;
  if (type == tcp) {
    ports = &cause.tcp_ports;
  } else if (type == udp) {
    ports = &cause.udp_ports;
  } else {
    cause.reason = "internal validation error - unknown port type";
    return false;
  }
  if (!ports->port_is_in_range(port) && !check_index::contains(cause, ports->whitelist, port)) {
    cause.set_reason_fmt("port number must be in range %d...%d", ports->port_min, ports->port_max);
    return false;
  }
  if (busy_or_blacklisted(cause, *ports, port)) {
    cause.set_reason_fmt("port %d is busy", port);
    return false;
  }
  ports->add_port(port);
  return true;
}

bool validate_port_tcp(lcw_data_t* value, lcw_data_t* /*spec*/, lcw_data_t* /*root*/,
                       lcw_data_t* /*parent*/, char const* /*name*/, bool /*strong*/,
                       Cause& cause) {
  return __validate_port(value, tcp, cause);
}

bool validate_port_udp(lcw_data_t* value, lcw_data_t* /*spec*/, lcw_data_t* /*root*/,
                       lcw_data_t* /*parent*/, char const* /*name*/, bool /*strong*/,
                       Cause& cause) {
  return __validate_port(value, udp, cause);
}

bool validate_http_port(lcw_data_t* value, lcw_data_t* /*spec*/, lcw_data_t* /*root*/,
                        lcw_data_t* /*parent*/, char const* /*name*/, bool /*strong*/,
                        Cause& cause) {
  return validate_web_port(value, 80, cause);
}

bool validate_https_port(lcw_data_t* value, lcw_data_t* /*spec*/, lcw_data_t* /*root*/,
                         lcw_data_t* /*parent*/, char const* /*name*/, bool /*strong*/,
                         Cause& cause) {
  return validate_web_port(value, 443, cause);
}

// The registry's records of this file's types.
extern TypeRecord const kTcpPortType;
TypeRecord const kTcpPortType = {
    {"tcp-port", validate_port_tcp, nullptr, "TCP port, [1025..65535]"},
    /*surroundings=*/reads_limits_file, /*secret=*/false};
extern TypeRecord const kUdpPortType;
TypeRecord const kUdpPortType = {
    {"udp-port", validate_port_udp, nullptr, "UDP port, [1025..65535]"},
    /*surroundings=*/reads_limits_file, /*secret=*/false};
extern TypeRecord const kHttpPortType;
TypeRecord const kHttpPortType = {
    {"http-port", validate_http_port, nullptr, "HTTP port, [1025..65535]"},
    /*surroundings=*/reads_limits_file, /*secret=*/false};
extern TypeRecord const kHttpsPortType;
TypeRecord const kHttpsPortType = {
    {"https-port", validate_https_port, nullptr, "HTTPS port, [1025..65535]"},
    /*surroundings=*/reads_limits_file, /*secret=*/false};

}  // namespace libvalidator
