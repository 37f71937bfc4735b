#ifndef LIBVALIDATOR_OWE_H_
#define LIBVALIDATOR_OWE_H_

#include "libvalidator/cause.h"
#include "libvalidator/config_tree.h"
#include "libvalidator/export.h"

#endif  // LIBVALIDATOR_OWE_H_
