#ifndef LIBVALIDATOR_ADDRESS_H_
#define LIBVALIDATOR_ADDRESS_H_

#include "libvalidator/cause.h"
#include "libvalidator/config_tree.h"
#include "libvalidator/export.h"

#endif  // LIBVALIDATOR_ADDRESS_H_
