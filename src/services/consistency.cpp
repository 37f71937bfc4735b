// Consistency repair of the management VLAN interfaces: their "real-name"
// (interface, ".", VLAN number) is written into "vlan" as "basic" and
// "vlan-id" before a configuration is checked.

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "libvalidator/scalar_types.h"
#include "libvalidator/services.h"

namespace libvalidator {

namespace {

constexpr char kForwarding[] = "/interface/management-vlan-forwarding";
constexpr char kTerminating[] = "/interface/management-vlan-terminating";

int32_t fail(Cause& cause, char const* path, char const* reason) {
  cause.reason = reason;
  cause.path_string = path;
  return -1;
}

// The VLAN number of "real-name": decimal digits without a leading zero, not
// 0, and small enough for the integer member (a longer text is no VLAN).
bool parse_vlan_number(char const* text, int* number) {
  if (text == nullptr || !is_digit_string2(text, 0)) return false;
  if (std::strlen(text) > 10) return false;
  long long value = std::strtoll(text, nullptr, 10);
  if (value == 0 || value > INT_MAX) return false;
  *number = static_cast<int>(value);
  return true;
}

}  // namespace

int32_t correct_vlan_interface(lcw_data_t* config, char const* path, Cause& cause) {
  lcw_data_t* iface = cfg_get_subtree_from_path(config, path);
  if (iface == nullptr) return 0;

  char const* real_name = cfg_get_param(iface, "real-name");
  if (real_name == nullptr) return fail(cause, path, "real-name not set");
  lcw_data_t* common = cfg_get_subtree(iface, "common");
  if (common == nullptr || cfg_get_type(common) != ELEMENT_OBJECT)
    return fail(cause, path, "common section not exists");
  char const* type = cfg_get_param(common, "type");
  if (type == nullptr || std::strcmp(type, "vlan") != 0)
    return fail(cause, path, "incorrect interface type");

  lcw_data_t* vlan = cfg_get_subtree(iface, "vlan");
  if (vlan == nullptr || cfg_get_type(vlan) != ELEMENT_OBJECT)
    vlan = cfg_insert_empty_subtree(iface, "vlan");
  if (vlan == nullptr) return 0;

  // Split at the first "." after the interface name, skipping leading dots
  // the way strtok does; the VLAN text is everything after that dot.
  std::string name(real_name);
  size_t start = name.find_first_not_of('.');
  if (start != std::string::npos) {
    size_t dot = name.find('.', start);
    if (dot != std::string::npos) {
      std::string basic = name.substr(start, dot - start);
      std::string vlan_text = name.substr(dot + 1);
      int number = 0;
      if (parse_vlan_number(vlan_text.c_str(), &number)) {
        cfg_set_param(vlan, "basic", basic.c_str());
        cfg_set_int_param(vlan, "vlan-id", number);
        return 0;
      }
    }
  }
  return fail(cause, path, "invalid real-name");
}

int32_t __make_config_consistence(lcw_data_t* config, lcw_data_t* /*spec*/, Cause& cause) {
  cause.path.push_back("interface");
  cause.path.push_back("management-vlan-forwarding");
  int32_t result = correct_vlan_interface(config, kForwarding, cause);
  if (result != 0) return result;
  cause.path.pop_back();
  cause.path.push_back("management-vlan-terminating");
  result = correct_vlan_interface(config, kTerminating, cause);
  if (result != 0) return result;
  cause.path.pop_back();
  cause.path.pop_back();
  return 0;
}

void make_config_consistence(lcw_data_t* config, lcw_data_t* spec) {
  Cause cause;
  __make_config_consistence(config, spec, cause);
}

}  // namespace libvalidator
