/*
 * Translates the "mode" text of a specification element into its spec_mode constant; an absent or
 * unknown mode gives spec_mode_invalid.
 */
#include <cstring>

#include "libvalidator/spec.h"

namespace libvalidator {

int32_t get_spec_mode(lcw_data_t const* spec) {
  // cfg_get_param takes a non-const node, hence the cast.
  char const* mode = cfg_get_param(const_cast<lcw_data_t*>(spec), "mode");
  if (!mode) return spec_mode_invalid;
  if (!std::strcmp(mode, "value")) return spec_mode_value;
  if (!std::strcmp(mode, "object")) return spec_mode_object;
  if (!std::strcmp(mode, "object-list")) return spec_mode_object_list;
  if (!std::strcmp(mode, "value-list")) return spec_mode_value_list;
  return spec_mode_invalid;
}

}  // namespace libvalidator
