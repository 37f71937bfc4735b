#ifndef LIBVALIDATOR_LOCALE_H_
#define LIBVALIDATOR_LOCALE_H_

#include "libvalidator/cause.h"
#include "libvalidator/config_tree.h"
#include "libvalidator/export.h"

#endif  // LIBVALIDATOR_LOCALE_H_
