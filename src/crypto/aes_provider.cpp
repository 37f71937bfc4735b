// The provider crypto_aes: the shared value rules and walks over the password
// cipher.

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "crypto_internal.h"
#include "libvalidator/crypto.h"

namespace libvalidator {
namespace {

using crypto_internal::prefix_of;
using secret::wipe;

// Supplies the provider table entries that store and recover configuration values with the
// password cipher. Each entry builds a stateless PasswordValueCipher on the stack and passes it to
// the shared walk or single-value rule, which calls back into it for each value to convert.
// Encryption puts the mode's prefix before the cipher text; decryption receives the text without
// it.
class PasswordValueCipher : public crypto_internal::ValueCipher {
 public:
  // A secret longer than 64 bytes has no stored form: pw_encrypt fails and
  // the value stays plain.
  char* encrypt(char const* plain, CryptMode mode) override {
    // Room for the 256 hexadecimal digits and the terminator that pw_encrypt writes.
    char cipher_text[257] = {};
    if (pw_encrypt(plain, cipher_text) != 1) return nullptr;
    char const* prefix = prefix_of(mode);
    size_t const size = std::strlen(prefix) + std::strlen(cipher_text) + 1;
    char* stored = static_cast<char*>(std::malloc(size));
    if (stored) std::snprintf(stored, size, "%s%s", prefix, cipher_text);
    return stored;
  }

  char* decrypt(char const* cipher_text, CryptMode) override {
    char plain[257] = {};
    char* opened = pw_decrypt(cipher_text, plain) == 1 ? strdup(plain) : nullptr;
    // Runs whether or not decryption succeeded, so no plain text stays on the stack; the caller's
    // heap copy is separate.
    wipe(plain, sizeof plain);
    return opened;
  }
};

int32_t aes_encrypt_config(lcw_data_t* config, lcw_data_t* spec) {
  PasswordValueCipher cipher;
  return crypto_internal::encrypt_walk(cipher, config, spec);
}

int32_t aes_decrypt_config(lcw_data_t* config, CryptMode allowed) {
  PasswordValueCipher cipher;
  crypto_internal::decrypt_walk(cipher, config, allowed);
  return 0;
}

// Does nothing: this cipher takes its key from the password cipher settings, but the table still
// needs an entry.
void aes_set_encryption_key(char const*, factory_info*) {}

int32_t aes_decrypt_value(char const* stored, char** plain, CryptMode mode, CryptMode allowed) {
  PasswordValueCipher cipher;
  return crypto_internal::decrypt_one(cipher, stored, plain, mode, allowed);
}

int32_t aes_encrypt_value(char const* plain, char** stored, CryptMode wanted) {
  PasswordValueCipher cipher;
  return crypto_internal::encrypt_one(cipher, plain, stored, wanted);
}

}  // namespace

const crypto_provider crypto_aes = {
    aes_encrypt_config, aes_decrypt_config, aes_set_encryption_key,
    aes_decrypt_value,  aes_encrypt_value,  crypto_internal::mode_of,
};

}  // namespace libvalidator
