#ifndef LIBVALIDATOR_RATES_H_
#define LIBVALIDATOR_RATES_H_

#include "libvalidator/cause.h"
#include "libvalidator/config_tree.h"
#include "libvalidator/export.h"

#endif  // LIBVALIDATOR_RATES_H_
