#ifndef LIBVALIDATOR_BENCH_DEVICE_FILES_H_
#define LIBVALIDATOR_BENCH_DEVICE_FILES_H_

// The surroundings of the device benchmark in a temporary directory laid out
// as the device's root: the limits file, antenna types, route tables, board
// information and library settings of bench/device_data.h. The walk finds
// them through the test seam (LIBVALIDATOR_TEST_ROOT, so the benchmark is
// built with LIBVALIDATOR_PATH_SEAM) and LIMIT_FILE; a session is given them
// by name.

#include <string>
#include <vector>

#include "libvalidator/config_tree.h"
#include "libvalidator/validator.h"

namespace bench {

class DeviceFiles {
 public:
  // Writes the files, points the seam and LIMIT_FILE at them and reads the
  // board and the default cipher (init_global_config) from there.
  DeviceFiles();
  // Removes what it wrote and resets the board and cipher to the defaults.
  ~DeviceFiles();
  DeviceFiles(DeviceFiles const&) = delete;
  DeviceFiles& operator=(DeviceFiles const&) = delete;

  std::string const& root() const { return root_; }
  // Writes another file below the root ("config-1.json"); returns its path.
  std::string write(std::string const& name, std::string const& content);
  // The session's options: these files, the board, crypto_aes.
  libvalidator::Options options() const;

 private:
  std::string root_;
  std::vector<std::string> written_;
};

// bench/device-spec.json and its tree (owned by the caller).
std::string device_spec_path();
libvalidator::Tree load_device_spec();

}  // namespace bench

#endif  // LIBVALIDATOR_BENCH_DEVICE_FILES_H_
