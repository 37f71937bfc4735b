// MCS limits per spatial-stream count, and the switch that enables them.

#include "libvalidator/mcs.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "libvalidator/scalar_types.h"
#include "libvalidator/spec.h"
#include "engine/type_record.h"

namespace libvalidator {

namespace {

// Limit name to MCS index, 0 meaning the stream's limit is disabled. Built
// when the library is loaded; only read afterwards. Kept in the order the
// valid-values answers list them.
using McsLimitTable = std::vector<std::pair<std::string, int>>;

const McsLimitTable vht_mcs_limit_values = {{"off", 0}, {"mcs7", 7}, {"mcs8", 8}, {"mcs9", 9}};
const McsLimitTable he_mcs_limit_values = {{"off", 0}, {"mcs7", 7}, {"mcs9", 9}, {"mcs11", 11}};

bool find_limit(McsLimitTable const& table, char const* name, int* value) {
  for (auto const& entry : table) {
    if (entry.first == name) {
      *value = entry.second;
      return true;
    }
  }
  return false;
}

bool validate_nss_mcs_limits(McsLimitTable const& table, lcw_data_t* parent, lcw_data_t* root,
                             Cause& cause) {
  std::vector<int> limits;
  for (unsigned long streams = 1;; ++streams) {
    char path[48];
    std::snprintf(path, sizeof path, "../%lu/mcs-limit", streams);
    char const* text = cfg_get_param_from_path_helper(root, parent, path, cause);
    if (!text) break;
    int limit = 0;
    if (!find_limit(table, text, &limit)) {
      cause.reason = "Invalid MCS value";
      return false;
    }
    limits.push_back(limit);
  }
  if (limits.empty()) return true;

  bool any_active = false;
  for (int limit : limits) any_active = any_active || limit != 0;
  if (!any_active) {
    cause.reason = "All Nss limits are disabled";
    return false;
  }
  for (size_t i = 0; i + 1 < limits.size(); ++i) {
    if (limits[i] == 0 && limits[i + 1] > 0) {
      cause.set_reason_fmt(
          "Nss limit at index %zu is disabled, but index %zu is active. Disabled Nss limits "
          "must come after active ones",
          i + 1, i + 2);
      return false;
    }
  }
  return true;
}

lcw_data_t* limit_names(McsLimitTable const& table) {
  lcw_data_t* answer = cfg_get_empty();
  if (!answer) return nullptr;
  lcw_data_t* range = cfg_insert_empty_array(answer, "range");
  if (!range) {
    cfg_release(answer);
    return nullptr;
  }
  for (auto const& entry : table) {
    if (cfg_insert_child_string(range, nullptr, entry.first.c_str()) != 0) {
      cfg_release(answer);
      return nullptr;
    }
  }
  return answer;
}

}  // namespace

bool validate_vht_operations(lcw_data_t* /*value*/, lcw_data_t* /*spec*/, lcw_data_t* root,
                             lcw_data_t* parent, char const* /*name*/, bool /*strong*/,
                             Cause& cause) {
  return validate_nss_mcs_limits(vht_mcs_limit_values, parent, root, cause);
}

bool validate_he_operations(lcw_data_t* /*value*/, lcw_data_t* /*spec*/, lcw_data_t* root,
                            lcw_data_t* parent, char const* /*name*/, bool /*strong*/,
                            Cause& cause) {
  return validate_nss_mcs_limits(he_mcs_limit_values, parent, root, cause);
}

lcw_data_t* get_valid_values_for_spec_vht_operations(lcw_data_t* /*root*/, lcw_data_t* /*parent*/,
                                                     lcw_data_t* /*spec*/, Cause& /*cause*/) {
  return limit_names(vht_mcs_limit_values);
}

lcw_data_t* get_valid_values_for_spec_he_operations(lcw_data_t* /*root*/, lcw_data_t* /*parent*/,
                                                    lcw_data_t* /*spec*/, Cause& /*cause*/) {
  return limit_names(he_mcs_limit_values);
}

bool validate_enable_mcs_limit(lcw_data_t* value, lcw_data_t* /*spec*/, lcw_data_t* root,
                               lcw_data_t* parent, char const* name, bool /*strong*/,
                               Cause& cause) {
  // The value being checked is the "enabled" member itself when it is named
  // so; reading it rather than the stored member matters for validate_param,
  // where the parent still holds the previous value.
  char const* checked =
      name && std::strcmp(name, "enabled") == 0 ? cfg_object_to_string(value) : nullptr;
  bool const enabled =
      checked ? std::strcmp(checked, "true") == 0 : cfg_get_boolean_param(parent, "enabled") != 0;
  if (!enabled) return true;
  char const* maximal =
      cfg_get_param_from_path_helper(root, parent, "../maximal-rate-tx/enable", cause);
  char const* minimal =
      cfg_get_param_from_path_helper(root, parent, "../minimal-rate-tx/enable", cause);
  bool const maximal_on = maximal && std::strcmp(maximal, "true") == 0;
  bool const minimal_on = minimal && std::strcmp(minimal, "true") == 0;
  if (maximal_on || minimal_on) {
    cause.reason = "Can't enable while maximal-rate-tx enabled or minimal-rate-tx enabled";
    return false;
  }
  return true;
}

// The registry's records of this file's types.
extern TypeRecord const kVhtOperationsType;
TypeRecord const kVhtOperationsType = {
    {"vht-operations", validate_vht_operations, get_valid_values_for_spec_vht_operations, "VHT MCS operations"},
    /*surroundings=*/0, /*secret=*/false};
extern TypeRecord const kHeOperationsType;
TypeRecord const kHeOperationsType = {
    {"he-operations", validate_he_operations, get_valid_values_for_spec_he_operations, "HE MCS operations"},
    /*surroundings=*/0, /*secret=*/false};
extern TypeRecord const kEnableMcsLimitType;
TypeRecord const kEnableMcsLimitType = {
    {"enable-mcs-limit", validate_enable_mcs_limit, get_valid_values_for_spec_bool, "Enable MCS limit"},
    /*surroundings=*/0, /*secret=*/false};

}  // namespace libvalidator
