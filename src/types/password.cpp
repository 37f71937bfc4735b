#include <cstring>
#include <memory>
#include <string>

#include "crypto/wipe.h"
#include "engine/pattern.h"
#include "engine/surroundings.h"
#include "libvalidator/crypto.h"
#include "libvalidator/service_params.h"
#include "libvalidator/strings.h"
#include "types/string_common.h"
#include "engine/type_record.h"

namespace libvalidator {

namespace {

// The failure texts of this type's own rules, written once for the check and
// its reference.
constexpr char kSecretUnopened[] = "decryption failed (cannot open board dev)";
constexpr char kNoPolicy[] = "minimum password length and character class must exist";
constexpr char kTooShort[] = "The password must be at least %zu characters long";
constexpr char kTooFewClasses[] =
    "Validation failed: password contains %d of %d character classes.\n"
    "Valid character classes:\n"
    "1. special symbols ( !@#$%%*()_+={}:.,\\[\\]/\\^~- )\n"
    "2. upper letters\n"
    "3. lower letters\n"
    "4. digits";

// The character classes. A password has a class when the pattern of the
// class matches the whole text: "(.*[a-z].*)", "(.*[A-Z].*)", "(.*[0-9].*)"
// and "(.*[!@#$%*()_+={}:.,\\[\\]/\\^~-].*)". As "." is any character but a
// line feed or a carriage return, and libxml2 matches only XML characters (a
// control character other than the tab, U+FFFE or U+FFFF makes it refuse or
// give up), that is: the text holds a character of the class and none of
// those. Read in one pass over the text.
struct SpecialCharacters {
  bool member[256] = {};
  SpecialCharacters() {
    for (unsigned char c : std::string("!@#$%*()_+={}:.,[]/^~-")) member[c] = true;
  }
};
SpecialCharacters const kSpecial;

}  // namespace

int get_classes_count(char const* text, Cause& /*cause*/) {
  // A malformed text would be read as other characters: it has no class.
  if (!text || !pattern::is_utf8(text)) return 0;
  bool lower = false, upper = false, digit = false, special = false;
  for (auto const* p = reinterpret_cast<unsigned char const*>(text); *p; ++p) {
    unsigned char const c = *p;
    if (c < 0x20 && c != '\t') return 0;
    if (c == 0xef && p[1] == 0xbf && (p[2] == 0xbe || p[2] == 0xbf)) return 0;  // U+FFFE, U+FFFF
    lower = lower || (c >= 'a' && c <= 'z');
    upper = upper || (c >= 'A' && c <= 'Z');
    digit = digit || (c >= '0' && c <= '9');
    special = special || kSpecial.member[c];
  }
  return lower + upper + digit + special;
}

bool validate_strong_password(char const* text, unsigned long min_length, int classes,
                              Cause& cause) {
  if (!text) text = "";
  if (std::strlen(text) < min_length) {
    cause.set_reason_fmt(kTooShort, static_cast<size_t>(min_length));
    return false;
  }
  int const count = get_classes_count(text, cause);
  if (count >= classes) return true;
  cause.set_reason_fmt(kTooFewClasses, count, classes);
  return false;
}

namespace {

// /authentication/password-validation, as the path query finds it.
lcw_data_t* password_policy(lcw_data_t* root) {
  return cfg_get_child(cfg_get_child(root, "authentication"), "password-validation");
}

}  // namespace

bool __validate_password(char const* text, lcw_data_t* root, lcw_data_t* spec, Cause& cause) {
  if (!text) text = "";
  lcw_data_t* policy = password_policy(root);
  if (!policy || !cfg_get_boolean_param(policy, "enable"))
    return validate_with_pattern(text, spec, cause);
  int const min_length = cfg_get_int_param(policy, "min-length");
  int const classes = cfg_get_int_param(policy, "character-classes-count");
  // A negative setting is as unusable as a missing one.
  if (min_length <= 0 || classes <= 0) {
    cause.reason = kNoPolicy;
    return false;
  }
  if (!validate_with_pattern(text, spec, cause)) return false;
  return validate_strong_password(text, static_cast<unsigned long>(min_length), classes, cause);
}

bool validate_password(lcw_data_t* value, lcw_data_t* spec, lcw_data_t* root,
                       lcw_data_t* /*parent*/, char const* /*name*/, bool /*strong*/,
                       Cause& cause) {
  // A value without text (JSON null) is checked as the empty password.
  char const* stored = cfg_object_to_string(value);
  if (!stored) stored = "";
  crypto_provider const* crypto = surroundings::cipher();
  CryptMode const mode = crypto->get_encrypted_value_mode(stored);
  if (mode == crypt_none) return __validate_password(stored, root, spec, cause);

  char* plain = nullptr;
  if (crypto->decrypt_value(stored, &plain, mode, crypt_force_encrypted) != 0 || !plain) {
    secret::wipe_free(plain);
    cause.reason = kSecretUnopened;
    return false;
  }
  bool const valid = __validate_password(plain, root, spec, cause);
  secret::wipe_free(plain);
  return valid;
}

namespace {

// The string rules compiled once and the policy found member by member; the
// checks are the validator's own, which word their refusals. A stored secret
// and an unusable policy are left to the validator.
class PasswordRule final : public CompiledRule {
 public:
  PasswordRule(lcw_data_t* spec, surroundings::Set const& set)
      : limits_(type_limits::read_string(spec, set)) {}
  Verdict check(lcw_data_t* value, ValueContext const& context) const override {
    char const* text = cfg_string_of(value, nullptr);
    if (text == nullptr || surroundings::cipher()->get_encrypted_value_mode(text) != crypt_none)
      return Verdict::unsure;
    Cause& cause = context.cause;
    lcw_data_t* policy = password_policy(context.root);
    if (!policy || !cfg_get_boolean_param(policy, "enable"))
      return type_limits::check_with_pattern(text, limits_, cause) ? Verdict::passes : Verdict::fails;
    int const min_length = cfg_get_int_param(policy, "min-length");
    int const classes = cfg_get_int_param(policy, "character-classes-count");
    if (min_length <= 0 || classes <= 0) return Verdict::unsure;
    if (!type_limits::check_with_pattern(text, limits_, cause)) return Verdict::fails;
    return validate_strong_password(text, static_cast<unsigned long>(min_length), classes, cause)
               ? Verdict::passes
               : Verdict::fails;
  }

 private:
  type_limits::String limits_;
};

std::unique_ptr<CompiledRule const> compile_password(CompileInput const& input) {
  return std::make_unique<PasswordRule>(input.spec, input.set);
}

void describe_password(TypeInfo& info) {
  using K = AttributeKind;
  info.summary = "a password, checked against the device's password policy";
  info.accepts =
      "A stored secret is opened first. The specification's lengths and pattern always apply "
      "(also without \"pattern\"). When the configuration's /authentication/password-validation "
      "has \"enable\" true, its \"min-length\" and \"character-classes-count\" (both non-zero) "
      "apply too: classes are lower-case letters, upper-case letters, digits and the special "
      "symbols !@#$%*()_+={}:.,[]/^~-.";
  info.attributes = {{"minimal-length", K::integer, "Fewest bytes."},
       {"maximal-length", K::integer, "Most bytes."},
       {"pattern", K::text, "Regular expression the whole password must match."}};
  info.failures = {kSecretUnopened, kNoPolicy};
  for (char const* text : string_common::failures(true)) info.failures.push_back(text);
  info.failures.push_back(kTooShort);
  info.failures.push_back(kTooFewClasses);
  info.example = {R"json({"authentication": {"mode": "object", "attributes": {
  "password-validation": {"mode": "object", "attributes": {
    "enable": {"mode": "value", "type": "boolean"},
    "min-length": {"mode": "value", "type": "integer"},
    "character-classes-count": {"mode": "value", "type": "integer"}}},
  "admin-password": {"mode": "value", "type": "strong-password", "maximal-length": 64}}}})json",
       R"json([{"authentication": {
  "password-validation": {"enable": true, "min-length": 8, "character-classes-count": 3},
  "admin-password": "Secret123"}}])json",
       R"json([
  {"configuration": {"authentication": {
     "password-validation": {"enable": true, "min-length": 8, "character-classes-count": 3},
     "admin-password": "Ab1"}},
   "path": "authentication/admin-password", "reason": "The password must be at least 8 characters long"}
])json"};
}

}  // namespace

// What the JSON Schema export says of the type.
namespace {

void schema_password(SchemaInput const& input, lcw_data_t* schema) {
  type_limits::String const limits = type_limits::read_string(input.spec);
  SchemaHelp::Text rules;
  rules.pattern = limits.pattern;
  rules.minimum = limits.minimum;
  rules.maximum = limits.maximum;
  rules.empty_passes = limits.minimum == 0;
  rules.secrets = true;
  rules.secret_marked = true;
  input.help.text(schema, rules);
  input.help.leave_out(schema, "policy",
                       "the configuration's /authentication/password-validation may ask for more");
}

}  // namespace

// The registry's records of this file's types.
extern TypeRecord const kStrongPasswordType;
TypeRecord const kStrongPasswordType = {
    {"strong-password", validate_password, nullptr, "password"},
    /*surroundings=*/opens_stored_secrets, /*secret=*/true, compile_password, /*path_free=*/true,
    describe_password,
    schema_password};

}  // namespace libvalidator
