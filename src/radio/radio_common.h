#ifndef LIBVALIDATOR_SRC_RADIO_RADIO_COMMON_H_
#define LIBVALIDATOR_SRC_RADIO_RADIO_COMMON_H_

// Members of a configuration object read as the radio validators read their
// text (cfg_get_param), for compiled rules that leave numbers and booleans
// unprinted. Internal: not exported.

#include "libvalidator/config_tree.h"

namespace libvalidator {
namespace radio_internal {

// A member that is a text or has none (missing, JSON null, a container):
// true with `*text` the text or null. False for a number or a boolean, whose
// text would have to be printed.
inline bool text_member(lcw_data_t* object, char const* key, char const** text) {
  lcw_data_t* member = cfg_get_child(object, key);
  cfg_value_kind const kind = cfg_value_kind_of(member);
  *text = kind == CFG_VALUE_STRING ? cfg_string_of(member, nullptr) : nullptr;
  return kind == CFG_VALUE_STRING || kind == CFG_VALUE_NONE;
}

// Whether the member's text is not empty: every number and boolean prints
// as a non-empty text.
inline bool nonempty_member(lcw_data_t* object, char const* key) {
  lcw_data_t* member = cfg_get_child(object, key);
  cfg_value_kind const kind = cfg_value_kind_of(member);
  if (kind == CFG_VALUE_STRING) return *cfg_string_of(member, nullptr) != '\0';
  return kind != CFG_VALUE_NONE;
}

}  // namespace radio_internal
}  // namespace libvalidator

#endif  // LIBVALIDATOR_SRC_RADIO_RADIO_COMMON_H_
