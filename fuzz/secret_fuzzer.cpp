// Stored secrets: decrypt_value of both providers, pw_decrypt and pwDecrypt on
// fuzzed texts, and encrypt_value followed by decrypt_value on fuzzed plain
// texts. The first byte chooses the operation, the second the modes.
// Properties: a value of mode 1 or 2 always gives a text back; an encrypted
// text opens into the plain text it was made from; a stored form that
// pw_decrypt accepts is the one pw_encrypt writes for the opened secret.

#include <strings.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "libvalidator/crypto.h"

namespace {

using libvalidator::CryptMode;

libvalidator::crypto_provider const& provider(uint8_t choice) {
  return choice & 1 ? libvalidator::crypto_basic : libvalidator::crypto_aes;
}

void open_stored(libvalidator::crypto_provider const& cipher, std::string const& stored, uint8_t modes) {
  auto const mode = static_cast<CryptMode>(modes % 4);
  auto const allowed = static_cast<CryptMode>((modes / 4) % 4);
  char* plain = nullptr;
  int const result = cipher.decrypt_value(stored.c_str(), &plain, mode, allowed);
  if (result == 0 && (mode == 1 || mode == 2) && !plain) fuzz::fail("no text for a stored value");
  if ((mode != 1 && mode != 2) && plain) fuzz::fail("a text for mode %d", mode);
  std::free(plain);
  // The mode by prefix never reads past the text.
  cipher.get_encrypted_value_mode(stored.c_str());
}

void round_trip(libvalidator::crypto_provider const& cipher, std::string const& plain, uint8_t modes) {
  auto const wanted = static_cast<CryptMode>(1 + modes % 2);
  char* stored = nullptr;
  if (cipher.encrypt_value(plain.c_str(), &stored, wanted) != 1) {
    if (stored) fuzz::fail("a stored text without success");
    return;
  }
  if (cipher.get_encrypted_value_mode(stored) != wanted) fuzz::fail("stored text has the wrong prefix");
  char* opened = nullptr;
  cipher.decrypt_value(stored, &opened, wanted, libvalidator::crypt_force_encrypted);
  if (!opened || plain != opened) fuzz::fail("an encrypted value did not open into its plain text");
  std::free(opened);
  std::free(stored);
}

void password_form(std::string const& stored) {
  char plain[65] = {};
  if (!libvalidator::pw_decrypt(stored.c_str(), plain)) return;
  size_t const length = std::strlen(plain);
  for (size_t i = length; i < 64; ++i)
    if (plain[i] != 0) return;  // bytes after the secret: not a form pw_encrypt writes
  char again[257];
  if (!libvalidator::pw_encrypt(plain, again)) fuzz::fail("an opened secret cannot be stored again");
  if (stored.empty() ? again[0] != 0 : strncasecmp(again, stored.c_str(), 256) != 0)
    fuzz::fail("pw_encrypt does not give the accepted stored form back");
}

void inner_form(std::string const& inner, uint8_t size_choice) {
  unsigned const size = size_choice % 2 ? 16u * (1 + size_choice % 8) : size_choice;
  std::string out(size + 16, '\x5a');
  int const ok = libvalidator::pwDecrypt(&out[0], const_cast<char*>(inner.c_str()), size);
  for (size_t i = ok ? size : 0; i < out.size(); ++i)
    if (out[i] != '\x5a') fuzz::fail("pwDecrypt wrote outside its %u bytes", size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
  fuzz::setup();
  if (size < 2) return 0;
  std::string const text(reinterpret_cast<char const*>(data + 2), size - 2);
  std::string const value = text.c_str();  // up to the first zero byte
  switch (data[0] % 6) {
    case 0:
    case 1:
      open_stored(provider(data[0]), value, data[1]);
      break;
    case 2:
    case 3:
      round_trip(provider(data[0]), value, data[1]);
      break;
    case 4:
      password_form(value);
      break;
    default:
      inner_form(value, data[1]);
      break;
  }
  return 0;
}
