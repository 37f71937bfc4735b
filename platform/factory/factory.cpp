// Stand-in for the board information library: the device's factory data is
// read from a small JSON file, "/defaults/board_info.json":
//   {"board-type": "...", "serial-number": "...", "mac-address": "...",
//    "default-key": "..."}
// Members that are missing or not texts stay null.

#include <json-c/json.h>

#include <cstdlib>
#include <cstring>

#include "device_paths.h"
#include "libvalidator/factory.h"

namespace {

char* copy_member(json_object* root, char const* key) {
  json_object* member = nullptr;
  if (!json_object_object_get_ex(root, key, &member) || !json_object_is_type(member, json_type_string))
    return nullptr;
  return strdup(json_object_get_string(member));
}

}  // namespace

void libfactory_release(factory_info* info) {
  if (!info) return;
  free(info->board_type);
  free(info->serial_number);
  free(info->mac_address);
  free(info->default_key);
  *info = factory_info{};
}

int libfactory_load(factory_info* info) {
  if (!info) return -1;
  libfactory_release(info);
  std::string const file = libvalidator::device::path(libvalidator::device::kBoardInfo);
  json_object* root = json_object_from_file(file.c_str());
  if (!root) return -1;
  int result = -1;
  if (json_object_is_type(root, json_type_object)) {
    info->board_type = copy_member(root, "board-type");
    info->serial_number = copy_member(root, "serial-number");
    info->mac_address = copy_member(root, "mac-address");
    info->default_key = copy_member(root, "default-key");
    result = 0;
  }
  json_object_put(root);
  return result;
}
