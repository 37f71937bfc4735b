#include <climits>

#include "libvalidator/scalar_types.h"
#include "libvalidator/service_params.h"
#include "engine/type_record.h"

namespace libvalidator {

namespace {

constexpr char const* kPrioritySources[] = {"mac", "ip", "vlan"};

// Decimal value of a text without leading zero ("" is 0), else -1. Values
// past INT_MAX are held just above it: outside every range.
long long priority_value(char const* text) {
  if (!text || !is_digit_string2(text, 0)) return -1;
  long long const above = static_cast<long long>(INT_MAX) + 1;
  long long number = 0;
  for (char const* p = text; *p && number < above; ++p) number = number * 10 + (*p - '0');
  return number < above ? number : above;
}

}  // namespace

bool validate_priority_order(lcw_data_t* /*value*/, lcw_data_t* spec, lcw_data_t* /*root*/,
                             lcw_data_t* parent, char const* /*name*/, bool /*strong*/,
                             Cause& cause) {
  for (char const* source : kPrioritySources) {
    if (!cfg_contain_param(parent, source)) {
      cause.set_reason_fmt(
          "priority-order must contain all priority source descriptions: 'mac', 'ip', 'vlan', "
          "'%s' not exists",
          source);
      return false;
    }
    // A member without text (an object, a JSON null) has no priority.
    long long const priority = priority_value(cfg_get_param(parent, source));
    lcw_data_t* range = cfg_get_subtree(spec, "range");
    int minimum = 0;
    int maximum = 0;
    if (cfg_get_array_length(range) != 2 ||
        !cfg_object_to_int(cfg_get_array_element(range, 0), &minimum) ||
        !cfg_object_to_int(cfg_get_array_element(range, 1), &maximum)) {
      cause.set_reason_fmt("invalid priority-order range specification for '%s'", source);
      return false;
    }
    if (priority < minimum || priority > maximum) {
      cause.set_reason_fmt("priority-order for '%s' must be integer value in range [%d; %d]",
                           source, minimum, maximum);
      return false;
    }
  }
  return true;
}

// The registry's records of this file's types.
extern TypeRecord const kPriorityOrderType;
TypeRecord const kPriorityOrderType = {
    {"priority_order", validate_priority_order, nullptr, "priority order"},
    /*surroundings=*/0, /*secret=*/false};

}  // namespace libvalidator
