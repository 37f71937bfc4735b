#include "libvalidator/service_params.h"

namespace libvalidator {

bool validate_mesh_port(lcw_data_t* /*value*/, lcw_data_t* /*spec*/, lcw_data_t* /*root*/,
                        lcw_data_t* /*parent*/, char const* /*name*/, bool /*strong*/,
                        Cause& /*cause*/) {
  return true;
}

}  // namespace libvalidator
