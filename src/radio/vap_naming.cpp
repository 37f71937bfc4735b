// Radio and VAP names, and finding interfaces in the configuration.

#include <cstdio>
#include <cstring>

#include "engine/check_index.h"
#include "libvalidator/owe.h"
#include "radio/decimal_scan.h"

namespace libvalidator {

// Builds and parses radio and interface names, and searches the configuration's "interface" map
// for the entry that holds a given security subtree or whose radio has a given band. The name
// functions work on text alone and write into the caller's buffer. The searches stop at the first
// match and give null when nothing matches.
char* build_vap_interface_name(char const* radio, int index, char* buffer, size_t size) {
  if (!buffer || size == 0) return buffer;
  std::snprintf(buffer, size, "%s-vap%d", radio ? radio : "", index);
  return buffer;
}

char* get_radio_from_vap_name(char const* name, char* buffer, size_t size) {
  if (!name || !buffer || std::strncmp(name, "wlan", 4) != 0) return nullptr;
  int number = 0;
  if (radio_internal::scan_decimal(name + 4, &number, nullptr) !=
      radio_internal::ScanResult::kNumber)
    return nullptr;
  int const length = std::snprintf(buffer, size, "wlan%d", number);
  // snprintf returns the length without the terminator, so "wlan12" (6) needs a size of at least
  // 7. A shorter buffer is left with cut text and the caller gets null.
  if (length < 0 || static_cast<size_t>(length) >= size) return nullptr;
  return buffer;
}

int __get_current_vap_iterator(char const* /*key*/, void* interface, void* context) {
  auto* search = static_cast<CurrentVapSearch*>(context);
  if (!search || !search->security) return 0;
  lcw_data_t* vap = static_cast<lcw_data_t*>(interface);
  // Compares node addresses, not contents: two interfaces with equal security settings stay
  // distinct, and a copy of the subtree matches neither.
  if (cfg_get_subtree_from_path(vap, "/vap/ap-security") != search->security) return 0;
  search->vap = vap;
  return 1;
}

lcw_data_t* get_vap_by_ap_security_ptr(lcw_data_t* root, lcw_data_t* security) {
  // Every OWE parameter of a check asks; within a check the index answers
  // without walking every interface.
  if (check_index::current())
    return check_index::member_holding(root, "interface", "/vap/ap-security", security);
  lcw_data_t* interfaces = cfg_get_subtree(root, "interface");
  if (!interfaces || !security) return nullptr;
  CurrentVapSearch search{security, nullptr};
  cfg_iterate_objects(interfaces, __get_current_vap_iterator, &search);
  return search.vap;
}

char const* get_radio_name_by_band(lcw_data_t* root, int band) {
  lcw_data_t* interfaces = cfg_get_subtree(root, "interface");
  if (!interfaces) return nullptr;
  char const* name = nullptr;
  Lcw::cfg_iterate_objects(interfaces, [&](char const*, lcw_data_t* interface) {
    lcw_data_t* radio = cfg_get_subtree_from_path(interface, "/wlan/radio");
    int radio_band = 0;
    // A radio without a readable "band" is skipped, so asking for band 0 does not match the
    // initial 0 of radio_band.
    if (!cfg_object_to_int(cfg_get_child(radio, "band"), &radio_band) || radio_band != band)
      return Lcw::Continue;
    name = cfg_get_param(interface, "name");
    return Lcw::Stop;
  });
  return name;
}

}  // namespace libvalidator
