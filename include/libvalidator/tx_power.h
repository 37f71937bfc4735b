#ifndef LIBVALIDATOR_TX_POWER_H_
#define LIBVALIDATOR_TX_POWER_H_

#include "libvalidator/cause.h"
#include "libvalidator/config_tree.h"
#include "libvalidator/export.h"

#endif  // LIBVALIDATOR_TX_POWER_H_
