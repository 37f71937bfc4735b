/*
 * Decides which values count as secrets, by the specification's mark or by the stored form of the
 * text; either one is enough for shown_value to mask a value.
 */
#include "secrets.h"

#include "libvalidator/crypto.h"

namespace validator_tool {

bool is_stored_secret(char const* text) {
  return text != nullptr &&
         libvalidator::get_encrypted_value_mode(text) != libvalidator::crypt_none;
}

bool marked_secret(lcw_data_t* param_spec) {
  if (param_spec == nullptr) return false;
  int const mark = cfg_get_int_param(param_spec, "encrypted");
  return mark == 1 || mark == 2;
}

std::string shown_value(lcw_data_t* param_spec, char const* text) {
  if (text == nullptr) return "";
  if (marked_secret(param_spec) || is_stored_secret(text)) return kMasked;
  return text;
}

// A list or simple value met with keys still to go gives null; no segments at all give config
// itself.
lcw_data_t* node_at(lcw_data_t* config, std::vector<std::string> const& segments) {
  lcw_data_t* node = config;
  for (std::string const& key : segments) {
    if (cfg_get_type(node) != ELEMENT_OBJECT) return nullptr;
    node = cfg_get_child(node, key.c_str());
  }
  return node;
}

// Nested lists are searched too, up to the first hit; an object gives false without a look at its
// members.
bool holds_stored_secret(lcw_data_t* node) {
  if (cfg_get_type(node) == ELEMENT_SIMPLE) return is_stored_secret(cfg_object_to_string(node));
  if (cfg_get_type(node) != ELEMENT_ARRAY) return false;
  int const length = cfg_get_array_length(node);
  for (int i = 0; i < length; ++i)
    if (holds_stored_secret(cfg_get_array_element(node, i))) return true;
  return false;
}

}  // namespace validator_tool
