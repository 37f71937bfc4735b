// The password cipher: a secret of at most 64 bytes as 256 hexadecimal
// digits, by AES-128 in CBC mode with the key and initialisation vector
// settings.

#include <array>
#include <cstdlib>
#include <cstring>

#include "crypto_internal.h"
#include "libvalidator/crypto.h"

namespace libvalidator {
namespace crypto_internal {
namespace {

constexpr char kDefaultKey[] = "kd4nw0fq9xam1vhz";
constexpr unsigned char kDefaultIv[16] = {0x5c, 0x2e, 0x8a, 0x41, 0xf0, 0x9b, 0x6d, 0x37,
                                          0xa4, 0xe1, 0xc8, 0x52, 0x7f, 0x3b, 0x9d, 0x06};
static_assert(sizeof kDefaultKey == 17, "the key is 16 characters");

constexpr PasswordCipherSettings defaults() {
  PasswordCipherSettings built{};
  for (int i = 0; i < 16; ++i) {
    built.key[i] = static_cast<unsigned char>(kDefaultKey[i]);
    built.iv[i] = kDefaultIv[i];
  }
  return built;
}

// Constant-initialised, so it holds the defaults before any code runs.
PasswordCipherSettings settings = defaults();

// Each byte's value as a hexadecimal digit of either case, or -1: a table,
// since a stored secret is 384 digits to read.
constexpr std::array<signed char, 256> kHexValues = [] {
  std::array<signed char, 256> table{};
  for (int c = 0; c < 256; ++c) {
    if (c >= '0' && c <= '9') table[c] = static_cast<signed char>(c - '0');
    else if (c >= 'a' && c <= 'f') table[c] = static_cast<signed char>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F') table[c] = static_cast<signed char>(c - 'A' + 10);
    else table[c] = -1;
  }
  return table;
}();

int hex_value(char c) { return kHexValues[static_cast<unsigned char>(c)]; }

int lower_hex_value(char c) { return (c >= 'A' && c <= 'F') ? -1 : hex_value(c); }

constexpr char kHexDigits[] = "0123456789abcdef";

// The text of a member that is a JSON string; null for numbers, booleans and
// everything else, which the tree would also show as text.
char const* text_member(lcw_data_t* object, char const* key) {
  lcw_data_t* member = cfg_get_child(object, key);
  if (cfg_get_type(member) != ELEMENT_SIMPLE) return nullptr;
  char const* json = cfg_serialize_compact(member);
  return json && json[0] == '"' ? cfg_object_to_string(member) : nullptr;
}

}  // namespace

PasswordCipherSettings const& password_cipher_settings() { return settings; }

void reset_password_cipher_settings() { settings = defaults(); }

void apply_password_cipher_settings(lcw_data_t* library_config) {
  if (char const* key = text_member(library_config, "password-cipher-key")) {
    bool valid = key && std::strlen(key) == 16;
    for (int i = 0; valid && i < 16; ++i) valid = key[i] >= 0x20 && key[i] <= 0x7e;
    if (valid) std::memcpy(settings.key, key, 16);
  }
  if (char const* iv = text_member(library_config, "password-cipher-iv")) {
    bool valid = iv && std::strlen(iv) == 32;
    unsigned char bytes[16];
    for (int i = 0; valid && i < 16; ++i) {
      int const high = hex_value(iv[2 * i]);
      int const low = hex_value(iv[2 * i + 1]);
      valid = high >= 0 && low >= 0;
      bytes[i] = static_cast<unsigned char>(16 * high + low);
    }
    if (valid) std::memcpy(settings.iv, bytes, 16);
  }
}

}  // namespace crypto_internal

using secret::wipe;

int pwEncryptAes(char const* plain, char* out, unsigned int size) {
  if (size == 0 || size % 16 != 0 || !plain || !out) return 0;
  if (plain[0] == '\0') {
    out[0] = '\0';
    return 1;
  }
  size_t const length = strnlen(plain, size + 1UL);
  if (length > size) return 0;
  auto const& settings = crypto_internal::password_cipher_settings();
  aes_key_st schedule;
  if (AES_set_encrypt_key(settings.key, 128, &schedule) != 0) return 0;
  // The text zero-padded to size bytes, and the cipher bytes after it.
  unsigned char* work = static_cast<unsigned char*>(std::calloc(2, size));
  if (!work) {
    wipe(&schedule, sizeof schedule);
    return 0;
  }
  std::memcpy(work, plain, length);
  unsigned char iv[16];
  std::memcpy(iv, settings.iv, sizeof iv);
  AES_cbc_encrypt(work, work + size, size, &schedule, iv, 1);
  for (unsigned int i = 0; i < size; ++i) {
    out[2 * i] = crypto_internal::kHexDigits[work[size + i] >> 4];
    out[2 * i + 1] = crypto_internal::kHexDigits[work[size + i] & 0x0f];
  }
  out[2UL * size] = '\0';
  wipe(work, 2UL * size);
  std::free(work);
  wipe(&schedule, sizeof schedule);
  return 1;
}

int pwEncrypt(char const* plain, char* out, unsigned int size) { return pwEncryptAes(plain, out, size); }

namespace {

// The decryption schedule of the key last used, kept per thread: making one
// costs about as much as decrypting a secret. Null when the key is refused.
aes_key_st const* decrypt_schedule(unsigned char const* key) {
  thread_local struct {
    bool ready = false;
    unsigned char key[16];
    aes_key_st schedule;
  } kept;
  if (!kept.ready || std::memcmp(kept.key, key, sizeof kept.key) != 0) {
    kept.ready = AES_set_decrypt_key(key, 128, &kept.schedule) == 0;
    if (!kept.ready) return nullptr;
    std::memcpy(kept.key, key, sizeof kept.key);
  }
  return &kept.schedule;
}

}  // namespace

int pwDecrypt(char const* out, char* inner, unsigned int size) {
  if (size == 0 || size % 16 != 0 || !out || !inner) return 0;
  unsigned char* work = static_cast<unsigned char*>(std::calloc(1, size));
  if (!work) return 0;
  // Decoding stops at the first character that is not a digit, the text's
  // end included, so nothing past it is read.
  for (unsigned int i = 0; i < size; ++i) {
    int const high = crypto_internal::lower_hex_value(inner[2 * i]);
    int const low = high < 0 ? -1 : crypto_internal::lower_hex_value(inner[2 * i + 1]);
    if (low < 0) {
      std::free(work);
      return 0;
    }
    work[i] = static_cast<unsigned char>(16 * high + low);
  }
  auto const& settings = crypto_internal::password_cipher_settings();
  aes_key_st const* schedule = decrypt_schedule(settings.key);
  if (schedule == nullptr) {
    std::free(work);
    return 0;
  }
  unsigned char iv[16];
  std::memcpy(iv, settings.iv, sizeof iv);
  AES_cbc_encrypt(work, reinterpret_cast<unsigned char*>(const_cast<char*>(out)), size, schedule, iv, 0);
  std::free(work);
  return 1;
}

int pw_encrypt(char const* secret, char* out) {
  if (!secret || !out) return 0;
  std::memset(out, 0, 257);
  if (secret[0] == '\0') return 1;
  if (strnlen(secret, 65) > 64) return 0;
  char padded[65] = {};
  std::memcpy(padded, secret, strnlen(secret, 64));
  char inner[129] = {};
  int const result = pwEncrypt(padded, inner, 64);
  wipe(padded, sizeof padded);
  if (result != 1) return 0;
  for (int i = 0; i < 128; ++i) {
    unsigned char const code = static_cast<unsigned char>(inner[i]);
    out[2 * i] = crypto_internal::kHexDigits[code >> 4];
    out[2 * i + 1] = crypto_internal::kHexDigits[code & 0x0f];
  }
  out[256] = '\0';
  return 1;
}

int pw_decrypt(char const* stored, char* out) {
  if (!stored || !out) return 0;
  if (stored[0] == '\0') {
    out[0] = '\0';
    return 1;
  }
  // Reading pairs stops at the first character that is not a digit, the
  // text's end included: a short or malformed text fails without reading
  // past its end.
  char inner[129] = {};
  for (int i = 0; i < 128; ++i) {
    int const high = crypto_internal::hex_value(stored[2 * i]);
    int const low = high < 0 ? -1 : crypto_internal::hex_value(stored[2 * i + 1]);
    if (low < 0) return 0;
    inner[i] = static_cast<char>(16 * high + low);
  }
  // pwDecrypt refuses an inner text that is not lowercase hexadecimal.
  return pwDecrypt(out, inner, 64);
}

}  // namespace libvalidator
