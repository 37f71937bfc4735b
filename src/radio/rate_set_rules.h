#ifndef LIBVALIDATOR_SRC_RADIO_RATE_SET_RULES_H_
#define LIBVALIDATOR_SRC_RADIO_RATE_SET_RULES_H_

// The rule of a rate-set object on its own, after its members were checked.
// Internal: not exported.

#include "libvalidator/cause.h"
#include "libvalidator/config_tree.h"

namespace libvalidator {

// "supported" and "basic" exist, every basic rate is supported, and each set
// holds at least one rate. Uses only `object` and `cause`; it has the
// signature of an object type's rule. False after writing cause.reason.
bool rate_set_rules(char const* key, lcw_data_t* object, lcw_data_t* previous, lcw_data_t* spec,
                    lcw_data_t* root, lcw_data_t* parent, Cause& cause);

}  // namespace libvalidator

#endif  // LIBVALIDATOR_SRC_RADIO_RATE_SET_RULES_H_
