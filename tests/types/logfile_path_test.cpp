/*
 * Checks where validate_logfile_path lets a log be written: "syslog" or an absolute path that does
 * not end up below /dev or /bin, with a few devices excepted. The path is normalised before it is
 * judged, so the cases mix "..", "." and repeated slashes. Fixed tables state the expected
 * answers, and the last test asks only that the compiled check agrees with the validator on a list
 * of JSON values.
 */
#include <gtest/gtest.h>

#include <vector>
#include <string>

#include "libvalidator/service_params.h"
#include "support/test_support.h"
#include "types/agreement.h"

namespace libvalidator {
namespace {

using libvalidator::Tree;

constexpr char kDev[] = "forbidden write logs to /dev directory, except: console, pts, null";
constexpr char kBin[] = "forbidden write logs to /bin directory";

// Only entries below the two directories are refused, so "/dev" and "/bin" themselves pass, and
// names that merely start alike, such as "/binary/x", do too. Excepted devices match by their full
// name: "/dev/console2" is refused. A ".." at the root stays at the root, and "/dev/../bin/x" is
// judged as "/bin/x".
TEST(LogfilePath, StaysOutOfDevAndBin) {
  struct Case {
    std::string path;
    bool valid;
    char const* reason;
  } const cases[] = {
      // valid
      {"", true, ""},
      {"syslog", true, ""},
      {"/var/log/messages", true, ""},
      {"/dev/console", true, ""},
      {"/dev/null", true, ""},
      {"/dev/pts/0", true, ""},
      {"/tmp/../var/log/x", true, ""},
      {"/dev", true, ""},
      {"/bin", true, ""},
      {"/dev/", true, ""},
      {"/dev//null/", true, ""},
      {"//var///log//x", true, ""},
      {"/binary/x", true, ""},
      {"/devices/x", true, ""},
      {"/../../../var/log/x", true, ""},
      // relative
      {"log.txt", false, "relative paths is not supported"},
      {"./log", false, "relative paths is not supported"},
      {"Syslog", false, "relative paths is not supported"},
      // inside /dev or /bin after normalisation
      {"/dev/sda", false, kDev},
      {"/dev/console2", false, kDev},
      {"/var/../dev/mem", false, kDev},
      {"/dev/../bin/x", false, kBin},
      {"/bin/x", false, kBin},
      {"///bin//sh", false, kBin},
      {"/bin/./../bin/sh", false, kBin},
      // too long to normalise
      {"/" + std::string(5000, 'a'), false, "incorrect path"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.path);
    Cause cause;
    bool const valid = testing::CheckText(validate_logfile_path, "log", c.path, cause);
    EXPECT_EQ(valid, c.valid);
    EXPECT_EQ(cause.reason, c.reason);
  }
}

bool CheckPath(std::string const& path, Cause& cause) {
  return testing::CheckText(validate_logfile_path, "log", path, cause);
}

// The limit on length does not count raw input. The loop stops at 1048577 characters, yet all
// those ".." steps collapse to the root and the path passes.
TEST(LogfilePath, LongRunsOfDotsAndSlashes) {
  std::string up = "/var/log";
  while (up.size() < (1u << 20)) up += "/..";
  Cause cause;
  EXPECT_TRUE(CheckPath(up, cause));
  // With "/bin/sh" added, the same climb lands below /bin, so a long prefix does not hide the
  // target.
  EXPECT_FALSE(CheckPath(up + "/bin/sh", cause));
  EXPECT_EQ(cause.reason, kBin);
  EXPECT_FALSE(CheckPath(std::string(1 << 20, '/') + "dev" + std::string(1 << 20, '/') + "sda",
                         cause));
  EXPECT_EQ(cause.reason, kDev);
  // A slash and 4096 letters cannot be shortened by normalising, so this path is refused as too
  // long.
  EXPECT_FALSE(CheckPath("/" + std::string(4096, 'a'), cause));
  EXPECT_EQ(cause.reason, "incorrect path");
}

// A null value pointer is accepted before any path rule applies.
TEST(LogfilePath, ValueWithoutTextIsValid) {
  Cause cause;
  EXPECT_TRUE(validate_logfile_path(nullptr, nullptr, nullptr, nullptr, "log", true, cause));
}

// A session checks file paths by the validator, without the path stack.
TEST(LogfilePath, SessionAnswersAsTheWalk) {
  testing::DeviceRoot root;  // the surroundings of both checks
  testing::ExpectCompiledAgrees(
      R"({"mode": "value", "type": "logfile_path"})",
      {"\"\"", "\"syslog\"", "\"/var/log/messages\"", "\"log.txt\"", "\"/dev/null\"",
       "\"/dev/pts/1\"", "\"/dev/sda\"", "\"/bin/sh\"", "\"/var/../bin/x\"", "\"//dev//console\"",
       "\"/" + std::string(5000, 'a') + "\"", "5", "true", "null"});
}

}  // namespace
}  // namespace libvalidator
