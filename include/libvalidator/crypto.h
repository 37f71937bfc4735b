#ifndef LIBVALIDATOR_CRYPTO_H_
#define LIBVALIDATOR_CRYPTO_H_

// Secret values: the cipher providers, the active-provider choice and the
// encryption services over configurations and single values.

#include <cstdint>

#include "libvalidator/board.h"
#include "libvalidator/config_tree.h"
#include "libvalidator/export.h"

namespace libvalidator {

enum CryptMode : int32_t {
  crypt_none = 0,
  crypt_encrypted = 1,        // "encrypted:"
  crypt_force_encrypted = 2,  // "force_encrypted:"
};

enum CryptoAlgo : int32_t {
  algo_default = 0,
  algo_basic = 1,
  algo_aes = 2,
};

// A cipher provider: six operations in this order.
struct crypto_provider {
  int32_t (*encrypt_config)(lcw_data_t* config, lcw_data_t* spec);
  int32_t (*decrypt_config)(lcw_data_t* config, CryptMode allowed);
  void (*set_encryption_key)(char const* key, factory_info* board);
  int32_t (*decrypt_value)(char const* stored, char** plain, CryptMode mode, CryptMode allowed);
  int32_t (*encrypt_value)(char const* plain, char** stored, CryptMode wanted);
  CryptMode (*get_encrypted_value_mode)(char const* text);
};

LIBVALIDATOR_EXPORT extern const crypto_provider crypto_aes;
LIBVALIDATOR_EXPORT extern const crypto_provider crypto_basic;
// The active provider; crypto_basic until something chooses another.
LIBVALIDATOR_EXPORT extern const crypto_provider* libvalidator_crypto;

// Loads the board information record, reads "/defaults/libvalidator.json"
// and activates the default provider. Call once at start-up.
LIBVALIDATOR_EXPORT void init_global_config();
LIBVALIDATOR_EXPORT void __validator_set_crypto(CryptoAlgo algo);
LIBVALIDATOR_EXPORT void set_crypto(CryptoAlgo algo);
LIBVALIDATOR_EXPORT const crypto_provider* get_crypto();

// Services forwarding to the active provider.
LIBVALIDATOR_EXPORT int encrypt_config(lcw_data_t* config, lcw_data_t* spec);
LIBVALIDATOR_EXPORT int decrypt_config(lcw_data_t* config, CryptMode allowed);
LIBVALIDATOR_EXPORT void set_encryption_key(char const* key);
LIBVALIDATOR_EXPORT int decrypt_value(char const* stored, char** plain, CryptMode mode,
                                      CryptMode allowed);
LIBVALIDATOR_EXPORT int encrypt_value(char const* plain, char** stored, CryptMode wanted);
LIBVALIDATOR_EXPORT CryptMode get_encrypted_value_mode(char const* text);

}  // namespace libvalidator

#endif  // LIBVALIDATOR_CRYPTO_H_
