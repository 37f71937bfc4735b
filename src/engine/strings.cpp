#include "libvalidator/strings.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "crypto/wipe.h"
#include "engine/check_index.h"
#include "engine/pattern.h"
#include "engine/surroundings.h"
#include "engine/type_limits.h"
#include "libvalidator/crypto.h"
#include "engine/type_record.h"

namespace libvalidator {
namespace {

// The failure texts, written once for the checks and their reference.
constexpr char kBadString[] = "invalid string parameter value";
constexpr char kSecretUnopened[] = "decryption failed (cannot open board dev)";
constexpr char kTooShort[] = "invalid string length, minimal-length is %zu%s";
constexpr char kTooLong[] = "invalid string length, maximal-length is %zu";
constexpr char kBadPattern[] = "can't compile regular expression";
constexpr char kNotMatching[] = "invalid string parameter value (pattern not matching)";
constexpr char kNotDecimal[] = "must be a decimal number";
constexpr char kTooManyDecimals[] = "too many decimal places, maximum is %d";
constexpr char kBadDecimalRange[] = "invalid decimal parameter range specification";
constexpr char kDecimalOutOfRange[] = "invalid decimal parameter value - out of range [%d..%d]";

// Limits from the specification are signed; they are compared with byte
// counts as unsigned sizes, so a negative minimum rejects every text that is
// not accepted as empty, and a negative maximum never rejects.
size_t length_limit(lcw_data_t* spec, char const* key) {
  // Widening with the sign first turns -1 into the largest size_t.
  return static_cast<size_t>(static_cast<int64_t>(cfg_get_int_param(spec, key)));
}

}  // namespace

// Adapts __validate_string to the signature the type registry calls; parent, name and the strong
// flag play no part.
bool validate_string(lcw_data_t* value, lcw_data_t* spec, lcw_data_t* root, lcw_data_t* /*parent*/,
                     char const* /*name*/, bool /*strong*/, Cause& cause) {
  return __validate_string(value, spec, root, cause);
}

bool __validate_string(lcw_data_t* value, lcw_data_t* spec, lcw_data_t* root, Cause& cause) {
  return type_limits::check_string(value, spec, root, type_limits::read_string(spec), cause);
}

namespace type_limits {

String read_string(lcw_data_t* spec) {
  String limits;
  // Here can-be-empty comes from cfg_contain_param, while read_enum asks for a nonzero integer.
  limits.can_be_empty = cfg_contain_param(spec, "can-be-empty") != 0;
  limits.fraction_digits = cfg_contain_param(spec, "fraction-digits") != 0;
  limits.ref = cfg_contain_param(spec, "$ref") != 0;
  limits.ref_path = cfg_get_param(spec, "$ref");
  limits.pattern_present = cfg_contain_param(spec, "pattern") != 0;
  limits.pattern = cfg_get_param(spec, "pattern");
  limits.minimum = length_limit(spec, "minimal-length");
  limits.maximum = length_limit(spec, "maximal-length");
  return limits;
}

String read_string(lcw_data_t* spec, surroundings::Set const& set) {
  String limits = read_string(spec);
  if (limits.pattern && set.patterns) {
    auto found = set.patterns->find(limits.pattern);
    if (found != set.patterns->end()) {
      limits.compiled = true;
      limits.pattern_utf8 = true;
      limits.regexp = found->second;
    }
  }
  return limits;
}

bool check_string(lcw_data_t* value, lcw_data_t* spec, lcw_data_t* root, String const& limits,
                  Cause& cause) {
  char const* text = cfg_object_to_string(value);

  if (limits.can_be_empty && text != nullptr && text[0] == '\0') return true;

  if (limits.fraction_digits) return validate_decimal64_string(text, spec, cause);

  if (limits.ref) {
    if (root == nullptr) return true;
    lcw_data_t* node = limits.ref_path ? cfg_get_subtree_from_path(root, limits.ref_path) : nullptr;
    if (node == nullptr) return true;
    if (check_index::has_member(node, text)) return true;
    cause.reason = kBadString;
    return false;
  }

  if (!limits.pattern_present) return true;

  crypto_provider const* crypto = surroundings::cipher();
  CryptMode mode = text ? crypto->get_encrypted_value_mode(text) : crypt_none;
  if (mode == crypt_none) return check_with_pattern(text, limits, cause);

  // A stored secret: its limits and pattern apply to the plain text.
  char* plain = nullptr;
  int32_t opened = crypto->decrypt_value(text, &plain, mode, crypt_force_encrypted);
  if (opened < 0 || plain == nullptr) {
    secret::wipe_free(plain);
    cause.reason = kSecretUnopened;
    return false;
  }
  bool valid = check_with_pattern(plain, limits, cause);
  secret::wipe_free(plain);
  return valid;
}

bool check_with_pattern(char const* text, String const& limits, Cause& cause) {
  size_t const minimum = limits.minimum;
  size_t const maximum = limits.maximum;

  if (text == nullptr) return true;
  size_t length = strlen(text);
  if (minimum == 0 && length == 0) return true;

  if (length < minimum) {
    cause.set_reason_fmt(kTooShort, minimum,
                         limits.can_be_empty ? " or 0" : "");
    return false;
  }
  if (maximum != 0 && length > maximum) {
    cause.set_reason_fmt(kTooLong, maximum);
    return false;
  }

  if (limits.pattern == nullptr || limits.pattern[0] == '\0') return true;

  pattern::Match const result =
      limits.compiled ? pattern::match_prepared(limits.pattern_utf8, limits.regexp, text)
                      : pattern::match(limits.pattern, text);
  switch (result) {
    case pattern::Match::yes:
      return true;
    case pattern::Match::bad_pattern:
      cause.reason = kBadPattern;
      return false;
    case pattern::Match::no:
    case pattern::Match::undecided:
      break;
  }
  cause.reason = kNotMatching;
  return false;
}

}  // namespace type_limits

int validate_string_iterator(char const* name, void* /*child*/, void* text) {
  if (name == nullptr || text == nullptr) return 0;
  return strcmp(name, static_cast<char const*>(text)) == 0 ? 1 : 0;
}

// Applies length and pattern to the text as given: no decryption, reference or decimal rule.
bool validate_with_pattern(char const* text, lcw_data_t* spec, Cause& cause) {
  return type_limits::check_with_pattern(text, type_limits::read_string(spec), cause);
}

// Checks the minimum length and the pattern, not a maximum, and gives no reason on failure.
bool validate_with_fixed_pattern(char const* text, lcw_data_t* spec, lcw_data_t* pattern) {
  size_t minimum = length_limit(spec, "minimal-length");

  if (text == nullptr) return true;
  size_t length = strlen(text);
  if (minimum == 0 && length == 0) return true;
  if (length < minimum) return false;

  // Despite its type, `pattern` must point to the characters of the pattern, not to a tree node.
  return pattern::matches(reinterpret_cast<char const*>(pattern), text);
}

bool validate_decimal64_string(char const* text, lcw_data_t* spec, Cause& cause) {
  char* end = nullptr;
  double number = 0;
  if (text != nullptr) {
    number = strtod(text, &end);
  }
  if (text == nullptr || end == text || *end != '\0') {
    cause.reason = kNotDecimal;
    return false;
  }

  char const* point = strchr(text, '.');
  if (point != nullptr) {
    long long allowed =
        cfg_contain_param(spec, "fraction-digits") ? cfg_get_int_param(spec, "fraction-digits") : 1;
    long long digits = static_cast<long long>(strlen(point + 1));
    if (digits > allowed) {
      cause.set_reason_fmt(kTooManyDecimals, static_cast<int>(allowed));
      return false;
    }
  }

  lcw_data_t* range = cfg_get_subtree(spec, "range");
  if (range == nullptr) return true;

  int minimum = 0;
  int maximum = 0;
  if (!cfg_object_to_int(cfg_get_array_element(range, 0), &minimum) ||
      !cfg_object_to_int(cfg_get_array_element(range, 1), &maximum)) {
    cause.reason = kBadDecimalRange;
    return false;
  }
  if (minimum <= number && number <= maximum) return true;
  cause.set_reason_fmt(kDecimalOutOfRange, minimum, maximum);
  return false;
}

namespace {

// The limits read once and the pattern compiled by the session: the same
// check as the validator's, without reading the specification again.
class StringRule final : public CompiledRule {
 public:
  StringRule(lcw_data_t* spec, surroundings::Set const& set) : limits_(type_limits::read_string(spec, set)) {}
  Verdict check(lcw_data_t* value, ValueContext const& context) const override {
    return type_limits::check_string(value, context.spec, context.root, limits_, context.cause)
               ? Verdict::passes
               : Verdict::fails;
  }

 private:
  type_limits::String limits_;
};

std::unique_ptr<CompiledRule const> compile_string(CompileInput const& input) {
  return std::make_unique<StringRule>(input.spec, input.set);
}

void describe_string(TypeInfo& info) {
  using K = AttributeKind;
  info.summary = "a text, with optional lengths and pattern, a decimal number, or a member name";
  info.accepts =
      "The rules are tried in this order: with \"can-be-empty\" the empty text passes; with "
      "\"fraction-digits\" the text must be a decimal number (C `strtod` forms, no trailing "
      "blank) with at most that many characters after the point, within \"range\" when given, "
      "and nothing else is checked; with \"$ref\" the text must name a member of the "
      "configuration node at that path (every text passes when it does not exist); without "
      "\"pattern\" every text passes, **the lengths included**; otherwise the lengths and then "
      "the pattern are checked. A stored secret (\"encrypted:\" or \"force_encrypted:\") is "
      "opened with the session's cipher first, and its plain text is checked.";
  info.attributes = {{"can-be-empty", K::presence, "Present (whatever its value): the empty text passes."},
       {"minimal-length", K::integer,
        "Fewest bytes the text may have; 0 or absent: no minimum. An empty text passes a minimum "
        "of 0."},
       {"maximal-length", K::integer, "Most bytes the text may have; 0 or absent: no maximum."},
       {"pattern", K::text,
        "Regular expression (XML Schema dialect) that the whole text must match; \"\" checks the "
        "lengths alone."},
       {"fraction-digits", K::integer,
        "The text is a decimal number with at most this many characters after the point (1 when "
        "absent but a point is written)."},
       {"range", K::array,
        "With \"fraction-digits\": [minimum, maximum] as 32-bit integers, both included."},
       {"$ref", K::text,
        "Absolute configuration path of an object or object list whose member names are the "
        "allowed texts."}};
  info.failures = {kBadString,   kSecretUnopened, kTooShort,        kTooLong,         kBadPattern,
                   kNotMatching, kNotDecimal,     kTooManyDecimals, kBadDecimalRange, kDecimalOutOfRange};
  info.example = {R"json({"name": {"mode": "value", "type": "string", "minimal-length": 1,
          "maximal-length": 8, "pattern": "[a-z][a-z0-9\\-]*"}})json",
       R"json([{"name": "ap-1"}])json",
       R"json([
  {"configuration": {"name": "AP-1"}, "path": "name",
   "reason": "invalid string parameter value (pattern not matching)"},
  {"configuration": {"name": "access-point"}, "path": "name",
   "reason": "invalid string length, maximal-length is 8"}
])json"};
}

// The JSON Schema of the string rules, in their order.
void schema_string(SchemaInput const& input, lcw_data_t* schema) {
  type_limits::String const limits = type_limits::read_string(input.spec);
  SchemaHelp const& help = input.help;
  if (limits.fraction_digits) {
    std::string branches = limits.can_be_empty ? R"({"const": ""}, )" : "";
    lcw_data_t* range = cfg_get_subtree(input.spec, "range");
    int minimum = 0;
    int maximum = 0;
    if (range == nullptr) {
      branches += R"({"type": ["string", "number"]})";
    } else if (cfg_object_to_int(cfg_get_array_element(range, 0), &minimum) &&
               cfg_object_to_int(cfg_get_array_element(range, 1), &maximum)) {
      branches += R"({"type": "string"}, {"type": "number", "minimum": )" + std::to_string(minimum) +
                  ", \"maximum\": " + std::to_string(maximum) + "}";
    } else {
      branches += R"({"not": {}})";
    }
    help.add(schema, (R"({"anyOf": [)" + branches + "]}").c_str());
    help.leave_out(schema, "decimal",
                   "a text must be a decimal number with at most \"fraction-digits\" digits after "
                   "the point, within \"range\"; a number's digits after the point are not counted");
    return;
  }
  if (limits.ref) {
    help.add(schema, R"({"type": ["string", "number", "boolean"]})");
    help.leave_out(schema, "ref", "the text must name a member of the configuration node at \"$ref\"");
    return;
  }
  // Without a pattern nothing is checked, the lengths included.
  if (!limits.pattern_present) return help.add(schema, R"({"type": ["string", "number", "boolean"]})");
  SchemaHelp::Text rules;
  rules.pattern = limits.pattern;
  rules.minimum = limits.minimum;
  rules.maximum = limits.maximum;
  rules.empty_passes = limits.can_be_empty || limits.minimum == 0;
  rules.secrets = true;
  rules.secret_marked = cfg_contain_param(input.spec, "encrypted") != 0;
  help.text(schema, rules);
}

}  // namespace

// The registry's records of this file's types.
extern TypeRecord const kStringType;
TypeRecord const kStringType = {
    {"string", validate_string, nullptr, "string"},
    /*surroundings=*/opens_stored_secrets, /*secret=*/false, compile_string, /*path_free=*/true, describe_string,
    schema_string};

}  // namespace libvalidator
