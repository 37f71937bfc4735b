// "tx-power", "eirp" and "cable-loss".

#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/surroundings.h"
#include "libvalidator/locale.h"
#include "libvalidator/scalar_types.h"
#include "libvalidator/strings.h"
#include "libvalidator/tx_power.h"
#include "engine/type_record.h"

namespace libvalidator {

namespace {

lcw_data_t* object_member(lcw_data_t* node, char const* key) {
  return cfg_get_child_type(node, key) == ELEMENT_OBJECT ? cfg_get_child(node, key) : nullptr;
}

LocaleContext::RadioBand radio_band(lcw_data_t* radio) {
  if (cfg_contain_param(radio, "band")) return LocaleContext::int2band(cfg_get_int_param(radio, "band"));
  return cfg_get_int_param(radio, "channel") > 14 ? LocaleContext::BAND_5G : LocaleContext::BAND_2G;
}

}  // namespace

bool validate_tx_power(lcw_data_t*, lcw_data_t*, lcw_data_t*, lcw_data_t* parent, char const*, bool,
                       Cause& cause) {
  int power = cfg_get_int_param(parent, "tx-power");
  char const* country = cfg_get_param(parent, "country");
  char const* work_mode = cfg_get_param(parent, "work-mode");

  // Digits that do not fit an int would otherwise read as 0 dBm.
  bool const present = cfg_get_param(parent, "tx-power") != nullptr;
  if (!is_integer_param(parent, "tx-power") ||
      (present && !cfg_object_to_int(cfg_get_child(parent, "tx-power"), &power))) {
    cause.reason = "invalid integer parameter value";
    return false;
  }
  if (!work_mode || !*work_mode) {
    cause.reason = "workmode not setup";
    return false;
  }
  if (!country || !*country) country = "RU";

  // Without a range for the country and band both limits stay 0.
  int minimum = 0;
  int maximum = 0;
  LocaleContext::fill_min_max_tx_power(country, &minimum, &maximum, radio_band(parent));
  if (minimum > power) {
    cause.set_reason_fmt("tx power lower than %d dBm", minimum);
    return false;
  }
  if (maximum < power) {
    cause.set_reason_fmt("tx power larger than %d dBm", maximum);
    return false;
  }
  return true;
}

bool validate_eirp(lcw_data_t*, lcw_data_t*, lcw_data_t*, lcw_data_t*, char const*, bool, Cause&) {
  return true;
}

double get_antenna_gain(char const* type) {
  if (!type) return 0.0;
  std::shared_ptr<lcw_data_t> const types = surroundings::antenna_types();
  lcw_data_t* radio = object_member(object_member(types.get(), type), "wlan0");
  return cfg_get_double_param(radio, "antenna-gain");
}

bool validate_cable_loss(lcw_data_t*, lcw_data_t* spec, lcw_data_t*, lcw_data_t* parent, char const*,
                         bool, Cause& cause) {
  char const* text = cfg_get_param(parent, "cable-loss");
  if (!validate_decimal64_string(text, spec, cause)) return false;
  // The number the decimal check accepted: the tree's own double reading
  // gives 0 for forms strtod takes ("+5", ".5", "nan"), which would pass.
  double const loss = std::strtod(text, nullptr);

  char const* type = cfg_get_param(parent, "type");
  bool const custom = !type || !*type || !std::strcmp(type, "custom");
  double const gain = custom ? cfg_get_double_param(parent, "custom-gain") : get_antenna_gain(type);

  // Written so that a loss that is not a number ("nan") fails here too.
  if (!(loss <= gain)) {
    cause.reason = "Cable-loss value can not be higher than antenna-gain";
    return false;
  }
  if (loss < 0) {
    cause.reason = "Cable-loss value can not be negative";
    return false;
  }
  return true;
}

// The registry's records of this file's types.
extern TypeRecord const kTxPowerType;
TypeRecord const kTxPowerType = {
    {"tx-power", validate_tx_power, nullptr, "tx-power"},
    /*surroundings=*/reads_limits_file, /*secret=*/false};
extern TypeRecord const kEirpType;
TypeRecord const kEirpType = {
    {"eirp", validate_eirp, nullptr, "eirp"},
    /*surroundings=*/0, /*secret=*/false};
extern TypeRecord const kCableLossType;
TypeRecord const kCableLossType = {
    {"cable-loss", validate_cable_loss, nullptr, "cable-loss"},
    /*surroundings=*/reads_antenna_types, /*secret=*/false};

}  // namespace libvalidator
