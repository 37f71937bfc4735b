// How the tool writes its outputs (-o OUT): faults at every step of the
// write, signals, special files, links, long names, unwritable directories,
// full and read-only file systems and concurrent writers.

#include <dirent.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "tools/tool_runner.h"

namespace libvalidator {
namespace {

using testing::DeviceRoot;
using testing::ReadFile;
using testing::RunTool;
using testing::ToolOptions;
using testing::ToolRun;

// Runs the tool with -o and checks what is left on disk after success, injected faults, signals
// and awkward targets. SetUp encrypts the example configuration and decrypts it to standard
// output, which gives the reference text that later outputs are compared with. Most tests put an
// old file in place, run Decrypt on it, then look at content, mode, error text and leftover
// temporaries. Faults are requested through an environment variable that names a step and an
// action. Two rules run through the tests: a target holds a whole output, old or new, where it can
// be replaced by a rename, and a secret in clear is readable by its owner alone.
std::string const kExampleConfig = testing::ExamplePath("config.json");
std::string const kSecretsSpec = std::string(LIBVALIDATOR_TEST_DATA_DIR) + "/crypto/example_secrets_spec.json";
char const kSecret[] = "correct horse battery";  // the example's passphrase
char const kOld[] = "{\"old\": true}\n";

struct Entry {
  std::string name;
  struct stat info;
};

// A directory that cannot be opened gives an empty list, so a check for no leftovers would pass on
// a wrong path too.
std::vector<Entry> List(std::string const& dir) {
  std::vector<Entry> entries;
  DIR* stream = opendir(dir.c_str());
  if (stream == nullptr) return entries;
  while (dirent* found = readdir(stream)) {
    std::string const name = found->d_name;
    if (name == "." || name == "..") continue;
    Entry entry{name, {}};
    // lstat describes a symbolic link itself, not what it points to. An entry that is gone by now
    // is left out.
    if (lstat((dir + "/" + name).c_str(), &entry.info) == 0) entries.push_back(entry);
  }
  closedir(stream);
  return entries;
}

// The temporaries a killed write may leave: hidden, with the tool's suffix.
std::vector<Entry> Temporaries(std::string const& dir) {
  std::vector<Entry> found;
  for (Entry const& entry : List(dir))
    if (entry.name[0] == '.' && entry.name.find(".validator-") != std::string::npos) found.push_back(entry);
  return found;
}

// No file in `dir` that holds the secret in clear may be readable by others.
void ExpectNoReadableSecret(std::string const& dir) {
  for (Entry const& entry : List(dir)) {
    // Only regular files are read: opening a FIFO could block, and a link is judged by the file it
    // names if that lies in the same directory.
    if (!S_ISREG(entry.info.st_mode)) continue;
    if (ReadFile(dir + "/" + entry.name).find(kSecret) == std::string::npos) continue;
    // The mask 077 covers every permission of group and others; 0600 passes, 0640 does not.
    EXPECT_EQ(entry.info.st_mode & 077, 0u) << entry.name << " holds a secret in clear, mode "
                                            << std::oct << (entry.info.st_mode & 0777);
  }
}

// Links are not followed, which lets the tests tell a link from its target. If the path is
// missing, the zeroed structure gives mode 0, which matches no file type.
mode_t Mode(std::string const& path) {
  struct stat info {};
  lstat(path.c_str(), &info);
  return info.st_mode;
}

void Put(std::string const& path, std::string const& content, mode_t mode) {
  // Removing the old entry first means that a link is replaced, not written through, and that the
  // mode of an earlier round does not stay.
  unlink(path.c_str());
  std::ofstream(path, std::ios::binary) << content;
  // Set explicitly, because the umask would otherwise take bits away from the mode asked for.
  chmod(path.c_str(), mode);
}

class Output : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = root_.dir() + "/out";
    // The captured output of the runs may hold the secret as well, so it is kept outside the
    // directory that the checks scan.
    runs_ = root_.dir() + "/runs";
    mkdir(dir_.c_str(), 0755);
    mkdir(runs_.c_str(), 0755);
    encrypted_ = root_.dir() + "/encrypted.json";
    ToolRun made = Run({"encrypt", kExampleConfig, "--spec", kSecretsSpec, "--algo", "aes", "-o", encrypted_});
    ASSERT_EQ(made.status, 0) << made.err;
    // Without -o the result goes to standard output, so the reference text does not depend on the
    // file writing under test.
    ToolRun plain = Run({"decrypt", encrypted_, "--force", "--algo", "aes"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    decrypted_ = plain.out;
    // If the secret were not in this text, the searches for readable secrets would pass without
    // checking anything.
    ASSERT_NE(decrypted_.find(kSecret), std::string::npos);
  }

  ToolRun Run(std::vector<std::string> const& args, ToolOptions const& options = ToolOptions()) {
    return RunTool(args, runs_, options);
  }
  // Decrypts the example into `out`.
  ToolRun Decrypt(std::string const& out, std::vector<std::string> extra = {},
                  ToolOptions const& options = ToolOptions()) {
    // Every call reads the same encrypted file, so each successful run must produce decrypted_
    // byte for byte.
    std::vector<std::string> args = {"decrypt", encrypted_, "--force", "--algo", "aes", "-o", out};
    args.insert(args.end(), extra.begin(), extra.end());
    return Run(args, options);
  }
  std::string Out(std::string const& name) const { return dir_ + "/" + name; }

  DeviceRoot root_;
  std::string dir_;
  std::string runs_;
  std::string encrypted_;
  std::string decrypted_;
};

// A fault at any system call of the write, or a signal before it, leaves the
// old or the new output whole; only SIGKILL leaves a temporary, hidden and
// private.
TEST_F(Output, FaultAtEveryStepLeavesOldOrNewOutputAndNoReadableSecret) {
  // Seven steps with six actions each make 42 runs. An action is either an error number as text or
  // the name of a signal.
  std::string const target = Out("out.json");
  char const* const steps[] = {"create", "chmod", "write", "fsync", "close", "rename", "syncdir"};
  std::string const actions[] = {std::to_string(EIO), std::to_string(ENOSPC), "kill", "int", "term", "hup"};
  for (char const* step : steps) {
    for (std::string const& action : actions) {
      SCOPED_TRACE(std::string(step) + ":" + action);
      // Each round starts from the old content with a mode open to all readers, so a private mode
      // afterwards can only come from the tool.
      Put(target, kOld, 0644);
      // The value joins step and action with a colon: a failed write with EIO, which is 5 on
      // Linux, is "write:5".
      ToolRun run = Decrypt(target, {}, {{{"LIBVALIDATOR_TEST_WRITE_FAULT", std::string(step) + ":" + action}}});
      std::string const content = ReadFile(target);
      // The process may end before or after the rename, so both contents are allowed; a mixture or
      // a cut-off text is not.
      EXPECT_TRUE(content == kOld || content == decrypted_) << content.substr(0, 80);
      // This holds in one direction only: success means the new output is there, but a failure
      // after the rename may leave it there too.
      if (run.status == 0) EXPECT_EQ(content, decrypted_);
      if (content == decrypted_) EXPECT_EQ(Mode(target) & 0777, 0600u);
      if (run.status == 2) EXPECT_NE(run.err.find(target + ": "), std::string::npos) << run.err;
      ExpectNoReadableSecret(dir_);
      std::vector<Entry> const left = Temporaries(dir_);
      if (action == "kill") {
        for (Entry const& entry : left) {
          // The temporary's name starts with a dot and the target's name, which ties a leftover to
          // its output.
          EXPECT_EQ(entry.name.rfind(".out.json.validator-", 0), 0u) << entry.name;
          EXPECT_EQ(entry.info.st_mode & 077, 0u) << entry.name;
          // Removed so that the next round does not count it as its own leftover.
          unlink((dir_ + "/" + entry.name).c_str());
        }
      } else {
        // The message is built only when the check fails, and then the list has a first entry.
        EXPECT_TRUE(left.empty()) << left.front().name;
      }
    }
  }
  // A failing rename is the last point where the old output stays.
  Put(target, kOld, 0644);
  // Here the exact message and status are checked, which the loop above leaves open because its
  // outcomes differ by step.
  ToolRun failed = Decrypt(target, {}, {{{"LIBVALIDATOR_TEST_WRITE_FAULT", "rename:" + std::to_string(EIO)}}});
  EXPECT_EQ(failed.status, 2);
  EXPECT_EQ(failed.err, "validator decrypt: " + target + ": Input/output error\n");
  EXPECT_EQ(ReadFile(target), kOld);
}

TEST_F(Output, ConvertInPlaceKeepsItsInputOnEveryFault) {
  std::string const spec = root_.Write("/spec.json", R"({"on": {"mode": "value", "type": "boolean"}})");
  std::string const config = Out("config.json");
  std::string const before = "{\"on\": \"true\"}\n";
  // The list stops at the rename: until then the input must be untouched, and after it the path
  // already holds the new content.
  for (char const* step : {"create", "chmod", "write", "fsync", "close", "rename"}) {
    SCOPED_TRACE(step);
    // The mode 0640 differs from the private 0600, so the last check can tell a kept mode from a
    // tightened one.
    Put(config, before, 0640);
    ToolRun run = Run({"convert", "--to", "booleans", "--spec", spec, config, "-o", config},
                      {{{"LIBVALIDATOR_TEST_WRITE_FAULT", std::string(step) + ":" + std::to_string(EIO)}}});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(ReadFile(config), before);
    EXPECT_TRUE(Temporaries(dir_).empty());
  }
  ToolRun run = Run({"convert", "--to", "booleans", "--spec", spec, config, "-o", config});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(ReadFile(config).find("true"), std::string::npos);
  // The previous check finds true with or without quotes; this one rules out the quoted string, so
  // the value has become a boolean.
  EXPECT_EQ(ReadFile(config).find("\"true\""), std::string::npos);
  EXPECT_EQ(Mode(config) & 0777, 0640u) << "an output without secrets keeps the old mode";
}

TEST_F(Output, SecretsInClearEndPrivateWhateverTheOldMode) {
  struct Case {
    char const* name;
    mode_t old_mode;  // 0: no old file
  } const cases[] = {{"readable.json", 0644}, {"open.json", 0666}, {"new.json", 0}};
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    // For the new file nothing is put in place, so its mode comes from the tool alone.
    if (c.old_mode) Put(Out(c.name), kOld, c.old_mode);
    ToolRun run = Decrypt(Out(c.name));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadFile(Out(c.name)), decrypted_);
    // The mask 07777 also covers the set-user-ID, set-group-ID and sticky bits, which have to be
    // off as well.
    EXPECT_EQ(Mode(Out(c.name)) & 07777, 0600u);
  }
  // Decrypting a file over itself.
  std::string const self = Out("self.json");
  // Input and output are the same file, so a complete result shows that the input was read before
  // it was replaced.
  Put(self, ReadFile(encrypted_), 0644);
  ToolRun run = Run({"decrypt", self, "--force", "--algo", "aes", "-o", self});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadFile(self), decrypted_);
  EXPECT_EQ(Mode(self) & 07777, 0600u);
  ExpectNoReadableSecret(dir_);
}

// Devices and FIFOs are written through, as a shell redirect would; they
// stay what they were, with their modes.
TEST_F(Output, WritesThroughDevicesAndFifos) {
  std::string const fifo = Out("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0640), 0);
  // The reading end is open before the tool starts, and the output fits the
  // pipe's buffer, so neither side waits for the other.
  int const reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  ToolRun run = Decrypt(fifo);
  std::string received;
  char buffer[4096];
  // The tool has ended by now, so its end is closed and read returns 0 once the pipe is drained.
  for (ssize_t n; (n = read(reader, buffer, sizeof buffer)) > 0;) received.append(buffer, static_cast<size_t>(n));
  close(reader);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(received, decrypted_);
  EXPECT_TRUE(S_ISFIFO(Mode(fifo)));
  EXPECT_EQ(Mode(fifo) & 0777, 0640u);

  std::string const device = Out("null");
  // Device 1, 3 is the null device on Linux. Making it needs privileges, so the test may skip
  // here, after the FIFO part has been checked.
  if (mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
    GTEST_SKIP() << "cannot make a character device here: " << std::strerror(errno);
  // The umask may have narrowed the mode given to mknod.
  chmod(device.c_str(), 0666);
  run = Decrypt(device);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(S_ISCHR(Mode(device)));
  EXPECT_EQ(Mode(device) & 0777, 0666u) << "a device's mode never changes";
  EXPECT_TRUE(Temporaries(dir_).empty());
}

TEST_F(Output, RefusesSymbolicLinksUnlessFollowed) {
  std::string const file = Out("real.json");
  std::string const link = Out("link.json");
  std::string const dangling = Out("dangling.json");
  Put(file, kOld, 0644);
  // A relative link target is resolved from the link's own directory, so real.json here is the
  // file put above.
  ASSERT_EQ(symlink("real.json", link.c_str()), 0);
  ASSERT_EQ(symlink("later.json", dangling.c_str()), 0);

  for (std::string const& out : {link, dangling}) {
    SCOPED_TRACE(out);
    ToolRun run = Decrypt(out);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "validator decrypt: refusing to write through a symbolic link: " + out + "\n");
    EXPECT_TRUE(S_ISLNK(Mode(out)));
  }
  EXPECT_EQ(ReadFile(file), kOld);
  // The refused dangling link must not have created the file it names.
  EXPECT_NE(access(Out("later.json").c_str(), F_OK), 0);

  // Followed, the link stays and what it names gets the output.
  struct stat before {};
  stat(file.c_str(), &before);
  ToolRun run = Decrypt(link, {"--follow-symlinks"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(S_ISLNK(Mode(link)));
  EXPECT_EQ(ReadFile(file), decrypted_);
  EXPECT_EQ(Mode(file) & 0777, 0600u);
  // A followed link may point to a file that does not exist yet; the output then creates it.
  run = Decrypt(dangling, {"--follow-symlinks"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(S_ISLNK(Mode(dangling)));
  EXPECT_EQ(ReadFile(Out("later.json")), decrypted_);

  // A directory is no output.
  run = Decrypt(dir_);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "validator decrypt: " + dir_ + ": Is a directory\n");
  EXPECT_TRUE(Temporaries(dir_).empty());
}

// Without room for a temporary beside it, an existing file is written in
// place and a new one under its own name, said once.
TEST_F(Output, NamesTooLongForTheTemporaryAreWrittenInPlace) {
  // 250 characters fit the usual limit of 255 for a file name. A temporary adds a dot in front and
  // ".validator-" behind, at least 250 + 12 = 262, which does not fit.
  std::string const existing = Out(std::string(250, 'e'));
  std::string const fresh = Out(std::string(250, 'n'));
  Put(existing, kOld, 0644);
  struct stat before {};
  stat(existing.c_str(), &before);
  ToolRun run = Decrypt(existing);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadFile(existing), decrypted_);
  EXPECT_EQ(Mode(existing) & 0777, 0600u);
  struct stat after {};
  stat(existing.c_str(), &after);
  // A rename would have brought in another inode; the same number shows that the existing file
  // itself was rewritten.
  EXPECT_EQ(after.st_ino, before.st_ino) << "written in place";
  EXPECT_EQ(run.err, "validator decrypt: " + existing +
                         ": no temporary file beside it (File name too long); writing it in place\n");

  run = Decrypt(fresh);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadFile(fresh), decrypted_);
  EXPECT_EQ(Mode(fresh) & 0777, 0600u);

  // Faults in the in-place write: reported, and no secret readable.
  for (char const* step : {"open", "chmod", "truncate", "write", "fsync", "close"}) {
    SCOPED_TRACE(step);
    Put(existing, kOld, 0644);
    run = Decrypt(existing, {}, {{{"LIBVALIDATOR_TEST_WRITE_FAULT", std::string(step) + ":" + std::to_string(EIO)}}});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(existing + ": "), std::string::npos);
    // The old content is not asked for here, as a failure after the truncation can no longer bring
    // it back.
    ExpectNoReadableSecret(dir_);
  }
  // A file whose mode cannot be made private gets no secret.
  Put(existing, kOld, 0644);
  run = Decrypt(existing, {}, {{{"LIBVALIDATOR_TEST_WRITE_FAULT", "chmod:" + std::to_string(EPERM)}}});
  EXPECT_EQ(run.status, 2);
  // The old text is still whole, so the mode is changed before the file is emptied.
  EXPECT_EQ(ReadFile(existing), kOld);
}

// A directory the user cannot write, holding a file the user can: written in
// place, as a shell redirect would.
TEST_F(Output, UnwritableDirectoryWithWritableFileIsWrittenInPlace) {
  constexpr uid_t kNobody = 65534;
  ToolOptions options;
  std::string const locked = Out("locked");
  ASSERT_EQ(mkdir(locked.c_str(), 0755), 0);
  std::string const file = locked + "/out.json";
  Put(file, kOld, 0644);
  if (geteuid() == 0) {
    // Root writes any directory, so the tool runs as nobody; the files it
    // reads and the root it would look in must be open to that user.
    options.user = kNobody;
    // A trial run shows whether the other user can start the program at all; otherwise the real
    // run would fail for a reason that has nothing to do with the output.
    ToolRun probe = Run({"--version"}, options);
    if (probe.status != 0) GTEST_SKIP() << "nobody cannot run the tool from this build directory";
    chmod(root_.dir().c_str(), 0755);
    chmod(encrypted_.c_str(), 0644);
    // The file must belong to that user, since only its owner, or root, may change its mode to
    // 0600.
    ASSERT_EQ(chown(file.c_str(), kNobody, kNobody), 0);
  }
  // The directory is closed only after the file is in it. Now no temporary can be created there,
  // while the file itself stays writable.
  ASSERT_EQ(chmod(locked.c_str(), 0555), 0);
  ToolRun run = Decrypt(file, {}, options);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadFile(file), decrypted_);
  EXPECT_EQ(Mode(file) & 0777, 0600u);
  EXPECT_EQ(run.err, "validator decrypt: " + file +
                         ": no temporary file beside it (Permission denied); writing it in place\n");
  // With write permission back, the file in the directory can be removed again by a user other
  // than root.
  chmod(locked.c_str(), 0755);
}

TEST_F(Output, SixteenConcurrentWritersLeaveOneCompleteOutput) {
  constexpr int kWriters = 16;
  std::string const spec = root_.Write("/spec.json", R"({"n": {"mode": "value", "type": "string"}})");
  std::string const target = Out("shared.json");
  std::vector<std::string> inputs, expected;
  for (int i = 0; i < kWriters; ++i) {
    // Each writer has its own letter and length, from 4096 times 'a' to 65536 times 'p', so a
    // mixed or cut-off output equals none of the expected texts.
    std::string const text = "{\"n\": \"" + std::string(4096 * (i + 1), static_cast<char>('a' + i)) + "\"}";
    inputs.push_back(root_.Write("/in" + std::to_string(i) + ".json", text));
    // A run without -o gives the text this writer would leave if it were alone.
    ToolRun alone = Run({"convert", "--to", "strings", "--spec", spec, inputs.back()});
    ASSERT_EQ(alone.status, 0) << alone.err;
    expected.push_back(alone.out);
  }
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    std::vector<pid_t> writers;
    // All writers are started before the first is waited for; waiting inside this loop would run
    // them one after another.
    for (int i = 0; i < kWriters; ++i) {
      // Output and error files are named per writer, so the runs do not overwrite each other's
      // messages.
      std::string const stem = runs_ + "/w" + std::to_string(i);
      writers.push_back(testing::StartTool(
          {"convert", "--to", "strings", "--spec", spec, inputs[i], "-o", target}, stem + ".out", stem + ".err"));
    }
    for (int i = 0; i < kWriters; ++i) {
      std::string const stem = runs_ + "/w" + std::to_string(i);
      ToolRun run = testing::FinishTool(writers[i], stem + ".out", stem + ".err");
      EXPECT_EQ(run.status, 0) << run.err;
    }
    std::string const content = ReadFile(target);
    bool whole = false;
    // Which writer comes last is open, so any one complete output is accepted.
    for (std::string const& one : expected) whole = whole || content == one;
    EXPECT_TRUE(whole) << content.size() << " bytes, not one writer's output";
    EXPECT_TRUE(Temporaries(dir_).empty());
  }
}

// A small file system of its own, filled up or made read-only.
class SmallFileSystem : public Output {
 protected:
  void SetUp() override {
    Output::SetUp();
    mount_ = Out("mnt");
    ASSERT_EQ(mkdir(mount_.c_str(), 0755), 0);
    // Mounting needs privileges; without them the test is skipped and mounted_ stays false.
    if (mount("tmpfs", mount_.c_str(), "tmpfs", 0, "size=256k,mode=0755") != 0)
      GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    mounted_ = true;
  }
  void TearDown() override {
    // MNT_DETACH takes the mount out of the tree even if it is still busy. Nothing is unmounted
    // when the mount never succeeded.
    if (mounted_) umount2(mount_.c_str(), MNT_DETACH);
  }
  std::string mount_;
  bool mounted_ = false;
};

TEST_F(SmallFileSystem, FullOrReadOnlyKeepsTheOldOutput) {
  std::string const target = mount_ + "/out.json";
  // The old output goes in before the space is used up, or it could not be stored itself.
  Put(target, kOld, 0644);
  {
    // Fill what is left, so the temporary cannot be written whole.
    std::ofstream filler(mount_ + "/filler", std::ios::binary);
    std::string const block(4096, 'x');
    // Writes until the stream fails. At 256 KiB in blocks of 4096 bytes that happens after 64
    // blocks at the latest. The stream closes at the end of the scope, before the tool runs.
    while (filler.write(block.data(), block.size())) {
    }
  }
  ToolRun run = Decrypt(target);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "validator decrypt: " + target + ": No space left on device\n");
  EXPECT_EQ(ReadFile(target), kOld);
  EXPECT_TRUE(Temporaries(mount_).empty());

  // Frees the space again, so that the next failure can only come from the read-only mount.
  unlink((mount_ + "/filler").c_str());
  // MS_REMOUNT changes the existing mount and keeps its files, so the old output is still there to
  // be checked.
  ASSERT_EQ(mount("tmpfs", mount_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=256k"), 0);
  run = Decrypt(target);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "validator decrypt: " + target + ": Read-only file system\n");
  EXPECT_EQ(ReadFile(target), kOld);
}

}  // namespace
}  // namespace libvalidator
