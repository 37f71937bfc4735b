/*
 * Builds a temporary root directory holding the device's surroundings and points the process
 * environment at it, so that init_global_config reads them from there. The constructor puts its
 * files in place through write(), which records each finished path, and the destructor walks that
 * record backwards before it clears the environment. options() names the same files for a session.
 * The environment belongs to the whole process, so two live objects would override each other's
 * settings.
 */
#include "device_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "device_data.h"
#include "libvalidator/crypto.h"
#include "workload.h"

namespace bench {

namespace {

// Creates the parents of path, not its last component: "/tmp/x/etc/f" makes /tmp, /tmp/x and
// /tmp/x/etc. The search starts at 1 to skip the leading slash. Results are ignored because
// existing directories fail too; a directory that is really absent shows up when write() opens the
// file.
void make_directories(std::string const& path) {
  for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
    mkdir(path.substr(0, slash).c_str(), 0755);
}

}  // namespace

DeviceFiles::DeviceFiles() {
  char pattern[] = "/tmp/libvalidator-device-XXXXXX";
  if (!mkdtemp(pattern)) throw std::runtime_error("cannot create a temporary directory");
  root_ = pattern;
  write("defaults/limits.json", device_limits());
  write("defaults/antenna_types.json", device_antenna_types());
  write("etc/iproute2/rt_tables", device_route_tables());
  write("defaults/board_info.json", device_board_info());
  write("defaults/libvalidator.json", device_library_settings());
  setenv("LIBVALIDATOR_TEST_ROOT", root_.c_str(), 1);
  setenv("LIMIT_FILE", (root_ + "/defaults/limits.json").c_str(), 1);
  libvalidator::init_global_config();
}

DeviceFiles::~DeviceFiles() {
  for (auto path = written_.rbegin(); path != written_.rend(); ++path) std::remove(path->c_str());
  // rmdir refuses a directory that still has entries, so files go first and children before
  // parents.
  for (char const* directory : {"/etc/iproute2", "/etc", "/defaults", ""})
    rmdir((root_ + directory).c_str());
  unsetenv("LIBVALIDATOR_TEST_ROOT");
  unsetenv("LIMIT_FILE");
  libvalidator::init_global_config();
}

std::string DeviceFiles::write(std::string const& name, std::string const& content) {
  std::string const path = root_ + "/" + name;
  make_directories(path);
  FILE* file = std::fopen(path.c_str(), "w");
  if (!file || std::fwrite(content.data(), 1, content.size(), file) != content.size()) {
    if (file) std::fclose(file);
    throw std::runtime_error("cannot write " + path);
  }
  std::fclose(file);
  written_.push_back(path);
  return path;
}

libvalidator::Options DeviceFiles::options() const {
  libvalidator::Options options;
  options.limits_file = root_ + "/defaults/limits.json";
  options.antenna_types_file = root_ + "/defaults/antenna_types.json";
  options.route_tables_file = root_ + "/etc/iproute2/rt_tables";
  options.board_type = kDeviceBoard;
  options.cipher = &libvalidator::crypto_aes;
  return options;
}

std::string device_spec_path() { return source_dir() + "/device-spec.json"; }

libvalidator::Tree load_device_spec() {
  libvalidator::Tree spec(cfg_load_config_file(device_spec_path().c_str()));
  if (!spec) throw std::runtime_error("cannot load " + device_spec_path());
  return spec;
}

}  // namespace bench
