#ifndef LIBVALIDATOR_CHANNELS_H_
#define LIBVALIDATOR_CHANNELS_H_

#include "libvalidator/cause.h"
#include "libvalidator/config_tree.h"
#include "libvalidator/export.h"

#endif  // LIBVALIDATOR_CHANNELS_H_
