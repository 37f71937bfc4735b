#ifndef LIBVALIDATOR_URI_H_
#define LIBVALIDATOR_URI_H_

#include "libvalidator/cause.h"
#include "libvalidator/config_tree.h"
#include "libvalidator/export.h"

#endif  // LIBVALIDATOR_URI_H_
