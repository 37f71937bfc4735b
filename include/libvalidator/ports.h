#ifndef LIBVALIDATOR_PORTS_H_
#define LIBVALIDATOR_PORTS_H_

#include "libvalidator/cause.h"
#include "libvalidator/config_tree.h"
#include "libvalidator/export.h"

#endif  // LIBVALIDATOR_PORTS_H_
