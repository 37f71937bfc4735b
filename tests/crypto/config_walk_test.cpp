// The two configuration walks through both providers: which members are
// encrypted, what the decryption opens, and the round trip.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "crypto/crypto_fixture.h"
#include "crypto/reference_cipher.h"
#include "libvalidator/config_tree.h"
#include "libvalidator/crypto.h"
#include "support/test_support.h"

namespace libvalidator {
namespace {

using testing::BoardDeviceRoot;
using testing::DataPath;
using testing::HeapResult;
using testing::Provider;
using libvalidator::Tree;

// The returned tree owns what was loaded. A failed load is recorded with the file name, without
// ending the calling test by itself.
Tree Load(char const* name) {
  Tree tree(cfg_load_config_file(DataPath(std::string("crypto/") + name).c_str()));
  EXPECT_NE(tree, nullptr) << name;
  return tree;
}

// Building a std::string from a null pointer is undefined, so a missing member becomes a visible
// word that fails the comparison.
std::string Text(lcw_data_t* root, char const* path) {
  char const* text = cfg_get_param_from_path(root, path);
  return text ? text : "(null)";
}

std::string Compact(lcw_data_t* root) { return cfg_serialize_compact(root); }

// Reads the mode from the stored text itself, so one helper opens both kinds of prefix.
std::string Opened(char const* stored) {
  HeapResult plain;
  decrypt_value(stored, plain.out(), get_encrypted_value_mode(stored), crypt_force_encrypted);
  return plain.str();
}

// Runs each test once per provider. The device member is built before SetUp and lives through the
// test, because the basic provider cannot complete a walk without it.
class ConfigWalk : public ::testing::TestWithParam<Provider> {
 protected:
  void SetUp() override { set_crypto(GetParam().algo); }
  // Puts the default back so that the choice does not leak into tests that run later.
  void TearDown() override { set_crypto(algo_default); }
  BoardDeviceRoot device_;
};

TEST_P(ConfigWalk, EncryptsMarkedSimpleMembersOfObjectsAndObjectLists) {
  Tree config = Load("secrets_config.json");
  Tree spec = Load("secrets_spec.json");
  // A result of 1 says that at least one member was encrypted; which ones is checked by the table
  // below.
  ASSERT_EQ(encrypt_config(config.get(), spec.get()), 1);

  struct Case {
    char const* path;
    char const* prefix;  // null: unchanged
    char const* plain;
  } const cases[] = {
      {"/admin-password", "encrypted:", "admin"},
      {"/wlan/psk", "encrypted:", "correct horse"},
      {"/wlan/radius-secret", "force_encrypted:", "radius!"},
      {"/wlan/pin", "encrypted:", "1234"},
      {"/wlan/vaps/vap0/key", "encrypted:", "vap zero key"},
      {"/wlan/vaps/vap1/key", "encrypted:", "vap one key"},
      // not marked, marked with an unknown mode, empty, value lists, objects
      // without a mode
      {"/hostname", nullptr, "ap-1"},
      {"/wlan/ssid", nullptr, "guest"},
      {"/wlan/odd-mark", nullptr, "stays plain"},
      {"/wlan/unset-psk", nullptr, ""},
      {"/wlan/keys/0", nullptr, "k1"},
      {"/wlan/keys/1", nullptr, "k2"},
      {"/wlan/vaps/vap0/name", nullptr, "vap0"},
      {"/wlan/unmarked-object/secret", nullptr, "not entered"},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.path);
    std::string const text = Text(config.get(), c.path);
    if (!c.prefix) {
      EXPECT_EQ(text, c.plain);
      continue;
    }
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    ASSERT_EQ(text.rfind(c.prefix, 0), 0u) << text;
    EXPECT_EQ(Opened(text.c_str()), c.plain);
    // The exact stored form is compared for AES alone, where a reference is at hand. For the other
    // provider the round trip is the evidence.
    if (GetParam().table == &crypto_aes) {
      EXPECT_EQ(text.substr(std::strlen(c.prefix)), testing::ReferenceStoredForm(c.plain));
    }
  }
  // The integer became a text member.
  lcw_data_t* pin = cfg_get_child(cfg_get_subtree(config.get(), "wlan"), "pin");
  int ignored = 0;
  EXPECT_EQ(cfg_object_to_int(pin, &ignored), 0);
}

// Text that already carries a prefix must be left as it is: a second layer would not come off with
// one decryption.
TEST_P(ConfigWalk, SecondEncryptionChangesNothing) {
  Tree config = Load("secrets_config.json");
  Tree spec = Load("secrets_spec.json");
  ASSERT_EQ(encrypt_config(config.get(), spec.get()), 1);
  std::string const once = Compact(config.get());
  EXPECT_EQ(encrypt_config(config.get(), spec.get()), 0);
  EXPECT_EQ(Compact(config.get()), once);
}

// Covers both ways to be unmarked: "a" has a specification without a mark, and "c" has none at
// all.
TEST_P(ConfigWalk, NothingMarkedGivesZero) {
  Tree config = testing::Json(R"({"a": "x", "b": {"c": "y"}})");
  Tree spec = testing::Json(R"({"a": {"mode": "value"}, "b": {"mode": "object", "attributes": {}}})");
  std::string const before = Compact(config.get());
  EXPECT_EQ(encrypt_config(config.get(), spec.get()), 0);
  EXPECT_EQ(Compact(config.get()), before);
}

TEST_P(ConfigWalk, DecryptionOpensForceEncryptedOnlyWhenAllowed) {
  // Loaded twice because the walks change their tree, and an untouched one is needed for the final
  // comparison.
  Tree original = Load("secrets_config.json");
  Tree config = Load("secrets_config.json");
  Tree spec = Load("secrets_spec.json");
  ASSERT_EQ(encrypt_config(config.get(), spec.get()), 1);
  std::string const stored_radius = Text(config.get(), "/wlan/radius-secret");

  // For decryption 0 means that the walk completed, not that nothing changed: this same call opens
  // the members checked next.
  EXPECT_EQ(decrypt_config(config.get(), crypt_encrypted), 0);
  EXPECT_EQ(Text(config.get(), "/wlan/psk"), "correct horse");
  EXPECT_EQ(Text(config.get(), "/wlan/vaps/vap1/key"), "vap one key");
  // The forced member keeps its exact stored text until a walk that allows its mode.
  EXPECT_EQ(Text(config.get(), "/wlan/radius-secret"), stored_radius);

  EXPECT_EQ(decrypt_config(config.get(), crypt_force_encrypted), 0);
  // The round trip gives the original back; the integer comes back as text.
  cfg_set_param(cfg_get_subtree(original.get(), "wlan"), "pin", "1234");
  // Comparing whole trees also shows that members never encrypted came through both walks
  // unchanged.
  EXPECT_EQ(Compact(config.get()), Compact(original.get()));
}

// Decryption is guided by the prefixes alone, so it takes no specification and reaches any depth
// of objects.
TEST_P(ConfigWalk, DecryptionVisitsObjectsWithoutSpecificationAndSkipsArrays) {
  HeapResult a;
  HeapResult b;
  ASSERT_EQ(encrypt_value("alpha", a.out(), crypt_encrypted), 1);
  ASSERT_EQ(encrypt_value("beta", b.out(), crypt_force_encrypted), 1);
  // The same stored text is used as a member and as a list element, so only its place can explain
  // the different outcome.
  std::string const json = std::string(R"({"a": ")") + a.text + R"(", "list": [")" + a.text +
                           R"("], "deep": {"deeper": {"b": ")" + b.text + R"(", "n": 5}}, "p": "plain"})";
  Tree config = testing::Json(json);
  EXPECT_EQ(decrypt_config(config.get(), crypt_force_encrypted), 0);
  EXPECT_EQ(Text(config.get(), "/a"), "alpha");
  EXPECT_EQ(Text(config.get(), "/list/0"), a.text);
  EXPECT_EQ(Text(config.get(), "/deep/deeper/b"), "beta");
  // A number on the way must neither stop the walk nor change.
  EXPECT_EQ(Text(config.get(), "/deep/deeper/n"), "5");
  EXPECT_EQ(Text(config.get(), "/p"), "plain");
}

INSTANTIATE_TEST_SUITE_P(BothProviders, ConfigWalk, ::testing::ValuesIn(testing::kProviders),
                         testing::ProviderName);

// The tests from here on are about AES only and do not use the fixture, so they select the
// provider themselves.
TEST(AesConfigWalk, TooLongSecretStaysPlainAndWalkGoesOn) {
  set_crypto(algo_aes);
  std::string const long_secret(65, 'L');
  Tree config = testing::Json(R"({"a": ")" + long_secret + R"(", "b": "short"})");
  Tree spec = testing::Json(R"({"a": {"mode": "value", "encrypted": 1}, "b": {"mode": "value", "encrypted": 1}})");
  // Still 1, because "b" was encrypted although "a" before it could not be.
  EXPECT_EQ(encrypt_config(config.get(), spec.get()), 1);
  EXPECT_EQ(Text(config.get(), "/a"), long_secret);
  EXPECT_EQ(Text(config.get(), "/b"), "encrypted:" + testing::ReferenceStoredForm("short"));
}

// Stored text that cannot be opened keeps its prefix as well, and the walk still reports 0.
TEST(AesConfigWalk, UnreadableStoredTextStaysAsItWas) {
  set_crypto(algo_aes);
  Tree config = testing::Json(R"({"a": "encrypted:0123", "b": "force_encrypted:xyz"})");
  std::string const before = Compact(config.get());
  EXPECT_EQ(decrypt_config(config.get(), crypt_force_encrypted), 0);
  EXPECT_EQ(Compact(config.get()), before);
}

}  // namespace
}  // namespace libvalidator
