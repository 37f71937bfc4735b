#ifndef LIBVALIDATOR_DHCP_OPT82_H_
#define LIBVALIDATOR_DHCP_OPT82_H_

#include "libvalidator/cause.h"
#include "libvalidator/config_tree.h"
#include "libvalidator/export.h"

#endif  // LIBVALIDATOR_DHCP_OPT82_H_
