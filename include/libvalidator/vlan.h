#ifndef LIBVALIDATOR_VLAN_H_
#define LIBVALIDATOR_VLAN_H_

#include "libvalidator/cause.h"
#include "libvalidator/config_tree.h"
#include "libvalidator/export.h"

#endif  // LIBVALIDATOR_VLAN_H_
