#ifndef LIBVALIDATOR_SRC_ENGINE_REGISTRY_H_
#define LIBVALIDATOR_SRC_ENGINE_REGISTRY_H_

// The object types of the registry (src/engine/registry.cpp): an element of
// mode "object" whose "type" names one has, after its members passed, a rule
// for the whole object. The value types are in libvalidator/spec.h.
// Internal: not exported.

#include "libvalidator/cause.h"
#include "libvalidator/config_tree.h"

namespace libvalidator {

// (member name, object, previous object or null, element specification,
// root, parent, cause). False after writing cause.reason.
using ObjectRuleFn = bool (*)(char const* key, lcw_data_t* object, lcw_data_t* previous,
                              lcw_data_t* spec, lcw_data_t* root, lcw_data_t* parent,
                              Cause& cause);

struct SchemaInput;
// The JSON Schema keywords of the object's rule (see SchemaFn in
// engine/type_record.h), added to the object's schema.
using ObjectSchemaFn = void (*)(SchemaInput const& input, lcw_data_t* schema);

struct ObjectTypeEntry {
  char const* name;  // also the rule of its findings
  ObjectRuleFn rule;
  ObjectSchemaFn schema;
};

// The object type named `type` exactly; null for none and for null.
ObjectTypeEntry const* find_object_type(char const* type);

}  // namespace libvalidator

#endif  // LIBVALIDATOR_SRC_ENGINE_REGISTRY_H_
