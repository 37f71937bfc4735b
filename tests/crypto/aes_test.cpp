// The AES block cipher and CBC mode: published known answers, and agreement
// with an independent implementation on random inputs.

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "libvalidator/crypto.h"

namespace libvalidator {
namespace {

using Bytes = std::vector<unsigned char>;

// Reads two digits per byte, so "2b7e" gives 0x2b and 0x7e. A single digit left at the end is
// dropped.
Bytes FromHex(std::string const& hex) {
  Bytes bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(std::stoi(hex.substr(i, 2), nullptr, 16));
  return bytes;
}

// Writes the high half of a byte first, the reverse of FromHex. Comparing such strings makes a
// failed expectation show the bytes in readable form.
std::string ToHex(unsigned char const* data, size_t size) {
  static char const digits[] = "0123456789abcdef";
  std::string hex;
  for (size_t i = 0; i < size; ++i) {
    hex += digits[data[i] >> 4];
    hex += digits[data[i] & 0x0f];
  }
  return hex;
}

std::string ToHex(Bytes const& bytes) { return ToHex(bytes.data(), bytes.size()); }

// FIPS-197 appendix C: one block under 128, 192 and 256-bit keys.
TEST(AesBlock, MatchesFips197ExampleVectors) {
  struct Case {
    char const* key;
    int bits;
    char const* cipher;
  } const cases[] = {
      {"000102030405060708090a0b0c0d0e0f", 128, "69c4e0d86a7b0430d8cdb78070b4c55a"},
      {"000102030405060708090a0b0c0d0e0f1011121314151617", 192, "dda97ca4864cdfe06eaf70a0ec0d7191"},
      {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", 256,
       "8ea2b7ca516745bfeafc49904b496089"},
  };
  Bytes const plain = FromHex("00112233445566778899aabbccddeeff");
  for (Case const& c : cases) {
    SCOPED_TRACE(c.bits);
    Bytes const key = FromHex(c.key);
    aes_key_st encrypt_schedule{};
    ASSERT_EQ(AES_set_encrypt_key(key.data(), c.bits, &encrypt_schedule), 0);
    // 128, 192 and 256 bits give 10, 12 and 14 rounds.
    EXPECT_EQ(encrypt_schedule.rounds, c.bits / 32 + 6);
    unsigned char out[16];
    AES_encrypt(plain.data(), out, &encrypt_schedule);
    EXPECT_EQ(ToHex(out, 16), c.cipher);

    // A second schedule is used because the encryption schedule is needed again after the
    // decryption.
    aes_key_st decrypt_schedule{};
    ASSERT_EQ(AES_set_decrypt_key(key.data(), c.bits, &decrypt_schedule), 0);
    unsigned char back[16];
    AES_decrypt(out, back, &decrypt_schedule);
    // From here `back` holds the plain block, which is the input of the in-place call.
    EXPECT_EQ(ToHex(back, 16), ToHex(plain));

    // In place.
    AES_encrypt(back, back, &encrypt_schedule);
    EXPECT_EQ(ToHex(back, 16), c.cipher);
  }
}

// NIST SP 800-38A F.2.1 and F.2.2: CBC-AES128, four blocks.
TEST(AesCbc, MatchesSp80038aCbcAes128Vectors) {
  Bytes const key = FromHex("2b7e151628aed2a6abf7158809cf4f3c");
  Bytes const iv = FromHex("000102030405060708090a0b0c0d0e0f");
  std::string const plain =
      "6bc1bee22e409f96e93d7e117393172a"
      "ae2d8a571e03ac9c9eb76fac45af8e51"
      "30c81c46a35ce411e5fbc1191a0a52ef"
      "f69f2445df4f9b17ad2b417be66c3710";
  std::string const cipher =
      "7649abac8119b246cee98e9b12e9197d"
      "5086cb9b507219ee95db113a917678b2"
      "73bed6b8e3c1743b7116e69e22229516"
      "3ff1caa1681fac09120eca307586e1a7";

  aes_key_st schedule{};
  ASSERT_EQ(AES_set_encrypt_key(key.data(), 128, &schedule), 0);
  Bytes const in = FromHex(plain);
  Bytes out(in.size());
  // The cipher call overwrites its chaining buffer, so it gets a copy and `iv` stays usable for
  // the later runs.
  Bytes chain = iv;
  AES_cbc_encrypt(in.data(), out.data(), out.size(), &schedule, chain.data(), 1);
  EXPECT_EQ(ToHex(out), cipher);
  // Three blocks take 96 hex digits, so the rest is the fourth and last cipher block.
  EXPECT_EQ(ToHex(chain), cipher.substr(96)) << "the chaining value continues from the last block";

  // Decryption needs a schedule of its own kind; setting it here replaces the encryption one in
  // the same variable.
  ASSERT_EQ(AES_set_decrypt_key(key.data(), 128, &schedule), 0);
  Bytes back(out.size());
  chain = iv;
  AES_cbc_encrypt(out.data(), back.data(), back.size(), &schedule, chain.data(), 0);
  EXPECT_EQ(ToHex(back), plain);
  // After decryption too, the chaining value is the last cipher block, not the last plain one.
  EXPECT_EQ(ToHex(chain), cipher.substr(96));

  // Two calls of two blocks chain like one call of four.
  ASSERT_EQ(AES_set_encrypt_key(key.data(), 128, &schedule), 0);
  chain = iv;
  Bytes split(in.size());
  AES_cbc_encrypt(in.data(), split.data(), 32, &schedule, chain.data(), 1);
  // Takes `chain` as the first call left it. Starting again from `iv` would change the third block
  // and, through it, the fourth.
  AES_cbc_encrypt(in.data() + 32, split.data() + 32, 32, &schedule, chain.data(), 1);
  EXPECT_EQ(ToHex(split), cipher);
}

// Null arguments give -1 and unsupported key lengths -2, in both directions.
TEST(AesKeySchedule, RefusesNullArgumentsAndOtherLengths) {
  unsigned char key[32] = {};
  aes_key_st schedule{};
  EXPECT_EQ(AES_set_encrypt_key(nullptr, 128, &schedule), -1);
  EXPECT_EQ(AES_set_encrypt_key(key, 128, nullptr), -1);
  EXPECT_EQ(AES_set_decrypt_key(nullptr, 256, &schedule), -1);
  // The key array has only 32 bytes, so 512 bits must be refused before the key is read.
  for (int bits : {0, 64, 127, 129, 160, 255, 512, -128}) {
    SCOPED_TRACE(bits);
    EXPECT_EQ(AES_set_encrypt_key(key, bits, &schedule), -2);
    EXPECT_EQ(AES_set_decrypt_key(key, bits, &schedule), -2);
  }
}

// 40 bytes are two whole blocks and 8 bytes over. Only the first 32 bytes may be written.
TEST(AesCbc, LeavesTrailingPartialBlockAlone) {
  unsigned char key[16] = {1, 2, 3};
  aes_key_st schedule{};
  ASSERT_EQ(AES_set_encrypt_key(key, 128, &schedule), 0);
  unsigned char in[40] = {};
  unsigned char out[40];
  // The marker shows whether a byte was touched, which an array left uninitialised could not.
  std::fill(out, out + 40, 0xaa);
  unsigned char chain[16] = {};
  AES_cbc_encrypt(in, out, sizeof in, &schedule, chain, 1);
  for (int i = 32; i < 40; ++i) EXPECT_EQ(out[i], 0xaa) << i;
  // The chaining value comes from the second block, output bytes 16 to 31, and not from the
  // partial one.
  EXPECT_EQ(ToHex(chain, 16), ToHex(out + 16, 16));
}

// Reference: the same operation through an independent implementation.
Bytes ReferenceCbc(Bytes const& key, Bytes const& iv, Bytes const& in, bool encrypt) {
  EVP_CIPHER const* cipher = key.size() == 16   ? EVP_aes_128_cbc()
                             : key.size() == 24 ? EVP_aes_192_cbc()
                                                : EVP_aes_256_cbc();
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  // EXPECT is used throughout this helper because a failed ASSERT returns without a value, which a
  // function returning Bytes cannot do.
  EXPECT_EQ(EVP_CipherInit_ex(ctx, cipher, nullptr, key.data(), iv.data(), encrypt ? 1 : 0), 1);
  // With padding on, encryption would add a block and decryption would try to strip one, so the
  // results could not be compared. Without it the input must be a multiple of 16 bytes.
  EVP_CIPHER_CTX_set_padding(ctx, 0);
  // The spare block gives the library room and keeps the buffer non-empty for empty input; the
  // final resize removes what was not written.
  Bytes out(in.size() + 16);
  int written = 0;
  int final_written = 0;
  EXPECT_EQ(EVP_CipherUpdate(ctx, out.data(), &written, in.data(), static_cast<int>(in.size())), 1);
  EXPECT_EQ(EVP_CipherFinal_ex(ctx, out.data() + written, &final_written), 1);
  EVP_CIPHER_CTX_free(ctx);
  out.resize(written + final_written);
  return out;
}

TEST(AesCbc, AgreesWithReferenceOnRandomInputs) {
  // The fixed seed repeats the same inputs on every run, so a failing round can be reproduced.
  std::mt19937 random(20261222);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> blocks(0, 20);
  int const key_sizes[] = {16, 24, 32};
  for (int round = 0; round < 3000; ++round) {
    // The round number cycles through the key sizes, giving each of them 1000 rounds.
    Bytes key(key_sizes[round % 3]);
    Bytes iv(16);
    // From 0 to 320 bytes in whole blocks, so empty input is covered as well.
    Bytes data(16 * blocks(random));
    // Pointers are listed so that the three vectors themselves are filled, not copies of them.
    for (auto* bytes : {&key, &iv, &data})
      for (unsigned char& b : *bytes) b = static_cast<unsigned char>(byte(random));
    SCOPED_TRACE("round " + std::to_string(round) + " key " + ToHex(key) + " iv " + ToHex(iv) +
                 " length " + std::to_string(data.size()));
    int const bits = static_cast<int>(key.size()) * 8;

    // Encryption, and the chaining value it leaves.
    aes_key_st schedule{};
    ASSERT_EQ(AES_set_encrypt_key(key.data(), bits, &schedule), 0);
    Bytes out(data.size());
    Bytes chain = iv;
    AES_cbc_encrypt(data.data(), out.data(), data.size(), &schedule, chain.data(), 1);
    Bytes const expected = ReferenceCbc(key, iv, data, true);
    ASSERT_EQ(ToHex(out), ToHex(expected));
    // With no block processed the IV must come back unchanged; stepping back 16 bytes from the end
    // of an empty vector would also be invalid.
    ASSERT_EQ(ToHex(chain), data.empty() ? ToHex(iv) : ToHex(expected.data() + expected.size() - 16, 16));

    // Decryption of random data (any data is a cipher text), in place.
    ASSERT_EQ(AES_set_decrypt_key(key.data(), bits, &schedule), 0);
    // `data` must survive the in-place call, since the reference and the chaining check both read
    // it afterwards.
    Bytes in_place = data;
    chain = iv;
    AES_cbc_encrypt(in_place.data(), in_place.data(), in_place.size(), &schedule, chain.data(), 0);
    ASSERT_EQ(ToHex(in_place), ToHex(ReferenceCbc(key, iv, data, false)));
    // In place, the last cipher block is overwritten by its plain text, so the cipher has to save
    // it first to return it here.
    ASSERT_EQ(ToHex(chain), data.empty() ? ToHex(iv) : ToHex(data.data() + data.size() - 16, 16));
  }
}

}  // namespace
}  // namespace libvalidator
