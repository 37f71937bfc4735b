// The board-device provider against the emulated board driver: device
// handling, the key operation, the transfer buffer and refused requests.

#include <gtest/gtest.h>

#include <string>

#include "board_emu.h"
#include "crypto/crypto_fixture.h"
#include "libvalidator/board.h"
#include "libvalidator/config_tree.h"
#include "libvalidator/crypto.h"
#include "support/test_support.h"

namespace libvalidator {
namespace {

using testing::BoardDeviceRoot;
using testing::DeviceRoot;
using testing::HeapResult;
using libvalidator::Tree;

// The buffer is larger than the keys used in these tests, so a key that was not cut would show.
std::string DriverKey() {
  char key[300];
  board_emu_key(key, sizeof key);
  return key;
}

std::string LastInput() {
  char input[300];
  board_emu_last_input(input, sizeof input);
  return input;
}

class BoardProvider : public ::testing::Test {
 protected:
  // The selected provider is shared state, so it is set before each test instead of relying on
  // what an earlier one left.
  void SetUp() override { set_crypto(algo_basic); }
};

TEST_F(BoardProvider, WithoutDeviceEveryOperationButKeyFails) {
  DeviceRoot root;  // no board device below it
  // Clears the request record, so the final check for -1 proves that nothing reached the driver.
  board_emu_reset();
  // A pointer to a local variable cannot be mistaken for a result, so an unchanged `out` shows
  // that the failing calls did not write to it.
  char sentinel = 0;
  char* out = &sentinel;
  EXPECT_EQ(encrypt_value("secret", &out, crypt_encrypted), -1);
  EXPECT_EQ(out, &sentinel) << "out-pointer not written";
  EXPECT_EQ(decrypt_value("encrypted:x", &out, crypt_encrypted, crypt_encrypted), -1);
  EXPECT_EQ(out, &sentinel);

  Tree config = testing::Json(R"({"a": "secret", "b": "encrypted:x"})");
  Tree spec = testing::Json(R"({"a": {"mode": "value", "encrypted": 1}})");
  // The serialized text before the walks is the measure that neither of them changed a member.
  std::string const before = cfg_serialize_compact(config.get());
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(encrypt_config(config.get(), spec.get()), -1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Cannot open board dev. Encryption failed.\n");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(decrypt_config(config.get(), crypt_force_encrypted), -1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Cannot open board dev. Decryption failed.\n");
  EXPECT_EQ(cfg_serialize_compact(config.get()), before);

  ::testing::internal::CaptureStderr();
  set_encryption_key("key");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "the key operation reports nothing";
  EXPECT_EQ(board_emu_last_request(), -1);
}

// Only the default key is cut. A caller's text goes to the driver whole, while an empty or null
// one selects the default.
TEST_F(BoardProvider, KeyIsCallersTextOrBoardDefaultCutTo31Characters) {
  BoardDeviceRoot device;
  std::string const board_key = "0123456789abcdefghijklmnopqrstuvwxyz";  // 36 characters
  // The record has to be written before the global set-up that follows, as the default key is
  // expected to come from it.
  device.root().Write("/defaults/board_info.json", R"({"board-type": "t", "default-key": ")" + board_key + R"("})");
  init_global_config();
  set_crypto(algo_basic);

  set_encryption_key("caller's own key, longer than thirty-one characters");
  EXPECT_EQ(board_emu_last_request(), 0);
  EXPECT_EQ(DriverKey(), "caller's own key, longer than thirty-one characters");
  set_encryption_key("");
  // The first 31 of the 36 characters end at 'u': ten digits and 21 letters.
  EXPECT_EQ(DriverKey(), board_key.substr(0, 31));
  // Puts another key in between, so the default seen after the null call cannot be left over from
  // the empty one.
  set_encryption_key("x");
  set_encryption_key(nullptr);
  EXPECT_EQ(DriverKey(), board_key.substr(0, 31));
  // The slot itself, with no board record.
  crypto_basic.set_encryption_key(nullptr, nullptr);
  EXPECT_EQ(DriverKey(), "");
  EXPECT_EQ(board_emu_open_now(), 0);

  libfactory_release(get_board_info());
}

// The same text is encrypted under two keys, and the first result is opened after the first key
// has been set again.
TEST_F(BoardProvider, DriverKeyChangesCipherText) {
  BoardDeviceRoot device;
  set_encryption_key("first key");
  HeapResult stored;
  ASSERT_EQ(encrypt_value("secret", stored.out(), crypt_encrypted), 1);
  set_encryption_key("second key");
  HeapResult other;
  ASSERT_EQ(encrypt_value("secret", other.out(), crypt_encrypted), 1);
  EXPECT_NE(stored.str(), other.str());
  set_encryption_key("first key");
  HeapResult plain;
  // The return value is not looked at here; the text delivered is what decides.
  decrypt_value(stored.text, plain.out(), crypt_encrypted, crypt_encrypted);
  EXPECT_EQ(plain.str(), "secret");
}

TEST_F(BoardProvider, ModesUseTheirOwnRequests) {
  BoardDeviceRoot device;
  // Pairs each mode with the driver requests it must send: 1 and 2 for the ordinary mode, 3 and 4
  // for the forced one.
  struct Case {
    CryptMode mode;
    int encrypt_request;
    int decrypt_request;
  } const cases[] = {{crypt_encrypted, 1, 2}, {crypt_force_encrypted, 3, 4}};
  for (auto const& c : cases) {
    SCOPED_TRACE(c.mode);
    HeapResult stored;
    ASSERT_EQ(encrypt_value("secret", stored.out(), c.mode), 1);
    EXPECT_EQ(board_emu_last_request(), c.encrypt_request);
    EXPECT_EQ(LastInput(), "secret");
    HeapResult plain;
    decrypt_value(stored.text, plain.out(), c.mode, crypt_force_encrypted);
    EXPECT_EQ(board_emu_last_request(), c.decrypt_request);
    // "encrypted:" has 10 characters and "force_encrypted:" has 16; the driver must not see
    // either.
    EXPECT_EQ(LastInput(), std::string(stored.text).substr(c.mode == crypt_encrypted ? 10 : 16))
        << "the text after the prefix is sent";
  }
}

TEST_F(BoardProvider, SendsAtMost256Bytes) {
  BoardDeviceRoot device;
  std::string const long_text(300, 'q');
  HeapResult stored;
  // The emulated driver cannot answer 256 bytes in its 256-byte output half
  // and refuses; the value stays plain.
  EXPECT_EQ(encrypt_value(long_text.c_str(), stored.out(), crypt_encrypted), 0);
  // No result was delivered, so the same holder can take the next one.
  EXPECT_EQ(stored.text, nullptr);
  // The driver received the first 256 of the 300 characters.
  EXPECT_EQ(LastInput(), long_text.substr(0, 256));

  // The longest text that makes the round trip, one byte short of the output half.
  std::string const longest(255, 'r');
  ASSERT_EQ(encrypt_value(longest.c_str(), stored.out(), crypt_force_encrypted), 1);
  // The 16 characters are the prefix; the emulated driver answers with as many characters as it
  // was sent.
  EXPECT_EQ(std::string(stored.text).size(), 16u + 255u);
  HeapResult plain;
  decrypt_value(stored.text, plain.out(), crypt_force_encrypted, crypt_force_encrypted);
  EXPECT_EQ(plain.str(), longest);
}

// A refusal by an open device gives 0 and leaves values alone, unlike the -1 of a device that
// cannot be opened.
TEST_F(BoardProvider, RefusedRequestsKeepValuesAsTheyWere) {
  BoardDeviceRoot device;
  HeapResult stored;
  // Both stored texts are made before any refusal is configured, as the decryption half needs real
  // ones.
  ASSERT_EQ(encrypt_value("secret", stored.out(), crypt_encrypted), 1);
  HeapResult forced;
  ASSERT_EQ(encrypt_value("forced", forced.out(), crypt_force_encrypted), 1);

  // Refuses the encryption requests of both modes, so each of the two marked members below meets a
  // refusal.
  device.Configure("refuse 1 3\n");
  HeapResult none;
  EXPECT_EQ(encrypt_value("secret", none.out(), crypt_encrypted), 0);
  EXPECT_EQ(none.text, nullptr);
  Tree config = testing::Json(R"({"a": "secret", "b": "other"})");
  Tree spec = testing::Json(R"({"a": {"mode": "value", "encrypted": 1}, "b": {"mode": "value", "encrypted": 2}})");
  EXPECT_EQ(encrypt_config(config.get(), spec.get()), 0);
  EXPECT_STREQ(cfg_get_param(config.get(), "a"), "secret");
  EXPECT_STREQ(cfg_get_param(config.get(), "b"), "other");

  // Now the decryption requests of both modes are refused.
  device.Configure("refuse 2 4\n");
  HeapResult copy;
  decrypt_value(stored.text, copy.out(), crypt_encrypted, crypt_encrypted);
  // A refused decryption still delivers text: a copy of the stored form, prefix included.
  EXPECT_EQ(copy.str(), stored.str());
  Tree secrets = testing::Json(std::string(R"({"a": ")") + stored.text + R"(", "b": ")" + forced.text + R"("})");
  std::string const before = cfg_serialize_compact(secrets.get());
  EXPECT_EQ(decrypt_config(secrets.get(), crypt_force_encrypted), 0);
  EXPECT_EQ(cfg_serialize_compact(secrets.get()), before);
}

TEST_F(BoardProvider, OpensDeviceOncePerWalkAndClosesIt) {
  BoardDeviceRoot device;
  // The nested member shows that going down into an object does not open the device again.
  Tree config = testing::Json(R"({"a": "1", "b": "2", "o": {"c": "3"}})");
  Tree spec = testing::Json(
      R"({"a": {"mode": "value", "encrypted": 1}, "b": {"mode": "value", "encrypted": 1},
          "o": {"mode": "object", "attributes": {"c": {"mode": "value", "encrypted": 2}}}})");
  EXPECT_EQ(encrypt_config(config.get(), spec.get()), 1);
  EXPECT_EQ(board_emu_open_count(), 1);
  EXPECT_EQ(decrypt_config(config.get(), crypt_force_encrypted), 0);
  // One open for each walk so far, though each walk handled three members.
  EXPECT_EQ(board_emu_open_count(), 2);
  EXPECT_STREQ(cfg_get_param_from_path(config.get(), "/o/c"), "3");

  HeapResult stored;
  HeapResult plain;
  encrypt_value("x", stored.out(), crypt_encrypted);
  decrypt_value(stored.text, plain.out(), crypt_encrypted, crypt_encrypted);
  set_encryption_key("k");
  // Outside a walk each call opens the device for itself: two walks and three calls make 5.
  EXPECT_EQ(board_emu_open_count(), 5);
  // Zero devices open now means that each of the five opens was matched by a close.
  EXPECT_EQ(board_emu_open_now(), 0);
}

}  // namespace
}  // namespace libvalidator
