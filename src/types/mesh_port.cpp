#include "libvalidator/service_params.h"
#include "engine/type_record.h"

namespace libvalidator {

bool validate_mesh_port(lcw_data_t* /*value*/, lcw_data_t* /*spec*/, lcw_data_t* /*root*/,
                        lcw_data_t* /*parent*/, char const* /*name*/, bool /*strong*/,
                        Cause& /*cause*/) {
  return true;
}

// The registry's records of this file's types.
extern TypeRecord const kMeshPortType;
TypeRecord const kMeshPortType = {
    {"mesh-port", validate_mesh_port, nullptr, "mesh port"},
    /*surroundings=*/0, /*secret=*/false};

}  // namespace libvalidator
