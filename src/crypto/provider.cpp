// The active cipher provider, its choice at start-up and by the caller, and
// the services that forward to it.

#include <strings.h>

#include "crypto_internal.h"
#include "device_paths.h"
#include "libvalidator/board.h"
#include "libvalidator/config_tree.h"
#include "libvalidator/crypto.h"

namespace libvalidator {

// Starts at the basic provider, so the forwarding calls below have a target even before
// init_global_config has run.
const crypto_provider* libvalidator_crypto = &crypto_basic;

namespace {

const crypto_provider* default_provider = &crypto_basic;

}  // namespace

// The choice is rebuilt on each call: the default and the password cipher settings are reset
// before the file is looked at, so a file that does not load leaves the basic provider and no
// settings from an earlier load.
void init_global_config() {
  libfactory_load(get_board_info());

  lcw_data_t* config = cfg_load_config_file(device::path(device::kLibraryConfig).c_str());
  default_provider = &crypto_basic;
  crypto_internal::reset_password_cipher_settings();
  if (config) {
    char const* algo = cfg_get_param(config, "default-crypto");
    if (algo && strcasecmp(algo, "aes") == 0)
      default_provider = &crypto_aes;
    crypto_internal::apply_password_cipher_settings(config);
    cfg_release(config);
  }
  // Has to follow the choice above, because algo_default copies default_provider as it is at this
  // moment. It also replaces a provider the caller had set earlier.
  set_crypto(algo_default);
}

// A value outside the three known ones leaves the current provider in place. The pointer is a
// plain global without a lock, shared by all threads.
void __validator_set_crypto(CryptoAlgo algo) {
  switch (algo) {
    case algo_default:
      libvalidator_crypto = default_provider;
      break;
    case algo_basic:
      libvalidator_crypto = &crypto_basic;
      break;
    case algo_aes:
      libvalidator_crypto = &crypto_aes;
      break;
    default:
      break;
  }
}

void set_crypto(CryptoAlgo algo) { __validator_set_crypto(algo); }

const crypto_provider* get_crypto() { return libvalidator_crypto; }

int encrypt_config(lcw_data_t* config, lcw_data_t* spec) {
  return get_crypto()->encrypt_config(config, spec);
}

int decrypt_config(lcw_data_t* config, CryptMode allowed) {
  return get_crypto()->decrypt_config(config, allowed);
}

void set_encryption_key(char const* key) { get_crypto()->set_encryption_key(key, get_board_info()); }

int decrypt_value(char const* stored, char** plain, CryptMode mode, CryptMode allowed) {
  return get_crypto()->decrypt_value(stored, plain, mode, allowed);
}

int encrypt_value(char const* plain, char** stored, CryptMode wanted) {
  return get_crypto()->encrypt_value(plain, stored, wanted);
}

CryptMode get_encrypted_value_mode(char const* text) {
  return get_crypto()->get_encrypted_value_mode(text);
}

}  // namespace libvalidator
