#include <cstdio>
#include <cstring>
#include <strings.h>

#include "engine/check_index.h"
#include "libvalidator/service_params.h"
#include "libvalidator/strings.h"
#include "engine/type_record.h"

namespace libvalidator {

namespace {

constexpr int kWdsLinks = 8;

}  // namespace

char const* get_wds_mac_addr(lcw_data_t* root, char const* radio, int index, char const* last) {
  if (!radio || !last) return nullptr;
  char path[256];
  int const length =
      std::snprintf(path, sizeof path, "/interface/%s-wds%d/%s", radio, index, last);
  // A cut path would name another object.
  if (length < 0 || static_cast<size_t>(length) >= sizeof path) return nullptr;
  // Within a check every link of a radio is asked for each of its links; the
  // index finds each link's object once.
  char const* address = cfg_get_param(check_index::container_at(root, path), "mac-addr");
  if (!address || std::strlen(address) != 17) return nullptr;
  return address;
}

bool validate_wds_mac_addr(lcw_data_t* value, lcw_data_t* spec, lcw_data_t* root,
                           lcw_data_t* parent, char const* /*name*/, bool /*strong*/,
                           Cause& cause) {
  if (!__validate_string(value, spec, root, cause)) return false;
  char const* text = cfg_object_to_string(value);
  if (!root || !text || !*text) return true;
  char const* radio = cfg_contain_param(parent, "basic") ? cfg_get_param(parent, "basic")
                                                         : cfg_get_param(parent, "radio");
  int matches = 0;
  for (int link = 0; link < kWdsLinks; ++link) {
    char const* address = get_wds_mac_addr(root, radio, link, "wds");
    if (address && strcasecmp(address, text) == 0) ++matches;
  }
  // Exactly one: the value itself.
  if (matches == 1) return true;
  cause.reason = "two or more identical mac addresses";
  cause.keep_reason = true;
  return false;
}

// The registry's records of this file's types.
extern TypeRecord const kWdsMacAddrType;
TypeRecord const kWdsMacAddrType = {
    {"wds-mac-addr", validate_wds_mac_addr, nullptr, "WDS MAC address (XX:XX:XX:XX:XX:XX)"},
    /*surroundings=*/0, /*secret=*/false};

}  // namespace libvalidator
