/*
 * Helpers that build fixtures, run single validators, compare a session with the plain walk and
 * redirect the library's fixed paths. Parsed nodes go into a Tree at once, so they are freed when
 * a test stops early. DeviceRoot and ScopedEnv save environment variables on construction and put
 * them back on destruction. As the environment belongs to the whole process, create and destroy
 * them while no other thread reads it, and in nested order.
 */
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "libvalidator/walk.h"

namespace libvalidator {
namespace testing {

Tree Json(char const* text) {
  cfg_parse_error error{};
  lcw_data_t* node = cfg_parse_buffer_ex(text, std::char_traits<char>::length(text), &error);
  // EXPECT rather than ASSERT, because gtest's fatal assertions need a function that returns void.
  // The test goes on with an empty Tree.
  EXPECT_NE(node, nullptr) << "fixture does not parse (" << error.line << ":" << error.column
                           << " " << error.message << "): " << text;
  return Tree(node);
}

std::string Compact(lcw_data_t* node) {
  char const* text = cfg_serialize_compact(node);
  return text ? text : "";
}

// Takes the walk's result as the reference for both rounds of the session. The fatal assertions
// leave only this function, so a calling test continues after a failure.
void ExpectSessionAgreesWithWalk(std::string const& spec, std::vector<std::string> const& configs,
                                 Options const& options, std::string const& previous) {
  Validator const session = Validator::compile_text(spec, options);
  ASSERT_TRUE(session.usable()) << spec;
  Tree earlier(previous.empty() ? nullptr : cfg_parse_buffer(previous.c_str()));
  for (std::string const& text : configs) {
    SCOPED_TRACE(text);
    Tree walked_spec(cfg_parse_buffer(spec.c_str()));
    Tree walked(cfg_parse_buffer(text.c_str()));
    ASSERT_TRUE(walked_spec && walked) << "fixture does not parse";
    Tree walked_previous(earlier ? cfg_deep_copy(earlier.get()) : nullptr);
    Cause cause;
    bool const valid = validate_config_json(walked.get(), walked_previous.get(), walked_spec.get(), cause);
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round == 0 ? "first check" : "second check");
      Tree checked(cfg_parse_buffer(text.c_str()));
      Report const report = session.check(checked.get(), earlier.get());
      // On a mismatch the side that found the failure supplies the message; at(0) throws if an
      // invalid report has no finding.
      ASSERT_EQ(report.valid, valid) << (valid ? report.findings.at(0).path + ": " + report.findings.at(0).reason
                                               : cause.path_string + ": " + cause.reason);
      // Compared before valid configurations are skipped, so repairs are checked for both
      // verdicts.
      EXPECT_EQ(Compact(checked.get()), Compact(walked.get())) << "the repair differs";
      if (valid) continue;
      ASSERT_EQ(report.findings.size(), 1u);
      EXPECT_EQ(report.findings[0].path, cause.path_string);
      EXPECT_EQ(report.findings[0].reason, cause.reason);
      EXPECT_EQ(report.findings[0].description, Compact(cause.description));
    }
  }
}

bool CheckMember(ValidatorFn validator, lcw_data_t* parent, char const* name, Cause& cause,
                 lcw_data_t* spec, lcw_data_t* root, bool strong) {
  return validator(cfg_get_child(parent, name), spec, root, parent, name, strong, cause);
}

bool CheckText(ValidatorFn validator, char const* name, std::string const& text, Cause& cause,
               lcw_data_t* spec, lcw_data_t* root, bool strong) {
  Tree parent(cfg_get_empty());
  // The text is passed as a C string, so it ends at its first NUL byte.
  EXPECT_EQ(cfg_set_param(parent.get(), name, text.c_str()), 0);
  return CheckMember(validator, parent.get(), name, cause, spec, root, strong);
}

std::string DataPath(std::string const& relative) {
  return std::string(LIBVALIDATOR_TEST_DATA_DIR) + "/" + relative;
}

std::string SourcePath(std::string const& relative) {
  return std::string(LIBVALIDATOR_SOURCE_DIR) + "/" + relative;
}

// If the file cannot be opened, nothing is inserted into the stream and the result is "".
std::string ReadFile(std::string const& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

DeviceRoot::DeviceRoot() {
  std::string pattern = (std::filesystem::temp_directory_path() / "libvalidator-root-XXXXXX").string();
  // mkdtemp writes the chosen name over the X characters, so pattern must be writable and is the
  // directory's path afterwards.
  char* made = mkdtemp(pattern.data());
  EXPECT_NE(made, nullptr);
  dir_ = pattern;
  // The flag tells an unset variable from an empty one, and the value is copied because setenv may
  // invalidate the pointer.
  if (char const* old = std::getenv("LIBVALIDATOR_TEST_ROOT")) {
    had_root_ = true;
    saved_root_ = old;
  }
  if (char const* old = std::getenv("LIMIT_FILE")) {
    had_limit_file_ = true;
    saved_limit_file_ = old;
  }
  setenv("LIBVALIDATOR_TEST_ROOT", dir_.c_str(), 1);
  unsetenv("LIMIT_FILE");
}

DeviceRoot::~DeviceRoot() {
  std::error_code ignored;
  // The error_code overload reports failure without a filesystem exception, which must not escape
  // a destructor.
  std::filesystem::remove_all(dir_, ignored);
  if (had_root_)
    setenv("LIBVALIDATOR_TEST_ROOT", saved_root_.c_str(), 1);
  else
    unsetenv("LIBVALIDATOR_TEST_ROOT");
  if (had_limit_file_) setenv("LIMIT_FILE", saved_limit_file_.c_str(), 1);
}

// Plain concatenation matters: joining with the path operator / would drop dir_, because the
// device path is absolute.
std::string DeviceRoot::Path(std::string const& device_path) const { return dir_ + device_path; }

std::string DeviceRoot::Write(std::string const& device_path, std::string const& content) {
  std::filesystem::path real = Path(device_path);
  std::filesystem::create_directories(real.parent_path());
  std::ofstream out(real, std::ios::binary | std::ios::trunc);
  out << content;
  EXPECT_TRUE(out.good()) << "cannot write " << real;
  return real.string();
}

// A null value unsets the variable for the object's life.
ScopedEnv::ScopedEnv(char const* name, char const* value) : name_(name) {
  if (char const* old = std::getenv(name)) {
    had_ = true;
    saved_ = old;
  }
  if (value)
    setenv(name, value, 1);
  else
    unsetenv(name);
}

ScopedEnv::~ScopedEnv() {
  if (had_)
    setenv(name_.c_str(), saved_.c_str(), 1);
  else
    unsetenv(name_.c_str());
}

}  // namespace testing
}  // namespace libvalidator
