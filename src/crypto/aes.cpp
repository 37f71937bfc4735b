// AES block cipher (FIPS-197) and the CBC mode of operation over it.
//
// Encryption is plain and byte-oriented: the library encrypts a few short
// secrets, so clarity wins over speed there. Decryption runs on 32-bit
// columns through tables, since checks open stored secrets all the time. The
// tables are computed at compile time from the field arithmetic rather than
// typed in.

#include <cstdint>
#include <cstring>

#include "crypto_internal.h"
#include "libvalidator/crypto.h"

namespace libvalidator {
namespace {

// Encrypts and decrypts 16-byte blocks with AES and chains them in CBC mode. A caller first
// expands a key into a schedule, with the encrypt or the decrypt setup to match the direction,
// then hands that schedule to the block or CBC function. The block functions work on a local copy
// of the input and write the output only at the end. Calls share no mutable state: the CBC
// chaining value lives in the caller's ivec.
constexpr int kBlock = 16;

// Multiplication in GF(2^8) modulo x^8 + x^4 + x^3 + x + 1.
constexpr uint8_t xtime(uint8_t a) { return static_cast<uint8_t>((a << 1) ^ ((a & 0x80) ? 0x1b : 0)); }

// Shift-and-add without carries: a is doubled once per bit of b and XORed in where the bit is set.
// For 0x57 times 0x13 the set bits pick 0x57, 0xae and 0x07, which XOR to 0xfe.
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
  // Square-and-multiply: 254 is 11111110 in binary, so the first pass only squares and the later
  // seven multiply in a^2, a^4 up to a^128.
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
      // For i = 0x53 the inverse b is 0xca; XORed with its rotations 0x95, 0x2b, 0x56 and 0xac and
      // with 0x63 it gives 0xed, the value asserted below.
      uint8_t const s = b ^ rotl8(b, 1) ^ rotl8(b, 2) ^ rotl8(b, 3) ^ rotl8(b, 4) ^ 0x63;
      forward[i] = s;
      inverse[s] = static_cast<uint8_t>(i);
    }
  }
};

constexpr SBoxes kBoxes{};
static_assert(kBoxes.forward[0x00] == 0x63 && kBoxes.forward[0x53] == 0xed, "S-box");
static_assert(kBoxes.inverse[0x63] == 0x00, "inverse S-box");

// Substitutes each byte of a key schedule word in place; the byte order of the word is unchanged.
uint32_t sub_word(uint32_t w) {
  return static_cast<uint32_t>(kBoxes.forward[w >> 24]) << 24 |
         static_cast<uint32_t>(kBoxes.forward[(w >> 16) & 0xff]) << 16 |
         static_cast<uint32_t>(kBoxes.forward[(w >> 8) & 0xff]) << 8 | kBoxes.forward[w & 0xff];
}

// The block functions index the round keys by this count, so it is checked before use. The
// largest, 14, needs 4 * 15 = 60 words.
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
  // Columns are overwritten as the loop runs, so the sources must come from an untouched copy.
  std::memcpy(copy, state, kBlock);
  for (int r = 1; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      // Adding 4 keeps the dividend positive: for the inverse with c = 0 and r = 1 the source is
      // column 3, not -1.
      int const from = inverse ? (c + 4 - r) % 4 : (c + r) % 4;
      state[4 * c + r] = copy[4 * from + r];
    }
}

void mix_columns(uint8_t* state) {
  for (int c = 0; c < 4; ++c) {
    uint8_t* col = state + 4 * c;
    // All four outputs need the original bytes, so they are read before col is written. Below,
    // xtime(x) ^ x is x times 3.
    uint8_t const a0 = col[0], a1 = col[1], a2 = col[2], a3 = col[3];
    col[0] = xtime(a0) ^ (xtime(a1) ^ a1) ^ a2 ^ a3;
    col[1] = a0 ^ xtime(a1) ^ (xtime(a2) ^ a2) ^ a3;
    col[2] = a0 ^ a1 ^ xtime(a2) ^ (xtime(a3) ^ a3);
    col[3] = (xtime(a0) ^ a0) ^ a1 ^ a2 ^ xtime(a3);
  }
}

// Decryption works on 32-bit columns, one table look-up per byte and round
// (the inverse S-box and the inverse mix in one): a check opens every stored
// secret it meets, so this is the one place where speed counts.
constexpr uint32_t rotr32(uint32_t w, int n) { return n == 0 ? w : (w >> n) | (w << (32 - n)); }

struct DecryptTables {
  uint32_t td[4][256] = {};
  constexpr DecryptTables() {
    for (int i = 0; i < 256; ++i) {
      uint8_t const s = kBoxes.inverse[i];
      uint32_t const word = static_cast<uint32_t>(gf_mul(s, 14)) << 24 |
                            static_cast<uint32_t>(gf_mul(s, 9)) << 16 |
                            static_cast<uint32_t>(gf_mul(s, 13)) << 8 | gf_mul(s, 11);
      for (int t = 0; t < 4; ++t) td[t][i] = rotr32(word, 8 * t);
    }
  }
};

constexpr DecryptTables kDecrypt{};

uint32_t load_word(unsigned char const* in) {
  return static_cast<uint32_t>(in[0]) << 24 | static_cast<uint32_t>(in[1]) << 16 |
         static_cast<uint32_t>(in[2]) << 8 | in[3];
}

void store_word(uint32_t w, unsigned char* out) {
  out[0] = static_cast<uint8_t>(w >> 24);
  out[1] = static_cast<uint8_t>(w >> 16);
  out[2] = static_cast<uint8_t>(w >> 8);
  out[3] = static_cast<uint8_t>(w);
}

// The inverse mix of one round-key column, for the equivalent inverse cipher.
uint32_t inv_mix_word(uint32_t w) {
  auto const& td = kDecrypt.td;
  auto const& box = kBoxes.forward;  // undoes the inverse S-box inside the tables
  return td[0][box[w >> 24]] ^ td[1][box[(w >> 16) & 0xff]] ^ td[2][box[(w >> 8) & 0xff]] ^
         td[3][box[w & 0xff]];
}

}  // namespace

int AES_set_encrypt_key(unsigned char const* key, int bits, aes_key_st* schedule) {
  if (!key || !schedule) return -1;
  if (bits != 128 && bits != 192 && bits != 256) return -2;
  int const nk = bits / 32;
  int const rounds = nk + 6;
  // One four-word round key per round plus the initial one: 128 bits give nk = 4, 10 rounds and 44
  // words; 256 bits give 8, 14 and 60.
  int const total = 4 * (rounds + 1);
  uint32_t* w = schedule->rd_key;
  for (int i = 0; i < nk; ++i)
    w[i] = static_cast<uint32_t>(key[4 * i]) << 24 | static_cast<uint32_t>(key[4 * i + 1]) << 16 |
           static_cast<uint32_t>(key[4 * i + 2]) << 8 | key[4 * i + 3];
  uint8_t rcon = 1;
  for (int i = nk; i < total; ++i) {
    uint32_t temp = w[i - 1];
    if (i % nk == 0) {
      // The word is rotated left by one byte before substitution, so 0x01020304 enters sub_word as
      // 0x02030401. The round constant affects the top byte only.
      temp = sub_word(temp << 8 | temp >> 24) ^ static_cast<uint32_t>(rcon) << 24;
      rcon = xtime(rcon);
    } else if (nk > 6 && i % nk == 4) {
      // Reached only for 256-bit keys, where nk is 8: an extra substitution halfway through each
      // group of eight words.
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
  // The middle rounds' keys pass through the inverse mix, so that AES_decrypt
  // can mix before adding them.
  for (int i = 4; i < 4 * rounds; ++i) schedule->rd_key[i] = inv_mix_word(schedule->rd_key[i]);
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
  // The last round has no column mixing, so it stands outside the loop.
  sub_bytes(state, kBoxes.forward);
  shift_rows(state, false);
  add_round_key(state, schedule->rd_key + 4 * schedule->rounds);
  std::memcpy(out, state, kBlock);
  secret::wipe(state, sizeof state);
}

void AES_decrypt(unsigned char const* in, unsigned char* out, aes_key_st const* schedule) {
  if (!in || !out || !schedule || !valid_rounds(schedule->rounds)) return;
  auto const& td = kDecrypt.td;
  uint32_t const* rk = schedule->rd_key;
  uint32_t s0 = load_word(in) ^ rk[0];
  uint32_t s1 = load_word(in + 4) ^ rk[1];
  uint32_t s2 = load_word(in + 8) ^ rk[2];
  uint32_t s3 = load_word(in + 12) ^ rk[3];
  for (int round = 1; round < schedule->rounds; ++round) {
    rk += 4;
    uint32_t const t0 = td[0][s0 >> 24] ^ td[1][(s3 >> 16) & 0xff] ^ td[2][(s2 >> 8) & 0xff] ^
                        td[3][s1 & 0xff] ^ rk[0];
    uint32_t const t1 = td[0][s1 >> 24] ^ td[1][(s0 >> 16) & 0xff] ^ td[2][(s3 >> 8) & 0xff] ^
                        td[3][s2 & 0xff] ^ rk[1];
    uint32_t const t2 = td[0][s2 >> 24] ^ td[1][(s1 >> 16) & 0xff] ^ td[2][(s0 >> 8) & 0xff] ^
                        td[3][s3 & 0xff] ^ rk[2];
    uint32_t const t3 = td[0][s3 >> 24] ^ td[1][(s2 >> 16) & 0xff] ^ td[2][(s1 >> 8) & 0xff] ^
                        td[3][s0 & 0xff] ^ rk[3];
    s0 = t0;
    s1 = t1;
    s2 = t2;
    s3 = t3;
  }
  rk += 4;
  auto last = [](uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    auto const& box = kBoxes.inverse;
    return static_cast<uint32_t>(box[a >> 24]) << 24 | static_cast<uint32_t>(box[(b >> 16) & 0xff]) << 16 |
           static_cast<uint32_t>(box[(c >> 8) & 0xff]) << 8 | box[d & 0xff];
  };
  store_word(last(s0, s3, s2, s1) ^ rk[0], out);
  store_word(last(s1, s0, s3, s2) ^ rk[1], out + 4);
  store_word(last(s2, s1, s0, s3) ^ rk[2], out + 8);
  store_word(last(s3, s2, s1, s0) ^ rk[3], out + 12);
  secret::wipe(&s0, sizeof s0);
  secret::wipe(&s1, sizeof s1);
  secret::wipe(&s2, sizeof s2);
  secret::wipe(&s3, sizeof s3);
}

void AES_cbc_encrypt(unsigned char const* in, unsigned char* out, unsigned long length,
                     aes_key_st const* schedule, unsigned char* ivec, int enc) {
  if (!in || !out || !schedule || !ivec) return;
  uint8_t block[kBlock];
  // The offset advances only while a whole block remains, so the unsigned subtraction cannot wrap.
  // A length of 40 processes two blocks and leaves the last 8 bytes alone.
  for (unsigned long offset = 0; length - offset >= kBlock; offset += kBlock) {
    if (enc) {
      for (int i = 0; i < kBlock; ++i) block[i] = in[offset + i] ^ ivec[i];
      AES_encrypt(block, out + offset, schedule);
      // The cipher block becomes the next chaining value. Since ivec is the caller's buffer, a
      // later call with it continues the chain.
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
