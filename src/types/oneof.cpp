#include "libvalidator/service_params.h"
#include "libvalidator/walk.h"
#include "engine/type_record.h"

namespace libvalidator {

bool validate_oneof(lcw_data_t* value, lcw_data_t* spec, lcw_data_t* root, lcw_data_t* /*parent*/,
                    char const* /*name*/, bool /*strong*/, Cause& cause) {
  lcw_data_t* alternatives = cfg_get_subtree(spec, "oneOf");
  if (cfg_get_array_length(alternatives) == 0) return true;
  // The walk passes over JSON null elements: only the alternatives it visits
  // count, so a null one cannot make a refused value look accepted.
  ValidateOneofContext context{0, root, value, &cause};
  bool const accepted = Lcw::cfg_iterate_array(*alternatives, [&](lcw_data_t& alternative) {
                          return __validate_value_oneof_cb(&alternative, &context) ? Lcw::Stop
                                                                                   : Lcw::Continue;
                        }) != 0;
  return accepted || context.failures == 0;
}

// The registry's records of this file's types.
extern TypeRecord const kOneOfType;
TypeRecord const kOneOfType = {
    {"oneOf", validate_oneof, nullptr, "oneOf"},
    /*surroundings=*/0, /*secret=*/false};

}  // namespace libvalidator
