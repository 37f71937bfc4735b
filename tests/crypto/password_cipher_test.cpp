// The password cipher's stored form: 256 lowercase hexadecimal digits, round
// trips, limits and malformed texts. This binary never reads the library
// configuration, so the key and initialisation vector are the defaults.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "crypto/reference_cipher.h"
#include "libvalidator/crypto.h"

namespace libvalidator {
namespace {

using testing::ReferenceStoredForm;

// A heap copy of exactly the text's bytes and its zero byte, so that a read
// past the end is caught by the address sanitizer.
struct HeapText {
  // c_str() ends in a zero byte, so copying size() + 1 bytes brings the terminator along.
  explicit HeapText(std::string const& text) : data(static_cast<char*>(std::malloc(text.size() + 1))) {
    std::memcpy(data, text.c_str(), text.size() + 1);
  }
  ~HeapText() { std::free(data); }
  char* data;
};

// The buffer holds 256 digits and the zero byte. EXPECT is used because ASSERT cannot return from
// a function with a result, so a failure is recorded and the caller goes on.
std::string Encrypt(std::string const& secret) {
  char out[257];
  EXPECT_EQ(pw_encrypt(secret.c_str(), out), 1);
  return out;
}

// Comparing with an independent implementation pins the exact bytes, which a round trip alone
// would not. The 64-byte secret fills the plain block completely and leaves no padding.
TEST(PasswordCipher, MatchesReferenceWithDefaultSettings) {
  for (std::string const& secret :
       {std::string("a"), std::string("admin"), std::string("correct horse battery staple"), std::string(64, 'z')}) {
    SCOPED_TRACE(secret);
    EXPECT_EQ(Encrypt(secret), ReferenceStoredForm(secret));
  }
}

TEST(PasswordCipher, RoundTripsEverySecretLengthInLowercaseHex) {
  for (size_t length = 1; length <= 64; ++length) {
    std::string secret;
    // The remainder keeps each character between 0x21 and 0x7e, so no zero byte can cut the secret
    // short. For length 64 and i = 63: (441 + 64) % 94 = 35, giving 0x44.
    for (size_t i = 0; i < length; ++i) secret += static_cast<char>(0x21 + (i * 7 + length) % 94);
    SCOPED_TRACE(secret);
    std::string const stored = Encrypt(secret);
    // 64 padded bytes give 128 inner digits, and writing each of those as two digits gives 256,
    // whatever the secret's length.
    ASSERT_EQ(stored.size(), 256u);
    for (size_t i = 0; i < stored.size(); i += 2) {
      // Each pair is the code of an inner lowercase hexadecimal digit.
      std::string const pair = stored.substr(i, 2);
      // The comparison is by text, so a pair such as "3a" fails too: it sorts after "39" and
      // before "61".
      EXPECT_TRUE((pair >= "30" && pair <= "39") || (pair >= "61" && pair <= "66")) << pair << " at " << i;
    }
    EXPECT_EQ(Encrypt(secret), stored) << "equal secrets give equal texts";

    HeapText text(stored);
    char plain[257] = {};
    ASSERT_EQ(pw_decrypt(text.data, plain), 1);
    EXPECT_EQ(std::string(plain), secret);
    // Checks the whole buffer behind the secret, including the part beyond the 64 decrypted bytes.
    for (size_t i = length; i < sizeof plain; ++i) ASSERT_EQ(plain[i], '\0') << "padding at " << i;
  }
}

// Secrets are plain byte strings: values above 0x7f and control characters must survive the way
// through char and hexadecimal unchanged.
TEST(PasswordCipher, KeepsBytesOutsideAscii) {
  std::string const secret = "p\xc3\xa4ss\xe2\x82\xac\x01\x7f";
  char plain[257] = {};
  ASSERT_EQ(pw_decrypt(Encrypt(secret).c_str(), plain), 1);
  EXPECT_EQ(std::string(plain), secret);
}

TEST(PasswordCipher, EmptySecretAndEmptyTextAreEmpty) {
  char out[257];
  // The filler makes the check meaningful: a zero in out[0] can then only come from the call.
  std::memset(out, 'x', sizeof out);
  EXPECT_EQ(pw_encrypt("", out), 1);
  EXPECT_EQ(out[0], '\0');
  char plain[257];
  std::memset(plain, 'x', sizeof plain);
  EXPECT_EQ(pw_decrypt("", plain), 1);
  EXPECT_EQ(plain[0], '\0');
}

TEST(PasswordCipher, RefusesSecretLongerThan64BytesAndNullArguments) {
  char out[257];
  std::memset(out, 'x', sizeof out);
  // 65 bytes is the first length over the limit. The buffer was filled with 'x', so the loop below
  // proves that the refusal cleared all 257 bytes.
  EXPECT_EQ(pw_encrypt(std::string(65, 'a').c_str(), out), 0);
  for (char c : out) ASSERT_EQ(c, '\0') << "out stays zero-filled";
  // This secret is longer than the output buffer itself.
  EXPECT_EQ(pw_encrypt(std::string(300, 'a').c_str(), out), 0);
  EXPECT_EQ(pw_encrypt(nullptr, out), 0);
  EXPECT_EQ(pw_encrypt("a", nullptr), 0);
  EXPECT_EQ(pw_decrypt(nullptr, out), 0);
  EXPECT_EQ(pw_decrypt(Encrypt("a").c_str(), nullptr), 0);
}

TEST(PasswordCipher, DecryptRefusesMalformedTextsWithoutReadingPastThem) {
  std::string const good = Encrypt("secret");
  std::string upper = good;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  struct Case {
    char const* what;
    std::string stored;
    int result;
  } const cases[] = {
      // refused
      {"one digit", "3", 0},
      {"255 digits", good.substr(0, 255), 0},
      {"odd end", good.substr(0, 129), 0},
      {"blank inside", good.substr(0, 100) + " " + good.substr(101), 0},
      {"letter g", "g" + good.substr(1), 0},
      {"non-ASCII byte", good.substr(0, 254) + "\xc3\xa4", 0},
      {"prefix left on", "encrypted:" + good, 0},
      {"inner digit not lowercase hex (41 is 'A')", "41" + good.substr(2), 0},
      {"inner digit not hex at all (7a is 'z')", good.substr(0, 254) + "7a", 0},
      // accepted
      {"either letter case of the outer digits", upper, 1},
      {"characters after the 256th are not read", good + "zz!", 1},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    // Each text gets a heap block of its exact size, so a decoder that assumes 256 digits would
    // read past the short ones and be caught.
    HeapText text(c.stored);
    char plain[257] = {};
    EXPECT_EQ(pw_decrypt(text.data, plain), c.result);
    if (c.result == 1)
      EXPECT_STREQ(plain, "secret");
    else
      for (char b : plain) ASSERT_EQ(b, '\0') << "nothing written on failure";
  }
}

// The inner form is one level of hexadecimal: size counts plain bytes and must be a non-zero
// multiple of 16, and the output takes 2 * size digits and a zero byte, so 129 for size 64.
TEST(PasswordCipher, InnerFormFunctionsCheckSizeAndDigits) {
  char inner[129];
  EXPECT_EQ(pwEncryptAes("abc", inner, 0), 0);
  EXPECT_EQ(pwEncryptAes("abc", inner, 20), 0) << "whole blocks only";
  EXPECT_EQ(pwEncryptAes(std::string(17, 'a').c_str(), inner, 16), 0) << "text longer than size";
  ASSERT_EQ(pwEncryptAes("abc", inner, 64), 1);
  EXPECT_EQ(std::strlen(inner), 128u);
  char again[129];
  ASSERT_EQ(pwEncrypt("abc", again, 64), 1);
  EXPECT_STREQ(again, inner);

  // A short text is padded with zeros, whatever lies after its end.
  char padded[64] = {'a', 'b', 'c'};
  ASSERT_EQ(pwEncrypt(padded, again, 64), 1);
  EXPECT_STREQ(again, inner);

  char plain[65] = {};
  // pwDecrypt takes its output buffer first, the reverse of pwEncrypt.
  ASSERT_EQ(pwDecrypt(plain, inner, 64), 1);
  EXPECT_STREQ(plain, "abc");
  EXPECT_EQ(pwDecrypt(plain, inner, 0), 0);
  EXPECT_EQ(pwDecrypt(plain, inner, 24), 0);

  char plain2[65] = {};
  // 127 digits is one short of the 128 that size 64 needs.
  HeapText short_inner(std::string(inner).substr(0, 127));
  EXPECT_EQ(pwDecrypt(plain2, short_inner.data, 64), 0);
  // Upper-case digits are refused at this level.
  HeapText upper_inner("A" + std::string(inner).substr(1));
  EXPECT_EQ(pwDecrypt(plain2, upper_inner.data, 64), 0);
  for (char b : plain2) ASSERT_EQ(b, '\0');

  // An empty text gives an empty result, not the encryption of a block of zeros.
  char empty[129] = {'x'};
  EXPECT_EQ(pwEncryptAes("", empty, 64), 1);
  EXPECT_EQ(empty[0], '\0');
}

}  // namespace
}  // namespace libvalidator
