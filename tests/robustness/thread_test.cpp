// The library keeps per-run state in the Cause: whole checks, valid-value
// lists and encryption walks on eight threads at once give exactly the
// answers of a run on one thread. Each thread has its own trees, Cause and
// copy of the specification (a check may merge board fragments into it).
// The test script runs this under ThreadSanitizer too.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "libvalidator/cause.h"
#include "libvalidator/crypto.h"
#include "libvalidator/services.h"
#include "libvalidator/walk.h"
#include "support/test_support.h"

namespace {

using libvalidator::Cause;
using libvalidator::testing::DeviceRoot;
using libvalidator::Tree;

std::string ReadSource(std::string const& relative) {
  return libvalidator::testing::ReadFile(libvalidator::testing::SourcePath(relative));
}

std::string Text(lcw_data_t* node) {
  char const* text = cfg_serialize_compact(node);
  return text ? text : "(null)";
}

Tree Parse(std::string const& text) { return Tree(cfg_parse_buffer(text.c_str())); }

struct Job {
  std::string spec;
  std::string config;
  std::vector<std::string> value_paths;  // parameters to list valid values for
};

// Every answer of one job, as texts.
std::vector<std::string> Run(Job const& job) {
  std::vector<std::string> answers;
  {
    Tree spec = Parse(job.spec);
    Tree config = Parse(job.config);
    Tree previous = Parse(job.config);
    Cause cause;
    bool const valid = libvalidator::validate_config_json(config.get(), previous.get(), spec.get(), cause);
    answers.push_back(std::to_string(valid) + "|" + cause.reason + "|" + cause.path_string + "|" +
                      Text(cause.description) + "|" + Text(config.get()));
  }
  {
    Tree spec = Parse(job.spec);
    Tree config = Parse(job.config);
    for (std::string const& path : job.value_paths) {
      Tree values(libvalidator::get_valid_values_list(config.get(), spec.get(), path.c_str()));
      answers.push_back(path + "=" + Text(values.get()));
    }
  }
  {
    Tree spec = Parse(job.spec);
    Tree config = Parse(job.config);
    int const encrypted = libvalidator::encrypt_config(config.get(), spec.get());
    answers.push_back(std::to_string(encrypted) + "|" + Text(config.get()));
    libvalidator::decrypt_config(config.get(), libvalidator::crypt_force_encrypted);
    answers.push_back(Text(config.get()));
    libvalidator::convert_booleans_to_string(config.get(), spec.get());
    answers.push_back(Text(config.get()));
  }
  return answers;
}

std::vector<std::string> RunAll(std::vector<Job> const& jobs) {
  std::vector<std::string> answers;
  for (Job const& job : jobs) {
    std::vector<std::string> const more = Run(job);
    answers.insert(answers.end(), more.begin(), more.end());
  }
  return answers;
}

class Threads : public ::testing::Test {
 protected:
  void SetUp() override {
    root_.Write("/defaults/limits.json", ReadSource("examples/limits.json"));
    root_.Write("/defaults/antenna_types.json", ReadSource("examples/antenna_types.json"));
    root_.Write("/etc/iproute2/rt_tables", ReadSource("tests/data/types/netvals/rt_tables.custom"));
    // The password cipher works in the process; the board device would
    // serialise the threads on one emulated driver.
    libvalidator::set_crypto(libvalidator::algo_aes);
    char const* const pairs[][2] = {
        {"examples/spec.json", "examples/config.json"},
        {"examples/spec.json", "examples/config-broken.json"},
        {"tests/data/radio/spec.json", "tests/data/radio/config.json"},
        {"tests/data/types/netvals/spec.json", "tests/data/types/netvals/config.json"},
        {"tests/data/crypto/secrets_spec.json", "tests/data/crypto/secrets_config.json"},
    };
    for (auto const& pair : pairs) {
      Job job{ReadSource(pair[0]), ReadSource(pair[1]), {}};
      ASSERT_NE(Parse(job.spec), nullptr) << pair[0];
      ASSERT_NE(Parse(job.config), nullptr) << pair[1];
      // Every parameter a check reaches is asked for its valid values.
      Tree spec = Parse(job.spec);
      Tree config = Parse(job.config);
      Cause cause;
      cause.observer = [&job](char const* name, lcw_data_t*, lcw_data_t*, Cause const& seen) {
        if (name && !seen.path.empty() && seen.path.back() == name)
          job.value_paths.push_back("/" + libvalidator::stack_print(seen.path));
      };
      libvalidator::validate_config_json(config.get(), nullptr, spec.get(), cause);
      jobs_.push_back(job);
    }
  }
  void TearDown() override { libvalidator::set_crypto(libvalidator::algo_default); }

  DeviceRoot root_;
  std::vector<Job> jobs_;
};

TEST_F(Threads, EightThreadsGiveTheAnswersOfOne) {
  std::vector<std::string> const expected = RunAll(jobs_);
  ASSERT_GT(expected.size(), jobs_.size() * 5);

  constexpr int kThreads = 8;
  constexpr int kRounds = 3;
  std::vector<std::vector<std::vector<std::string>>> answers(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < kRounds; ++round) answers[t].push_back(RunAll(jobs_));
    });
  }
  for (std::thread& thread : threads) thread.join();

  for (int t = 0; t < kThreads; ++t) {
    for (int round = 0; round < kRounds; ++round) {
      SCOPED_TRACE("thread " + std::to_string(t) + ", round " + std::to_string(round));
      std::vector<std::string> const& got = answers[t][round];
      ASSERT_EQ(got.size(), expected.size());
      for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], expected[i]) << "answer " << i;
    }
  }
}

}  // namespace
