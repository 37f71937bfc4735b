#include "libvalidator/json_schema.h"

#include <new>

#include "schema/generator.h"

namespace libvalidator {

std::string json_schema(lcw_data_t const* spec, SchemaOptions const& options,
                        std::vector<SchemaNote>* notes) {
  if (cfg_get_type(spec) != ELEMENT_OBJECT) return "";
  try {
    // The walk merges fragments into copies; the caller's tree stays as it is.
    Tree const own(cfg_deep_copy(spec));
    schema::Generator generator(options, notes);
    Tree const schema = generator.run(own.get());
    char const* text = cfg_serialize_pretty(schema.get());
    return text ? text : "";
  } catch (std::bad_alloc const&) {
    return "";
  }
}

}  // namespace libvalidator
