#include <cstring>
#include <string>

#include "crypto/wipe.h"
#include "engine/pattern.h"
#include "engine/surroundings.h"
#include "libvalidator/crypto.h"
#include "libvalidator/service_params.h"
#include "libvalidator/strings.h"
#include "engine/type_record.h"

namespace libvalidator {

namespace {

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
    cause.set_reason_fmt("The password must be at least %zu characters long",
                         static_cast<size_t>(min_length));
    return false;
  }
  int const count = get_classes_count(text, cause);
  if (count >= classes) return true;
  cause.set_reason_fmt(
      "Validation failed: password contains %d of %d character classes.\n"
      "Valid character classes:\n"
      "1. special symbols ( !@#$%%*()_+={}:.,\\[\\]/\\^~- )\n"
      "2. upper letters\n"
      "3. lower letters\n"
      "4. digits",
      count, classes);
  return false;
}

bool __validate_password(char const* text, lcw_data_t* root, lcw_data_t* spec, Cause& cause) {
  if (!text) text = "";
  lcw_data_t* policy = cfg_get_subtree_from_path(root, "/authentication/password-validation");
  if (!policy || !cfg_get_boolean_param(policy, "enable"))
    return validate_with_pattern(text, spec, cause);
  int const min_length = cfg_get_int_param(policy, "min-length");
  int const classes = cfg_get_int_param(policy, "character-classes-count");
  // A negative setting is as unusable as a missing one.
  if (min_length <= 0 || classes <= 0) {
    cause.reason = "minimum password length and character class must exist";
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
    cause.reason = "decryption failed (cannot open board dev)";
    return false;
  }
  bool const valid = __validate_password(plain, root, spec, cause);
  secret::wipe_free(plain);
  return valid;
}

// The registry's records of this file's types.
extern TypeRecord const kStrongPasswordType;
TypeRecord const kStrongPasswordType = {
    {"strong-password", validate_password, nullptr, "password"},
    /*surroundings=*/opens_stored_secrets, /*secret=*/true};

}  // namespace libvalidator
