// The single-value services and their rules, the same for both providers.
// The board-device provider runs against the emulated board device.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "crypto/crypto_fixture.h"
#include "crypto/reference_cipher.h"
#include "libvalidator/crypto.h"

namespace libvalidator {
namespace {

using testing::BoardDeviceRoot;
using testing::HeapResult;
using testing::Provider;

// Checks encrypt_value, decrypt_value and get_encrypted_value_mode against one set of rules for
// both providers, then a few results that hold for aes alone. The fixture makes its provider
// active before each test and goes back to the default afterwards, while device_ supplies the
// emulated board throughout. encrypt_value returns 1 and a new text when it encrypts, and 0 with a
// null text when it declines. decrypt_value returns 0 in every case here, so its outcome shows
// only in the out-pointer. The AesValueRules tests select aes themselves and use no board device.
class ValueRules : public ::testing::TestWithParam<Provider> {
 protected:
  void SetUp() override { set_crypto(GetParam().algo); }
  void TearDown() override { set_crypto(algo_default); }
  BoardDeviceRoot device_;
};

// Compares addresses: the active provider must be the very table that belongs to the parameter.
TEST_P(ValueRules, ServicesForwardToActiveProvider) { EXPECT_EQ(get_crypto(), GetParam().table); }

TEST_P(ValueRules, ModeComesFromExactPrefix) {
  struct Case {
    char const* text;
    CryptMode mode;
  } const cases[] = {
      {"encrypted:", crypt_encrypted},
      {"encrypted:abc", crypt_encrypted},
      {"encrypted:force_encrypted:x", crypt_encrypted},
      {"force_encrypted:", crypt_force_encrypted},
      {"force_encrypted:abc", crypt_force_encrypted},
      {"encrypted", crypt_none},
      {"Encrypted:abc", crypt_none},
      {"ENCRYPTED:abc", crypt_none},
      {" encrypted:abc", crypt_none},
      {"force_encrypted", crypt_none},
      {"force-encrypted:abc", crypt_none},
      {"plain", crypt_none},
      {"", crypt_none},
  };
  // The prefix counts only at the very start, in lower case and with its colon. In
  // "encrypted:force_encrypted:x" the first prefix decides.
  for (auto const& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(get_encrypted_value_mode(c.text), c.mode);
    EXPECT_EQ(GetParam().table->get_encrypted_value_mode(c.text), c.mode);
  }
}

TEST_P(ValueRules, EncryptsOnlyNonEmptyPlainTextsForModesOneAndTwo) {
  struct Case {
    char const* what;
    char const* plain;
    // An int, so that values outside the enumeration can be listed; the cast happens at the call.
    int mode;
  } const cases[] = {
      {"mode 0", "secret", 0},
      {"mode 3", "secret", 3},
      {"mode -1", "secret", -1},
      {"null text", nullptr, 1},
      {"empty text", "", 1},
      {"already encrypted", "encrypted:whatever", 1},
      {"already force-encrypted", "force_encrypted:whatever", 2},
      {"force-encrypted asked as encrypted", "force_encrypted:whatever", 1},
  };
  // A text that already has either prefix is declined whatever mode is asked for, so encrypting a
  // configuration twice does not wrap its values twice.
  for (auto const& c : cases) {
    SCOPED_TRACE(c.what);
    char* out = reinterpret_cast<char*>(&device_);  // must be overwritten with null
    EXPECT_EQ(encrypt_value(c.plain, &out, static_cast<CryptMode>(c.mode)), 0);
    EXPECT_EQ(out, nullptr);
  }
  EXPECT_EQ(encrypt_value("secret", nullptr, crypt_encrypted), 0) << "no out-pointer";
  EXPECT_EQ(decrypt_value("encrypted:x", nullptr, crypt_encrypted, crypt_encrypted), 0);
}

TEST_P(ValueRules, RoundTripsWithPrefixOfMode) {
  struct Case {
    CryptMode mode;
    char const* prefix;
  } const cases[] = {{crypt_encrypted, "encrypted:"}, {crypt_force_encrypted, "force_encrypted:"}};
  // The last secret has 64 bytes, the longest the password cipher accepts.
  std::string const secrets[] = {"a", "s3cr3t pass", "\xc3\xa4\xc3\xb6 \"quoted\" \\ back",
                                 std::string(64, 'x')};
  for (std::string const& secret : secrets) {
    for (auto const& c : cases) {
      SCOPED_TRACE(secret + " mode " + std::to_string(c.mode));
      HeapResult stored;
      ASSERT_EQ(encrypt_value(secret.c_str(), stored.out(), c.mode), 1);
      ASSERT_NE(stored.text, nullptr);
      std::string const text = stored.text;
      ASSERT_EQ(text.rfind(c.prefix, 0), 0u) << text;
      EXPECT_NE(text.substr(std::strlen(c.prefix)), secret) << "the value is transformed";
      EXPECT_EQ(get_encrypted_value_mode(stored.text), c.mode);

      HeapResult plain;
      // Allowing crypt_force_encrypted opens both kinds. The return value is 0 on success as well,
      // so the text below is the real check; a null text would show as "(null)".
      EXPECT_EQ(decrypt_value(stored.text, plain.out(), c.mode, crypt_force_encrypted), 0);
      EXPECT_EQ(plain.str(), secret);
    }
  }
}

// The allowed mode matters only for force-encrypted values, and only exactly 2 opens them: 7 gives
// a copy, so a "greater or equal" test would be wrong. Ordinary encrypted values open even with
// allowed 0.
TEST_P(ValueRules, DecryptOpensOnlyWhatIsAllowed) {
  HeapResult encrypted;
  HeapResult forced;
  ASSERT_EQ(encrypt_value("one", encrypted.out(), crypt_encrypted), 1);
  ASSERT_EQ(encrypt_value("two", forced.out(), crypt_force_encrypted), 1);
  struct Case {
    char const* what;
    char const* stored;
    int mode;
    int allowed;
    // The rows point into the texts owned by encrypted and forced, which therefore must stay alive
    // and unchanged while the table is in use.
    char const* expected;  // null: the out-pointer stays null
  } const cases[] = {
      {"encrypted, allowed 0", encrypted.text, 1, 0, "one"},
      {"encrypted, allowed 1", encrypted.text, 1, 1, "one"},
      {"encrypted, allowed 2", encrypted.text, 1, 2, "one"},
      {"forced, allowed 2", forced.text, 2, 2, "two"},
      {"forced, allowed 1: a copy", forced.text, 2, 1, forced.text},
      {"forced, allowed 0: a copy", forced.text, 2, 0, forced.text},
      {"forced, allowed 7: a copy", forced.text, 2, 7, forced.text},
      {"mode 0", encrypted.text, 0, 2, nullptr},
      {"mode 3", encrypted.text, 3, 2, nullptr},
      {"null text", nullptr, 1, 2, nullptr},
      {"shorter than the prefix: a copy", "force_enc", 2, 2, "force_enc"},
  };
  // The mode comes from the caller and not from the text, so the two can disagree. "force_enc" has
  // 9 characters while the prefix for mode 2 has 16, so skipping the prefix without a length check
  // would run past the end.
  for (auto const& c : cases) {
    SCOPED_TRACE(c.what);
    char* out = reinterpret_cast<char*>(&device_);  // must be overwritten
    EXPECT_EQ(decrypt_value(c.stored, &out, static_cast<CryptMode>(c.mode), static_cast<CryptMode>(c.allowed)), 0);
    if (!c.expected) {
      EXPECT_EQ(out, nullptr);
    } else {
      ASSERT_NE(out, nullptr);
      EXPECT_STREQ(out, c.expected);
      EXPECT_NE(out, c.stored) << "a new heap text";
      // The caller owns the text and releases it with free, for a copy just as for a decrypted
      // value.
      std::free(out);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BothProviders, ValueRules, ::testing::ValuesIn(testing::kProviders),
                         testing::ProviderName);

TEST(AesValueRules, StoredFormIsPrefixAndPasswordCipherText) {
  set_crypto(algo_aes);
  HeapResult stored;
  ASSERT_EQ(encrypt_value("admin", stored.out(), crypt_encrypted), 1);
  // Ties the stored value to the independent reference, so both the prefix and the default cipher
  // settings are pinned.
  EXPECT_EQ(stored.str(), "encrypted:" + testing::ReferenceStoredForm("admin"));
}

// The password cipher cannot open a text that is not its form; the board
// driver opens anything, so the same failure is made by refusing requests.
TEST(AesValueRules, UnreadableCipherTextGivesCopyOfStoredText) {
  set_crypto(algo_aes);
  for (char const* stored : {"encrypted:zz", "encrypted:0123", "force_encrypted:not hex at all"}) {
    SCOPED_TRACE(stored);
    HeapResult plain;
    // The failure is not reported in the return value; the caller gets the stored text back whole,
    // prefix included. "0123" consists of valid digits but is far shorter than a stored form.
    EXPECT_EQ(decrypt_value(stored, plain.out(), get_encrypted_value_mode(stored), crypt_force_encrypted), 0);
    EXPECT_EQ(plain.str(), stored);
  }
  // A bare prefix holds the empty secret.
  HeapResult plain;
  EXPECT_EQ(decrypt_value("encrypted:", plain.out(), crypt_encrypted, crypt_encrypted), 0);
  EXPECT_EQ(plain.str(), "");
}

// The limit belongs to the password cipher, so this is checked for aes only. With 0 and a null
// text the caller still has just its plain value.
TEST(AesValueRules, SecretLongerThan64BytesStaysPlain) {
  set_crypto(algo_aes);
  HeapResult stored;
  EXPECT_EQ(encrypt_value(std::string(65, 'p').c_str(), stored.out(), crypt_encrypted), 0);
  EXPECT_EQ(stored.text, nullptr);
}

}  // namespace
}  // namespace libvalidator
