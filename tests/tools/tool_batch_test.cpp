// Many configurations in one run: input order, JSON Lines, the summary, the
// worst outcome as exit status, files of a list that cannot be read, lines
// out as soon as they are known, and the progress bar on a terminal only.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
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
using testing::ToolInput;
using testing::ToolRun;

// Checks `validator check` on many files in one run, with the order, wording and exit status it
// gives. The fixture writes one specification and a fixed mix of valid, invalid and missing
// configurations; the tests run the tool on them and compare against text built from the same
// rule. Most runs wait for the tool to end, but one starts it, watches its output file grow and
// then stops it with a signal. The number of threads must not show in the results.
constexpr char kSpec[] = R"({"id": {"mode": "value", "type": "integer", "range": [1, 99]}})";

// `getline` drops the line ends, keeps empty lines and also returns a last line that has no line
// end.
std::vector<std::string> Lines(std::string const& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The lines of text output that begin a file's or a finding's output (the
// others are indented).
std::vector<std::string> FirstLines(std::string const& text) {
  std::vector<std::string> lines;
  // A finding is one such line followed by an indented one, so a file with one finding counts
  // once, just like a valid file.
  for (std::string const& line : Lines(text))
    if (line.rfind("  ", 0) != 0) lines.push_back(line);
  return lines;
}

// Expected text for {"id": VALUE}: column 8 is where the value starts, after the brace, the four
// characters of "id" with its quotes, the colon and the space.
std::string OutOfRange(std::string const& file, int value) {
  return file + ":1:8: invalid integer parameter value - out of range [1..99] (id) [integer] (value \"" +
         std::to_string(value) + "\")\n  allowed: 1 to 99\n";
}

// Of the 40 files the six numbered 0, 7, 14, 21, 28 and 35 hold 100 plus their number, beyond the
// limit of 99. File 13 does not exist, and the other 33 hold their number plus one, at most 40.
// The tests rely on these counts.
class ToolBatch : public ::testing::Test {
 protected:
  void SetUp() override {
    spec_ = root_.Write("/work/spec.json", kSpec);
    // Every seventh is invalid, file 13 is missing.
    for (int i = 0; i < 40; ++i) {
      std::string const name = root_.Path("/work/c" + std::to_string(i) + ".json");
      // The name is listed before the missing file is skipped, so file 13 is still asked for and
      // keeps its place in the order.
      files_.push_back(name);
      if (i == 13) continue;
      root_.Write("/work/c" + std::to_string(i) + ".json",
                  "{\"id\": " + std::to_string(i % 7 == 0 ? 100 + i : i + 1) + "}");
    }
  }

  // The files directly follow "check", so they take the places 1 to 40; a test below inserts
  // further files by that position.
  std::vector<std::string> Args(std::vector<std::string> extra) {
    std::vector<std::string> args = {"check"};
    args.insert(args.end(), files_.begin(), files_.end());
    args.insert(args.end(), {"--spec", spec_});
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  }

  DeviceRoot root_;
  std::string spec_;
  std::vector<std::string> files_;
};

TEST_F(ToolBatch, PrintsEveryFileInInputOrderWhateverTheThreads) {
  // One thread gives the plain sequence; with 4 and 16, files can finish out of turn, and the
  // output must still be the same.
  for (char const* jobs : {"1", "4", "16"}) {
    SCOPED_TRACE(jobs);
    ToolRun const run = RunTool(root_, Args({"--jobs", jobs}));
    EXPECT_EQ(run.status, 2);  // the missing file outranks the invalid ones
    std::string expected;
    for (size_t i = 0; i < files_.size(); ++i) {
      if (i == 13)
        expected += files_[i] + ": No such file or directory\n";
      else if (i % 7 == 0)
        expected += OutOfRange(files_[i], 100 + static_cast<int>(i));
      else
        expected += files_[i] + ": valid\n";
    }
    // The missing file's message is expected on standard output, in its place among the results.
    EXPECT_EQ(run.out, expected);
    // Compared up to the comma after the counts; what the summary says after them is left open.
    EXPECT_EQ(run.err.rfind("checked 40 files: 33 valid, 6 invalid, 1 error, ", 0), 0u) << run.err;
  }
}

TEST_F(ToolBatch, JsonLinesOneObjectPerFileThenTheSummary) {
  ToolRun const run = RunTool(root_, Args({"--format", "jsonl", "--jobs", "3"}));
  std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), files_.size() + 1);
  libvalidator::Tree summary(cfg_parse_buffer(lines.back().c_str()));
  ASSERT_NE(summary, nullptr) << lines.back();
  EXPECT_EQ(cfg_get_int_param(summary.get(), "version"), 1);
  EXPECT_EQ(cfg_get_int_param(cfg_get_subtree(summary.get(), "summary"), "invalid"), 6);
  // With the summary removed, line i belongs to file i.
  lines.pop_back();
  for (size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(lines[i]);
    libvalidator::Tree object(cfg_parse_buffer(lines[i].c_str()));
    ASSERT_NE(object, nullptr);
    EXPECT_STREQ(cfg_get_param(object.get(), "file"), files_[i].c_str());
    // The missing file has no findings: that it could not be read is told by `error`, checked
    // next, which no other file may have.
    EXPECT_EQ(cfg_get_array_length(cfg_get_subtree(object.get(), "findings")),
              i % 7 == 0 && i != 13 ? 1 : 0);
    EXPECT_EQ(cfg_get_subtree(object.get(), "error") != nullptr, i == 13);
  }

  // --json: one document of every report and the summary.
  ToolRun const json = RunTool(root_, Args({"--json", "--jobs", "3"}));
  libvalidator::Tree document(cfg_parse_buffer(json.out.c_str()));
  ASSERT_NE(document, nullptr) << json.out;
  lcw_data_t* reports = cfg_get_subtree(document.get(), "reports");
  ASSERT_EQ(cfg_get_array_length(reports), static_cast<int>(files_.size()));
  for (size_t i = 0; i < files_.size(); ++i)
    EXPECT_STREQ(cfg_get_param(cfg_get_array_element(reports, static_cast<int>(i)), "file"),
                 files_[i].c_str());
  EXPECT_EQ(cfg_get_int_param(cfg_get_subtree(document.get(), "summary"), "checked"), 40);
  EXPECT_EQ(cfg_get_int_param(cfg_get_subtree(document.get(), "summary"), "errors"), 1);
}

TEST_F(ToolBatch, ReadsTheListFromAFileOrStandardInput) {
  std::string list;
  // The numbers are out of order on purpose of the check: output follows the list, not the names.
  // The blank lines between the entries must be passed over.
  for (int i : {3, 7, 1}) list += files_[static_cast<size_t>(i)] + "\n\n";
  std::string const list_file = root_.Write("/work/list.txt", list);
  std::string const expected =
      files_[3] + ": valid\n" + OutOfRange(files_[7], 107) + files_[1] + ": valid\n";
  ToolRun const from_file = RunTool(root_, {"check", "--batch", list_file, "--spec", spec_});
  // No listed file is missing here, so the worst outcome is the invalid file 7 and the status is
  // 1, not 2.
  EXPECT_EQ(from_file.status, 1);
  EXPECT_EQ(from_file.out, expected);
  ToolRun const from_stdin =
      RunTool(root_, {"check", "--batch", "-", "--spec", spec_}, ToolInput{list, {}, false});
  EXPECT_EQ(from_stdin.out, expected);
  // One configuration through --batch is still a batch line.
  ToolRun const one =
      RunTool(root_, {"check", "--batch", "-", "--spec", spec_}, ToolInput{files_[1], {}, false});
  EXPECT_EQ(one.out, files_[1] + ": valid\n");

  struct Case {
    std::vector<std::string> args;
    char const* message;
  } const cases[] = {
      {{"check", "--batch", root_.Path("/none.txt"), "--spec", spec_},
       "cannot read the list of files"},
      {{"check", "--batch", root_.Write("/work/empty.txt", "\n"), "--spec", spec_},
       "the list names no CONFIG file"},
      {{"check", "--batch", "-", "-", "--spec", spec_}, "standard input can be read only once"},
      {{"check", files_[1], files_[2], "--spec", spec_, "--trace"},
       "--trace takes one CONFIG file"},
      {{"check", files_[1], "--spec", spec_, "--jobs", "0"}, "--jobs must be a number of threads"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.message);
    // Standard input names a valid file, so a refusal comes from the arguments and not from an
    // empty list. The message is looked for in both streams, as the cases do not fix which one
    // carries it.
    ToolRun const run = RunTool(root_, c.args, ToolInput{files_[1], {}, false});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE((run.out + run.err).find(c.message), std::string::npos) << run.out << run.err;
  }
}

TEST_F(ToolBatch, ListedFilesThatAreNoRegularFilesAreResultsOfTheirOwn) {
  // Among 200 files of a list: a FIFO without a writer, a link to an endless
  // device, a directory and a link to nothing. None blocks the run or ends
  // it; each is a line of its own, and every other file is checked.
  std::string const fifo = root_.Path("/work/fifo");
  // Opening a FIFO for reading normally waits for a writer, and none ever comes here, so the tool
  // has to recognise it without such an open.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string const zero = root_.Path("/work/zero");
  // Reading /dev/zero never reaches an end, so the link must be refused by what it points to.
  ASSERT_EQ(::symlink("/dev/zero", zero.c_str()), 0);
  std::string const dir = root_.Path("/work/dir");
  ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
  std::string const dangling = root_.Path("/work/dangling");
  ASSERT_EQ(::symlink(root_.Path("/work/nothing").c_str(), dangling.c_str()), 0);
  std::vector<std::string> listed;
  std::vector<std::string> expected;
  for (int i = 0; i < 200; ++i) {
    // The four odd entries go in before file l50 and so take the places 50 to 53, which the JSON
    // check below reads back.
    if (i == 50) {
      for (auto const& [file, why] : {std::make_pair(fifo, "not a regular file"),
                                      std::make_pair(zero, "not a regular file"),
                                      std::make_pair(dir, "Is a directory"),
                                      std::make_pair(dangling, "No such file or directory")}) {
        listed.push_back(file);
        expected.push_back(file + ": " + why + "\n");
      }
    }
    std::string const name = "/work/l" + std::to_string(i) + ".json";
    // Each tenth file holds 100 and is invalid, 20 in all. The others hold 1 plus the remainder by
    // 99, which stays within 1 to 99.
    listed.push_back(root_.Write(name, "{\"id\": " + std::to_string(i % 10 == 0 ? 100 : 1 + i % 99) + "}"));
    expected.push_back(i % 10 == 0 ? OutOfRange(listed.back(), 100) : listed.back() + ": valid\n");
  }
  std::string list;
  for (std::string const& file : listed) list += file + "\n";
  std::string const list_file = root_.Write("/work/list.txt", list);

  ToolRun const run = RunTool(root_, {"check", "--batch", list_file, "--spec", spec_, "--jobs", "4"});
  EXPECT_EQ(run.status, 2);
  std::string all;
  for (std::string const& out : expected) all += out;
  EXPECT_EQ(run.out, all);
  // 200 ordinary files and the four odd ones make 204; an entry that cannot be read counts as an
  // error and not as invalid.
  EXPECT_EQ(run.err.rfind("checked 204 files: 180 valid, 20 invalid, 4 errors, ", 0), 0u) << run.err;

  ToolRun const json = RunTool(root_, {"check", "--batch", list_file, "--spec", spec_, "--format", "jsonl"});
  std::vector<std::string> const objects = Lines(json.out);
  ASSERT_EQ(objects.size(), listed.size() + 1);
  // Each failed entry must name itself in `error` as well as in `file`, with a kind that puts the
  // failure on the input.
  for (size_t i = 50; i < 54; ++i) {
    SCOPED_TRACE(objects[i]);
    libvalidator::Tree object(cfg_parse_buffer(objects[i].c_str()));
    EXPECT_STREQ(cfg_get_param(object.get(), "file"), listed[i].c_str());
    EXPECT_STREQ(cfg_get_param_from_path(object.get(), "/error/kind"), "input");
    EXPECT_STREQ(cfg_get_param_from_path(object.get(), "/error/file"), listed[i].c_str());
  }
}

TEST_F(ToolBatch, EachFilesLinesAreOutOnceTheyAndThoseBeforeAreKnown) {
  // The named FIFO is read, as the user asked, so the run waits there; the
  // lines of the 40 files before it are out meanwhile, whole, and stay when
  // the run is ended.
  std::string const fifo = root_.Path("/work/fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::vector<std::string> args = Args({"--jobs", "4"});
  // Puts the FIFO after the last of the 40 files, and the next line puts a valid file behind it.
  // That file can be checked by another thread while the FIFO is waited for, but its result has to
  // be held back.
  args.insert(args.begin() + 1 + static_cast<long>(files_.size()), fifo);
  args.insert(args.begin() + 1 + static_cast<long>(files_.size()) + 1, files_[1]);
  for (bool json : {false, true}) {
    SCOPED_TRACE(json);
    std::vector<std::string> run_args = args;
    if (json) run_args.insert(run_args.end(), {"--format", "jsonl"});
    // Files of each run's own: the next run must not find the last one's lines.
    std::string const out = root_.Path(json ? "/work/out.jsonl" : "/work/out.txt");
    std::string const err = root_.Path(json ? "/work/err-json.txt" : "/work/err.txt");
    // Starts the tool without waiting for it, as it would not end by itself while the FIFO has no
    // writer.
    pid_t const pid = testing::StartTool(run_args, out, err);
    // Bounds the wait, so a tool that holds its lines back fails the test instead of hanging it.
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (FirstLines(testing::ReadFile(out)).size() < files_.size() &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Gives a line that wrongly overtakes the FIFO time to appear; the exact count below would
    // then fail.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // nothing more comes
    ::kill(pid, SIGTERM);
    ToolRun const run = testing::FinishTool(pid, out, err);
    EXPECT_EQ(run.status, 128 + SIGTERM);
    // `back()` on an empty string is undefined, so the test stops here if nothing was written.
    ASSERT_FALSE(run.out.empty());
    // A line end as the last byte shows that the signal did not leave half a line behind.
    EXPECT_EQ(run.out.back(), '\n');
    std::vector<std::string> const lines = FirstLines(run.out);
    // Exactly 40 lines: none for the FIFO and none for the valid file after it. The missing file
    // 13 has its line among them.
    ASSERT_EQ(lines.size(), files_.size()) << run.out;
    for (size_t i = 0; i < lines.size(); ++i) {
      SCOPED_TRACE(lines[i]);
      if (json) {
        libvalidator::Tree object(cfg_parse_buffer(lines[i].c_str()));
        EXPECT_STREQ(cfg_get_param(object.get(), "file"), files_[i].c_str());
      } else {
        EXPECT_EQ(lines[i].rfind(files_[i] + ":", 0), 0u);
      }
    }
  }
}

TEST_F(ToolBatch, ProgressBarOnlyOnATerminal) {
  // The last member of `ToolInput` asks for a terminal. The bar reaches 40/40 although one file is
  // missing, so files that fail count as done.
  ToolRun const terminal = RunTool(root_, Args({"--jobs", "2"}), ToolInput{"", {}, true});
  EXPECT_EQ(terminal.status, 2);
  EXPECT_NE(terminal.err.find("40/40"), std::string::npos) << terminal.err;
  EXPECT_NE(terminal.err.find("\r["), std::string::npos);
  ToolRun const file = RunTool(root_, Args({"--jobs", "2"}));
  // Without a terminal not a single carriage return may appear, so a log file gets plain lines.
  EXPECT_EQ(file.err.find("\r"), std::string::npos) << file.err;
  // One configuration draws none.
  ToolRun const one =
      RunTool(root_, {"check", files_[1], "--spec", spec_}, ToolInput{"", {}, true});
  EXPECT_EQ(one.err.find("\r["), std::string::npos) << one.err;
}

}  // namespace
}  // namespace libvalidator
