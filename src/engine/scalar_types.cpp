// "integer", "boolean" and "enum", and the digit tests other types share.
// Values are checked through their text form, so 5 and "5" are alike.

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>

#include "engine/check_index.h"
#include "engine/type_limits.h"
#include "libvalidator/scalar_types.h"
#include "engine/type_record.h"
#include "libvalidator/json_text.h"

namespace libvalidator {

namespace {

// The failure texts, written once for the checks and their reference.
constexpr char kBadInteger[] = "invalid integer parameter value";
constexpr char kBadIntegerRange[] = "invalid integer parameter range specification";
// Used as a format by `check_integer`, which passes the minimum and then the maximum as `int`; the
// placeholders and those arguments must change together.
constexpr char kIntegerOutOfRange[] = "invalid integer parameter value - out of range [%d..%d]";
constexpr char kBadBoolean[] = "invalid boolean parameter value";
constexpr char kBadEnumRange[] = "invalid enum parameter range specification";
// Reported in place of `kBadEnum` when the list held an element without a text form, since the
// value might have been meant to match that one.
constexpr char kBadEnumSpec[] = "invalid enum parameter specification";
constexpr char kBadEnum[] = "invalid enum parameter value";

}  // namespace

// The empty text passes, as the loop finds nothing to refuse. A caller that needs at least one
// digit must test for it, as `is_sig_integer_val` does. Signs and blanks are refused.
bool is_digit_string(char const* text, int) {
  if (!text) return false;
  for (char const* p = text; *p; ++p)
    if (*p < '0' || *p > '9') return false;
  return true;
}

// Refuses any leading zero, and so "0" itself: "10" passes, "010" and "0" do not. The empty text
// still passes.
bool is_digit_string2(char const* text, int) {
  if (!text) return false;
  if (text[0] == '0') return false;
  return is_digit_string(text, 0);
}

// An absent member passes; only a present one must consist of digits, without a sign.
bool is_integer_param(lcw_data_t* node, char const* name) {
  char const* text = cfg_get_param(node, name);
  return !text || is_digit_string(text, 0);
}

// A node without text passes here, while `is_sig_integer_val` refuses it; the two are not
// interchangeable apart from the sign.
bool is_unsig_integer_val(lcw_data_t* node) {
  char const* text = cfg_object_to_string(node);
  return !text || is_digit_string(text, 0);
}

// Wants one optional minus and at least one digit: "-5" and "007" pass, "-", "+5" and the empty
// text fail. Length is not limited, so a passing text need not fit any integer type.
bool is_sig_integer_val(lcw_data_t* node) {
  char const* text = cfg_object_to_string(node);
  if (!text || !*text) return false;
  if (*text == '-') ++text;
  return *text && is_digit_string(text, 0);
}

namespace type_limits {

// The bounds mean something only when both `range` and `readable` are true. If the first element
// does not convert, the second is not tried; elements after the second are ignored.
Integer read_integer(lcw_data_t* spec) {
  Integer limits;
  lcw_data_t* range = cfg_get_subtree(spec, "range");
  limits.range = range != nullptr;
  limits.readable = cfg_object_to_int(cfg_get_array_element(range, 0), &limits.minimum) &&
                    cfg_object_to_int(cfg_get_array_element(range, 1), &limits.maximum);
  return limits;
}

// The order decides which reason is given: first whether the value is an integer at all, then
// whether it and the bounds can be compared, then the comparison itself.
bool check_integer(lcw_data_t* value, Integer const& limits, Cause& cause) {
  // A value that reads as a 32-bit integer is one in text form too; only
  // other values need their text.
  int number = 0;
  bool const readable = cfg_object_to_int(value, &number) != 0;
  if (!readable && !is_sig_integer_val(value)) {
    cause.reason = kBadInteger;
    return false;
  }
  // Without a range, an integer too large for 32 bits has already passed by its text and needs no
  // number.
  if (!limits.range) return true;
  // An integer too large for `int` cannot be compared with the bounds, so 99999999999 against [1,
  // 10] gets the range specification message and not the out of range one.
  if (!readable || !limits.readable) {
    cause.reason = kBadIntegerRange;
    return false;
  }
  // Both bounds are included: with [1, 4094], 1 and 4094 pass and 5000 is refused. A minimum above
  // the maximum refuses every value.
  if (limits.minimum <= number && number <= limits.maximum) return true;
  cause.set_reason_fmt(kIntegerOutOfRange, limits.minimum, limits.maximum);
  return false;
}

// `allowed` keeps pointers to the texts of the specification's nodes, not copies, so the result
// must not outlive the specification or a change to its range.
Enum read_enum(lcw_data_t* spec) {
  Enum limits;
  limits.ref = cfg_contain_param(spec, "$ref") != 0;
  limits.ref_path = cfg_get_param(spec, "$ref");
  limits.can_be_empty = cfg_get_int_param(spec, "can-be-empty") != 0;
  lcw_data_t* range = cfg_get_subtree(spec, "range");
  limits.range = range != nullptr;
  int const count = cfg_get_array_length(range);
  for (int i = 0; i < count; ++i) {
    // Reading stops at the first element without a text. Those before it still match; those after
    // it are never looked at, and a value that finds no match is then told the specification is at
    // fault.
    char const* allowed = cfg_object_to_string(cfg_get_array_element(range, i));
    if (!allowed) {
      limits.unreadable_element = true;
      break;
    }
    limits.allowed.push_back(allowed);
  }
  return limits;
}

// "$ref" takes precedence: when it is present, "range" plays no part. Otherwise the value must
// equal one of the collected texts.
bool check_enum(lcw_data_t* value, lcw_data_t* root, Enum const& limits, Cause& cause) {
  char const* text = cfg_object_to_string(value);
  if (limits.ref) {
    // The reference can be judged only against a configuration. Without a root, or when the path
    // leads to no node, every value passes.
    if (!root) return true;
    // Tested before the lookup, so an allowed empty value passes even when the referenced node
    // exists and has no such member.
    if (limits.can_be_empty && text && !*text) return true;
    lcw_data_t* target = cfg_get_subtree_from_path(root, limits.ref_path);
    if (!target) return true;
    // By hash: a VAP's VLAN would otherwise be sought among every VLAN.
    if (check_index::has_member(target, text)) return true;
    cause.reason = kBadEnum;
    return false;
  }
  if (!limits.range) {
    cause.reason = kBadEnumRange;
    return false;
  }
  // A value without a text matches nothing and falls through to the refusal.
  if (text) {
    for (char const* allowed : limits.allowed)
      if (!std::strcmp(allowed, text)) return true;
  }
  cause.reason = limits.unreadable_element ? kBadEnumSpec : kBadEnum;
  return false;
}

}  // namespace type_limits

// Reads the limits again on every call; `IntegerRule` keeps them instead. Both end in
// `check_integer`, which keeps their verdicts and reasons the same.
bool validate_integer(lcw_data_t* value, lcw_data_t* spec, lcw_data_t*, lcw_data_t*, char const*, bool,
                      Cause& cause) {
  return type_limits::check_integer(value, type_limits::read_integer(spec), cause);
}

// Compares the text form, so the JSON boolean and the text pass alike, while "True", "1" and a
// value without text fail.
bool __validate_boolean(lcw_data_t* value, lcw_data_t*, lcw_data_t*, Cause& cause) {
  char const* text = cfg_object_to_string(value);
  if (text && (!std::strcmp(text, "true") || !std::strcmp(text, "false"))) return true;
  cause.reason = kBadBoolean;
  return false;
}

void convert_string_to_boolean(lcw_data_t* object, char const* name) {
  if (!object || !name) return;
  cfg_set_boolean_param(object, name, cfg_get_boolean_param(object, name));
}

void convert_boolean_to_string(lcw_data_t* object, char const* name) {
  if (!object || !name) return;
  cfg_set_param(object, name, cfg_get_boolean_param(object, name) ? "true" : "false");
}

// Conversion 1 stores a JSON boolean, 2 stores the text "true" or "false", and other settings
// leave the member alone. It happens only after the value has passed, so a refused member keeps
// its original form for the caller.
bool validate_boolean(lcw_data_t* value, lcw_data_t* spec, lcw_data_t* root, lcw_data_t* parent,
                      char const* name, bool, Cause& cause) {
  if (!__validate_boolean(value, spec, root, cause)) return false;
  // The member is rewritten in place; `value` must not be used afterwards.
  if (cause.bool_conversion == 1)
    convert_string_to_boolean(parent, name);
  else if (cause.bool_conversion == 2)
    convert_boolean_to_string(parent, name);
  return true;
}

// Gives 1 for a name equal to the text passed as the last argument, else 0. A null name or text is
// simply no match.
int validate_enum_iterator(char const* name, void*, void* text) {
  return name && text && !std::strcmp(name, static_cast<char const*>(text)) ? 1 : 0;
}

bool validate_enum(lcw_data_t* value, lcw_data_t* spec, lcw_data_t* root, lcw_data_t*, char const*, bool,
                   Cause& cause) {
  return type_limits::check_enum(value, root, type_limits::read_enum(spec), cause);
}

// The answer has one of two shapes: the specification's range under "integer", or a "description"
// member when there is no range.
lcw_data_t* get_valid_values_for_spec_integer(lcw_data_t*, lcw_data_t*, lcw_data_t* spec, Cause&) {
  lcw_data_t* answer = cfg_get_empty();
  if (lcw_data_t* range = cfg_get_subtree(spec, "range"))
    cfg_insert_child(answer, "integer", range);
  else
    cfg_set_param(answer, "description", "integer");
  return answer;
}

// Lists the two values as texts, although the validator takes JSON booleans too.
lcw_data_t* get_valid_values_for_spec_bool(lcw_data_t*, lcw_data_t*, lcw_data_t*, Cause&) {
  lcw_data_t* answer = cfg_get_empty();
  lcw_data_t* range = cfg_insert_empty_array(answer, "range");
  cfg_insert_child_string(range, nullptr, "true");
  cfg_insert_child_string(range, nullptr, "false");
  return answer;
}

// Looks at "range" alone, so an enum defined only by "$ref" gets an empty list, not the names of
// the referenced members.
lcw_data_t* get_valid_values_for_spec_enum(lcw_data_t*, lcw_data_t*, lcw_data_t* spec, Cause&) {
  lcw_data_t* answer = cfg_get_empty();
  // Without a "range" the answer holds an empty one.
  if (lcw_data_t* range = cfg_get_subtree(spec, "range"))
    cfg_insert_child(answer, "range", range);
  else
    cfg_insert_empty_array(answer, "range");
  return answer;
}

namespace {

// Compiled rules: the limits read once; numbers and booleans read without
// printing them into the configuration's nodes.

class IntegerRule final : public CompiledRule {
 public:
  // Takes the range once, at construction; a later change to the specification does not reach the
  // rule.
  explicit IntegerRule(lcw_data_t* spec) : limits_(type_limits::read_integer(spec)) {}
  Verdict check(lcw_data_t* value, ValueContext const& context) const override {
    int64_t number = 0;
    // A shortcut for accepting only. Whatever it does not accept goes on to `check_integer`, which
    // decides and writes the reason. So 5000000000 without a range misses the 32-bit test here and
    // still passes there by its digits.
    if (cfg_integer_of(value, &number) && number >= INT32_MIN && number <= INT32_MAX &&
        (!limits_.range ||
         (limits_.readable && limits_.minimum <= number && number <= limits_.maximum)))
      return Verdict::passes;
    return type_limits::check_integer(value, limits_, context.cause) ? Verdict::passes
                                                                     : Verdict::fails;
  }

 private:
  type_limits::Integer limits_;
};

std::unique_ptr<CompiledRule const> compile_integer(CompileInput const& input) {
  return std::make_unique<IntegerRule>(input.spec);
}

// Has no failing verdict: it writes no reason, so a value it does not recognise comes back as
// `Verdict::unsure`.
class BooleanRule final : public CompiledRule {
 public:
  Verdict check(lcw_data_t* value, ValueContext const&) const override {
    // The validator's conversions run only for callers that ask for them,
    // and a session never does: its own answer is the whole check.
    if (cfg_boolean_of(value, nullptr)) return Verdict::passes;
    char const* text = cfg_string_of(value, nullptr);
    if (text && (!std::strcmp(text, "true") || !std::strcmp(text, "false"))) return Verdict::passes;
    return Verdict::unsure;
  }
};

std::unique_ptr<CompiledRule const> compile_boolean(CompileInput const&) {
  return std::make_unique<BooleanRule>();
}

// Whether `text` is how json-c prints some 64-bit integer.
bool integer_text(char const* text, int64_t* value) {
  // Must be as strict as the printed form, because a hit lets `EnumRule` compare numbers in place
  // of texts. "5" and "-5" qualify; "05" must not, or the number 5, whose text is "5", would match
  // a list holding only "05".
  char const* digits = text[0] == '-' ? text + 1 : text;
  // Also refuses the empty text and a lone "-", whose first digit position holds the terminator. A
  // single "0" passes, "05" does not.
  if (digits[0] < '0' || digits[0] > '9' || (digits[0] == '0' && digits[1] != '\0')) return false;
  // "-0" gets past the test above, but no integer prints that way.
  if (text[0] == '-' && digits[0] == '0') return false;
  char* end = nullptr;
  // `strtoll` sets `errno` on overflow and does not clear it on success, so an old value would
  // make a good number look out of range.
  errno = 0;
  long long const number = std::strtoll(text, &end, 10);
  // The end test refuses trailing characters, as in "5x", which `strtoll` would read as 5.
  if (errno != 0 || *end != '\0') return false;
  *value = number;
  return true;
}

// Sorts the allowed texts by the kind of value that can equal them, so that most accepting checks
// are one lookup. A miss is not a verdict: it goes to `check_enum`, which compares texts and
// writes the reason.
class EnumRule final : public CompiledRule {
 public:
  explicit EnumRule(lcw_data_t* spec) : limits_(type_limits::read_enum(spec)) {
    for (char const* allowed : limits_.allowed) {
      // The views point at the specification's own characters, so the specification must stay
      // alive and unchanged as long as this rule.
      texts_.emplace(allowed);
      int64_t number = 0;
      // An element can be in both sets: the list 5, "05" gives the texts "5" and "05" but only the
      // integer 5. The number 5 and the text "5" then pass at once, and the text "05" passes as a
      // text only.
      if (integer_text(allowed, &number)) integers_.insert(number);
      if (!std::strcmp(allowed, "true")) true_allowed_ = true;
      if (!std::strcmp(allowed, "false")) false_allowed_ = true;
    }
  }
  Verdict check(lcw_data_t* value, ValueContext const& context) const override {
    // A "$ref" enum cannot be prepared here, since its names come from the root, which is known
    // only at each check.
    if (!limits_.ref && limits_.range) {
      size_t length = 0;
      if (char const* text = cfg_string_of(value, &length)) {
        if (texts_.count(std::string_view(text, length))) return Verdict::passes;
      } else if (int64_t number = 0; cfg_integer_of(value, &number)) {
        if (integers_.count(number)) return Verdict::passes;
      } else if (int truth = 0; cfg_boolean_of(value, &truth)) {
        // JSON true is accepted when the list holds the text "true", and likewise for false, as
        // the text comparison would do.
        if (truth ? true_allowed_ : false_allowed_) return Verdict::passes;
      }
    }
    // Besides misses, this handles the kinds with no set of their own, such as a fraction, and all
    // "$ref" enums.
    return type_limits::check_enum(value, context.root, limits_, context.cause) ? Verdict::passes
                                                                               : Verdict::fails;
  }

 private:
  type_limits::Enum limits_;
  std::unordered_set<std::string_view> texts_;
  std::unordered_set<int64_t> integers_;
  bool true_allowed_ = false;
  bool false_allowed_ = false;
};

std::unique_ptr<CompiledRule const> compile_enum(CompileInput const& input) {
  return std::make_unique<EnumRule>(input.spec);
}

// The reference of each type.

void describe_integer(TypeInfo& info) {
  using K = AttributeKind;
  info.summary = "a decimal integer, optionally within a range";
  info.accepts =
      "An optional minus sign followed by decimal digits, as a JSON number or a text (no plus "
      "sign, blanks or fraction; leading zeros are allowed). Without \"range\" any number of "
      "digits passes; with it the value must convert to a 32-bit integer within both bounds.";
  info.attributes = {{"range", K::array,
        "[minimum, maximum], both included, both 32-bit integers. A failed check's description "
        "names the two bounds."}};
  // These are the reasons `check_integer` can write, through the same constants; a new one there
  // belongs in this list too. The last is the format with its placeholders unfilled.
  info.failures = {kBadInteger, kBadIntegerRange, kIntegerOutOfRange};
  // The two refusals show two stages: 5000 is an integer above 4094, while "+5" fails on its sign
  // before the range is considered.
  info.example = {R"json({"vlan": {"mode": "value", "type": "integer", "range": [1, 4094]}})json",
       R"json([{"vlan": 10}, {"vlan": "4094"}])json",
       R"json([
  {"configuration": {"vlan": 5000}, "path": "vlan",
   "reason": "invalid integer parameter value - out of range [1..4094]"},
  {"configuration": {"vlan": "+5"}, "path": "vlan", "reason": "invalid integer parameter value"}
])json"};
}

void describe_boolean(TypeInfo& info) {
  info.summary = "true or false";
  info.accepts =
      "The JSON booleans or the texts \"true\" and \"false\", exactly (letter case counts). The "
      "boolean conversions rewrite such members as JSON booleans or as texts.";
  info.attributes = {};
  info.failures = {kBadBoolean};
  info.example = {R"json({"enabled": {"mode": "value", "type": "boolean"}})json",
       R"json([{"enabled": true}, {"enabled": "false"}])json",
       R"json([
  {"configuration": {"enabled": "yes"}, "path": "enabled", "reason": "invalid boolean parameter value"}
])json"};
}

void describe_enum(TypeInfo& info) {
  using K = AttributeKind;
  info.summary = "one of a list of values, or the name of a member of a configuration node";
  info.accepts =
      "With \"range\": one of its elements, compared as text, exactly (the number 5 in the list "
      "matches the value 5 or \"5\", not \"05\"); an empty value passes only when the list holds "
      "\"\". With \"$ref\": the name of a member of the configuration node at that path; every "
      "value passes when that node does not exist. A failed check's description lists the "
      "values.";
  info.attributes = {{"range", K::array, "The allowed values, each a text or a number."},
       {"$ref", K::text,
        "Absolute configuration path of an object or object list whose member names are the "
        "allowed values; \"range\" is then not read."},
       {"can-be-empty", K::integer,
        "With \"$ref\": a non-zero integer lets the empty value pass. Not read without "
        "\"$ref\"."}};
  // Follows the exits of `check_enum`: no range, an element without text, and no match. With
  // "$ref" only the last can occur.
  info.failures = {kBadEnumRange, kBadEnumSpec, kBadEnum};
  info.example = {R"json({"led-mode": {"mode": "value", "type": "enum", "range": ["on", "off", "blink"]}})json",
       R"json([{"led-mode": "blink"}])json",
       R"json([
  {"configuration": {"led-mode": "ON"}, "path": "led-mode", "reason": "invalid enum parameter value"}
])json"};
}

// What the JSON Schema export says of each type.

void schema_integer(SchemaInput const& input, lcw_data_t* schema) {
  // Reads the range through the same function as the validator, so the exported bounds are the
  // ones enforced.
  type_limits::Integer const limits = type_limits::read_integer(input.spec);
  if (!limits.range) return input.help.integer(schema, INT64_MIN, INT64_MAX);
  // An unreadable range refuses every value.
  if (!limits.readable) return input.help.add(schema, R"({"not": {}})");
  input.help.integer(schema, limits.minimum, limits.maximum);
}

void schema_boolean(SchemaInput const& input, lcw_data_t* schema) {
  // Lists the four forms `__validate_boolean` accepts, since a schema does not take a text for the
  // boolean it spells.
  input.help.add(schema, R"({"enum": [true, false, "true", "false"]})");
}

// A JSON value whose text may be `text`: the text itself, and the number or
// boolean written so (a number also when written otherwise, 5.0 for 5: the
// schema may accept more, never less).
void append_value_forms(std::string& out, char const* text) {
  // Relies on `out` beginning with the one character "[": a longer text means an item is already
  // there and needs a comma before the next.
  auto const add = [&out](std::string const& item) {
    out += out.size() > 1 ? ", " : "";
    out += item;
  };
  std::string quoted;
  json_append_quoted(quoted, text, JsonBytes::keep);
  add(quoted);
  if (!std::strcmp(text, "true") || !std::strcmp(text, "false")) return add(text);
  // Parsing decides whether the text can stand unquoted: "5" adds both "5" and 5, while "on" adds
  // only the quoted form.
  Tree const number(cfg_parse_buffer(text));
  cfg_value_kind const kind = cfg_value_kind_of(number.get());
  if (kind == CFG_VALUE_INTEGER || kind == CFG_VALUE_DOUBLE) add(text);
}

void schema_enum(SchemaInput const& input, lcw_data_t* schema) {
  type_limits::Enum const limits = type_limits::read_enum(input.spec);
  // The member names depend on the configuration being checked, so the schema restricts only the
  // kind of value and records the rest as left out.
  if (limits.ref) {
    input.help.add(schema, R"({"type": ["string", "number", "boolean"]})");
    input.help.leave_out(schema, "ref",
                         "the value must name a member of the configuration node at \"$ref\"");
    return;
  }
  // With no range, or none readable from its first element on, `check_enum` refuses every value,
  // and so must the schema.
  if (!limits.range || limits.allowed.empty()) return input.help.add(schema, R"({"not": {}})");
  // The opening bracket must be in place before the first call, as `append_value_forms` judges by
  // length. A list of "on" and 5 ends as {"enum": ["on", "5", 5]}.
  std::string forms = "[";
  for (char const* allowed : limits.allowed) append_value_forms(forms, allowed);
  input.help.add(schema, (R"({"enum": )" + forms + "]}").c_str());
}

}  // namespace

// The registry's records of this file's types.
extern TypeRecord const kIntegerType;
// The `extern` declaration before the definition is needed: a `const` at namespace scope is
// otherwise local to its file, and the table in registry.cpp could not refer to it.
TypeRecord const kIntegerType = {
    {"integer", validate_integer, get_valid_values_for_spec_integer, nullptr},
    /*surroundings=*/0, /*secret=*/false, compile_integer, /*path_free=*/true, describe_integer,
    schema_integer};
extern TypeRecord const kBooleanType;
// The validator and the compiled rule differ in effect: only `validate_boolean` may rewrite the
// member, so a caller that wants a conversion has to go through it.
TypeRecord const kBooleanType = {
    {"boolean", validate_boolean, get_valid_values_for_spec_bool, nullptr},
    /*surroundings=*/0, /*secret=*/false, compile_boolean, /*path_free=*/true, describe_boolean,
    schema_boolean};
extern TypeRecord const kEnumType;
// The quoted name is what the registry hashes and compares exactly, so it must be unique among the
// records and equal the "type" written in specifications.
TypeRecord const kEnumType = {
    {"enum", validate_enum, get_valid_values_for_spec_enum, nullptr},
    /*surroundings=*/0, /*secret=*/false, compile_enum, /*path_free=*/true, describe_enum,
    schema_enum};

}  // namespace libvalidator
