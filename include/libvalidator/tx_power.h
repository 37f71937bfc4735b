#ifndef LIBVALIDATOR_TX_POWER_H_
#define LIBVALIDATOR_TX_POWER_H_

// "tx-power", "eirp" and "cable-loss": the power a radio radiates. The
// validators read the checked value from the radio object (`parent`) by its
// fixed key, not from `value`.

#include "libvalidator/cause.h"
#include "libvalidator/config_tree.h"
#include "libvalidator/export.h"

namespace libvalidator {

// The radio's "tx-power" (dBm) must lie within "tx-power-min".."tx-power-max"
// of its "country" ("RU" when missing or empty) and band ("band", else by
// "channel": above 14 is 5 GHz) in the limits file; without a range there
// only 0 passes. Needs a non-empty "work-mode". Reasons: "invalid integer
// parameter value", "workmode not setup", "tx power lower than %d dBm",
// "tx power larger than %d dBm".
LIBVALIDATOR_EXPORT bool validate_tx_power(lcw_data_t* value, lcw_data_t* spec, lcw_data_t* root,
                                           lcw_data_t* parent, char const* name, bool strong,
                                           Cause& cause);
// Accepts every value.
LIBVALIDATOR_EXPORT bool validate_eirp(lcw_data_t* value, lcw_data_t* spec, lcw_data_t* root,
                                       lcw_data_t* parent, char const* name, bool strong,
                                       Cause& cause);
// The radio's "cable-loss" must be a decimal number (as validate_decimal64_string
// checks it against `spec`), not above the antenna gain and not negative. The
// gain is "custom-gain" when "type" is missing, empty or "custom", else that
// antenna type's gain. Reasons: those of validate_decimal64_string, "Cable-loss
// value can not be higher than antenna-gain", "Cable-loss value can not be
// negative".
LIBVALIDATOR_EXPORT bool validate_cable_loss(lcw_data_t* value, lcw_data_t* spec, lcw_data_t* root,
                                             lcw_data_t* parent, char const* name, bool strong,
                                             Cause& cause);

// "antenna-gain" of "wlan0" of the antenna type in the device's antenna-type
// file ("/defaults/antenna_types.json"); 0.0 when the file, the type, "wlan0"
// or the member is missing.
LIBVALIDATOR_EXPORT double get_antenna_gain(char const* type);

}  // namespace libvalidator

#endif  // LIBVALIDATOR_TX_POWER_H_
