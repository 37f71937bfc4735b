#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>

#include "libvalidator/scalar_types.h"
#include "libvalidator/service_params.h"
#include "engine/type_record.h"

namespace libvalidator {

namespace {

// The failure texts, written once for the check and its reference.
constexpr char kMissing[] =
    "priority-order must contain all priority source descriptions: 'mac', 'ip', 'vlan', "
    "'%s' not exists";
constexpr char kBadRange[] = "invalid priority-order range specification for '%s'";
constexpr char kOutOfRange[] = "priority-order for '%s' must be integer value in range [%d; %d]";

constexpr char const* kPrioritySources[] = {"mac", "ip", "vlan"};

// Values past INT_MAX are held just above it: outside every range.
constexpr long long kAboveInt = static_cast<long long>(INT_MAX) + 1;

// Decimal value of a text without leading zero ("" is 0), else -1.
long long priority_value(char const* text) {
  if (!text || !is_digit_string2(text, 0)) return -1;
  long long number = 0;
  for (char const* p = text; *p && number < kAboveInt; ++p) number = number * 10 + (*p - '0');
  return number < kAboveInt ? number : kAboveInt;
}

// "range" as the check reads it: exactly two 32-bit integers.
bool read_range(lcw_data_t* spec, int* minimum, int* maximum) {
  lcw_data_t* range = cfg_get_subtree(spec, "range");
  return cfg_get_array_length(range) == 2 &&
         cfg_object_to_int(cfg_get_array_element(range, 0), minimum) &&
         cfg_object_to_int(cfg_get_array_element(range, 1), maximum);
}

}  // namespace

bool validate_priority_order(lcw_data_t* /*value*/, lcw_data_t* spec, lcw_data_t* /*root*/,
                             lcw_data_t* parent, char const* /*name*/, bool /*strong*/,
                             Cause& cause) {
  for (char const* source : kPrioritySources) {
    if (!cfg_contain_param(parent, source)) {
      cause.set_reason_fmt(kMissing, source);
      return false;
    }
    // A member without text (an object, a JSON null) has no priority.
    long long const priority = priority_value(cfg_get_param(parent, source));
    int minimum = 0;
    int maximum = 0;
    if (!read_range(spec, &minimum, &maximum)) {
      cause.set_reason_fmt(kBadRange, source);
      return false;
    }
    if (priority < minimum || priority > maximum) {
      cause.set_reason_fmt(kOutOfRange, source, minimum, maximum);
      return false;
    }
  }
  return true;
}

namespace {

// The range read once and the three siblings read without printing them
// into their nodes (the validator reads them as text); a value that does
// not pass is the validator's to word.
class PriorityRule final : public CompiledRule {
 public:
  explicit PriorityRule(lcw_data_t* spec) { readable_ = read_range(spec, &minimum_, &maximum_); }
  Verdict check(lcw_data_t*, ValueContext const& context) const override {
    if (!readable_) return Verdict::unsure;
    for (char const* source : kPrioritySources) {
      lcw_data_t* member = cfg_get_child(context.parent, source);
      long long priority = 0;
      int64_t number = 0;
      if (cfg_integer_of(member, &number)) {
        // Printed, 0 has a leading zero and a negative number a sign.
        priority = number <= 0 ? -1 : number < kAboveInt ? number : kAboveInt;
      } else if (char const* text = cfg_string_of(member, nullptr)) {
        priority = priority_value(text);
      } else {
        return Verdict::unsure;
      }
      if (priority < minimum_ || priority > maximum_) return Verdict::unsure;
    }
    return Verdict::passes;
  }

 private:
  bool readable_ = false;
  int minimum_ = 0;
  int maximum_ = 0;
};

std::unique_ptr<CompiledRule const> compile_priority_order(CompileInput const& input) {
  return std::make_unique<PriorityRule>(input.spec);
}

void describe_priority_order(TypeInfo& info) {
  info.summary = "the priorities of the classification sources mac, ip and vlan";
  info.accepts =
      "The value itself is not read: the parameter's object must hold the three siblings "
      "\"mac\", \"ip\" and \"vlan\", each a number without leading zero within \"range\" (an "
      "empty text counts as 0, any other text as -1).";
  info.attributes = {{"range", AttributeKind::array, "[minimum, maximum], two 32-bit integers, both included."}};
  info.failures = {kMissing, kBadRange, kOutOfRange};
  info.example = {R"json({"classification": {"mode": "object", "attributes": {
  "mac": {"mode": "value", "type": "priority_order", "range": [1, 3]},
  "ip": {"mode": "value", "type": "priority_order", "range": [1, 3]},
  "vlan": {"mode": "value", "type": "priority_order", "range": [1, 3]}}}})json",
       R"json([{"classification": {"mac": 1, "ip": 2, "vlan": 3}}])json",
       R"json([
  {"configuration": {"classification": {"mac": 1, "ip": 2, "vlan": 4}}, "path": "classification/mac",
   "reason": "priority-order for 'vlan' must be integer value in range [1; 3]"}
])json"};
}

}  // namespace

// What the JSON Schema export says of the type.
namespace {

void schema_priority_order(SchemaInput const& input, lcw_data_t* schema) {
  SchemaHelp const& help = input.help;
  int minimum = 0;
  int maximum = 0;
  if (!read_range(input.spec, &minimum, &maximum)) return help.add(schema, R"({"not": {}})");
  help.leave_out(schema, "siblings",
                 "the object's \"mac\", \"ip\" and \"vlan\" must each be within \"range\"");
  bool const source = input.name && std::find_if(std::begin(kPrioritySources), std::end(kPrioritySources),
                                                  [&](char const* one) { return !std::strcmp(one, input.name); }) !=
                                         std::end(kPrioritySources);
  // Only a source's own value is one of the three; every text that is not
  // a number reads as -1.
  if (!source || (minimum <= -1 && -1 <= maximum))
    return help.add(schema, R"({"type": ["string", "number", "boolean"]})");
  Tree number(cfg_get_empty());
  help.integer(number.get(), std::max(minimum, 1), maximum);
  lcw_data_t* branches = cfg_insert_empty_array(schema, "anyOf");
  cfg_insert_child(branches, nullptr, number.get());
  if (minimum <= 0 && 0 <= maximum) cfg_insert_child(branches, nullptr, Tree(cfg_parse_buffer(R"({"const": ""})")).get());
}

}  // namespace

// The registry's records of this file's types.
extern TypeRecord const kPriorityOrderType;
TypeRecord const kPriorityOrderType = {
    {"priority_order", validate_priority_order, nullptr, "priority order"},
    /*surroundings=*/0, /*secret=*/false, compile_priority_order, /*path_free=*/true,
    describe_priority_order,
    schema_priority_order};

}  // namespace libvalidator
