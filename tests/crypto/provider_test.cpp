// Choosing the active provider, and the settings init_global_config reads
// from the library configuration file.

#include <gtest/gtest.h>

#include <string>

#include "crypto/reference_cipher.h"
#include "libvalidator/board.h"
#include "libvalidator/crypto.h"
#include "support/test_support.h"

namespace libvalidator {
namespace {

using testing::DeviceRoot;
using testing::ReferenceStoredForm;

// Checks which provider is active after each way of choosing one, and which key and initialisation
// vector the password cipher takes from the configuration. A test creates a DeviceRoot, writes
// files below it and calls init_global_config, in that order, because the call reads those files.
// The result is seen through get_crypto, or through Encrypt, whose text changes with the cipher
// settings. Provider and settings belong to the whole process, so they carry over from one table
// row to the next until the next call replaces them.
std::string Encrypt(char const* secret) {
  char out[257];
  EXPECT_EQ(pw_encrypt(secret, out), 1);
  return out;
}

// Must run before anything calls init_global_config or set_crypto in this
// process (each test runs in a process of its own under ctest).
TEST(ProviderChoice, BasicIsActiveBeforeAnyChoice) {
  // The accessor and the exported pointer have to agree.
  EXPECT_EQ(get_crypto(), &crypto_basic);
  EXPECT_EQ(libvalidator_crypto, &crypto_basic);
}

TEST(ProviderChoice, DefaultCryptoSelectsDefaultProvider) {
  struct Case {
    char const* what;
    char const* file;  // null: no file
    crypto_provider const* expected;
  } const cases[] = {
      {"aes", R"({"default-crypto": "aes"})", &crypto_aes},
      {"AES", R"({"default-crypto": "AES"})", &crypto_aes},
      {"Aes", R"({"default-crypto": "Aes"})", &crypto_aes},
      {"trailing blank", R"({"default-crypto": "aes "})", &crypto_basic},
      {"basic", R"({"default-crypto": "basic"})", &crypto_basic},
      {"not a text", R"({"default-crypto": 2})", &crypto_basic},
      {"an object", R"({"default-crypto": {"aes": 1}})", &crypto_basic},
      {"missing member", R"({"other": "aes"})", &crypto_basic},
      {"not JSON", "default-crypto: aes", &crypto_basic},
      {"no file", nullptr, &crypto_basic},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh root for each row keeps the file of the row before out of reach, which the "no file"
    // row relies on.
    DeviceRoot root;
    if (c.file) root.Write("/defaults/libvalidator.json", c.file);
    // Leaves the basic provider active, so a row that expects aes can pass only if
    // init_global_config switches. The "trailing blank" row follows three aes rows and so also
    // shows that an earlier default is dropped.
    set_crypto(algo_aes);
    set_crypto(algo_basic);
    init_global_config();
    EXPECT_EQ(get_crypto(), c.expected);
    // Moving to basic first gives algo_default something to change in the aes rows.
    set_crypto(algo_basic);
    set_crypto(algo_default);
    EXPECT_EQ(get_crypto(), c.expected) << "algo_default names the default provider";
  }
}

TEST(ProviderChoice, SetCryptoSwitchesAndIgnoresUnknownValues) {
  DeviceRoot root;
  init_global_config();
  ASSERT_EQ(get_crypto(), &crypto_basic);
  set_crypto(algo_aes);
  EXPECT_EQ(get_crypto(), &crypto_aes);
  // The aes provider is active here while the default is basic, so a fallback to the default on an
  // unknown value would be noticed.
  set_crypto(static_cast<CryptoAlgo>(3));
  EXPECT_EQ(get_crypto(), &crypto_aes);
  set_crypto(static_cast<CryptoAlgo>(-1));
  EXPECT_EQ(get_crypto(), &crypto_aes);
  set_crypto(algo_default);
  EXPECT_EQ(get_crypto(), &crypto_basic);
  // Has the same effect as set_crypto for both named providers.
  __validator_set_crypto(algo_aes);
  EXPECT_EQ(get_crypto(), &crypto_aes);
  __validator_set_crypto(algo_basic);
  EXPECT_EQ(get_crypto(), &crypto_basic);
}

TEST(ProviderChoice, SecondInitOverridesEarlierChoice) {
  DeviceRoot root;
  root.Write("/defaults/libvalidator.json", R"({"default-crypto": "aes"})");
  init_global_config();
  // Moves away from the configured default, so the second init has to make aes active again and
  // not merely keep it.
  set_crypto(algo_basic);
  init_global_config();
  EXPECT_EQ(get_crypto(), &crypto_aes);
}

TEST(ProviderChoice, InitFillsBoardInformation) {
  DeviceRoot root;
  root.Write("/defaults/board_info.json", R"({"board-type": "ap-4x4", "default-key": "board key"})");
  init_global_config();
  ASSERT_NE(get_board_info(), nullptr);
  ASSERT_NE(get_board_info()->board_type, nullptr);
  EXPECT_STREQ(get_board_info()->board_type, "ap-4x4");
  ASSERT_NE(get_board_info()->default_key, nullptr);
  EXPECT_STREQ(get_board_info()->default_key, "board key");
  // Released last, after both texts have been compared.
  libfactory_release(get_board_info());
}

TEST(PasswordCipherSettings, DefaultsAreDocumentedKeyAndIv) {
  DeviceRoot root;
  init_global_config();
  // Key and vector are written out here instead of taken from the reference helpers, so a change
  // to the helpers' defaults cannot hide a change in the library's.
  EXPECT_EQ(Encrypt("admin"), ReferenceStoredForm("admin", "kd4nw0fq9xam1vhz", "5c2fca32115e71cdd010e8f76a67fb37"));
}

TEST(PasswordCipherSettings, ReadFromLibraryConfigurationEachSettingWhole) {
  std::string const default_key = testing::DefaultPasswordKey();
  std::string const default_iv = testing::DefaultPasswordIvHex();
  struct Case {
    char const* what;
    // The text between the braces of the configuration object; the loop adds the braces.
    std::string members;
    std::string key;
    std::string iv;
  } const cases[] = {
      // applied
      {"both", R"("password-cipher-key": "0123456789abcdef", "password-cipher-iv": "000102030405060708090a0b0c0d0e0f")",
       "0123456789abcdef", "000102030405060708090a0b0c0d0e0f"},
      {"key only", R"("password-cipher-key": "k~ y!@#$%^&*()_+")", "k~ y!@#$%^&*()_+", default_iv},
      {"iv in capitals", R"("password-cipher-iv": "FFEEDDCCBBAA99887766554433221100")", default_key,
       "ffeeddccbbaa99887766554433221100"},
      // ignored whole, the other setting still applied
      {"key of 15", R"("password-cipher-key": "0123456789abcde", "password-cipher-iv": "000102030405060708090a0b0c0d0e0f")",
       default_key, "000102030405060708090a0b0c0d0e0f"},
      {"key of 17", R"("password-cipher-key": "0123456789abcdefg")", default_key, default_iv},
      {"key not ASCII", R"("password-cipher-key": "0123456789abcd\u00e9")", default_key, default_iv},
      {"key with control character", R"("password-cipher-key": "0123456789abcde\t")", default_key, default_iv},
      {"key a number", R"("password-cipher-key": 1234567890123456)", default_key, default_iv},
      {"key an object", R"("password-cipher-key": {"k": "0123456789abcdef"})", default_key, default_iv},
      {"iv of 31 digits", R"("password-cipher-key": "0123456789abcdef", "password-cipher-iv": "000102030405060708090a0b0c0d0e0")",
       "0123456789abcdef", default_iv},
      {"iv not hex", R"("password-cipher-iv": "000102030405060708090a0b0c0d0e0g")", default_key, default_iv},
      {"iv with blank", R"("password-cipher-iv": "00010203040506070809 a0b0c0d0e0f")", default_key, default_iv},
      {"iv an array", R"("password-cipher-iv": [0, 1])", default_key, default_iv},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.what);
    DeviceRoot root;
    root.Write("/defaults/libvalidator.json", "{" + c.members + "}");
    // The rows share one process, so each call also has to forget the row before. After "key only"
    // has set a key, "iv in capitals" expects the default key again.
    init_global_config();
    // The settings are not read back directly: only the right key and vector together give this
    // text, so an ignored or half-applied setting shows up as a mismatch.
    EXPECT_EQ(Encrypt("secret"), ReferenceStoredForm("secret", c.key, c.iv));
    char plain[257] = {};
    // Decryption has to use the same settings as encryption, which the comparison above cannot
    // show.
    ASSERT_EQ(pw_decrypt(Encrypt("secret").c_str(), plain), 1);
    EXPECT_STREQ(plain, "secret");
  }
  // A later start without the settings goes back to the defaults.
  DeviceRoot root;
  root.Write("/defaults/libvalidator.json", "{}");
  init_global_config();
  EXPECT_EQ(Encrypt("secret"), ReferenceStoredForm("secret"));
}

}  // namespace
}  // namespace libvalidator
