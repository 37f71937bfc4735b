// validator encrypt / decrypt, run as a program with the emulated board
// driver preloaded.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "libvalidator/config_tree.h"
#include "support/test_support.h"
#include "tools/tool_runner.h"

namespace libvalidator {
namespace {

using testing::DeviceRoot;

using testing::ReadFile;
using libvalidator::Tree;

// Runs the encrypt and decrypt commands as a real program under a DeviceRoot and judges them by
// exit status, output streams and the files they leave. ToolRunner ties each run to one root and
// preloads the emulated driver, while helpers read the results back. A successful round trip needs
// the board device file to exist first, and decryption takes the file that encryption wrote. The
// error tests leave the device out and expect status 4 for that, or 2 for bad usage or input.
std::string const kExampleConfig = testing::SourcePath("examples/config.json");
std::string const kSecretsSpec = testing::DataPath("crypto/example_secrets_spec.json");


// True for whatever stat can reach, directories included; every stat failure counts as absent, not
// only a missing file.
bool Exists(std::string const& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0;
}

// Parsing and serializing again removes differences of layout, so two files compare by content. A
// file that does not parse yields a text with its own path, so two different broken files never
// compare equal.
std::string Compact(std::string const& path) {
  Tree tree(cfg_load_config_file(path.c_str()));
  return tree ? cfg_serialize_compact(tree.get()) : "(not JSON: " + path + ")";
}

using ToolResult = testing::ToolRun;

// Runs the tool below `root` with the emulated driver preloaded.
class ToolRunner {
 public:
  // Only a reference is kept, so the root must outlive the runner.
  explicit ToolRunner(DeviceRoot& root) : root_(root) {}

  ToolResult operator()(std::vector<std::string> const& args) {
    testing::ToolInput options;
    options.env = {{"LD_PRELOAD", LIBVALIDATOR_BOARD_EMU},
                   // The emulator carries no sanitizer runtime and allocates
                   // nothing, so the runtime need not come first.
                   {"ASAN_OPTIONS", "verify_asan_link_order=0:detect_leaks=0"}};
    return testing::RunTool(root_, args, options);
  }

 private:
  DeviceRoot& root_;
};

// The parameter is the provider name handed to --algo.
class CryptoTool : public ::testing::TestWithParam<char const*> {};

TEST_P(CryptoTool, RoundTripGivesExampleConfigurationBack) {
  DeviceRoot root;
  // An empty file is enough to stand for the board device.
  root.Write("/proc/vorna-board", "");
  ToolRunner tool(root);
  std::string const encrypted = root.Path("/encrypted.json");
  std::string const decrypted = root.Path("/decrypted.json");

  ToolResult run = tool({"encrypt", kExampleConfig, "--spec", kSecretsSpec, "-o", encrypted, "--algo", GetParam()});
  ASSERT_EQ(run.status, 0) << run.err;
  Tree stored(cfg_load_config_file(encrypted.c_str()));
  ASSERT_NE(stored, nullptr);
  std::string const passphrase = cfg_get_param_from_path(stored.get(), "/wlan/vaps/staff/security/passphrase");
  // With a start position of 0, rfind can match only at the very beginning: it returns 0 for the
  // prefix and npos otherwise.
  EXPECT_EQ(passphrase.rfind("encrypted:", 0), 0u) << passphrase;
  std::string const serial = cfg_get_param_from_path(stored.get(), "/system/serial-number");
  EXPECT_EQ(serial.rfind("force_encrypted:", 0), 0u) << serial;
  // Searches the raw file, so a clear copy of the passphrase under some other key would be caught
  // too.
  EXPECT_EQ(ReadFile(encrypted).find("correct horse battery"), std::string::npos);

  // Without --force the force-encrypted value stays stored.
  run = tool({"decrypt", encrypted, "--algo", GetParam()});
  ASSERT_EQ(run.status, 0) << run.err;
  // Without -o the decrypted configuration arrives on standard output, so it is parsed from there.
  Tree partly(cfg_parse_buffer(run.out.c_str()));
  ASSERT_NE(partly, nullptr) << run.out;
  EXPECT_STREQ(cfg_get_param_from_path(partly.get(), "/wlan/vaps/staff/security/passphrase"), "correct horse battery");
  EXPECT_EQ(cfg_get_param_from_path(partly.get(), "/system/serial-number"), serial);

  run = tool({"decrypt", encrypted, "--force", "-o", decrypted, "--algo", GetParam()});
  ASSERT_EQ(run.status, 0) << run.err;
  // With --force both kinds of encrypted value must come back, or the whole configuration would
  // not match.
  EXPECT_EQ(Compact(decrypted), Compact(kExampleConfig));
  struct stat info;
  ASSERT_EQ(::stat(decrypted.c_str(), &info), 0);
  // The mask drops the file type bits and leaves the permissions: read and write for the owner
  // alone.
  EXPECT_EQ(info.st_mode & 0777, 0600u) << "a new file with secrets in clear is private";
}

INSTANTIATE_TEST_SUITE_P(BothProviders, CryptoTool, ::testing::Values("aes", "basic"));

TEST(CryptoToolErrors, MissingBoardDeviceExitsFourAndWritesNothing) {
  DeviceRoot root;  // no board device
  ToolRunner tool(root);
  std::string const out = root.Path("/out.json");
  ToolResult run = tool({"encrypt", kExampleConfig, "--spec", kSecretsSpec, "-o", out, "--algo", "basic"});
  EXPECT_EQ(run.status, 4);
  EXPECT_NE(run.err.find("Cannot open board dev. Encryption failed."), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("board device cannot be opened"), std::string::npos) << run.err;
  EXPECT_FALSE(Exists(out));

  // An existing output file must keep its content when decryption fails, so the tool may not
  // truncate it before the device has been opened.
  root.Write("/old.json", "{\"kept\": true}\n");
  run = tool({"decrypt", kExampleConfig, "-o", root.Path("/old.json"), "--algo", "basic"});
  EXPECT_EQ(run.status, 4);
  EXPECT_NE(run.err.find("Cannot open board dev. Decryption failed."), std::string::npos) << run.err;
  EXPECT_EQ(ReadFile(root.Path("/old.json")), "{\"kept\": true}\n");
}

TEST(CryptoToolErrors, UsageAndInputErrorsExitTwo) {
  DeviceRoot root;
  ToolRunner tool(root);
  // This root has no board device either, yet the expected status is 2 and not 4.
  std::vector<std::vector<std::string>> const cases = {
      {"encrypt", kExampleConfig},                                                  // no --spec
      {"encrypt", kExampleConfig, "--spec", kSecretsSpec, "--algo", "des"},         // unknown provider
      {"encrypt", "--spec", kSecretsSpec},                                          // no CONFIG
      {"encrypt", root.Path("/missing.json"), "--spec", kSecretsSpec, "--algo", "aes"},
      {"decrypt", kExampleConfig, "--spec", kSecretsSpec},                          // decrypt takes no spec
      {"decrypt", kExampleConfig, "--algo", "aes", "-o", root.Path("/no/such/dir/out.json")},
  };
  for (auto const& args : cases) {
    std::string joined;
    // Names the failing command line in the test's output, since all cases share the same checks.
    for (auto const& arg : args) joined += arg + " ";
    SCOPED_TRACE(joined);
    ToolResult run = tool(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_FALSE(run.err.empty());
    EXPECT_TRUE(run.out.empty());
  }
}

}  // namespace
}  // namespace libvalidator
