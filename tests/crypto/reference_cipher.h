#ifndef LIBVALIDATOR_TESTS_CRYPTO_REFERENCE_CIPHER_H_
#define LIBVALIDATOR_TESTS_CRYPTO_REFERENCE_CIPHER_H_

// The password cipher's stored form computed with an independent AES
// implementation, to check the library's output byte for byte.

#include <openssl/evp.h>

#include <string>

namespace libvalidator {
namespace testing {

inline std::string HexOf(unsigned char const* data, size_t size) {
  static char const digits[] = "0123456789abcdef";
  std::string hex;
  for (size_t i = 0; i < size; ++i) {
    hex += digits[data[i] >> 4];
    hex += digits[data[i] & 0x0f];
  }
  return hex;
}

inline std::string HexOf(std::string const& text) {
  return HexOf(reinterpret_cast<unsigned char const*>(text.data()), text.size());
}

inline std::string DefaultPasswordKey() { return "kd4nw0fq9xam1vhz"; }
inline std::string DefaultPasswordIvHex() { return "5c2e8a41f09b6d37a4e1c8527f3b9d06"; }

// Stored form of `secret` (at most 64 bytes): AES-128-CBC over the secret
// zero-padded to 64 bytes, hexadecimal, and hexadecimal again.
inline std::string ReferenceStoredForm(std::string const& secret, std::string const& key,
                                       std::string const& iv_hex) {
  unsigned char iv[16];
  for (int i = 0; i < 16; ++i) iv[i] = static_cast<unsigned char>(std::stoi(iv_hex.substr(2 * i, 2), nullptr, 16));
  unsigned char plain[64] = {};
  secret.copy(reinterpret_cast<char*>(plain), 64);
  unsigned char cipher[80];
  int written = 0;
  int final_written = 0;
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  EVP_EncryptInit_ex(ctx, EVP_aes_128_cbc(), nullptr, reinterpret_cast<unsigned char const*>(key.data()), iv);
  EVP_CIPHER_CTX_set_padding(ctx, 0);
  EVP_EncryptUpdate(ctx, cipher, &written, plain, 64);
  EVP_EncryptFinal_ex(ctx, cipher + written, &final_written);
  EVP_CIPHER_CTX_free(ctx);
  return HexOf(HexOf(cipher, 64));
}

inline std::string ReferenceStoredForm(std::string const& secret) {
  return ReferenceStoredForm(secret, DefaultPasswordKey(), DefaultPasswordIvHex());
}

}  // namespace testing
}  // namespace libvalidator

#endif  // LIBVALIDATOR_TESTS_CRYPTO_REFERENCE_CIPHER_H_
