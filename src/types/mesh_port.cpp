#include "libvalidator/service_params.h"
#include "engine/type_record.h"

namespace libvalidator {

bool validate_mesh_port(lcw_data_t* /*value*/, lcw_data_t* /*spec*/, lcw_data_t* /*root*/,
                        lcw_data_t* /*parent*/, char const* /*name*/, bool /*strong*/,
                        Cause& /*cause*/) {
  return true;
}

namespace {

void describe_mesh_port(TypeInfo& info) {
  info.summary = "anything: the value is not checked";
  info.accepts = "Every value passes.";
  info.attributes = {};
  info.failures = {};
  info.example = {R"json({"mesh-port": {"mode": "value", "type": "mesh-port"}})json",
       R"json([{"mesh-port": "anything"}])json", R"json([])json"};
}

}  // namespace

// What the JSON Schema export says of the type.
namespace {

void schema_mesh_port(SchemaInput const& input, lcw_data_t* schema) {
  input.help.add(schema, R"({"type": ["string", "number", "boolean"]})");
}

}  // namespace

// The registry's records of this file's types. Every value passes: there is
// nothing to compile.
extern TypeRecord const kMeshPortType;
TypeRecord const kMeshPortType = {
    {"mesh-port", validate_mesh_port, nullptr, "mesh port"},
    /*surroundings=*/0, /*secret=*/false, nullptr, /*path_free=*/true, describe_mesh_port,
    schema_mesh_port};

}  // namespace libvalidator
