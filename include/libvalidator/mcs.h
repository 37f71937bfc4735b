#ifndef LIBVALIDATOR_MCS_H_
#define LIBVALIDATOR_MCS_H_

// Per-stream MCS limits ("vht-operations", "he-operations") and the switch
// that enables them ("enable-mcs-limit").
//
// The limits form a series: the "mcs-limit" texts of the numbered objects
// "1", "2", ... beside the object that holds the parameter (the relative path
// "../<n>/mcs-limit"), up to the first missing number. VHT limits are "off",
// "mcs7", "mcs8", "mcs9"; HE limits are "off", "mcs7", "mcs9", "mcs11".

#include "libvalidator/cause.h"
#include "libvalidator/config_tree.h"
#include "libvalidator/export.h"

namespace libvalidator {

// True when every limit of the series is a known VHT (HE) limit name, at
// least one is not "off", and no "off" comes before an active limit; false
// after writing cause.reason. An empty series is valid. Only root, parent and
// cause are used; relative paths follow cause.path.
LIBVALIDATOR_EXPORT bool validate_vht_operations(lcw_data_t* value, lcw_data_t* spec,
                                                 lcw_data_t* root, lcw_data_t* parent,
                                                 char const* name, bool strong, Cause& cause);
LIBVALIDATOR_EXPORT bool validate_he_operations(lcw_data_t* value, lcw_data_t* spec,
                                                lcw_data_t* root, lcw_data_t* parent,
                                                char const* name, bool strong, Cause& cause);

// New object {"range": [limit names]} owned by the caller (cfg_release), in
// the order "off" then ascending MCS; null when memory runs out. The
// arguments are not used.
LIBVALIDATOR_EXPORT lcw_data_t* get_valid_values_for_spec_vht_operations(lcw_data_t* root,
                                                                         lcw_data_t* parent,
                                                                         lcw_data_t* spec,
                                                                         Cause& cause);
LIBVALIDATOR_EXPORT lcw_data_t* get_valid_values_for_spec_he_operations(lcw_data_t* root,
                                                                        lcw_data_t* parent,
                                                                        lcw_data_t* spec,
                                                                        Cause& cause);

// False (reason written) when "enabled" is true while
// "../maximal-rate-tx/enable" or "../minimal-rate-tx/enable" is "true".
// "enabled" is the value being checked when `name` is "enabled" (so a new
// value given to validate_param counts), else the parent's stored member.
LIBVALIDATOR_EXPORT bool validate_enable_mcs_limit(lcw_data_t* value, lcw_data_t* spec,
                                                   lcw_data_t* root, lcw_data_t* parent,
                                                   char const* name, bool strong, Cause& cause);

}  // namespace libvalidator

#endif  // LIBVALIDATOR_MCS_H_
