// Every input of every command is read through one bounded reader: a size
// limit (--max-input-size) that names the file and the limit, /dev/zero and
// pipes named on the command line, and memory that runs out.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "libvalidator/config_tree.h"
#include "support/test_support.h"
#include "tools/tool_runner.h"

namespace libvalidator {
namespace {

using testing::DeviceRoot;
using testing::RunTool;
using testing::ToolRun;

// Feeds the tool inputs that are too large, endless, piped or too big for its memory, and checks
// that it refuses or reads them with the right status and message. The fixture writes a small
// specification, a small configuration and a file one byte over a 64-byte limit, and the tests put
// that big file in the place of one input after another. Two more tests cover how the limit's
// value is parsed and whether the help mentions it. The limit is passed as text because it goes
// straight onto the command line.
constexpr char kLimit[] = "64";
// The number in this text has to match kLimit. Changing one without the other breaks the
// comparisons.
constexpr char kOverLimit[] = "larger than the input size limit of 64 bytes (--max-input-size)";

class ToolInputs : public ::testing::Test {
 protected:
  // The specification is 44 bytes and the configuration 9, both under the 64-byte limit, so in the
  // tests that set it only big_ can be refused.
  void SetUp() override {
    spec_ = root_.Write("/work/spec.json", R"({"id": {"mode": "value", "type": "integer"}})");
    config_ = root_.Write("/work/config.json", R"({"id": 5})");
    // Valid JSON of every kind the commands read, one byte over the limit.
    big_ = root_.Write("/work/big.json", "{\"id\": 5, \"pad\": \"" + std::string(45, 'x') + "\"}");
  }

  DeviceRoot root_;
  std::string spec_;
  std::string config_;
  std::string big_;
};

TEST_F(ToolInputs, EveryInputOfEveryCommandIsRefusedOverTheLimit) {
  // The fixed text around the padding takes 20 bytes, and 20 + 45 = 65. Checking this first keeps
  // a later edit of the JSON from silently dropping the file below the limit.
  ASSERT_EQ(testing::ReadFile(big_).size(), 65u);
  std::string const dir = root_.Path("/work/doc");
  // Each row puts big_ in exactly one place, so the file named in the error shows which input was
  // refused.
  struct Case {
    std::vector<std::string> args;
    int status;
    char const* kind;
  } const cases[] = {
      {{"check", big_, "--spec", spec_}, 2, "input"},
      {{"check", config_, "--spec", big_}, 2, "input"},
      {{"check", config_, "--spec", spec_, "--previous", big_}, 2, "input"},
      {{"check", "--batch", big_, "--spec", spec_}, 2, "input"},
      // Files of the surroundings keep their own status.
      {{"check", config_, "--spec", spec_, "--limits", big_}, 4, "surroundings"},
      {{"check", config_, "--spec", spec_, "--antenna-types", big_}, 4, "surroundings"},
      {{"check", config_, "--spec", spec_, "--route-tables", big_}, 4, "surroundings"},
      {{"param", "--spec", big_, "id", "5"}, 2, "input"},
      {{"param", "--spec", spec_, "--config", big_, "id", "5"}, 2, "input"},
      {{"values", "--spec", big_, "id"}, 2, "input"},
      {{"values", "--spec", spec_, "--config", big_, "id"}, 2, "input"},
      {{"spec", "--spec", big_, "id"}, 2, "input"},
      {{"convert", "--to", "strings", "--spec", big_, config_}, 2, "input"},
      {{"convert", "--to", "strings", "--spec", spec_, big_}, 2, "input"},
      {{"monitor", big_, "--spec", spec_}, 2, "input"},
      {{"monitor", config_, "--spec", big_}, 2, "input"},
      {{"encrypt", big_, "--spec", spec_, "--algo", "aes"}, 2, "input"},
      {{"encrypt", config_, "--spec", big_, "--algo", "aes"}, 2, "input"},
      {{"decrypt", big_, "--algo", "aes"}, 2, "input"},
      {{"doc", big_, "-o", dir}, 2, "input"},
      {{"doc", spec_, "--config", big_, "-o", dir}, 2, "input"},
      {{"doc", spec_, "--limits", big_, "-o", dir}, 4, "surroundings"},
      {{"lint", spec_, "--limits", big_}, 2, "input"},
      {{"channels", "--countries", "--limits", big_}, 4, "surroundings"},
  };
  for (Case const& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--max-input-size", kLimit, "--json"});
    SCOPED_TRACE(args[0] + " " + args[1] + " " + args[2]);
    ToolRun const run = RunTool(root_, args);
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    // One message on standard error, naming the file and the limit.
    std::vector<std::string> lines;
    // Splits standard error into lines. A last line without a newline is kept: substr cuts the
    // overlong count to what is left, and the position then moves to the end so that the loop
    // stops.
    for (size_t at = 0; at < run.err.size();) {
      size_t const end = run.err.find('\n', at);
      lines.push_back(run.err.substr(at, end - at));
      at = end == std::string::npos ? run.err.size() : end + 1;
    }
    // The count is asserted because the checks below index lines[0], which must not happen on an
    // empty list.
    ASSERT_EQ(lines.size(), 1u) << run.err;
    EXPECT_NE(lines[0].find(big_ + ": "), std::string::npos) << run.err;
    EXPECT_NE(lines[0].find(kOverLimit), std::string::npos) << run.err;
    // One error document on standard output.
    Tree const document(cfg_parse_buffer(run.out.c_str()));
    lcw_data_t* error = cfg_get_subtree(document.get(), "error");
    ASSERT_NE(error, nullptr) << run.out;
    EXPECT_STREQ(cfg_get_param(error, "kind"), c.kind);
    EXPECT_STREQ(cfg_get_param(error, "file"), big_.c_str());
    EXPECT_NE(std::string(cfg_get_param(error, "message")).find(kOverLimit), std::string::npos);
  }

  // The lint reports an input it cannot read as its one diagnostic.
  ToolRun const lint = RunTool(root_, {"lint", big_, "--max-input-size", kLimit});
  EXPECT_EQ(lint.status, 2);
  // The path appears twice, first as the place of the diagnostic and then inside the message, and
  // the rule name closes the line.
  EXPECT_EQ(lint.err, big_ + ": error: cannot read " + big_ + ": " + kOverLimit + " [unreadable]\n");
}

TEST_F(ToolInputs, TheLimitIsTheLargestSizeRead) {
  // One padding character fewer than big_ gives 20 + 44 = 64 bytes, exactly the limit, which must
  // still be read.
  std::string const at_limit = root_.Write("/work/at.json", "{\"id\": 5, \"pad\": \"" + std::string(44, 'x') + "\"}");
  ASSERT_EQ(testing::ReadFile(at_limit).size(), 64u);
  EXPECT_EQ(RunTool(root_, {"check", at_limit, "--spec", spec_, "--max-input-size", kLimit}).out, "valid\n");
  // The same 65 bytes that a limit of 64 refuses pass once the limit is 65, so it is the size and
  // not the content that decides.
  EXPECT_EQ(RunTool(root_, {"check", big_, "--spec", spec_, "--max-input-size", "65"}).out, "valid\n");
  // Standard input is bounded alike.
  ToolRun const piped =
      RunTool(root_, {"check", "-", "--spec", spec_, "--max-input-size", kLimit}, testing::ReadFile(big_));
  EXPECT_EQ(piped.status, 2);
  // Standard input has no path, so the message shows <stdin> in its place.
  EXPECT_EQ(piped.err, std::string("validator: <stdin>: ") + kOverLimit + "\n");
}

TEST_F(ToolInputs, SizesTakeBinarySuffixes) {
  struct Case {
    char const* size;
    // Suffixes count in powers of 1024, and 1KB is refused while 1K and 3KiB are taken. 4GiB is
    // 4294967296, which no longer fits in 32 bits. 18446744073709551616 is 2 to the power of 64,
    // one more than 64 bits can hold, so it must be refused and not wrap around to 0.
    bool accepted;
  } const cases[] = {
      // accepted
      {"64", true}, {"1K", true}, {"1k", true}, {"2M", true}, {"3KiB", true}, {"1G", true},
      {"4GiB", true},
      // refused
      {"0", false}, {"", false}, {"1x", false}, {"-1", false}, {"1.5M", false}, {"K", false},
      {"1 K", false}, {"1KB", false}, {"18446744073709551616", false}, {"99999999999999999999G", false},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.size);
    ToolRun const run = RunTool(root_, {"check", config_, "--spec", spec_, "--max-input-size", c.size});
    EXPECT_EQ(run.status, c.accepted ? 0 : 2) << run.err;
    // Only the start of the message is compared, so the rest of its wording may change.
    if (!c.accepted)
      EXPECT_EQ(run.err.rfind("validator check: --max-input-size must be a number of bytes", 0), 0u) << run.err;
  }
}

// Reading /dev/zero never reaches an end of file, so the tool can return only if it counts the
// bytes while reading and stops at the limit. No limit is set here, which makes the default show
// up in the message.
TEST_F(ToolInputs, EndlessDevicesNamedOnTheCommandLineAreRefusedAtTheDefaultLimit) {
  constexpr char kDefault[] = "larger than the input size limit of 64 MiB (--max-input-size)";
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } const cases[] = {
      {{"check", "/dev/zero", "--spec", spec_}, std::string("validator: /dev/zero: ") + kDefault + "\n"},
      {{"check", config_, "--spec", "/dev/zero"}, std::string("validator: /dev/zero: ") + kDefault + "\n"},
      {{"lint", "/dev/zero"},
       std::string("/dev/zero: error: cannot read /dev/zero: ") + kDefault + " [unreadable]\n"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.args[1]);
    ToolRun const run = RunTool(root_, c.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, c.err);
  }
}

TEST_F(ToolInputs, APipeNamedOnTheCommandLineIsRead) {
  std::string const fifo = root_.Path("/work/fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opening a FIFO for writing blocks until a reader opens it. The writer therefore needs its own
  // thread, because this one goes on to start the tool that reads.
  std::thread writer([&] { std::ofstream(fifo) << R"({"id": "five"})"; });
  ToolRun const run = RunTool(root_, {"check", fifo, "--spec", spec_});
  // The thread must be joined before its object is destroyed, or the program terminates.
  writer.join();
  EXPECT_EQ(run.status, 1) << run.err;
  // In {"id": "five"} the value's opening quote is character 8. A value of the wrong type makes
  // the tool quote what it read, which proves that the pipe's content arrived.
  EXPECT_EQ(run.out, fifo + ":1:8: invalid integer parameter value (id) [integer] (value \"five\")\n");
}

TEST_F(ToolInputs, EveryCommandThatReadsInputsDocumentsTheLimit) {
  ToolRun const overview = RunTool(root_, {"--help"});
  // A command is a line that begins with two spaces, a lowercase word and a space. Option lines
  // begin with a dash and do not match.
  std::regex const command("\n  ([a-z]+) ");
  size_t documented = 0;
  for (std::sregex_iterator it(overview.out.begin(), overview.out.end(), command), end; it != end; ++it) {
    std::string const name = (*it)[1];
    // These two are left out of the check and of the count below.
    if (name == "types" || name == "help") continue;
    SCOPED_TRACE(name);
    ToolRun const help = RunTool(root_, {"help", name});
    EXPECT_NE(help.out.find("[--max-input-size SIZE]"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("\n  --max-input-size SIZE  the largest input file read"), std::string::npos);
    ++documented;
  }
  // The count keeps the loop from passing without having matched anything. It has to be raised
  // when a command that reads inputs is added.
  EXPECT_EQ(documented, 13u) << overview.out;
}

// A tree larger than the memory the tool may have is an input error, not an
// abort. Address space limits do not hold the sanitizers' shadow memory, and
// an emulator needs more of its own.
TEST_F(ToolInputs, RunningOutOfMemoryIsAnInputError) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "address space limits and the sanitizers do not mix";
#endif
  // The first character is tested, so an empty string means that no emulator is in use.
  if (*LIBVALIDATOR_CROSS_EMULATOR) GTEST_SKIP() << "under an emulator";
  std::string const huge = root_.Path("/work/huge.json");
  {
    // The inner block closes the stream, and so flushes it, before the tool opens the file.
    std::ofstream out(huge);
    out << "{\"id\": [0";
    // Each round adds 2 bytes, about 40 MB in all. That stays below the default limit of 64 MiB,
    // so the size check lets the file through and memory is what runs out.
    for (int i = 0; i < 20000000; ++i) out << ",0";
    out << "]}";
  }
  for (char const* command : {"check", "lint"}) {
    SCOPED_TRACE(command);
    // The shell counts this limit in units of 1024 bytes, so the tool gets about 390 MiB of
    // address space. With exec the tool replaces the shell, and the status seen is its own. Only
    // check is given a specification.
    std::string const line = std::string("ulimit -v 400000 && exec ") + VALIDATOR_TOOL + " " + command + " " +
                             huge + (std::string(command) == "check" ? " --spec " + spec_ : "");
    ToolRun const run = testing::RunProgram(root_, {"/bin/sh", "-c", line}, 120);
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find("out of memory"), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace libvalidator
