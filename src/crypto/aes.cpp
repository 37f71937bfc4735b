// AES block cipher (FIPS-197) and the CBC mode of operation over it.
//
// A plain byte-oriented implementation: the library encrypts a few short
// secrets, so clarity wins over speed. The tables are computed at compile
// time from the field arithmetic rather than typed in.

#include <cstdint>
#include <cstring>

#include "crypto_internal.h"
#include "libvalidator/crypto.h"

namespace libvalidator {
namespace {

constexpr int kBlock = 16;

// Multiplication in GF(2^8) modulo x^8 + x^4 + x^3 + x + 1.
constexpr uint8_t xtime(uint8_t a) { return static_cast<uint8_t>((a << 1) ^ ((a & 0x80) ? 0x1b : 0)); }

constexpr uint8_t gf_mul(uint8_t a, uint8_t b) {
  uint8_t product = 0;
  while (b) {
    if (b & 1) product ^= a;
    a = xtime(a);
    b >>= 1;
  }
  return product;
}

// The multiplicative inverse is a^254; 0 maps to 0.
constexpr uint8_t gf_inverse(uint8_t a) {
  uint8_t result = 1;
  uint8_t square = a;
  for (int exponent = 254; exponent; exponent >>= 1) {
    if (exponent & 1) result = gf_mul(result, square);
    square = gf_mul(square, square);
  }
  return a ? result : 0;
}

constexpr uint8_t rotl8(uint8_t b, int n) { return static_cast<uint8_t>((b << n) | (b >> (8 - n))); }

struct SBoxes {
  uint8_t forward[256] = {};
  uint8_t inverse[256] = {};
  constexpr SBoxes() {
    for (int i = 0; i < 256; ++i) {
      uint8_t const b = gf_inverse(static_cast<uint8_t>(i));
      uint8_t const s = b ^ rotl8(b, 1) ^ rotl8(b, 2) ^ rotl8(b, 3) ^ rotl8(b, 4) ^ 0x63;
      forward[i] = s;
      inverse[s] = static_cast<uint8_t>(i);
    }
  }
};

constexpr SBoxes kBoxes{};
static_assert(kBoxes.forward[0x00] == 0x63 && kBoxes.forward[0x53] == 0xed, "S-box");
static_assert(kBoxes.inverse[0x63] == 0x00, "inverse S-box");

uint32_t sub_word(uint32_t w) {
  return static_cast<uint32_t>(kBoxes.forward[w >> 24]) << 24 |
         static_cast<uint32_t>(kBoxes.forward[(w >> 16) & 0xff]) << 16 |
         static_cast<uint32_t>(kBoxes.forward[(w >> 8) & 0xff]) << 8 | kBoxes.forward[w & 0xff];
}

bool valid_rounds(int32_t rounds) { return rounds == 10 || rounds == 12 || rounds == 14; }

// State bytes in input order: byte r of column c is state[4 * c + r].
void add_round_key(uint8_t* state, uint32_t const* words) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) state[4 * c + r] ^= static_cast<uint8_t>(words[c] >> (24 - 8 * r));
}

void sub_bytes(uint8_t* state, uint8_t const* box) {
  for (int i = 0; i < kBlock; ++i) state[i] = box[state[i]];
}

// Row r moves r columns to the left (right for the inverse).
void shift_rows(uint8_t* state, bool inverse) {
  uint8_t copy[kBlock];
  std::memcpy(copy, state, kBlock);
  for (int r = 1; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      int const from = inverse ? (c + 4 - r) % 4 : (c + r) % 4;
      state[4 * c + r] = copy[4 * from + r];
    }
}

void mix_columns(uint8_t* state) {
  for (int c = 0; c < 4; ++c) {
    uint8_t* col = state + 4 * c;
    uint8_t const a0 = col[0], a1 = col[1], a2 = col[2], a3 = col[3];
    col[0] = xtime(a0) ^ (xtime(a1) ^ a1) ^ a2 ^ a3;
    col[1] = a0 ^ xtime(a1) ^ (xtime(a2) ^ a2) ^ a3;
    col[2] = a0 ^ a1 ^ xtime(a2) ^ (xtime(a3) ^ a3);
    col[3] = (xtime(a0) ^ a0) ^ a1 ^ a2 ^ xtime(a3);
  }
}

// The products the inverse mix needs, by table: multiplying bit by bit for
// every byte made decryption several times slower than encryption, and a
// check opens every stored secret it meets.
struct InverseMixTables {
  uint8_t by9[256] = {};
  uint8_t by11[256] = {};
  uint8_t by13[256] = {};
  uint8_t by14[256] = {};
  constexpr InverseMixTables() {
    for (int i = 0; i < 256; ++i) {
      uint8_t const a = static_cast<uint8_t>(i);
      by9[i] = gf_mul(a, 9);
      by11[i] = gf_mul(a, 11);
      by13[i] = gf_mul(a, 13);
      by14[i] = gf_mul(a, 14);
    }
  }
};

constexpr InverseMixTables kMix{};
static_assert(kMix.by9[1] == 9 && kMix.by14[2] == 28, "inverse mix tables");

void inv_mix_columns(uint8_t* state) {
  for (int c = 0; c < 4; ++c) {
    uint8_t* col = state + 4 * c;
    uint8_t const a0 = col[0], a1 = col[1], a2 = col[2], a3 = col[3];
    col[0] = kMix.by14[a0] ^ kMix.by11[a1] ^ kMix.by13[a2] ^ kMix.by9[a3];
    col[1] = kMix.by9[a0] ^ kMix.by14[a1] ^ kMix.by11[a2] ^ kMix.by13[a3];
    col[2] = kMix.by13[a0] ^ kMix.by9[a1] ^ kMix.by14[a2] ^ kMix.by11[a3];
    col[3] = kMix.by11[a0] ^ kMix.by13[a1] ^ kMix.by9[a2] ^ kMix.by14[a3];
  }
}

}  // namespace

int AES_set_encrypt_key(unsigned char const* key, int bits, aes_key_st* schedule) {
  if (!key || !schedule) return -1;
  if (bits != 128 && bits != 192 && bits != 256) return -2;
  int const nk = bits / 32;
  int const rounds = nk + 6;
  int const total = 4 * (rounds + 1);
  uint32_t* w = schedule->rd_key;
  for (int i = 0; i < nk; ++i)
    w[i] = static_cast<uint32_t>(key[4 * i]) << 24 | static_cast<uint32_t>(key[4 * i + 1]) << 16 |
           static_cast<uint32_t>(key[4 * i + 2]) << 8 | key[4 * i + 3];
  uint8_t rcon = 1;
  for (int i = nk; i < total; ++i) {
    uint32_t temp = w[i - 1];
    if (i % nk == 0) {
      temp = sub_word(temp << 8 | temp >> 24) ^ static_cast<uint32_t>(rcon) << 24;
      rcon = xtime(rcon);
    } else if (nk > 6 && i % nk == 4) {
      temp = sub_word(temp);
    }
    w[i] = w[i - nk] ^ temp;
  }
  for (int i = total; i < 60; ++i) w[i] = 0;
  schedule->rounds = rounds;
  return 0;
}

// The decryption schedule holds the round keys in the order the inverse
// cipher uses them: the last round's first.
int AES_set_decrypt_key(unsigned char const* key, int bits, aes_key_st* schedule) {
  if (!key || !schedule) return -1;
  aes_key_st forward;
  int const result = AES_set_encrypt_key(key, bits, &forward);
  if (result != 0) return result;
  int const rounds = forward.rounds;
  for (int round = 0; round <= rounds; ++round)
    for (int c = 0; c < 4; ++c) schedule->rd_key[4 * round + c] = forward.rd_key[4 * (rounds - round) + c];
  for (int i = 4 * (rounds + 1); i < 60; ++i) schedule->rd_key[i] = 0;
  schedule->rounds = rounds;
  secret::wipe(&forward, sizeof forward);
  return 0;
}

void AES_encrypt(unsigned char const* in, unsigned char* out, aes_key_st const* schedule) {
  if (!in || !out || !schedule || !valid_rounds(schedule->rounds)) return;
  uint8_t state[kBlock];
  std::memcpy(state, in, kBlock);
  add_round_key(state, schedule->rd_key);
  for (int round = 1; round < schedule->rounds; ++round) {
    sub_bytes(state, kBoxes.forward);
    shift_rows(state, false);
    mix_columns(state);
    add_round_key(state, schedule->rd_key + 4 * round);
  }
  sub_bytes(state, kBoxes.forward);
  shift_rows(state, false);
  add_round_key(state, schedule->rd_key + 4 * schedule->rounds);
  std::memcpy(out, state, kBlock);
  secret::wipe(state, sizeof state);
}

void AES_decrypt(unsigned char const* in, unsigned char* out, aes_key_st const* schedule) {
  if (!in || !out || !schedule || !valid_rounds(schedule->rounds)) return;
  uint8_t state[kBlock];
  std::memcpy(state, in, kBlock);
  add_round_key(state, schedule->rd_key);
  for (int round = 1; round < schedule->rounds; ++round) {
    shift_rows(state, true);
    sub_bytes(state, kBoxes.inverse);
    add_round_key(state, schedule->rd_key + 4 * round);
    inv_mix_columns(state);
  }
  shift_rows(state, true);
  sub_bytes(state, kBoxes.inverse);
  add_round_key(state, schedule->rd_key + 4 * schedule->rounds);
  std::memcpy(out, state, kBlock);
  secret::wipe(state, sizeof state);
}

void AES_cbc_encrypt(unsigned char const* in, unsigned char* out, unsigned long length,
                     aes_key_st const* schedule, unsigned char* ivec, int enc) {
  if (!in || !out || !schedule || !ivec) return;
  uint8_t block[kBlock];
  for (unsigned long offset = 0; length - offset >= kBlock; offset += kBlock) {
    if (enc) {
      for (int i = 0; i < kBlock; ++i) block[i] = in[offset + i] ^ ivec[i];
      AES_encrypt(block, out + offset, schedule);
      std::memcpy(ivec, out + offset, kBlock);
    } else {
      // Keep the cipher block first: `out` may be `in`.
      uint8_t cipher_block[kBlock];
      std::memcpy(cipher_block, in + offset, kBlock);
      AES_decrypt(cipher_block, block, schedule);
      for (int i = 0; i < kBlock; ++i) out[offset + i] = block[i] ^ ivec[i];
      std::memcpy(ivec, cipher_block, kBlock);
    }
  }
  secret::wipe(block, sizeof block);
}

}  // namespace libvalidator
