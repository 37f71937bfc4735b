#ifndef LIBVALIDATOR_STRINGS_H_
#define LIBVALIDATOR_STRINGS_H_

#include "libvalidator/cause.h"
#include "libvalidator/config_tree.h"
#include "libvalidator/export.h"

#endif  // LIBVALIDATOR_STRINGS_H_
