#ifndef LIBVALIDATOR_CRYPTO_H_
#define LIBVALIDATOR_CRYPTO_H_

// Secret values: the cipher providers, the active-provider choice, the
// encryption services over configurations and single values, the password
// cipher and the AES block cipher behind it.
//
// Stored form of a secret: "encrypted:" or "force_encrypted:" followed by the
// provider's cipher text. A specification marks a secret with the integer
// "encrypted" (1 for "encrypted:", 2 for "force_encrypted:").
//
// Settings, read by init_global_config from "/defaults/libvalidator.json":
//   "default-crypto"       "aes" (any letter case) makes crypto_aes the
//                          default provider; anything else keeps crypto_basic.
//   "password-cipher-key"  16 ASCII characters (0x20 to 0x7e), the AES-128 key
//                          of the password cipher. Default "kd4nw0fq9xam1vhz".
//   "password-cipher-iv"   32 hexadecimal digits, the 16-byte initialisation
//                          vector of the password cipher. Default
//                          "5c2e8a41f09b6d37a4e1c8527f3b9d06".
// A setting of another form is ignored as a whole and its default kept.
//
// Nothing here logs a key or a plain secret. The two configuration walks of
// crypto_basic write one line to standard error when the board device cannot
// be opened.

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
  algo_default = 0,  // the default provider chosen by init_global_config
  algo_basic = 1,    // crypto_basic
  algo_aes = 2,      // crypto_aes
};

// A cipher provider: six operations in this order. As the `allowed` argument
// of the decrypt operations, crypt_force_encrypted opens values of both modes;
// any other value opens "encrypted:" values only.
struct crypto_provider {
  // Encrypts, in place, every simple member that the specification marks
  // "encrypted" (objects and object lists are entered, value lists skipped).
  // 1 when a value was encrypted, 0 when none, -1 when the board device cannot
  // be opened (configuration unchanged).
  int32_t (*encrypt_config)(lcw_data_t* config, lcw_data_t* spec);
  // Opens, in place, every stored secret reachable through objects. 0, or -1
  // when the board device cannot be opened (configuration unchanged).
  int32_t (*decrypt_config)(lcw_data_t* config, CryptMode allowed);
  // crypto_basic: hands `key` (or, when null or empty, the board's default key
  // text) to the board driver. crypto_aes: does nothing.
  void (*set_encryption_key)(char const* key, factory_info* board);
  // *plain receives a new heap text (free with free()): the opened secret, or
  // a copy of `stored` when it may not be or cannot be opened; it stays null
  // when `mode` is not 1 or 2 or `stored` is null. 0, or -1 when the board
  // device cannot be opened (*plain not written). A null `plain` does nothing.
  int32_t (*decrypt_value)(char const* stored, char** plain, CryptMode mode, CryptMode allowed);
  // *stored receives a new heap text (free with free()) holding the prefix of
  // `wanted` and the cipher text. 1 when a text was produced; 0 when nothing
  // was done (wanted not 1 or 2, plain null, empty or already stored, cipher
  // failure; *stored null; a null `stored`); -1 when the board device cannot
  // be opened (*stored not written).
  int32_t (*encrypt_value)(char const* plain, char** stored, CryptMode wanted);
  // Mode of a text by its prefix alone (exact, case-sensitive).
  CryptMode (*get_encrypted_value_mode)(char const* text);
};

// The password cipher inside the library. Secrets longer than 64 bytes cannot
// be stored in its form: encrypting one does nothing (the value stays plain).
LIBVALIDATOR_EXPORT extern const crypto_provider crypto_aes;
// The board driver's cipher, through the board device "/proc/vorna-board".
LIBVALIDATOR_EXPORT extern const crypto_provider crypto_basic;
// The active provider; crypto_basic until something chooses another.
LIBVALIDATOR_EXPORT extern const crypto_provider* libvalidator_crypto;

// Fills the board information record (libfactory_load), reads
// "/defaults/libvalidator.json" (settings above; a missing file keeps every
// default) and activates the default provider, overriding an earlier
// set_crypto. Call once at start-up, before other threads use the library.
LIBVALIDATOR_EXPORT void init_global_config();
// Activates a provider: algo_default the default provider, algo_basic
// crypto_basic, algo_aes crypto_aes; any other value changes nothing.
LIBVALIDATOR_EXPORT void __validator_set_crypto(CryptoAlgo algo);
// The same as __validator_set_crypto.
LIBVALIDATOR_EXPORT void set_crypto(CryptoAlgo algo);
// The active provider table (never null).
LIBVALIDATOR_EXPORT const crypto_provider* get_crypto();

// Services forwarding to the active provider; results as the slots above.
LIBVALIDATOR_EXPORT int encrypt_config(lcw_data_t* config, lcw_data_t* spec);
LIBVALIDATOR_EXPORT int decrypt_config(lcw_data_t* config, CryptMode allowed);
// Sends the key with the board information record (slot 3).
LIBVALIDATOR_EXPORT void set_encryption_key(char const* key);
LIBVALIDATOR_EXPORT int decrypt_value(char const* stored, char** plain, CryptMode mode,
                                      CryptMode allowed);
LIBVALIDATOR_EXPORT int encrypt_value(char const* plain, char** stored, CryptMode wanted);
// `text` must not be null.
LIBVALIDATOR_EXPORT CryptMode get_encrypted_value_mode(char const* text);

// Password cipher (the cipher of crypto_aes): AES-128 in CBC mode with the
// key and initialisation vector settings, over the secret zero-padded to 64
// bytes, written as 256 lowercase hexadecimal digits (the 128 hexadecimal
// digits of the cipher bytes, each again as the two hexadecimal digits of its
// character code). Equal secrets give equal texts; there is no integrity
// check, so a text made with other settings opens into other bytes. Results
// 1 for success, 0 for failure; nothing is logged.

// `out` has 257 bytes; it is zeroed, then receives the stored form (the empty
// text for the empty secret). 0 for a null argument or a secret longer than
// 64 bytes (out stays zeroed).
LIBVALIDATOR_EXPORT int pw_encrypt(char const* secret, char* out);
// Reads the first 256 characters of `stored`. `out` has at least 65 bytes,
// zero-filled by the caller, and receives the 64 plain bytes (the secret and
// its zero padding); the empty text gives the empty secret. 0, with out left
// as it was, for a null argument, a text shorter than 256 characters, or a
// character that is not a hexadecimal digit, or digits that do not encode
// lowercase hexadecimal digits.
LIBVALIDATOR_EXPORT int pw_decrypt(char const* stored, char* out);
// Inner form: the text in `plain` (at most `size` bytes) zero-padded to `size`
// bytes, encrypted and written to `out` as 2 * size lowercase hexadecimal
// digits and a zero byte (out holds 2 * size + 1 bytes). An empty text gives
// the empty text. 0 when size is 0 or not a multiple of 16, or the text is
// longer than size.
LIBVALIDATOR_EXPORT int pwEncryptAes(char const* plain, char* out, unsigned int size);
// The same as pwEncryptAes.
LIBVALIDATOR_EXPORT int pwEncrypt(char const* plain, char* out, unsigned int size);
// Decodes 2 * size lowercase hexadecimal digits of `inner` and decrypts them
// into the `size` bytes at `out` (no zero byte is added; `out` is written
// although declared const). 0, with out untouched, when size is 0 or not a
// multiple of 16, or when one of the 2 * size characters is not a lowercase
// hexadecimal digit (the text's end included).
LIBVALIDATOR_EXPORT int pwDecrypt(char const* out, char* inner, unsigned int size);

// AES block cipher (FIPS-197) with 128, 192 and 256-bit keys.
struct aes_key_st {
  uint32_t rd_key[60];  // round keys
  int32_t rounds;       // 10, 12 or 14
};

// Key schedules. 0, -1 for a null argument, -2 for a bit length other than
// 128, 192 and 256. A decryption schedule serves AES_decrypt only.
LIBVALIDATOR_EXPORT int AES_set_encrypt_key(unsigned char const* key, int bits, aes_key_st* schedule);
LIBVALIDATOR_EXPORT int AES_set_decrypt_key(unsigned char const* key, int bits, aes_key_st* schedule);
// One 16-byte block; `in` and `out` may be the same buffer.
LIBVALIDATOR_EXPORT void AES_encrypt(unsigned char const* in, unsigned char* out,
                                     aes_key_st const* schedule);
LIBVALIDATOR_EXPORT void AES_decrypt(unsigned char const* in, unsigned char* out,
                                     aes_key_st const* schedule);
// CBC over the whole 16-byte blocks of `length` bytes (enc non-zero encrypts
// with an encryption schedule, 0 decrypts with a decryption schedule). `ivec`
// (16 bytes) is the chaining value and is updated to continue the chain. A
// trailing partial block is neither read nor written. `in` and `out` may be
// the same buffer.
LIBVALIDATOR_EXPORT void AES_cbc_encrypt(unsigned char const* in, unsigned char* out,
                                         unsigned long length, aes_key_st const* schedule,
                                         unsigned char* ivec, int enc);

}  // namespace libvalidator

#endif  // LIBVALIDATOR_CRYPTO_H_
