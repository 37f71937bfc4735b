#ifndef LIBVALIDATOR_TESTS_CRYPTO_CRYPTO_FIXTURE_H_
#define LIBVALIDATOR_TESTS_CRYPTO_CRYPTO_FIXTURE_H_

// A device root with the emulated board device, and the two providers as
// test parameters.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

#include "board_emu.h"
#include "libvalidator/crypto.h"
#include "support/test_support.h"

namespace libvalidator {
namespace testing {

// The board device exists below the root while the object lives; `device`
// may list refused requests ("refuse 2 4"). The emulated driver starts with an
// empty key.
class BoardDeviceRoot {
 public:
  explicit BoardDeviceRoot(std::string const& device = "") {
    root_.Write("/proc/vorna-board", device);
    board_emu_reset();
  }
  DeviceRoot& root() { return root_; }
  // Rewrites the device file; takes effect at the next open.
  void Configure(std::string const& device) { root_.Write("/proc/vorna-board", device); }

 private:
  DeviceRoot root_;
};

struct Provider {
  char const* name;
  crypto_provider const* table;
  CryptoAlgo algo;
};

inline Provider const kProviders[] = {
    {"aes", &crypto_aes, algo_aes},
    {"basic", &crypto_basic, algo_basic},
};

inline void PrintTo(Provider const& provider, std::ostream* out) { *out << provider.name; }

inline std::string ProviderName(::testing::TestParamInfo<Provider> const& info) { return info.param.name; }

// Owns a heap text returned by the library.
struct HeapResult {
  char* text = nullptr;
  ~HeapResult() { std::free(text); }
  char** out() {
    std::free(text);
    text = nullptr;
    return &text;
  }
  std::string str() const { return text ? text : "(null)"; }
};

}  // namespace testing
}  // namespace libvalidator

#endif  // LIBVALIDATOR_TESTS_CRYPTO_CRYPTO_FIXTURE_H_
