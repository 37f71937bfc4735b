// Descriptions of failed parameters for user interfaces: a message template
// under "key" with "#pN" placeholders whose values are under "params".

#include <cstring>
#include <string>

#include "libvalidator/services.h"
#include "libvalidator/spec.h"

namespace libvalidator {

namespace {

constexpr char kIntegerTemplate[] = "You should enter value from #p0 to #p1";
constexpr char kEnumTemplate[] = "You should enter value from ";

std::string placeholder(int index) { return "#p" + std::to_string(index); }

}  // namespace

void validator_build_description(lcw_data_t* spec_root, Cause& cause) {
  if (spec_root == nullptr) return;
  lcw_data_t* node = validator_get_current_spec(spec_root, cause);
  if (node == spec_root) return;
  lcw_data_t* range = cfg_get_subtree(node, "range");
  if (range == nullptr) return;
  int count = cfg_get_array_length(range);  // 0 for a "range" object

  char const* type = cfg_get_param(node, "type");
  std::string key;
  if (type != nullptr && std::strcmp(type, "integer") == 0) {
    if (count != 2) return;
    key = kIntegerTemplate;
  } else if (type != nullptr && std::strcmp(type, "enum") == 0) {
    key = kEnumTemplate;
    for (int i = 0; i < count; ++i) key += placeholder(i) + "/";
  } else {
    return;
  }

  lcw_data_t* description = cfg_get_empty();
  if (description == nullptr) return;
  if (cause.description != nullptr) cfg_release(cause.description);
  cause.description = description;

  lcw_data_t* params = cfg_insert_empty_subtree(description, "params");
  for (int i = 0; i < count; ++i) {
    char const* text = cfg_object_to_string(cfg_get_array_element(range, i));
    // A bound without a text form (an object or null) gets an empty text.
    cfg_set_param(params, placeholder(i).c_str(), text ? text : "");
  }
  cfg_set_param(description, "key", key.c_str());
}

lcw_data_t* make_simple_description(char const* text) {
  lcw_data_t* description = cfg_get_empty();
  if (description == nullptr) return nullptr;
  cfg_set_param(description, "description", text ? text : "");
  return description;
}

}  // namespace libvalidator
