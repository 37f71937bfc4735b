#ifndef LIBVALIDATOR_WALK_H_
#define LIBVALIDATOR_WALK_H_

// The walk over a configuration: objects, object lists and value lists are
// entered by the "mode" of their element specification, every simple value
// goes to the parameter pipeline, and the path stack of the Cause follows the
// walk. The walk stops at the first failure; the path stack then names the
// failing element.

#include <cstdint>

#include "libvalidator/cause.h"
#include "libvalidator/config_tree.h"
#include "libvalidator/export.h"

namespace libvalidator {

// The library's main check. (configuration, which is also the root handed to
// every validator; previous configuration or null; specification root;
// cause). Reads the limits file, repairs the management VLAN interfaces in
// place, then walks the configuration. True when the whole configuration is
// valid; on false, cause.reason is the failure text and cause.path_string the
// failing element's keys joined by "/". cause.description may then hold the
// allowed values of the failed parameter. The path stack is empty afterwards.
LIBVALIDATOR_EXPORT bool validate_config_json(lcw_data_t* config, lcw_data_t* previous,
                                              lcw_data_t* spec, Cause& cause);

// Checks the members of one object against the member specifications of
// `spec` (may be null): (object, previous object or null, spec, root, cause).
// A null object has no members and gives true.
LIBVALIDATOR_EXPORT bool __validate_config(lcw_data_t* object, lcw_data_t* previous,
                                           lcw_data_t* spec, lcw_data_t* root, Cause& cause);

// Checks one member that is an object or an array: (name, node, previous node
// or null, node kind, containing object, element specification or null, root,
// cause). Pushes the name; pops it only when the member validated.
LIBVALIDATOR_EXPORT bool validate_object(char const* key, lcw_data_t* node, lcw_data_t* previous,
                                         element_type kind, lcw_data_t* parent, lcw_data_t* spec,
                                         lcw_data_t* root, Cause& cause);

// Handlers of the modes "object", "object-list" and "value-list": (name,
// node, previous node or null, element specification, root, cause).
LIBVALIDATOR_EXPORT bool __validate_object(char const* key, lcw_data_t* node, lcw_data_t* previous,
                                           lcw_data_t* spec, lcw_data_t* root, Cause& cause);
LIBVALIDATOR_EXPORT bool __validate_object_list(char const* key, lcw_data_t* list,
                                                lcw_data_t* previous, lcw_data_t* spec,
                                                lcw_data_t* root, Cause& cause);
LIBVALIDATOR_EXPORT bool __validate_value_list(char const* key, lcw_data_t* array,
                                               lcw_data_t* previous, lcw_data_t* spec,
                                               lcw_data_t* root, Cause& cause);

// Context records of the walk's callbacks, in the order the walk fills them.
struct ValidateConfigContext {
  lcw_data_t* object;
  lcw_data_t* previous;
  lcw_data_t* spec;
  lcw_data_t* root;
  Cause* cause;
};
struct ValidateObjectListContext {
  lcw_data_t* item_spec;
  lcw_data_t* root;
  lcw_data_t* list;
  lcw_data_t* previous;
  int64_t remaining;  // -1: no limit
  Cause* cause;
};
struct ValidateValueListContext {
  int32_t failed;
  lcw_data_t* item_spec;
  lcw_data_t* root;
  lcw_data_t* array;
  lcw_data_t* previous;
  Cause* cause;
};
// For __validate_value_oneof_cb: `failures` counts the alternatives that the
// value did not satisfy; compare it with the number of alternatives.
struct ValidateOneofContext {
  int32_t failures;
  lcw_data_t* root;
  lcw_data_t* value;
  Cause* cause;
};

// Callbacks for cfg_iterate_objects / cfg_iterate_array over the records
// above; 0 goes on, 1 stops (a failure, or for oneOf a matching alternative).
// A null record (or one without a cause) stops the walk; for oneOf it
// matches nothing.
LIBVALIDATOR_EXPORT int __validate_config_iterator(char const* key, void* child, void* context);
LIBVALIDATOR_EXPORT int __validate_object_list_iterator(char const* key, void* item, void* context);
LIBVALIDATOR_EXPORT int __validate_value_list_cb(void* element, void* context);
LIBVALIDATOR_EXPORT int __validate_value_oneof_cb(void* alternative, void* context);

}  // namespace libvalidator

#endif  // LIBVALIDATOR_WALK_H_
