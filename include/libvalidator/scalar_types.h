#ifndef LIBVALIDATOR_SCALAR_TYPES_H_
#define LIBVALIDATOR_SCALAR_TYPES_H_

// "integer", "boolean" and "enum", and the digit tests other types share.

#include "libvalidator/cause.h"
#include "libvalidator/config_tree.h"
#include "libvalidator/export.h"

namespace libvalidator {

LIBVALIDATOR_EXPORT bool validate_integer(lcw_data_t* value, lcw_data_t* spec, lcw_data_t* root,
                                          lcw_data_t* parent, char const* name, bool strong,
                                          Cause& cause);
LIBVALIDATOR_EXPORT bool validate_boolean(lcw_data_t* value, lcw_data_t* spec, lcw_data_t* root,
                                          lcw_data_t* parent, char const* name, bool strong,
                                          Cause& cause);
LIBVALIDATOR_EXPORT bool validate_enum(lcw_data_t* value, lcw_data_t* spec, lcw_data_t* root,
                                       lcw_data_t* parent, char const* name, bool strong,
                                       Cause& cause);

// Valid values; each returns a new tree owned by the caller.
LIBVALIDATOR_EXPORT lcw_data_t* get_valid_values_for_spec_integer(lcw_data_t* root, lcw_data_t* parent,
                                                                  lcw_data_t* spec, Cause& cause);
LIBVALIDATOR_EXPORT lcw_data_t* get_valid_values_for_spec_bool(lcw_data_t* root, lcw_data_t* parent,
                                                               lcw_data_t* spec, Cause& cause);
LIBVALIDATOR_EXPORT lcw_data_t* get_valid_values_for_spec_enum(lcw_data_t* root, lcw_data_t* parent,
                                                               lcw_data_t* spec, Cause& cause);

// The boolean check without conversion.
LIBVALIDATOR_EXPORT bool __validate_boolean(lcw_data_t* value, lcw_data_t* spec, lcw_data_t* root,
                                            Cause& cause);
// Member callback: 1 when the member's name equals the text passed as context.
LIBVALIDATOR_EXPORT int validate_enum_iterator(char const* name, void* child, void* text);
// Rewrite member `name` of `object` as a JSON boolean / as "true" or "false".
LIBVALIDATOR_EXPORT void convert_string_to_boolean(lcw_data_t* object, char const* name);
LIBVALIDATOR_EXPORT void convert_boolean_to_string(lcw_data_t* object, char const* name);

// Digit tests; the int arguments are unused (callers pass 0).
LIBVALIDATOR_EXPORT bool is_digit_string(char const* text, int unused);   // "" gives true
LIBVALIDATOR_EXPORT bool is_digit_string2(char const* text, int unused);  // and no leading 0
LIBVALIDATOR_EXPORT bool is_integer_param(lcw_data_t* node, char const* name);
LIBVALIDATOR_EXPORT bool is_unsig_integer_val(lcw_data_t* node);
LIBVALIDATOR_EXPORT bool is_sig_integer_val(lcw_data_t* node);

}  // namespace libvalidator

#endif  // LIBVALIDATOR_SCALAR_TYPES_H_
