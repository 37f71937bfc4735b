#ifndef LIBVALIDATOR_SPEC_H_
#define LIBVALIDATOR_SPEC_H_

// The specification model: element modes, the signatures every value type
// implements, the type registry, and the derivation of a parameter's
// effective specification (board variants, conditions, switch-type cases)
// with the path syntax that names other parameters.

#include <cstddef>
#include <cstdint>

#include "libvalidator/cause.h"
#include "libvalidator/config_tree.h"
#include "libvalidator/export.h"

namespace libvalidator {

// Element modes as get_spec_mode reports them.
enum SpecMode : int32_t {
  spec_mode_object = 0,
  spec_mode_value_list = 1,
  spec_mode_object_list = 2,
  spec_mode_value = 3,
  spec_mode_invalid = 4,
};

// "mode" of an element specification: 3 "value", 0 "object", 2
// "object-list", 1 "value-list", 4 for a missing or any other text (exact,
// case-sensitive).
LIBVALIDATOR_EXPORT int32_t get_spec_mode(lcw_data_t const* spec);

// A validator checks one simple value: (value, effective spec, configuration
// root, parent, member name or null, strong flag, cause). True when valid;
// false after writing cause.reason.
using ValidatorFn = bool (*)(lcw_data_t* value, lcw_data_t* spec, lcw_data_t* root,
                             lcw_data_t* parent, char const* name, bool strong, Cause& cause);
// A valid-values function: (root, parent, spec, cause) -> new tree owned by
// the caller.
using ValidValuesFn = lcw_data_t* (*)(lcw_data_t* root, lcw_data_t* parent, lcw_data_t* spec,
                                      Cause& cause);

struct TypeEntry {
  char const* name;
  ValidatorFn validator;        // null until the type is built
  ValidValuesFn valid_values;   // null when the type has none
  char const* description;      // null when the type has none
};

// The 40 registered types, in registry order.
LIBVALIDATOR_EXPORT TypeEntry const* type_registry(size_t* count);
// First row whose name equals `type` exactly and whose validator is present;
// null when there is none.
LIBVALIDATOR_EXPORT TypeEntry const* find_type_validator(char const* type);
// First row whose name equals `type` exactly; null when there is none.
LIBVALIDATOR_EXPORT TypeEntry const* find_type_row(char const* type);

// Board variant: merges the member of `switch_board` named by the board type
// (else "$DEFAULT") into `spec` and removes "switch-board" from `spec`.
LIBVALIDATOR_EXPORT void update_spec_by_board_type(lcw_data_t* spec, lcw_data_t* switch_board);
// New specification with the cases of "conditions" merged in; owned by the
// caller. Null after a failure, with reason written (a condition without
// "condition-param-cases" included).
LIBVALIDATOR_EXPORT lcw_data_t* get_spec_by_conditions(lcw_data_t* spec, lcw_data_t* parent,
                                                       lcw_data_t* root, Cause& cause);
// Member callback filling one condition's case table (a std::map<std::string,
// lcw_data_t*> passed as the third argument); 1 when any argument is null.
LIBVALIDATOR_EXPORT int param_cases_iterator(char const* name, void* fragment, void* table);
// New specification for "type" "switch-type", owned by the caller; null
// after writing reason.
LIBVALIDATOR_EXPORT lcw_data_t* get_spec_by_param_value(lcw_data_t* spec, lcw_data_t* parent,
                                                        lcw_data_t* root, Cause& cause);
// Text of the parameter named by `path`: "/..." absolute from root, "."
// relative to the element being checked (the path stack of `cause`), else a
// member of `parent`. The text belongs to the configuration tree; null when
// there is none.
LIBVALIDATOR_EXPORT char const* cfg_get_param_from_path_helper(lcw_data_t* root, lcw_data_t* parent,
                                                               char const* path, Cause& cause);
// Absolute path from `start` that may hold "${name}" placeholders.
LIBVALIDATOR_EXPORT char const* cfg_get_param_from_path_ex(lcw_data_t* start, lcw_data_t* parent,
                                                           char const* path, Cause& cause);
// New heap text (free with free()) with every placeholder replaced; null when
// a placeholder has no value (reason written) or the result is empty.
LIBVALIDATOR_EXPORT char* replace_placeholders(lcw_data_t* root, lcw_data_t* parent, char* text,
                                               Cause& cause);
// Specification node (inside `spec_root`) of the element the path stack names.
LIBVALIDATOR_EXPORT lcw_data_t* validator_get_current_spec(lcw_data_t* spec_root, Cause& cause);
// "true" when something exists at `path` (stat), else "false".
LIBVALIDATOR_EXPORT char const* get_condition_file_exists_value(char const* path);

}  // namespace libvalidator

#endif  // LIBVALIDATOR_SPEC_H_
