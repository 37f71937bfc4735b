// Sessions with different surroundings (limits file, board, cipher) share
// one process and check on many threads at once, each giving the answers it
// gives on one thread. The test script runs this under ThreadSanitizer too.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "libvalidator/libvalidator.h"
#include "support/test_support.h"

namespace libvalidator {
namespace {

using libvalidator::Tree;

using testing::SourcePath;

// Flattens a report into one string, such as "invalid|path: reason description", so that two whole
// answers compare with ==. The fixture prepares one configuration and two sets of options that
// disagree about it, and SetUp must run before Narrow, which needs the limits file written there.
// The first test takes each session's answer on the main thread, then has eight threads repeat the
// checks and count differences. The second destroys the specification tree and replaces the
// original session before threads use the copy.
std::string Answer(Report const& report) {
  std::string text = report.valid ? "valid" : "invalid";
  for (Finding const& finding : report.findings)
    text += "|" + finding.path + ": " + finding.reason + " " + finding.description;
  return text;
}

class SessionThreads : public ::testing::Test {
 protected:
  void SetUp() override {
    // A plan for Germany at 2.4 GHz that allows channel 1 only.
    std::string limits = testing::ReadFile(SourcePath("examples/limits.json"));
    narrow_limits_ = root_.Write("/defaults/narrow-limits.json", Narrowed(limits));
    root_.Write("/proc/vorna-board", "");
    config_.reset(cfg_load_config_file(SourcePath("examples/config.json").c_str()));
    ASSERT_TRUE(config_);
    // Valid on the board "ap-4x4" only.
    cfg_set_param(cfg_get_subtree_from_path(config_.get(), "/system"), "led-mode", "locate");
  }

  // Parses the limits, puts the list [1] in place of the channels for width "20" under DE/2g, and
  // serializes the result. Other countries, bands and widths stay as they were.
  static std::string Narrowed(std::string limits) {
    Tree tree(cfg_parse_buffer(limits.c_str()));
    lcw_data_t* channels = cfg_get_subtree_from_path(tree.get(), "/locales/DE/2g/channels");
    Tree one(cfg_parse_buffer("[1]"));
    cfg_insert_child(channels, "20", one.get());
    return cfg_serialize_compact(tree.get());
  }

  Options Wide() const {
    Options options;
    options.limits_file = SourcePath("examples/limits.json");
    options.board_type = "ap-4x4";
    options.cipher = &crypto_aes;
    options.all_findings = true;
    return options;
  }
  // Differs from Wide in limits, board and cipher, so an answer that leaked from one session to
  // the other would show.
  Options Narrow() const {
    Options options;
    options.limits_file = narrow_limits_;
    options.board_type = "";
    options.cipher = &crypto_basic;
    options.all_findings = true;
    return options;
  }

  testing::DeviceRoot root_;
  std::string narrow_limits_;
  Tree config_;
};

TEST_F(SessionThreads, EachSessionKeepsItsSurroundingsOnEveryThread) {
  Validator const wide = Validator::compile_file(SourcePath("examples/spec.json"), Wide());
  Validator const narrow = Validator::compile_file(SourcePath("examples/spec.json"), Narrow());
  // One previous configuration serves every check at once.
  Tree previous(cfg_deep_copy(config_.get()));

  // The configuration is copied for each call because check may repair it in place; sharing it
  // would make the threads race.
  auto answer = [&](Validator const& validator) {
    Tree config(cfg_deep_copy(config_.get()));
    return Answer(validator.check(config.get(), previous.get()));
  };
  std::string const wide_answer = answer(wide);
  std::string const narrow_answer = answer(narrow);
  EXPECT_EQ(wide_answer, "valid");
  EXPECT_NE(narrow_answer.find("system/led-mode: invalid enum parameter value"), std::string::npos)
      << narrow_answer;
  EXPECT_NE(narrow_answer.find("wlan/radios/radio0/channel:"), std::string::npos) << narrow_answer;

  std::vector<std::thread> threads;
  // One slot per thread, sized before any thread starts, so the increments need no lock.
  std::vector<int> mismatches(8, 0);
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 20; ++i) {
        // Neighbouring threads start on different sessions and swap at every step: at i = 0 thread
        // 0 uses wide and thread 1 narrow. That makes 80 checks of each session in all.
        bool const use_wide = (t + i) % 2 == 0;
        std::string const got = answer(use_wide ? wide : narrow);
        if (got != (use_wide ? wide_answer : narrow_answer)) ++mismatches[t];
      }
    });
  }
  // The threads hold references to this function's locals, so they must end before the counts are
  // read and the locals go away.
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < 8; ++t) EXPECT_EQ(mismatches[t], 0) << "thread " << t;
}

// A session made from a tree lives on after the tree, and copies share it.
TEST_F(SessionThreads, OutliveTheTreeTheyWereCompiledFrom) {
  Tree spec(cfg_load_config_file(SourcePath("examples/spec.json").c_str()));
  Validator first = Validator::compile(spec.get(), Wide());
  spec.reset();
  Validator copy = first;
  // Replacing the original leaves the copy as the holder of the compiled example.
  first = Validator::compile_text("{}");
  std::vector<std::thread> threads;
  std::vector<std::string> answers(4);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      Tree config(cfg_deep_copy(config_.get()));
      answers[t] = Answer(copy.check(config.get()));
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (std::string const& got : answers) EXPECT_EQ(got, "valid");
}

}  // namespace
}  // namespace libvalidator
