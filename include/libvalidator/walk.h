#ifndef LIBVALIDATOR_WALK_H_
#define LIBVALIDATOR_WALK_H_

#include "libvalidator/cause.h"
#include "libvalidator/config_tree.h"
#include "libvalidator/export.h"

#endif  // LIBVALIDATOR_WALK_H_
