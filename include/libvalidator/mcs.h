#ifndef LIBVALIDATOR_MCS_H_
#define LIBVALIDATOR_MCS_H_

#include "libvalidator/cause.h"
#include "libvalidator/config_tree.h"
#include "libvalidator/export.h"

#endif  // LIBVALIDATOR_MCS_H_
