/*
 * Checks validate_password, which applies the limits and pattern of the specification and then, if
 * the configuration enables one, the password policy with its length and character classes. A
 * stored secret is decrypted first, so the rules see the plain text. The cipher provider is state
 * shared by the whole process, and tests that change it use a fixture that puts it back. The final
 * test compares the compiled check with the validator over many policies and specifications.
 */
#include <gtest/gtest.h>

#include <vector>
#include <cstdlib>
#include <string>

#include "libvalidator/crypto.h"
#include "libvalidator/service_params.h"
#include "support/test_support.h"
#include "types/agreement.h"

namespace libvalidator {
namespace {

using testing::DeviceRoot;
using testing::Json;
using libvalidator::Tree;

// The tests compare this text exactly, so a change in the validator's message has to be made here
// too. The doubled backslashes come out as single ones, and the last line has no newline.
std::string ClassMessage(int found, int required) {
  return "Validation failed: password contains " + std::to_string(found) + " of " +
         std::to_string(required) +
         " character classes.\n"
         "Valid character classes:\n"
         "1. special symbols ( !@#$%*()_+={}:.,\\[\\]/\\^~- )\n"
         "2. upper letters\n"
         "3. lower letters\n"
         "4. digits";
}

// A configuration whose password policy is `policy` (an object text, or null
// for none).
Tree Config(char const* policy) {
  // Without a policy the root is an empty object, which differs from the null root that some tests
  // pass.
  if (!policy) return Json("{}");
  return Json(std::string(R"({"authentication": {"password-validation": )") + policy + "}}");
}

// The specification and the configuration root are separate arguments, so that each test can vary
// one and hold the other still.
bool CheckPassword(char const* password, lcw_data_t* root, char const* spec_text, Cause& cause) {
  Tree spec = Json(spec_text);
  return testing::CheckText(validate_password, "password", password, cause, spec.get(), root);
}

constexpr char kSpec[] = R"({"mode": "value", "type": "strong-password", "minimal-length": 1,
                              "maximal-length": 64, "pattern": ""})";

// Characters outside the four classes are allowed but add nothing: "a&b?c d\e" counts one class,
// for its lower letters. "Ab1x" has the three classes demanded and fails on length alone. The last
// password is 8 times 8 characters plus one, 65 in all, and breaks the specification's maximum of
// 64.
TEST(StrongPassword, PolicyDemandsLengthAndClasses) {
  Tree root = Config(R"({"enable": true, "min-length": 8, "character-classes-count": 3})");
  struct Case {
    char const* password;
    bool valid;
    std::string reason;
  } const cases[] = {
      {"Abcdefg1", true, ""},
      {"Abcdef1!", true, ""},
      {"abcdefgh", false, ClassMessage(1, 3)},
      {"abcd efgh", false, ClassMessage(1, 3)},
      {"ABCDEFG1", false, ClassMessage(2, 3)},
      {"a&b?c d\\e", false, ClassMessage(1, 3)},
      {"Ab1x", false, "The password must be at least 8 characters long"},
      {"", false, "invalid string length, minimal-length is 1"},
      {"Abcdefg1Abcdefg1Abcdefg1Abcdefg1Abcdefg1Abcdefg1Abcdefg1Abcdefg1X", false,
       "invalid string length, maximal-length is 64"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.password);
    Cause cause;
    EXPECT_EQ(CheckPassword(c.password, root.get(), kSpec, cause), c.valid);
    EXPECT_EQ(cause.reason, c.reason);
  }
}

// A policy without "enable" counts as disabled. "abc" shows it: one class and three characters
// would fail the demand for three classes and eight characters.
TEST(StrongPassword, WithoutEnabledPolicyOnlyTheSpecificationApplies) {
  char const* const policies[] = {
      nullptr,
      R"({"enable": false, "min-length": 8, "character-classes-count": 3})",
      R"({"min-length": 8, "character-classes-count": 3})",
  };
  for (char const* policy : policies) {
    SCOPED_TRACE(policy ? policy : "no policy");
    Tree root = Config(policy);
    Cause cause;
    EXPECT_TRUE(CheckPassword("abc", root.get(), kSpec, cause));
    EXPECT_FALSE(CheckPassword("abc", root.get(),
                               R"({"maximal-length": 2, "pattern": "[a-z]+"})", cause));
    EXPECT_EQ(cause.reason, "invalid string length, maximal-length is 2");
    // The pattern has to cover the whole password. "ab" alone would match [a-z]+, but the digit
    // after it makes the value fail.
    EXPECT_FALSE(CheckPassword("ab1", root.get(), R"({"pattern": "[a-z]+"})", cause));
    EXPECT_EQ(cause.reason, "invalid string parameter value (pattern not matching)");
  }
  Cause cause;
  EXPECT_TRUE(CheckPassword("abc", nullptr, kSpec, cause));
}

// The password has 12 characters and all four classes, so it would satisfy the positive settings
// listed here. The refusal comes from the policy itself: once enabled, a missing, zero or negative
// setting refuses the value instead of being skipped.
TEST(StrongPassword, EnabledPolicyNeedsPositiveSettings) {
  char const* const policies[] = {
      R"({"enable": true, "min-length": 0, "character-classes-count": 3})",
      R"({"enable": true, "min-length": 8})",
      R"({"enable": true, "character-classes-count": 2})",
      R"({"enable": true, "min-length": -1, "character-classes-count": 2})",
      R"({"enable": true, "min-length": 8, "character-classes-count": -2})",
  };
  for (char const* policy : policies) {
    SCOPED_TRACE(policy);
    Tree root = Config(policy);
    Cause cause;
    EXPECT_FALSE(CheckPassword("Abcdefg1!xyz", root.get(), kSpec, cause));
    EXPECT_EQ(cause.reason, "minimum password length and character class must exist");
  }
}

// "ab" breaks both rules and gets the pattern's reason, which shows the order. "12" matches the
// pattern and only then meets the policy's minimum of 4.
TEST(StrongPassword, PolicyRunsAfterTheSpecificationPattern) {
  Tree root = Config(R"({"enable": true, "min-length": 4, "character-classes-count": 1})");
  Cause cause;
  EXPECT_FALSE(CheckPassword("ab", root.get(), R"({"pattern": "[0-9]+"})", cause));
  EXPECT_EQ(cause.reason, "invalid string parameter value (pattern not matching)");
  EXPECT_FALSE(CheckPassword("12", root.get(), R"({"pattern": "[0-9]+"})", cause));
  EXPECT_EQ(cause.reason, "The password must be at least 4 characters long");
}

// Repeated characters of a class count once, and spaces, quotes and the other symbols in the sixth
// case count for none.
TEST(StrongPassword, CountsCharacterClasses) {
  struct Case {
    char const* text;
    int classes;
  } const cases[] = {
      {"", 0},
      {"abc", 1},
      {"ABC", 1},
      {"123", 1},
      {"!", 1},
      {"   &?'\"\\|<>;`", 0},
      {"aA", 2},
      {"aA1", 3},
      {"aA1~", 4},
  };
  Cause cause;
  for (Case const& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(get_classes_count(c.text, cause), c.classes);
  }
  // Each of the 22 special symbols is a class of its own.
  for (char const symbol : std::string("!@#$%*()_+={}:.,[]/^~-")) {
    SCOPED_TRACE(symbol);
    EXPECT_EQ(get_classes_count(std::string(1, symbol).c_str(), cause), 1);
  }
  // Four characters meet a minimum of exactly 4. The third argument is the number of classes, and
  // as there are only four kinds, a demand for 5 cannot be met and is reported as 4 of 5.
  EXPECT_TRUE(validate_strong_password("aA1~", 4, 4, cause));
  EXPECT_FALSE(validate_strong_password("aA1~", 4, 5, cause));
  EXPECT_EQ(cause.reason, ClassMessage(4, 5));
}

// Restores the active cipher provider after a test.
class ActiveCrypto : public ::testing::Test {
 protected:
  // The destructor runs even when an ASSERT ends the test early. Without it the next test in the
  // process would inherit the provider set here.
  ~ActiveCrypto() override { set_crypto(algo_basic); }
  DeviceRoot device_;  // no board device below it
};

TEST_F(ActiveCrypto, EncryptedPasswordIsCheckedInPlainText) {
  set_crypto(algo_aes);
  Tree root = Config(R"({"enable": true, "min-length": 8, "character-classes-count": 3})");
  // Both stored forms have to lead to the same checks, so the whole test repeats for each mode.
  for (CryptMode const mode : {crypt_encrypted, crypt_force_encrypted}) {
    SCOPED_TRACE(mode);
    char* strong = nullptr;
    // A result of 1 means success. The encrypted text belongs to the caller, who releases it with
    // free. ASSERT stops the test here because the checks below need the pointer.
    ASSERT_EQ(encrypt_value("Abcdefg1", &strong, mode), 1);
    char* weak = nullptr;
    ASSERT_EQ(encrypt_value("abcdefgh", &weak, mode), 1);
    Cause cause;
    // Both secrets hold eight characters, so the policy tells them apart by their classes: three
    // in the first and one in the second.
    EXPECT_TRUE(CheckPassword(strong, root.get(), kSpec, cause));
    EXPECT_FALSE(CheckPassword(weak, root.get(), kSpec, cause));
    EXPECT_EQ(cause.reason, ClassMessage(1, 3));
    // The specification's limits apply to the plain text, not the stored form.
    EXPECT_TRUE(CheckPassword(weak, nullptr, kSpec, cause));
    // The plain text has 8 characters, one short of this minimum.
    EXPECT_FALSE(CheckPassword(weak, nullptr, R"({"minimal-length": 9, "pattern": ""})", cause));
    EXPECT_EQ(cause.reason, "invalid string length, minimal-length is 9");
    std::free(strong);
    std::free(weak);
  }
}

// A password that cannot be decrypted is refused with the cause of the failure, and the stored
// text is not judged in its place. The prefix is case sensitive: "Encrypted:0011" is an ordinary
// password of 14 characters and passes.
TEST_F(ActiveCrypto, UnopenableBoardDeviceFailsTheDecryption) {
  set_crypto(algo_basic);
  Cause cause;
  EXPECT_FALSE(CheckPassword("encrypted:0011", nullptr, kSpec, cause));
  EXPECT_EQ(cause.reason, "decryption failed (cannot open board dev)");
  EXPECT_FALSE(CheckPassword("force_encrypted:0011", nullptr, kSpec, cause));
  EXPECT_EQ(cause.reason, "decryption failed (cannot open board dev)");
  // Not a stored secret: checked as it stands.
  EXPECT_TRUE(CheckPassword("Encrypted:0011", nullptr, kSpec, cause));
}

// The compiled check runs the validator's own checks with the rules read
// once; stored secrets and unusable policies are the validator's.
TEST(StrongPassword, CompiledCheckAnswersAsTheValidator) {
  testing::DeviceRoot root;  // the surroundings of both checks
  std::vector<std::string> const values = {
      "\"\"", "\"a\"", "\"Secret1\"", "\"Secret12\"", "\"secret12\"", "\"Secret12!\"",
      "\"SECRET!!\"", "\"" + std::string(65, 'a') + "\"", "\"Aa1\\u00e9\\u00e9\\u00e9\\u00e9\\u00e9\"",
      "\"Aa1\\tbbbbb\"", "\"Aa1\\nbbbbb\"", "\"encrypted:0011\"", "\"Encrypted:0011\"", "5",
      "12345678", "true", "null"};
  // Settings appear as strings, as numbers and in the wrong shape, for example an array in place
  // of the policy object. The compiled check has to read each of them as the validator does.
  char const* const policies[] = {
      "", R"("authentication": {"password-validation": {"enable": true, "min-length": 8, "character-classes-count": 3}})",
      R"("authentication": {"password-validation": {"enable": "true", "min-length": "8", "character-classes-count": 4}})",
      R"("authentication": {"password-validation": {"enable": false, "min-length": 8, "character-classes-count": 3}})",
      R"("authentication": {"password-validation": {"enable": true, "min-length": 0, "character-classes-count": 3}})",
      R"("authentication": {"password-validation": {"enable": true, "min-length": 8}})",
      R"("authentication": {"password-validation": {"enable": 1, "min-length": 8, "character-classes-count": 3}})",
      R"("authentication": {"password-validation": [true]})", R"("authentication": [1])"};
  // The pattern "[" in the last item is an unclosed bracket and no valid expression, so agreement
  // is also asked for a pattern that cannot be used.
  char const* const items[] = {
      R"({"mode": "value", "type": "strong-password"})",
      R"({"mode": "value", "type": "strong-password", "minimal-length": 1, "maximal-length": 64, "pattern": ""})",
      R"({"mode": "value", "type": "strong-password", "pattern": "[A-Za-z0-9!]*", "maximal-length": 12})",
      R"({"mode": "value", "type": "strong-password", "pattern": "["})"};
  // The policies sit in the configuration beside the password, so their member "authentication"
  // gets a specification entry as well.
  std::string const spec_members = R"("authentication": {"mode": "object", "do_not_validate": 1})";
  for (char const* item : items) {
    for (char const* policy : policies) {
      SCOPED_TRACE(policy);
      testing::ExpectCompiledAgrees(item, values, Options(), spec_members, policy);
    }
  }
}

}  // namespace
}  // namespace libvalidator
