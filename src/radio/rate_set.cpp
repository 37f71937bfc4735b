// Rate-set objects: the "supported" and "basic" sets of legacy rates.

#include "libvalidator/rates.h"
#include "radio/rate_set_rules.h"
#include "engine/type_record.h"
#include "libvalidator/walk.h"

namespace libvalidator {

namespace {

const char* const kLegacyRates[] = {
    "rate-1",  "rate-2",  "rate-5",  "rate-11", "rate-6",  "rate-9",
    "rate-12", "rate-18", "rate-24", "rate-36", "rate-48", "rate-54",
};

}  // namespace

bool validate_rate_set_object(char const* key, lcw_data_t* node, lcw_data_t* previous,
                              lcw_data_t* spec, lcw_data_t* root, Cause& cause) {
  return __validate_object(key, node, previous, spec, root, cause) &&
         rate_set_rules(key, node, previous, spec, root, nullptr, cause);
}

bool rate_set_rules(char const* /*key*/, lcw_data_t* node, lcw_data_t* /*previous*/,
                    lcw_data_t* /*spec*/, lcw_data_t* /*root*/, lcw_data_t* /*parent*/,
                    Cause& cause) {
  if (!cfg_contain_param(node, "supported") || !cfg_contain_param(node, "basic")) {
    cause.reason = "nested supported or basic rate sets not exist";
    return false;
  }
  lcw_data_t* supported = cfg_get_child(node, "supported");
  lcw_data_t* basic = cfg_get_child(node, "basic");

  bool any_basic = false;
  bool any_supported = false;
  for (char const* rate : kLegacyRates) {
    bool const is_basic = cfg_get_boolean_param(basic, rate) != 0;
    bool const is_supported = cfg_get_boolean_param(supported, rate) != 0;
    if (is_basic && !is_supported) {
      cause.reason = "invalid rate set - all basic rates must be supported rates";
      return false;
    }
    any_basic = any_basic || is_basic;
    any_supported = any_supported || is_supported;
  }
  if (!any_basic || !any_supported) {
    cause.reason = "invalid rate set - at least one basic and supported rates required";
    return false;
  }
  return true;
}

// The JSON Schema of the rule: both sets are there.
void rate_set_schema(SchemaInput const& input, lcw_data_t* schema);
void rate_set_schema(SchemaInput const& input, lcw_data_t* schema) {
  input.help.add(schema, R"({"required": ["supported", "basic"]})");
  input.help.leave_out(schema, "rate-set",
                       "every basic rate must be supported, and each set must hold one rate at least");
}

}  // namespace libvalidator
