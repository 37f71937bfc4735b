#ifndef LIBVALIDATOR_SERVICE_PARAMS_H_
#define LIBVALIDATOR_SERVICE_PARAMS_H_

#include "libvalidator/cause.h"
#include "libvalidator/config_tree.h"
#include "libvalidator/export.h"

#endif  // LIBVALIDATOR_SERVICE_PARAMS_H_
