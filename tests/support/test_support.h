#ifndef LIBVALIDATOR_TESTS_SUPPORT_TEST_SUPPORT_H_
#define LIBVALIDATOR_TESTS_SUPPORT_TEST_SUPPORT_H_

// Small pieces every test binary shares: owned trees, JSON fixtures, one
// value checked by a registered validator, and a temporary device root for
// the library's fixed paths.

#include <memory>
#include <string>
#include <vector>

#include "libvalidator/cause.h"
#include "libvalidator/config_tree.h"
#include "libvalidator/spec.h"
#include "libvalidator/validator.h"

namespace libvalidator {
namespace testing {

// Parses JSON text; fails the current test (and returns null) when it does
// not parse.
Tree Json(char const* text);
inline Tree Json(std::string const& text) { return Json(text.c_str()); }

// Under the sanitizers or an emulator code runs many times slower: loops over
// many cases take a sample there and run whole natively, which CI also does.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kSlowBuild = true;
#elif defined(LIBVALIDATOR_CROSS_EMULATOR)
inline constexpr bool kSlowBuild = sizeof(LIBVALIDATOR_CROSS_EMULATOR) > 1;
#else
inline constexpr bool kSlowBuild = false;
#endif

// The compact JSON text of a node, or "" for a null node (a text no node
// serializes to).
std::string Compact(lcw_data_t* node);

// One value checked by a registered validator as the walk calls it: the value
// is member `name` of `parent`, with the effective specification `spec` and
// the configuration root `root` (either may be null).
bool CheckMember(ValidatorFn validator, lcw_data_t* parent, char const* name, Cause& cause,
                 lcw_data_t* spec = nullptr, lcw_data_t* root = nullptr, bool strong = true);
// The same for a text: the parent is a new object holding `text` as `name`.
bool CheckText(ValidatorFn validator, char const* name, std::string const& text, Cause& cause,
               lcw_data_t* spec = nullptr, lcw_data_t* root = nullptr, bool strong = true);

// Checks every configuration with validate_config_json (on a fresh copy of
// `spec`, with `previous` as the previous configuration when given) and with
// one session of `spec` compiled with `options` in first-failure mode, and
// expects the same: verdict, path, reason, description and the configuration
// the repair leaves. Each configuration is checked twice by the session, so
// that nothing one check leaves behind shows in the next. The surroundings
// must be the same for both (a DeviceRoot, or the options' files and
// LIMIT_FILE alike). Fails the current test otherwise.
void ExpectSessionAgreesWithWalk(std::string const& spec, std::vector<std::string> const& configs,
                                 Options const& options = Options(),
                                 std::string const& previous = std::string());

// Path of a file under tests/data.
std::string DataPath(std::string const& relative);
// Path of a file below the source tree ("examples/spec.json").
std::string SourcePath(std::string const& relative);

// Whole content of a file, or "" when it cannot be read.
std::string ReadFile(std::string const& path);

// A temporary directory that stands for the device's file system root for as
// long as the object lives: the library's fixed paths ("/defaults/...",
// "/etc/iproute2/rt_tables", the board device) are looked up below it.
// LIMIT_FILE is unset while it lives, so "/defaults/limits.json" is used.
class DeviceRoot {
 public:
  DeviceRoot();
  ~DeviceRoot();
  DeviceRoot(DeviceRoot const&) = delete;
  DeviceRoot& operator=(DeviceRoot const&) = delete;

  // Writes `content` to `device_path` (e.g. "/defaults/limits.json") below
  // the root, creating the directories; returns the real path.
  std::string Write(std::string const& device_path, std::string const& content);
  // Real path for a device path.
  std::string Path(std::string const& device_path) const;
  std::string const& dir() const { return dir_; }

 private:
  std::string dir_;
  std::string saved_root_;
  bool had_root_ = false;
  std::string saved_limit_file_;
  bool had_limit_file_ = false;
};

// Sets an environment variable for the object's life, restoring it after.
class ScopedEnv {
 public:
  ScopedEnv(char const* name, char const* value);
  ~ScopedEnv();
  ScopedEnv(ScopedEnv const&) = delete;
  ScopedEnv& operator=(ScopedEnv const&) = delete;

 private:
  std::string name_;
  std::string saved_;
  bool had_ = false;
};

}  // namespace testing
}  // namespace libvalidator

#endif  // LIBVALIDATOR_TESTS_SUPPORT_TEST_SUPPORT_H_
