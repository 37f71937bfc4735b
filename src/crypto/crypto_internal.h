#ifndef LIBVALIDATOR_SRC_CRYPTO_CRYPTO_INTERNAL_H_
#define LIBVALIDATOR_SRC_CRYPTO_CRYPTO_INTERNAL_H_

// Pieces the two cipher providers share: the value rules and the two
// configuration walks, written once over a cipher that turns one value into
// another; the password cipher's settings.

#include <cstddef>
#include <cstdint>

#include "crypto/wipe.h"
#include "libvalidator/config_tree.h"
#include "libvalidator/crypto.h"

namespace libvalidator {
namespace crypto_internal {

inline constexpr char kEncryptedPrefix[] = "encrypted:";
inline constexpr char kForceEncryptedPrefix[] = "force_encrypted:";

// Prefix of mode 1 or 2; null for any other mode.
char const* prefix_of(CryptMode mode);
// Mode of a text by its prefix; crypt_none for null.
CryptMode mode_of(char const* text);

// Turns one value into another. Both return a new heap text, or null when the
// cipher fails (the caller then keeps the value as it was).
class ValueCipher {
 public:
  virtual ~ValueCipher() = default;
  // Stored form (prefix included) of a non-empty plain text for mode 1 or 2.
  virtual char* encrypt(char const* plain, CryptMode mode) = 0;
  // Plain text of the cipher text after the prefix of mode 1 or 2.
  virtual char* decrypt(char const* cipher_text, CryptMode mode) = 0;
};

// The value rules after the device check: results as encrypt_value /
// decrypt_value of the provider table (never -1).
int32_t encrypt_one(ValueCipher& cipher, char const* plain, char** stored, CryptMode wanted);
int32_t decrypt_one(ValueCipher& cipher, char const* stored, char** plain, CryptMode mode,
                    CryptMode allowed);

// The walks: 1 when a value was encrypted, else 0.
int32_t encrypt_walk(ValueCipher& cipher, lcw_data_t* config, lcw_data_t* spec);
void decrypt_walk(ValueCipher& cipher, lcw_data_t* config, CryptMode allowed);

// The password cipher's settings. They are read by init_global_config and
// read-only afterwards.
struct PasswordCipherSettings {
  unsigned char key[16];
  unsigned char iv[16];
};
PasswordCipherSettings const& password_cipher_settings();
// Back to the built-in defaults.
void reset_password_cipher_settings();
// Applies the "password-cipher-key" and "password-cipher-iv" members of the
// library configuration; a member of the wrong form is ignored whole.
void apply_password_cipher_settings(lcw_data_t* library_config);

}  // namespace crypto_internal
}  // namespace libvalidator

#endif  // LIBVALIDATOR_SRC_CRYPTO_CRYPTO_INTERNAL_H_
