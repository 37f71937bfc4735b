#ifndef LIBVALIDATOR_RATES_H_
#define LIBVALIDATOR_RATES_H_

// Rate lists ("rate-list", "wds-rate-list", "max-rate-list") and rate-set
// objects.
//
// A rate text is checked against the specification's "pattern"; with strong
// validation its name is also checked against the radio's "work-mode" and
// "bandwidth" (MHz), both read from the parent object. Every check returns
// true when the rate is valid and writes cause.reason before returning false.
// Where a message names the parameter and no name is given (value-list
// elements), it says "rate".

#include "libvalidator/cause.h"
#include "libvalidator/config_tree.h"
#include "libvalidator/export.h"

namespace libvalidator {

// Registry validators. The value's text, the parent's "work-mode" and
// "bandwidth" go to __validate_rate_list / __validate_max_rate_list.
LIBVALIDATOR_EXPORT bool validate_rate_list(lcw_data_t* value, lcw_data_t* spec, lcw_data_t* root,
                                            lcw_data_t* parent, char const* name, bool strong,
                                            Cause& cause);
// Same as validate_rate_list.
LIBVALIDATOR_EXPORT bool validate_wds_rate_list(lcw_data_t* value, lcw_data_t* spec,
                                                lcw_data_t* root, lcw_data_t* parent,
                                                char const* name, bool strong, Cause& cause);
LIBVALIDATOR_EXPORT bool validate_max_rate_list(lcw_data_t* value, lcw_data_t* spec,
                                                lcw_data_t* root, lcw_data_t* parent,
                                                char const* name, bool strong, Cause& cause);

// An empty rate is valid; otherwise the pattern of `spec` must match, and
// with `strong` the work mode decides which rate kinds are allowed and the
// kind check below judges the rate at `bandwidth`. Work modes outside the
// known set (and a null one) accept every rate that matches the pattern.
LIBVALIDATOR_EXPORT bool __validate_rate_list(lcw_data_t* spec, lcw_data_t* parent,
                                              char const* rate, char const* name,
                                              char const* work_mode, int bandwidth, bool strong,
                                              Cause& cause);
// As __validate_rate_list, but the highest rate of each kind is judged at
// the widest channel of the work mode; work modes not beginning with "a"
// accept every rate that matches the pattern.
LIBVALIDATOR_EXPORT bool __validate_max_rate_list(lcw_data_t* spec, lcw_data_t* parent,
                                                  char const* rate, char const* name,
                                                  char const* work_mode, int bandwidth, bool strong,
                                                  Cause& cause);

// Kind checks: the rate must be of the kind ("OFDM...", "DSSS...", "CCK...",
// "MCS<n>", "NSS<1-4>-MCS<n>", "HE-NSS<1-4>-MCS<0-11>") and allowed at
// `bandwidth` MHz. A null rate is of no kind.
LIBVALIDATOR_EXPORT bool validate_OFDMX(char const* name, char const* rate, int bandwidth,
                                        Cause& cause);
LIBVALIDATOR_EXPORT bool validate_DSSSX(char const* name, char const* rate, int bandwidth,
                                        Cause& cause);
LIBVALIDATOR_EXPORT bool validate_CCKX(char const* name, char const* rate, int bandwidth,
                                       Cause& cause);
LIBVALIDATOR_EXPORT bool validate_MCSX(char const* name, char const* rate, int bandwidth,
                                       Cause& cause);
LIBVALIDATOR_EXPORT bool validate_NSSX_MCSX(char const* name, char const* rate, int bandwidth,
                                            Cause& cause);
LIBVALIDATOR_EXPORT bool validate_HE_NSSX_MCSX(char const* name, char const* rate, int bandwidth,
                                               Cause& cause);

// Object check for specifications of "type" "rate-set", called by the walk
// in place of __validate_object (same arguments): the ordinary member checks,
// then the "supported" and "basic" sets of the twelve legacy rates ("rate-1"
// ... "rate-54", booleans, missing meaning false): every basic rate must be
// supported, and at least one rate must be basic and one supported.
LIBVALIDATOR_EXPORT bool validate_rate_set_object(char const* key, lcw_data_t* node,
                                                  lcw_data_t* previous, lcw_data_t* spec,
                                                  lcw_data_t* root, Cause& cause);

}  // namespace libvalidator

#endif  // LIBVALIDATOR_RATES_H_
