// The encryption walks over a fuzzed configuration, with both providers and
// the specifications that mark secrets. Properties: decrypt_config changes
// only stored secrets; encrypt_config followed by decrypt_config gives every
// value back (as text) when the configuration held no stored secret.

#include <cstdint>

#include "fuzz_support.h"
#include "libvalidator/crypto.h"

namespace {

struct Fixture {
  fuzz::Tree specs[2] = {fuzz::load("tests/data/crypto/secrets_spec.json"),
                         fuzz::load("tests/data/crypto/example_secrets_spec.json")};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
  fuzz::setup();
  static Fixture fixture;
  fuzz::Tree config = fuzz::parse(data, size);
  if (!config) return 0;
  bool const stored = fuzz::has_stored_secret(config.get());
  for (libvalidator::crypto_provider const* cipher : {&libvalidator::crypto_aes, &libvalidator::crypto_basic}) {
    for (libvalidator::CryptMode allowed : {libvalidator::crypt_encrypted, libvalidator::crypt_force_encrypted}) {
      fuzz::Tree opened(cfg_deep_copy(config.get()));
      if (cipher->decrypt_config(opened.get(), allowed) != 0) fuzz::fail("decrypt_config failed");
      if (!fuzz::same_texts(config.get(), opened.get(), true))
        fuzz::fail("decrypt_config changed a value that is not a stored secret");
    }
    if (stored) continue;
    for (fuzz::Tree const& spec : fixture.specs) {
      fuzz::Tree copy(cfg_deep_copy(config.get()));
      int const encrypted = cipher->encrypt_config(copy.get(), spec.get());
      if (encrypted < 0) fuzz::fail("encrypt_config failed");
      if (encrypted == 0 && fuzz::text(copy.get()) != fuzz::text(config.get()))
        fuzz::fail("encrypt_config changed the configuration but reported no value");
      cipher->decrypt_config(copy.get(), libvalidator::crypt_force_encrypted);
      if (!fuzz::same_texts(config.get(), copy.get(), false))
        fuzz::fail("a value did not come back from encryption and decryption");
    }
  }
  return 0;
}
