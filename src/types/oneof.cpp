#include "libvalidator/pipeline.h"
#include "libvalidator/service_params.h"

namespace libvalidator {

bool validate_oneof(lcw_data_t* value, lcw_data_t* spec, lcw_data_t* root, lcw_data_t* /*parent*/,
                    char const* /*name*/, bool /*strong*/, Cause& cause) {
  lcw_data_t* alternatives = cfg_get_subtree(spec, "oneOf");
  if (cfg_get_array_length(alternatives) == 0) return true;
  // The walk passes over JSON null elements: only the alternatives it visits
  // count, so a null one cannot make a refused value look accepted.
  int count = 0;
  int refused = 0;
  // Each alternative is a whole parameter specification; the value stands as
  // its own parent, with no name and no previous value.
  Lcw::cfg_iterate_array(*alternatives, [&](lcw_data_t& alternative) {
    ++count;
    if (__validate_param(value, nullptr, &alternative, root, value, nullptr, cause))
      return Lcw::Stop;
    ++refused;
    return Lcw::Continue;
  });
  return count == 0 || refused != count;
}

bool validate_mesh_port(lcw_data_t* /*value*/, lcw_data_t* /*spec*/, lcw_data_t* /*root*/,
                        lcw_data_t* /*parent*/, char const* /*name*/, bool /*strong*/,
                        Cause& /*cause*/) {
  return true;
}

}  // namespace libvalidator
