#include "libvalidator/ports.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/check_index.h"
#include "libvalidator/scalar_types.h"
#include "engine/type_record.h"

namespace libvalidator {

namespace {

// The failure texts, written once for the checks and their reference.
constexpr char kWrongPort[] = "wrong port value";
constexpr char kNotDigits[] = "invalid integer parameter value";
constexpr char kOutOfRange[] = "port number must be in range %d...%d";
constexpr char kWebOutOfRange[] = "port number must be in range %d, %d...%d";
constexpr char kBusy[] = "port %d is busy";
constexpr char kUnknownType[] = "internal validation error - unknown port type";

constexpr int kHttpPort = 80;
constexpr int kHttpsPort = 443;

// Steps shared by every port type: an integer written with digits only.
bool read_port(lcw_data_t* value, int* port, Cause& cause) {
  if (!cfg_object_to_int(value, port)) {
    cause.reason = kWrongPort;
    return false;
  }
  if (!is_unsig_integer_val(value)) {
    cause.reason = kNotDigits;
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
    cause.set_reason_fmt(kWebOutOfRange, standard_port, ports.port_min, ports.port_max);
    return false;
  }
  if (busy_or_blacklisted(cause, ports, port)) {
    cause.set_reason_fmt(kBusy, port);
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
    cause.reason = kUnknownType;
    return false;
  }
  if (!ports->port_is_in_range(port) && !check_index::contains(cause, ports->whitelist, port)) {
    cause.set_reason_fmt(kOutOfRange, ports->port_min, ports->port_max);
    return false;
  }
  if (busy_or_blacklisted(cause, *ports, port)) {
    cause.set_reason_fmt(kBusy, port);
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
  return validate_web_port(value, kHttpPort, cause);
}

bool validate_https_port(lcw_data_t* value, lcw_data_t* /*spec*/, lcw_data_t* /*root*/,
                         lcw_data_t* /*parent*/, char const* /*name*/, bool /*strong*/,
                         Cause& cause) {
  return validate_web_port(value, kHttpsPort, cause);
}

namespace {

// Compiled rules: the port read without printing it into the node (the
// validators test its digits through its text). A port that passes is taken
// as the validator takes it; every refusal is the validator's to word.
class PortRule final : public CompiledRule {
 public:
  // `standard`: the web port allowed outside the range, or 0 for "tcp-port"
  // and "udp-port", which read the whitelist instead.
  PortRule(bool udp, int standard) : udp_(udp), standard_(standard) {}
  Verdict check(lcw_data_t* value, ValueContext const& context) const override {
    int port = 0;
    if (!digits_port(value, &port)) return Verdict::unsure;
    Cause& cause = context.cause;
    PortsSpec& ports = udp_ ? cause.udp_ports : cause.tcp_ports;
    if (!ports.port_is_in_range(port) &&
        (standard_ != 0 ? port != standard_ : !check_index::contains(cause, ports.whitelist, port)))
      return Verdict::unsure;
    if (busy_or_blacklisted(cause, ports, port)) return Verdict::unsure;
    ports.add_port(port);
    return Verdict::passes;
  }

 private:
  // What read_port accepts: a JSON integer from 0 to INT32_MAX, or a text of
  // digits whose value fits (nine digits always do).
  static bool digits_port(lcw_data_t* value, int* port) {
    int64_t number = 0;
    if (cfg_integer_of(value, &number)) {
      if (number < 0 || number > INT32_MAX) return false;
      *port = static_cast<int>(number);
      return true;
    }
    size_t length = 0;
    char const* text = cfg_string_of(value, &length);
    if (text == nullptr || length == 0 || length > 9) return false;
    int read = 0;
    for (size_t i = 0; i < length; ++i) {
      if (text[i] < '0' || text[i] > '9') return false;
      read = read * 10 + (text[i] - '0');
    }
    *port = read;
    return true;
  }

  bool udp_;
  int standard_;
};

template <bool udp, int standard>
std::unique_ptr<CompiledRule const> compile_port(CompileInput const&) {
  return std::make_unique<PortRule>(udp, standard);
}

// The reference of each type.

constexpr char kPortAccepts[] =
    "A port number within the limits file's \"port-min\" and \"port-max\" for the protocol, or "
    "on its \"whitelist\", not on its \"blacklist\" and not taken by an earlier port parameter "
    "of the same protocol in the same check (\"tcp-port\", \"http-port\" and \"https-port\" "
    "share the TCP ports). Without a limits file the range is 0 to 0.";

void describe_tcp_port(TypeInfo& info) {
  info.summary = "a TCP port from the limits file's range, used once";
  info.accepts = kPortAccepts;
  info.attributes = {};
  info.failures = {kWrongPort, kNotDigits, kOutOfRange, kBusy};
  info.example = {R"json({"ssh": {"mode": "object", "attributes": {"port": {"mode": "value", "type": "tcp-port"}}}})json",
       R"json([{"ssh": {"port": 2222}}, {"ssh": {"port": 443}}])json",
       R"json([
  {"configuration": {"ssh": {"port": 22}}, "path": "ssh/port",
   "reason": "port number must be in range 1025...65535"},
  {"configuration": {"ssh": {"port": 8080}}, "path": "ssh/port", "reason": "port 8080 is busy"}
])json"};
}

void describe_udp_port(TypeInfo& info) {
  info.summary = "a UDP port from the limits file's range, used once";
  info.accepts = kPortAccepts;
  info.attributes = {};
  info.failures = {kWrongPort, kNotDigits, kOutOfRange, kBusy};
  info.example = {R"json({"syslog": {"mode": "object", "attributes": {"server-port": {"mode": "value", "type": "udp-port"}}}})json",
       R"json([{"syslog": {"server-port": 1514}}, {"syslog": {"server-port": 514}}])json",
       R"json([
  {"configuration": {"syslog": {"server-port": 1812}}, "path": "syslog/server-port",
   "reason": "port 1812 is busy"}
])json"};
}

void describe_http_port(TypeInfo& info) {
  info.summary = "a TCP port for HTTP: 80 or one from the limits file's range";
  info.accepts =
      "80, or a TCP port within \"port-min\" and \"port-max\" (the whitelist is not read), not "
      "blacklisted and not taken before in the same check.";
  info.attributes = {};
  info.failures = {kWrongPort, kNotDigits, kWebOutOfRange, kBusy};
  info.example = {R"json({"web": {"mode": "object", "attributes": {"http-port": {"mode": "value", "type": "http-port"}}}})json",
       R"json([{"web": {"http-port": 80}}, {"web": {"http-port": 8000}}])json",
       R"json([
  {"configuration": {"web": {"http-port": 22}}, "path": "web/http-port",
   "reason": "port number must be in range 80, 1025...65535"}
])json"};
}

void describe_https_port(TypeInfo& info) {
  info.summary = "a TCP port for HTTPS: 443 or one from the limits file's range";
  info.accepts =
      "443, or a TCP port within \"port-min\" and \"port-max\" (the whitelist is not read), not "
      "blacklisted and not taken before in the same check.";
  info.attributes = {};
  info.failures = {kWrongPort, kNotDigits, kWebOutOfRange, kBusy};
  info.example = {R"json({"web": {"mode": "object", "attributes": {"https-port": {"mode": "value", "type": "https-port"}}}})json",
       R"json([{"web": {"https-port": 443}}])json",
       R"json([
  {"configuration": {"web": {"https-port": 444}}, "path": "web/https-port",
   "reason": "port number must be in range 443, 1025...65535"}
])json"};
}

}  // namespace

// What the JSON Schema export says of each type.
namespace {

// The ports of the limits file, when the export has it: the range and the
// whitelist (for a web port its standard port instead), never the blacklist.
template <bool udp, int standard>
void schema_port(SchemaInput const& input, lcw_data_t* schema) {
  SchemaHelp const& help = input.help;
  if (input.limits == nullptr) {
    help.integer(schema, 0, INT32_MAX);
    help.leave_out(schema, "ports", "the limits file's port range and lists decide");
  } else {
    PortsSpec ports;
    ports.init(udp ? "udp" : "tcp", cfg_get_subtree(input.limits, "ports"));
    std::vector<int> singles = standard ? std::vector<int>{standard} : ports.whitelist;
    auto const add = [&](lcw_data_t* list, int64_t low, int64_t high) {
      Tree one(cfg_get_empty());
      help.integer(one.get(), low, high);
      cfg_insert_child(list, nullptr, one.get());
    };
    lcw_data_t* allowed = cfg_insert_empty_array(schema, "anyOf");
    if (ports.port_min <= ports.port_max) add(allowed, ports.port_min, ports.port_max);
    for (int port : singles) add(allowed, port, port);
    if (cfg_get_array_length(allowed) == 0) add(allowed, 1, 0);
    if (!ports.blacklist.empty()) {
      Tree refused(cfg_get_empty());
      lcw_data_t* list = cfg_insert_empty_array(refused.get(), "anyOf");
      for (int port : ports.blacklist) add(list, port, port);
      cfg_insert_child(schema, "not", refused.get());
    }
  }
  help.leave_out(schema, "unique", "no two port parameters of a protocol may take the same port");
}

}  // namespace

// The registry's records of this file's types.
extern TypeRecord const kTcpPortType;
TypeRecord const kTcpPortType = {
    {"tcp-port", validate_port_tcp, nullptr, "TCP port, [1025..65535]"},
    /*surroundings=*/reads_limits_file, /*secret=*/false,
    compile_port<false, 0>, /*path_free=*/true, describe_tcp_port,
    schema_port<false, 0>};
extern TypeRecord const kUdpPortType;
TypeRecord const kUdpPortType = {
    {"udp-port", validate_port_udp, nullptr, "UDP port, [1025..65535]"},
    /*surroundings=*/reads_limits_file, /*secret=*/false,
    compile_port<true, 0>, /*path_free=*/true, describe_udp_port,
    schema_port<true, 0>};
extern TypeRecord const kHttpPortType;
TypeRecord const kHttpPortType = {
    {"http-port", validate_http_port, nullptr, "HTTP port, [1025..65535]"},
    /*surroundings=*/reads_limits_file, /*secret=*/false,
    compile_port<false, kHttpPort>, /*path_free=*/true, describe_http_port,
    schema_port<false, kHttpPort>};
extern TypeRecord const kHttpsPortType;
TypeRecord const kHttpsPortType = {
    {"https-port", validate_https_port, nullptr, "HTTPS port, [1025..65535]"},
    /*surroundings=*/reads_limits_file, /*secret=*/false,
    compile_port<false, kHttpsPort>, /*path_free=*/true, describe_https_port,
    schema_port<false, kHttpsPort>};

}  // namespace libvalidator
