// The provider crypto_basic: the shared value rules and walks over the board
// driver, reached through the board device.

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "crypto_internal.h"
#include "device_paths.h"
#include "libvalidator/crypto.h"

namespace libvalidator {
namespace {

using crypto_internal::prefix_of;
using secret::wipe;

// Driver requests.
constexpr unsigned long kSetKey = 0;
constexpr unsigned long kEncrypt = 1;
constexpr unsigned long kDecrypt = 2;
// The force requests serve values whose mode is crypt_force_encrypted; the other two serve the
// remaining mode.
constexpr unsigned long kForceEncrypt = 3;
constexpr unsigned long kForceDecrypt = 4;

// Transfer buffer: input text, then the driver's output text.
constexpr size_t kHalf = 256;
// Exactly fits the longest result: the 16 characters of "force_encrypted:", 255 characters of
// driver text and the terminator.
constexpr size_t kStoredMax = 272;

// Owns the descriptor of the board device for one provider call. A failed open leaves it negative,
// so callers check is_open first. Copying is disabled because two owners would close the same
// descriptor.
class BoardDevice {
 public:
  BoardDevice() : fd_(::open(device::path(device::kBoardDevice).c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~BoardDevice() {
    if (fd_ >= 0) ::close(fd_);
  }
  BoardDevice(BoardDevice const&) = delete;
  BoardDevice& operator=(BoardDevice const&) = delete;

  bool is_open() const { return fd_ >= 0; }
  int fd() const { return fd_; }

 private:
  int fd_;
};

// Converts single values through driver requests. It only borrows the device, which must therefore
// outlive it; the provider functions declare the device first for that reason.
class DriverValueCipher : public crypto_internal::ValueCipher {
 public:
  explicit DriverValueCipher(BoardDevice const& device) : device_(device) {}

  char* encrypt(char const* plain, CryptMode mode) override {
    char output[kHalf];
    if (!transform(mode == crypt_force_encrypted ? kForceEncrypt : kEncrypt, plain, output))
      return nullptr;
    char stored[kStoredMax];
    std::snprintf(stored, sizeof stored, "%s%s", prefix_of(mode), output);
    return strdup(stored);
  }

  char* decrypt(char const* cipher_text, CryptMode mode) override {
    char output[kHalf];
    if (!transform(mode == crypt_force_encrypted ? kForceDecrypt : kDecrypt, cipher_text, output))
      return nullptr;
    char* plain = strdup(output);
    // The returned heap copy is independent, so the plain text left on the stack can be cleared.
    wipe(output, sizeof output);
    return plain;
  }

 private:
  // One value request. A refused request, or an empty answer to a non-empty
  // text, is a cipher failure: the value then stays as it was.
  bool transform(unsigned long request, char const* input, char* output) {
    // Zeroed so that an output half the driver leaves untouched reads as an empty answer, which
    // the check below rejects for non-empty input.
    char buffer[2 * kHalf] = {};
    size_t const length = strnlen(input, kHalf);
    std::memcpy(buffer, input, length);
    bool ok = ::ioctl(device_.fd(), request, buffer) >= 0;
    // The driver's text ends at its zero byte, or at the buffer's end.
    size_t const answer = strnlen(buffer + kHalf, kHalf - 1);
    if (ok && answer == 0 && length > 0) ok = false;
    if (ok) {
      std::memcpy(output, buffer + kHalf, answer);
      output[answer] = '\0';
    }
    // One half holds plain text in either direction, so the buffer is cleared on failure too. In
    // that case output has not been written.
    wipe(buffer, sizeof buffer);
    return ok;
  }

  BoardDevice const& device_;
};

// Returns -1 before touching the configuration if the device cannot be opened; otherwise the
// result is the walk's 1 or 0.
int32_t basic_encrypt_config(lcw_data_t* config, lcw_data_t* spec) {
  BoardDevice device;
  if (!device.is_open()) {
    std::fputs("Cannot open board dev. Encryption failed.\n", stderr);
    return -1;
  }
  DriverValueCipher cipher(device);
  return crypto_internal::encrypt_walk(cipher, config, spec);
}

// The walk reports no result, so 0 means only that the device was open and the walk ran, not that
// every value was decrypted.
int32_t basic_decrypt_config(lcw_data_t* config, CryptMode allowed) {
  BoardDevice device;
  if (!device.is_open()) {
    std::fputs("Cannot open board dev. Decryption failed.\n", stderr);
    return -1;
  }
  DriverValueCipher cipher(device);
  crypto_internal::decrypt_walk(cipher, config, allowed);
  return 0;
}

void basic_set_encryption_key(char const* key, factory_info* board) {
  BoardDevice device;
  if (!device.is_open()) return;
  char board_key[32] = {};
  if (!key || !*key) {
    // A null or empty key selects the board's default. Copying at most 31 characters into the
    // zeroed array keeps the last byte as terminator, which strncpy would not add for a longer
    // key.
    if (board && board->default_key) std::strncpy(board_key, board->default_key, sizeof board_key - 1);
    key = board_key;
  }
  ::ioctl(device.fd(), kSetKey, const_cast<char*>(key));
  wipe(board_key, sizeof board_key);
}

// Here -1 can only mean that the device did not open, since decrypt_one never returns it.
int32_t basic_decrypt_value(char const* stored, char** plain, CryptMode mode, CryptMode allowed) {
  BoardDevice device;
  if (!device.is_open()) return -1;
  DriverValueCipher cipher(device);
  return crypto_internal::decrypt_one(cipher, stored, plain, mode, allowed);
}

int32_t basic_encrypt_value(char const* plain, char** stored, CryptMode wanted) {
  BoardDevice device;
  if (!device.is_open()) return -1;
  DriverValueCipher cipher(device);
  return crypto_internal::encrypt_one(cipher, plain, stored, wanted);
}

}  // namespace

const crypto_provider crypto_basic = {
    basic_encrypt_config, basic_decrypt_config, basic_set_encryption_key,
    basic_decrypt_value,  basic_encrypt_value,  crypto_internal::mode_of,
};

}  // namespace libvalidator
