/*
 * Checks how whole inputs are read under a byte limit, by path and by descriptor, using real
 * files, FIFOs, a pipe and /dev/zero. A read returns true and fills the content string, or returns
 * false and fills the error, whose number is an errno value. The origin passed with a path decides
 * which kinds of file are acceptable. The last test reaches the limit through the configuration
 * loader instead.
 */
#include "libvalidator/input.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>

#include "libvalidator/config_tree.h"
#include "support/test_support.h"

namespace libvalidator {
namespace {

using testing::DeviceRoot;

TEST(ReadInput, ReadsARegularFileWhole) {
  DeviceRoot root;
  std::string const path = root.Write("/a.json", "{\"a\": 1}");
  for (InputOrigin origin : {InputOrigin::named, InputOrigin::listed}) {
    // Starting from old text shows that a read replaces the content; appending would give old{"a":
    // 1}.
    std::string content = "old";
    InputError error;
    ASSERT_TRUE(read_input(path, content, error, kDefaultMaxInputSize, origin)) << error.message;
    EXPECT_EQ(content, "{\"a\": 1}");
  }
}

// The limit holds for files that say how large they are and for devices
// that never end alike.
TEST(ReadInput, RefusesWhatExceedsTheLimit) {
  DeviceRoot root;
  // One byte over 1 KiB, so the same file passes at a limit of 1025 and fails at 1024: a size
  // equal to the limit is allowed.
  std::string const path = root.Write("/big.json", std::string(1025, ' '));
  std::string content;
  InputError error;
  EXPECT_TRUE(read_input(path, content, error, 1025));
  EXPECT_FALSE(read_input(path, content, error, 1024));
  EXPECT_EQ(error.error_number, EFBIG);
  EXPECT_EQ(error.message, path + " is larger than the input size limit (1 KiB)");
  // The string still held 1025 spaces from the accepted read, so this shows that a refusal clears
  // it.
  EXPECT_TRUE(content.empty());

  // The device has no end and reports no useful size, so only counting bytes while reading can
  // stop here.
  EXPECT_FALSE(read_input("/dev/zero", content, error, 4096));
  EXPECT_EQ(error.error_number, EFBIG);
  EXPECT_EQ(error.message, "/dev/zero is larger than the input size limit (4 KiB)");
}

struct Refusal {
  char const* name;
  std::string path;
  InputOrigin origin;
  int error_number;
};

TEST(ReadInput, RefusesWhatCannotServe) {
  DeviceRoot root;
  std::string const dir = root.dir();
  std::string const fifo = dir + "/fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string const link = dir + "/zero-link";
  ASSERT_EQ(::symlink("/dev/zero", link.c_str()), 0);
  Refusal const cases[] = {
      {"missing", dir + "/missing.json", InputOrigin::named, ENOENT},
      {"directory", dir, InputOrigin::named, EISDIR},
      {"directory in a list", dir, InputOrigin::listed, EISDIR},
      // Neither is opened, so a FIFO without a writer cannot block.
      {"FIFO in a list", fifo, InputOrigin::listed, EINVAL},
      {"link to a device in a list", link, InputOrigin::listed, EINVAL},
      {"empty name", "", InputOrigin::named, ENOENT},
  };
  for (Refusal const& c : cases) {
    SCOPED_TRACE(c.name);
    std::string content;
    InputError error;
    EXPECT_FALSE(read_input(c.path, content, error, kDefaultMaxInputSize, c.origin));
    EXPECT_EQ(error.error_number, c.error_number);
    EXPECT_FALSE(error.message.empty());
  }
}

// A pipe the user names is read like any file.
TEST(ReadInput, ReadsANamedFifo) {
  DeviceRoot root;
  std::string const fifo = root.dir() + "/fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opening a FIFO blocks until its other end is opened too, so the writer needs a thread of its
  // own.
  std::thread writer([&fifo] {
    int const fd = ::open(fifo.c_str(), O_WRONLY);
    if (fd < 0) return;
    ssize_t const written = ::write(fd, "[1, 2]", 6);
    (void)written;
    ::close(fd);
  });
  std::string content;
  InputError error;
  // EXPECT, not ASSERT: returning here would destroy a std::thread that is still joinable, which
  // calls std::terminate.
  EXPECT_TRUE(read_input(fifo, content, error)) << error.message;
  writer.join();
  EXPECT_EQ(content, "[1, 2]");
}

TEST(ReadInput, ReadsADescriptorToItsEnd) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  // Two bytes fit in the pipe's buffer, so the write needs no reader yet. Closing the write end
  // then gives the reader its end of input.
  ASSERT_EQ(::write(fds[1], "{}", 2), 2);
  ::close(fds[1]);
  std::string content;
  InputError error;
  EXPECT_TRUE(read_input_fd(fds[0], "standard input", content, error)) << error.message;
  EXPECT_EQ(content, "{}");
  ::close(fds[0]);

  int const zero = ::open("/dev/zero", O_RDONLY);
  ASSERT_GE(zero, 0);
  EXPECT_FALSE(read_input_fd(zero, "standard input", content, error, 100));
  EXPECT_EQ(error.message, "standard input is larger than the input size limit (100 bytes)");
  ::close(zero);
}

TEST(ReadInput, SizesReadAsPeopleWriteThem) {
  EXPECT_EQ(input_size_text(kDefaultMaxInputSize), "64 MiB");
  // Widened to size_t before the shift, since 2 << 30 is 2147483648 and overflows a 32-bit int.
  EXPECT_EQ(input_size_text(size_t{2} << 30), "2 GiB");
  EXPECT_EQ(input_size_text(512 * 1024), "512 KiB");
  EXPECT_EQ(input_size_text(1000), "1000 bytes");
  EXPECT_EQ(input_size_text(1), "1 byte");
}

// The tree reader's file entry point is bounded the same way.
TEST(ReadInput, LoadingAnEndlessDeviceIsARefusal) {
  cfg_parse_error error{};
  EXPECT_EQ(cfg_load_config_file_ex("/dev/zero", &error), nullptr);
  EXPECT_STREQ(error.message, "file larger than the input size limit (64 MiB)");
}

}  // namespace
}  // namespace libvalidator
