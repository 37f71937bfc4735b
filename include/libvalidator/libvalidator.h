#ifndef LIBVALIDATOR_LIBVALIDATOR_H_
#define LIBVALIDATOR_LIBVALIDATOR_H_

// Everything a caller of libvalidator needs, in one include: the
// configuration tree API, the Cause, the validation entry points and every
// exported function and class.

#include "libvalidator/export.h"
#include "libvalidator/config_tree.h"
#include "libvalidator/json_text.h"
#include "libvalidator/input.h"
#include "libvalidator/factory.h"
#include "libvalidator/board.h"
#include "libvalidator/cause.h"
#include "libvalidator/helpers.h"
#include "libvalidator/spec.h"
#include "libvalidator/pipeline.h"
#include "libvalidator/walk.h"
#include "libvalidator/diagnostic.h"
#include "libvalidator/validator.h"
#include "libvalidator/type_info.h"
#include "libvalidator/type_reference.h"
#include "libvalidator/json_schema.h"
#include "libvalidator/services.h"
#include "libvalidator/crypto.h"
#include "libvalidator/scalar_types.h"
#include "libvalidator/strings.h"
#include "libvalidator/address.h"
#include "libvalidator/uri.h"
#include "libvalidator/ports.h"
#include "libvalidator/vlan.h"
#include "libvalidator/route_table.h"
#include "libvalidator/dhcp_server.h"
#include "libvalidator/service_params.h"
#include "libvalidator/dhcp_opt82.h"
#include "libvalidator/locale.h"
#include "libvalidator/channels.h"
#include "libvalidator/channel_plan.h"
#include "libvalidator/tx_power.h"
#include "libvalidator/rates.h"
#include "libvalidator/mcs.h"
#include "libvalidator/owe.h"

#endif  // LIBVALIDATOR_LIBVALIDATOR_H_
