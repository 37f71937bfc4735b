#ifndef LIBVALIDATOR_PIPELINE_H_
#define LIBVALIDATOR_PIPELINE_H_

// The per-parameter pipeline: every simple value, value-list element and
// oneOf alternative is checked here.

#include "libvalidator/cause.h"
#include "libvalidator/config_tree.h"
#include "libvalidator/export.h"

namespace libvalidator {

// (value, previous value or null, spec or null, root, parent, name or null,
// cause). True when valid; false after writing cause.reason.
LIBVALIDATOR_EXPORT bool __validate_param(lcw_data_t* value, lcw_data_t* previous, lcw_data_t* spec,
                                          lcw_data_t* root, lcw_data_t* parent, char const* name,
                                          Cause& cause);

// Checks one value given as text before it is stored: (name, new text,
// previous text or null, parent, spec, root, cause). The validators see the
// caller's text byte for byte. Neither reads the limits file nor touches the
// path stack: the caller prepares the Cause.
LIBVALIDATOR_EXPORT bool validate_param(char const* name, char const* text, char const* previous,
                                        lcw_data_t* parent, lcw_data_t* spec, lcw_data_t* root,
                                        Cause& cause);

// Strong-validation flag of "strong-validation-only-if" "name:value".
LIBVALIDATOR_EXPORT bool process_strong_validation_only_if_condition(char const* condition,
                                                                     lcw_data_t* spec,
                                                                     lcw_data_t* root,
                                                                     lcw_data_t* parent);
LIBVALIDATOR_EXPORT bool validate_immutable(lcw_data_t* value, lcw_data_t* previous,
                                            char const* text, Cause& cause);
LIBVALIDATOR_EXPORT bool validate_forbidden(lcw_data_t* value, lcw_data_t* previous,
                                            char const* text, Cause& cause);
LIBVALIDATOR_EXPORT bool validate_correction(lcw_data_t* value, char const* name, Cause& cause);
// Runs `correction get NAME` (no shell) and keeps the first output line,
// trailing blanks removed, in `buffer`. False when there is no value.
LIBVALIDATOR_EXPORT bool get_correction(char const* name, char* buffer, int size, Cause& cause);
LIBVALIDATOR_EXPORT bool validate_not_empty_when_true(lcw_data_t* value, char const* path,
                                                      lcw_data_t* parent, lcw_data_t* root,
                                                      Cause& cause);
LIBVALIDATOR_EXPORT void overwrite_error_description_if_needed(lcw_data_t* value, lcw_data_t* spec,
                                                               lcw_data_t* root, lcw_data_t* parent,
                                                               char const* name, Cause& cause);

}  // namespace libvalidator

#endif  // LIBVALIDATOR_PIPELINE_H_
