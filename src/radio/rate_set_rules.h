#ifndef LIBVALIDATOR_SRC_RADIO_RATE_SET_RULES_H_
#define LIBVALIDATOR_SRC_RADIO_RATE_SET_RULES_H_

// The rule of a rate-set object on its own, after its members were checked.
// Internal: not exported.

#include "libvalidator/cause.h"
#include "libvalidator/config_tree.h"

namespace libvalidator {

// "supported" and "basic" exist, every basic rate is supported, and each set
// holds at least one rate. False after writing cause.reason.
bool rate_set_rules(lcw_data_t* node, Cause& cause);

}  // namespace libvalidator

#endif  // LIBVALIDATOR_SRC_RADIO_RATE_SET_RULES_H_
