// MCS limits per spatial-stream count, and the switch that enables them.

#include "libvalidator/mcs.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/compiled_path.h"
#include "engine/type_record.h"
#include "libvalidator/scalar_types.h"
#include "libvalidator/spec.h"

namespace libvalidator {

namespace {

// The failure texts, written once for the checks and their reference.
constexpr char kUnknownLimit[] = "Invalid MCS value";
constexpr char kAllDisabled[] = "All Nss limits are disabled";
constexpr char kDisabledBeforeActive[] =
    "Nss limit at index %d is disabled, but index %d is active. Disabled Nss limits must come "
    "after active ones";
constexpr char kFixedRateEnabled[] =
    "Can't enable while maximal-rate-tx enabled or minimal-rate-tx enabled";

// Limit name to MCS index, 0 meaning the stream's limit is disabled. Built
// when the library is loaded; only read afterwards. Kept in the order the
// valid-values answers list them.
using McsLimitTable = std::vector<std::pair<std::string, int>>;

const McsLimitTable vht_mcs_limit_values = {{"off", 0}, {"mcs7", 7}, {"mcs8", 8}, {"mcs9", 9}};
const McsLimitTable he_mcs_limit_values = {{"off", 0}, {"mcs7", 7}, {"mcs9", 9}, {"mcs11", 11}};

bool find_limit(McsLimitTable const& table, std::string_view name, int* value) {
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
      cause.reason = kUnknownLimit;
      return false;
    }
    limits.push_back(limit);
  }
  if (limits.empty()) return true;

  bool any_active = false;
  for (int limit : limits) any_active = any_active || limit != 0;
  if (!any_active) {
    cause.reason = kAllDisabled;
    return false;
  }
  for (size_t i = 0; i + 1 < limits.size(); ++i) {
    if (limits[i] == 0 && limits[i + 1] > 0) {
      cause.set_reason_fmt(kDisabledBeforeActive, static_cast<int>(i + 1), static_cast<int>(i + 2));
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
    cause.reason = kFixedRateEnabled;
    return false;
  }
  return true;
}

namespace {

// Compiled rules: the relative paths "../<n>/mcs-limit" and
// "../<fixed rate>/enable" read as steps from the element's grandparent,
// which is found once per value by walking the path stack, instead of path
// texts printed and normalised for every number of the series. A rule passes
// only what the validator passes; every refusal goes to the validator.

// The stream counts "1", "2", ... the series rule steps into, made once;
// a longer series is left to the validator.
std::vector<std::string> const& stream_names() {
  static std::vector<std::string> const names = [] {
    std::vector<std::string> made;
    for (int streams = 1; streams <= 64; ++streams) made.push_back(std::to_string(streams));
    return made;
  }();
  return names;
}

class RelativeRule : public CompiledRule {
 protected:
  // The element's grandparent as the helper reaches it through "..": false
  // where this walk cannot be sure of that, and for a path stack key that
  // holds "${", which the helper would substitute.
  bool grandparent(ValueContext const& context, lcw_data_t** node) const {
    if (!context.plain_path) {
      for (std::string const& key : context.cause.path)
        if (key.find("${") != std::string::npos) return false;
    }
    bool exact = false;
    *node = up_.find(context, &exact);
    return exact;
  }

 private:
  CompiledPath const up_{".."};
};

class McsSeriesRule final : public RelativeRule {
 public:
  explicit McsSeriesRule(McsLimitTable const& table) : table_(table) {}
  Verdict check(lcw_data_t*, ValueContext const& context) const override {
    lcw_data_t* base = nullptr;
    if (!grandparent(context, &base)) return Verdict::unsure;
    // Every value of a series asks about the whole series (each through a
    // rule of its own): once per check, by the table and the series' node.
    if (context.memo != nullptr) {
      if (int const* kept = context.memo->find(&table_, base)) return static_cast<Verdict>(*kept);
      Verdict const verdict = series(base);
      context.memo->keep(&table_, base, static_cast<int>(verdict));
      return verdict;
    }
    return series(base);
  }

 private:
  Verdict series(lcw_data_t* base) const {
    std::vector<std::string> const& streams = stream_names();
    bool active = false;
    bool disabled = false;
    for (size_t i = 0; i < streams.size(); ++i) {
      lcw_data_t* node = path_step(path_step(base, streams[i]), limit_);
      cfg_value_kind const kind = cfg_value_kind_of(node);
      // The series ends at the first missing number; an empty one passes.
      if (kind == CFG_VALUE_NONE) return active || i == 0 ? Verdict::passes : Verdict::unsure;
      int limit = 0;
      size_t length = 0;
      // A number or a boolean prints as no limit name.
      char const* text = cfg_string_of(node, &length);
      if (!text || !find_limit(table_, std::string_view(text, length), &limit)) return Verdict::unsure;
      if (limit == 0) {
        disabled = true;
      } else if (disabled) {
        return Verdict::unsure;
      } else {
        active = true;
      }
    }
    return Verdict::unsure;
  }

  McsLimitTable const& table_;
  std::string const limit_ = "mcs-limit";
};

std::unique_ptr<CompiledRule const> compile_vht_operations(CompileInput const&) {
  return std::make_unique<McsSeriesRule>(vht_mcs_limit_values);
}

std::unique_ptr<CompiledRule const> compile_he_operations(CompileInput const&) {
  return std::make_unique<McsSeriesRule>(he_mcs_limit_values);
}

// "true" as the helper's text reads it: the text or the JSON boolean.
bool reads_true(lcw_data_t* node) {
  int truth = 0;
  if (cfg_boolean_of(node, &truth)) return truth != 0;
  char const* text = cfg_string_of(node, nullptr);
  return text && !std::strcmp(text, "true");
}

class EnableMcsLimitRule final : public RelativeRule {
 public:
  Verdict check(lcw_data_t* value, ValueContext const& context) const override {
    bool const own = context.name && !std::strcmp(context.name, "enabled") &&
                     cfg_value_kind_of(value) != CFG_VALUE_NONE;
    bool const enabled = own ? reads_true(value) : cfg_get_boolean_param(context.parent, "enabled") != 0;
    if (!enabled) return Verdict::passes;
    lcw_data_t* base = nullptr;
    if (!grandparent(context, &base)) return Verdict::unsure;
    if (reads_true(path_step(path_step(base, maximal_), enable_)) ||
        reads_true(path_step(path_step(base, minimal_), enable_)))
      return Verdict::unsure;
    return Verdict::passes;
  }

 private:
  std::string const maximal_ = "maximal-rate-tx";
  std::string const minimal_ = "minimal-rate-tx";
  std::string const enable_ = "enable";
};

std::unique_ptr<CompiledRule const> compile_enable_mcs_limit(CompileInput const&) {
  return std::make_unique<EnableMcsLimitRule>();
}

// The reference of each type.

std::vector<char const*> series_failures() { return {kUnknownLimit, kAllDisabled, kDisabledBeforeActive}; }

void describe_vht_operations(TypeInfo& info) {
  static char const vht_spec[] = R"json({"vht-mcs": {"mode": "object", "attributes": {
  "1": {"mode": "object", "attributes": {"mcs-limit": {"mode": "value", "type": "vht-operations"}}},
  "2": {"mode": "object", "attributes": {"mcs-limit": {"mode": "value", "type": "vht-operations"}}}}}})json";
  info.summary = "one of a radio's VHT MCS limits per spatial stream count";
  info.accepts =
      "Every limit of the series \"../1/mcs-limit\", \"../2/mcs-limit\", ... (up to the first "
      "missing one) is \"off\", \"mcs7\", \"mcs8\" or \"mcs9\"; at least one is not \"off\", and "
      "no active limit follows an \"off\" one.";
  info.attributes = {};
  info.failures = series_failures();
  info.example = {vht_spec, R"json([{"vht-mcs": {"1": {"mcs-limit": "mcs9"}, "2": {"mcs-limit": "off"}}}])json",
       R"json([
  {"configuration": {"vht-mcs": {"1": {"mcs-limit": "off"}, "2": {"mcs-limit": "mcs7"}}},
   "path": "vht-mcs/1/mcs-limit",
   "reason": "Nss limit at index 1 is disabled, but index 2 is active. Disabled Nss limits must come after active ones"}
])json"};
}

void describe_he_operations(TypeInfo& info) {
  info.summary = "one of a radio's HE MCS limits per spatial stream count";
  info.accepts = "As \"vht-operations\", with the limits \"off\", \"mcs7\", \"mcs9\" and \"mcs11\".";
  info.attributes = {};
  info.failures = series_failures();
  info.example = {R"json({"he-mcs": {"mode": "object", "attributes": {
  "1": {"mode": "object", "attributes": {"mcs-limit": {"mode": "value", "type": "he-operations"}}}}}})json",
       R"json([{"he-mcs": {"1": {"mcs-limit": "mcs11"}}}])json",
       R"json([
  {"configuration": {"he-mcs": {"1": {"mcs-limit": "mcs8"}}}, "path": "he-mcs/1/mcs-limit",
   "reason": "Invalid MCS value"}
])json"};
}

void describe_enable_mcs_limit(TypeInfo& info) {
  info.summary = "whether the MCS limit is on, refused while a fixed rate is enabled";
  info.accepts =
      "Any value passes while the object's boolean \"enabled\" is false; while it is true, "
      "neither \"../maximal-rate-tx/enable\" nor \"../minimal-rate-tx/enable\" may be \"true\". "
      "Its valid values are true and false.";
  info.attributes = {};
  info.failures = {kFixedRateEnabled};
  info.example = {R"json({"radio": {"mode": "object", "attributes": {
  "mcs-limit": {"mode": "object", "attributes": {"enabled": {"mode": "value", "type": "enable-mcs-limit"}}},
  "maximal-rate-tx": {"mode": "object", "attributes": {"enable": {"mode": "value", "type": "boolean"}}}}}})json",
       R"json([{"radio": {"mcs-limit": {"enabled": true}, "maximal-rate-tx": {"enable": false}}}])json",
       R"json([
  {"configuration": {"radio": {"mcs-limit": {"enabled": true}, "maximal-rate-tx": {"enable": true}}},
   "path": "radio/mcs-limit/enabled",
   "reason": "Can't enable while maximal-rate-tx enabled or minimal-rate-tx enabled"}
])json"};
}

}  // namespace

// What the JSON Schema export says of each type.
namespace {

void schema_mcs_series(SchemaInput const& input, lcw_data_t* schema) {
  input.help.add(schema, R"({"type": ["string", "number", "boolean"]})");
  input.help.leave_out(schema, "series",
                       "the limits of the whole series \"../1/mcs-limit\", \"../2/mcs-limit\", ... are checked together");
}

void schema_enable_mcs_limit(SchemaInput const& input, lcw_data_t* schema) {
  input.help.add(schema, R"({"type": ["string", "number", "boolean"]})");
  input.help.leave_out(schema, "fixed-rate", "while true, no fixed rate may be enabled");
}

}  // namespace

// The registry's records of this file's types. Their checks read relative
// paths, which follow the path stack.
extern TypeRecord const kVhtOperationsType;
TypeRecord const kVhtOperationsType = {
    {"vht-operations", validate_vht_operations, get_valid_values_for_spec_vht_operations, "VHT MCS operations"},
    /*surroundings=*/0, /*secret=*/false, compile_vht_operations, /*path_free=*/false,
    describe_vht_operations,
    schema_mcs_series};
extern TypeRecord const kHeOperationsType;
TypeRecord const kHeOperationsType = {
    {"he-operations", validate_he_operations, get_valid_values_for_spec_he_operations, "HE MCS operations"},
    /*surroundings=*/0, /*secret=*/false, compile_he_operations, /*path_free=*/false,
    describe_he_operations,
    schema_mcs_series};
extern TypeRecord const kEnableMcsLimitType;
TypeRecord const kEnableMcsLimitType = {
    {"enable-mcs-limit", validate_enable_mcs_limit, get_valid_values_for_spec_bool, "Enable MCS limit"},
    /*surroundings=*/0, /*secret=*/false, compile_enable_mcs_limit, /*path_free=*/false,
    describe_enable_mcs_limit,
    schema_enable_mcs_limit};

}  // namespace libvalidator
