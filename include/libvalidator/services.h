#ifndef LIBVALIDATOR_SERVICES_H_
#define LIBVALIDATOR_SERVICES_H_

#include "libvalidator/cause.h"
#include "libvalidator/config_tree.h"
#include "libvalidator/export.h"

#endif  // LIBVALIDATOR_SERVICES_H_
