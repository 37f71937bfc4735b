// Rate-set objects: the "supported" and "basic" sets of legacy rates.

#include <cstring>

#include "engine/type_record.h"
#include "libvalidator/rates.h"
#include "libvalidator/walk.h"
#include "radio/rate_set_rules.h"

namespace libvalidator {

namespace {

const char* const kLegacyRates[] = {
    "rate-1",  "rate-2",  "rate-5",  "rate-11", "rate-6",  "rate-9",
    "rate-12", "rate-18", "rate-24", "rate-36", "rate-48", "rate-54",
};
constexpr size_t kRateCount = sizeof kLegacyRates / sizeof kLegacyRates[0];

// The legacy rates a set turns on (a bit per place in kLegacyRates), as
// cfg_get_boolean_param reads each: true, or the text "true". One pass over
// the set's members instead of a lookup per rate.
unsigned rates_set(lcw_data_t* set) {
  unsigned on = 0;
  if (cfg_get_type(set) != ELEMENT_OBJECT) return on;
  Lcw::cfg_iterate_objects(set, [&on](char const* key, lcw_data_t* value) {
    if (std::strncmp(key, "rate-", 5) != 0) return Lcw::Continue;
    for (size_t i = 0; i < kRateCount; ++i) {
      if (std::strcmp(key + 5, kLegacyRates[i] + 5) != 0) continue;
      int truth = 0;
      char const* text = cfg_string_of(value, nullptr);
      if ((cfg_boolean_of(value, &truth) && truth) || (text && std::strcmp(text, "true") == 0))
        on |= 1u << i;
      break;
    }
    return Lcw::Continue;
  });
  return on;
}

}  // namespace

// The short circuit keeps the first failure's cause: the set rules run only once the members have
// passed. They ignore the parent, so null is enough here.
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
  unsigned const supported = rates_set(cfg_get_child(node, "supported"));
  unsigned const basic = rates_set(cfg_get_child(node, "basic"));

  bool any_basic = false;
  bool any_supported = false;
  for (size_t i = 0; i < kRateCount; ++i) {
    bool const is_basic = basic & (1u << i);
    bool const is_supported = supported & (1u << i);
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
