#ifndef LIBVALIDATOR_SRC_ENGINE_VALUE_RULES_H_
#define LIBVALIDATOR_SRC_ENGINE_VALUE_RULES_H_

// The rules of one value once its effective specification is known, in the
// one order every check applies them: "immutable", "forbidden",
// "validate-correction", "not-empty-when-true", the type, the alternative
// type, "error-description". validate_param's pipeline runs them over rules
// read from the specification tree, a session over rules it compiled; both
// call apply_value_rules, so the order exists once. Internal: not exported.

#include "libvalidator/cause.h"
#include "libvalidator/config_tree.h"
#include "libvalidator/pipeline.h"
#include "libvalidator/spec.h"

namespace libvalidator {

// The rules of one value. Texts belong to whoever filled them in (the
// specification tree, or a compiled node) and outlive the check.
struct ValueRules {
  // A rule whose attribute is not a text still applies, with a generic
  // reason, so a changed value is never accepted silently.
  bool immutable = false;
  char const* immutable_text = nullptr;  // the failure text
  bool forbidden = false;
  char const* forbidden_text = nullptr;
  char const* correction = nullptr;           // "validate-correction", or null
  char const* not_empty_when_true = nullptr;  // its path, or null
  char const* error_description = nullptr;    // or null
  // Where "error-description" is read only once the type's check failed
  // (the pipeline reads no key it does not need); null: the text above.
  lcw_data_t* error_description_of = nullptr;
  TypeEntry const* row = nullptr;             // the registered type; null: none
};

// Which rule a value failed.
enum class RuleFailure {
  none,
  immutable,
  forbidden,
  correction,
  not_empty_when_true,
  specification,  // the type is not registered
  type,           // the type's check (and the alternative type's, if any)
};

// Reads the rules from a specification tree, as the pipeline does; `row` is
// the registered type of its "type".
inline ValueRules read_value_rules_from(lcw_data_t* spec, TypeEntry const* row) {
  ValueRules rules;
  rules.immutable = cfg_contain_param(spec, "immutable") != 0;
  if (rules.immutable) {
    char const* text = cfg_get_param(spec, "immutable");
    rules.immutable_text = text ? text : "parameter is immutable";
  }
  rules.forbidden = cfg_contain_param(spec, "forbidden") != 0;
  if (rules.forbidden) {
    char const* text = cfg_get_param(spec, "forbidden");
    rules.forbidden_text = text ? text : "parameter is forbidden";
  }
  rules.correction = cfg_get_param(spec, "validate-correction");
  rules.not_empty_when_true = cfg_get_param(spec, "not-empty-when-true");
  rules.error_description_of = spec;
  rules.row = row;
  return rules;
}

// Applies the rules to `value`; true when it passes. False after writing
// cause.reason, with `failed` saying which rule. `checks` supplies what
// differs between the callers:
//   bool unchanged(char const* text, bool new_passes)  immutable (new_passes
//        true) and forbidden (false): whether the value equals the previous
//        one, writing `text` as the reason when not;
//   bool type(TypeEntry const& row)   the type's check of the value;
//   bool has_alternative()            whether an "alternative-type" follows;
//   bool alternative(RuleFailure& failed)   its check, from the start.
template <class Checks>
bool apply_value_rules(ValueRules const& rules, lcw_data_t* value, lcw_data_t* parent,
                       lcw_data_t* root, Cause& cause, Checks& checks, RuleFailure& failed) {
  failed = RuleFailure::none;
  if (rules.immutable && !checks.unchanged(rules.immutable_text, true)) {
    failed = RuleFailure::immutable;
    return false;
  }
  if (rules.forbidden && !checks.unchanged(rules.forbidden_text, false)) {
    failed = RuleFailure::forbidden;
    return false;
  }
  if (rules.correction && !validate_correction(value, rules.correction, cause)) {
    failed = RuleFailure::correction;
    return false;
  }
  if (rules.not_empty_when_true &&
      !validate_not_empty_when_true(value, rules.not_empty_when_true, parent, root, cause)) {
    failed = RuleFailure::not_empty_when_true;
    return false;
  }
  if (rules.row == nullptr) {
    cause.reason = "invalid parameter type into spec.json";
    failed = RuleFailure::specification;
    return false;
  }
  if (checks.type(*rules.row)) return true;
  if (checks.has_alternative()) return checks.alternative(failed);
  if (!cause.keep_reason) {
    char const* text = rules.error_description_of
                           ? cfg_get_param(rules.error_description_of, "error-description")
                           : rules.error_description;
    if (text) cause.reason = text;
  }
  failed = RuleFailure::type;
  return false;
}

}  // namespace libvalidator

#endif  // LIBVALIDATOR_SRC_ENGINE_VALUE_RULES_H_
