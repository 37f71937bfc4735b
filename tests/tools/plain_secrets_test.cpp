// validator encrypt lists every marked value it left in clear and fails
// unless told that is fine; the output is written all the same.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"
#include "tools/tool_runner.h"

namespace libvalidator {
namespace {

using testing::DeviceRoot;
using testing::ReadFile;
using testing::RunTool;
using testing::ToolRun;

// Four strings and a value list under "secrets", plus a password in an object-list, carry
// "encrypted". Together with the values SetUp writes they reach every outcome the listing tells
// apart: encrypted, empty, too long, and inside a value list.
char const kSpec[] = R"({
  "secrets": {"mode": "object", "attributes": {
    "short": {"mode": "value", "type": "string", "encrypted": 1},
    "limit": {"mode": "value", "type": "string", "encrypted": 1},
    "long": {"mode": "value", "type": "string", "encrypted": 1},
    "empty": {"mode": "value", "type": "string", "encrypted": 2},
    "keys": {"mode": "value-list", "$item": {"mode": "value", "type": "string", "encrypted": 1}}}},
  "users": {"mode": "object-list", "$item": {"mode": "object", "attributes": {
    "password": {"mode": "value", "type": "string", "encrypted": 2}}}}})";

// One byte over the 64 that can still be encrypted; SetUp sets "limit" to exactly 64, so the two
// values pin both sides of the boundary.
std::string const kLong(65, 'L');
std::string const kLongPassword(70, 'P');

class EncryptPlain : public ::testing::Test {
 protected:
  void SetUp() override {
    spec_ = root_.Write("/spec.json", kSpec);
    // Only "short" and "limit" get encrypted. "long" and bob's password are too long, and the two
    // keys sit in a value list. "empty" has nothing to hide and must not be listed.
    config_ = root_.Write("/config.json", R"({"secrets": {"short": "s3cret", "limit": ")" +
                                              std::string(64, 'x') + R"(", "long": ")" + kLong +
                                              R"(", "empty": "", "keys": ["key-one", "key-two"]},
        "users": {"bob": {"password": ")" + kLongPassword + R"("}}})");
  }
  // Reads config_ at the time of the call, so a test can point it at another file between runs.
  ToolRun Encrypt(std::vector<std::string> extra) {
    std::vector<std::string> args = {"encrypt", config_, "--spec", spec_, "--algo", "aes", "-o", out_()};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunTool(args, root_.dir());
  }
  std::string out_() const { return root_.Path("/out.json"); }

  DeviceRoot root_;
  std::string spec_;
  std::string config_;
};

TEST_F(EncryptPlain, ListsValuesLeftInClearAndFailsUnlessAllowed) {
  // The text is compared whole, so it also shows that short, limit and empty are not reported.
  // List items are named by index, members of an object-list by their key.
  std::string const listing =
      "validator encrypt: secrets/long: longer than 64 bytes, stays plain\n"
      "validator encrypt: secrets/keys[0]: in a value list, stays plain\n"
      "validator encrypt: secrets/keys[1]: in a value list, stays plain\n"
      "validator encrypt: users/bob/password: longer than 64 bytes, stays plain\n";
  struct Case {
    char const* flag;
    int status;
  } const cases[] = {{nullptr, 1}, {"--allow-plain", 0}};
  for (Case const& c : cases) {
    SCOPED_TRACE(c.flag ? c.flag : "no flag");
    // Without this the second round could pass on the file left by the first, and the mode check
    // needs a newly created file.
    unlink(out_().c_str());
    ToolRun run = Encrypt(c.flag ? std::vector<std::string>{c.flag} : std::vector<std::string>{});
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, listing);
    EXPECT_EQ(run.err.find(kLong), std::string::npos) << "a listing names paths, never values";

    // Nothing is lost: the output is written, what could be encrypted is.
    std::string const out = ReadFile(out_());
    EXPECT_EQ(out.find("s3cret"), std::string::npos);
    EXPECT_EQ(out.find(std::string(64, 'x')), std::string::npos) << "64 bytes fit the stored form";
    EXPECT_NE(out.find(kLong), std::string::npos);
    // Zeroed so that a failed stat leaves mode 0, which cannot equal 0600.
    struct stat info {};
    stat(out_().c_str(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "an output with secrets in clear is private";
  }
}

TEST_F(EncryptPlain, NothingLeftInClearIsSilentSuccess) {
  // An empty list has no item to leave in clear, and no value here is longer than 64 bytes.
  config_ = root_.Write("/config.json", R"({"secrets": {"short": "s3cret", "empty": "", "keys": []}})");
  ToolRun run = Encrypt({});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // Run again over its own output: stored values stay stored and count as encrypted.
  config_ = out_();
  run = Encrypt({});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
}

}  // namespace
}  // namespace libvalidator
