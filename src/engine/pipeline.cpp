// The per-parameter pipeline: effective specification, the type-independent
// rules, the registered validator, the alternative type and the error
// description.

#include <cctype>
#include <cstring>
#include <new>
#include <string>

#include "engine/derived_spec.h"
#include "engine/value_rules.h"
#include "libvalidator/json_text.h"
#include "libvalidator/pipeline.h"
#include "libvalidator/spec.h"

namespace libvalidator {

namespace {

// A null type is not a switch type, so the loop in `__validate_param` also ends when a derived
// specification names no type at all.
bool is_switch_type(char const* type) { return type && !std::strcmp(type, "switch-type"); }

// Null counts as blank, which makes a missing dependent parameter and an empty one the same to
// `validate_not_empty_when_true`.
bool is_blank(char const* text) {
  if (!text) return true;
  // The cast matters: `std::isspace` is undefined for negative values, which a plain `char` can
  // hold for bytes above 0x7f.
  for (; *text; ++text)
    if (!std::isspace(static_cast<unsigned char>(*text))) return false;
  return true;
}

// A value node holding exactly `text`, or null when it cannot be made.
lcw_data_t* parse_text_value(char const* text) {
  // Quoting first makes every input a text node: 5 is parsed from "5" in quotes and stays text,
  // where the bare word would become a number.
  std::string literal;
  json_append_quoted(literal, text, JsonBytes::keep);
  lcw_data_t* node = cfg_parse_buffer(literal.c_str());
  if (!node) return nullptr;
  char const* parsed = cfg_object_to_string(node);
  // Reading the text back catches a parse that changed it, so no rule ever judges a value other
  // than the one given.
  if (!parsed || std::strcmp(parsed, text) != 0) {
    cfg_release(node);
    return nullptr;
  }
  return node;
}

}  // namespace

// The condition is a member name, a colon and a value. For ":mode:", a line break, then "router",
// the leading colon is skipped, `name` becomes "mode" and `expected` "router"; the answer is true
// when the parent's "mode" reads exactly "router". A malformed condition gives false, so the
// validation is then not strong.
bool process_strong_validation_only_if_condition(char const* condition, lcw_data_t*, lcw_data_t*,
                                                 lcw_data_t* parent) {
  if (!condition) return false;
  char const* p = condition;
  while (*p == ':') ++p;
  char const* colon = std::strchr(p, ':');
  if (!colon) return false;
  std::string const name(p, static_cast<size_t>(colon - p));
  char const* value = colon + 1;
  while (*value == '\r' || *value == '\n') ++value;
  // Only the first non-empty line of the value counts; `strcspn` stops at its line break, or at
  // the end of the text when there is none.
  std::string const expected(value, std::strcspn(value, "\r\n"));
  if (name.empty() || expected.empty()) return false;
  char const* actual = cfg_get_param(parent, name.c_str());
  return actual && expected == actual;
}

// Compares text forms, so a number and a text that read alike count as unchanged. Without a
// previous value there is nothing to protect and the value passes.
bool validate_immutable(lcw_data_t* value, lcw_data_t* previous, char const* text, Cause& cause) {
  if (!previous) return true;
  char const* now = cfg_object_to_string(value);
  char const* before = cfg_object_to_string(previous);
  // The pointer test also covers two values without text, which are equal. When only one has a
  // text, the value has changed, and the null checks keep `strcmp` away from it.
  if (now == before || (now && before && !std::strcmp(now, before))) return true;
  cause.reason = text ? text : "";
  return false;
}

// Differs from `validate_immutable` only when there is no previous value: a new value is refused
// here and accepted there.
bool validate_forbidden(lcw_data_t* value, lcw_data_t* previous, char const* text, Cause& cause) {
  if (!previous) {
    cause.reason = text ? text : "";
    return false;
  }
  return validate_immutable(value, previous, text, cause);
}

// Applies only when the value reads "true"; any other value, or a null path, passes. The parameter
// at `path` must then hold something besides white space.
bool validate_not_empty_when_true(lcw_data_t* value, char const* path, lcw_data_t* parent, lcw_data_t* root,
                                  Cause& cause) {
  char const* text = cfg_object_to_string(value);
  if (!text || std::strcmp(text, "true") != 0 || !path) return true;
  char const* dependent = nullptr;
  if (path[0] == '/') {
    dependent = cfg_get_param_from_path_ex(root, parent, path, cause);
  } else {
    // A relative path is resolved with the parent standing in as the root: "key" becomes "/key"
    // below the parent. The result is cut to 255 characters, slash included.
    std::string const inside_parent = ("/" + std::string(path)).substr(0, 255);
    dependent = cfg_get_param_from_path_ex(parent, parent, inside_parent.c_str(), cause);
  }
  if (!is_blank(dependent)) return true;
  cause.set_reason_fmt("parameter %s is empty", path);
  return false;
}

// Called for its effect on a failed check's reason: the specification's own description replaces
// the rule's text unless `keep_reason` is set. Without a description the rule's text stays.
void overwrite_error_description_if_needed(lcw_data_t*, lcw_data_t* spec, lcw_data_t*, lcw_data_t*, char const*,
                                           Cause& cause) {
  if (cause.keep_reason) return;
  if (char const* description = cfg_get_param(spec, "error-description")) cause.reason = description;
}

// Runs one value through the whole sequence. The early exits come first, then the board variant,
// then the derivation of the effective specification, and last the rules applied to it. The
// observer is called before any of them, even when `spec` is null.
bool __validate_param(lcw_data_t* value, lcw_data_t* previous, lcw_data_t* spec, lcw_data_t* root,
                      lcw_data_t* parent, char const* name, Cause& cause) {
  if (cause.observer) cause.observer(name, value, spec, cause);
  if (!spec) {
    if (cause.accept_unspecified) return true;
    cause.reason = "no specification for parameter";
    return false;
  }
  // The member's presence is enough, whatever its value. The test precedes the mode check, so such
  // a specification passes with any mode.
  if (cfg_contain_param(spec, "do_not_validate")) return true;
  if (get_spec_mode(spec) != spec_mode_value) {
    cause.reason = "invalid specification for parameter(mode)";
    return false;
  }
  // Must come before "type" is read, so that the type and the conditions below are those left
  // after the board update.
  if (lcw_data_t* switch_board = cfg_get_subtree(spec, "switch-board"))
    update_spec_by_board_type(spec, switch_board);
  char const* type = cfg_get_param(spec, "type");
  if (!type) {
    cause.reason = "invalid specification for parameter(type)";
    return false;
  }
  // A missing or empty condition means strong validation. The condition is taken from the
  // specification before derivation, so one inside a chosen fragment is not consulted.
  char const* strong_condition = cfg_get_param(spec, "strong-validation-only-if");
  bool const strong = strong_condition && *strong_condition
                          ? process_strong_validation_only_if_condition(strong_condition, spec, root, parent)
                          : true;

  DerivedSpec effective(spec);
  // Each pass replaces the conditions or cases by one of their own fragments,
  // so the specification shrinks and the loop ends.
  while (cfg_contain_param(effective.get(), "conditions") || is_switch_type(type)) {
    // Both kinds are tested in each pass because one can yield the other: conditions may select a
    // switch type, whose chosen case may be an "integer" with conditions of its own.
    if (cfg_contain_param(effective.get(), "conditions")) {
      effective.replace(get_spec_by_conditions(effective.get(), parent, root, cause));
      if (!effective.get()) return false;
      // The type must be read again after each replacement: the loop test and the validator lookup
      // have to see the current fragment's type.
      type = cfg_get_param(effective.get(), "type");
    }
    if (is_switch_type(type)) {
      effective.replace(get_spec_by_param_value(effective.get(), parent, root, cause));
      if (!effective.get()) return false;
      type = cfg_get_param(effective.get(), "type");
    }
  }
  lcw_data_t* current = effective.get();

  // The rules of the value read from its specification, in the one order.
  struct Checks {
    lcw_data_t* value;
    lcw_data_t* previous;
    lcw_data_t* spec;
    lcw_data_t* root;
    lcw_data_t* parent;
    char const* name;
    bool strong;
    Cause& cause;
    // `new_passes` decides only the case without a previous value: true accepts a new value, false
    // refuses it. With a previous value both ways demand the same text.
    bool unchanged(char const* text, bool new_passes) {
      return new_passes ? validate_immutable(value, previous, text, cause)
                        : validate_forbidden(value, previous, text, cause);
    }
    bool type(TypeEntry const& row) {
      return row.validator(value, spec, root, parent, name, strong, cause);
    }
    bool has_alternative() { return cfg_get_subtree(spec, "alternative-type") != nullptr; }
    // Recursion sends the same value through the full sequence against the alternative, which may
    // therefore have its own conditions, switch cases and further alternative.
    bool alternative(RuleFailure&) {
      return __validate_param(value, previous, cfg_get_subtree(spec, "alternative-type"), root,
                              parent, name, cause);
    }
  } checks{value, previous, current, root, parent, name, strong, cause};
  RuleFailure failed;
  // The lookup gives null for an unregistered type, or one without a validator, and that null is
  // handed on to the rules.
  return apply_value_rules(read_value_rules_from(current, find_type_validator(type)), value, parent,
                           root, cause, checks, failed);
}

// Entry point for callers holding plain texts. It owns the two nodes it makes and releases them on
// each path after they exist; `parent`, `spec` and `root` stay the caller's.
bool validate_param(char const* name, char const* text, char const* previous, lcw_data_t* parent,
                    lcw_data_t* spec, lcw_data_t* root, Cause& cause) {
  if (!text) {
    cause.reason = "can't parse value";
    return false;
  }
  // The value reaches the validators as a text node holding the caller's
  // bytes exactly; backslashes and control characters are escaped too.
  lcw_data_t* value = nullptr;
  try {
    value = parse_text_value(text);
  } catch (std::bad_alloc const&) {
    cause.reason = "not enough memory";
    return false;
  }
  if (!value) {
    cause.reason = "can't parse value";
    return false;
  }
  if (cfg_get_type(value) != ELEMENT_SIMPLE) {
    cfg_release(value);
    cause.reason = "value is not simple configuration parameter";
    return false;
  }
  lcw_data_t* before = nullptr;
  try {
    // A previous text that cannot be turned into a node counts as none: `validate_immutable` then
    // accepts the value and `validate_forbidden` refuses it.
    before = previous ? parse_text_value(previous) : nullptr;
  } catch (std::bad_alloc const&) {
    before = nullptr;  // an unreadable previous text gives no previous value
  }
  bool const valid = __validate_param(value, before, spec, root, parent, name, cause);
  cfg_release(before);
  cfg_release(value);
  return valid;
}

}  // namespace libvalidator
