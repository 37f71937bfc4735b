// What a session holds stays bounded whatever it is given: remembered
// derivations keyed by configuration values, and specification trees of any
// depth.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "libvalidator/libvalidator.h"
#include "support/test_support.h"

namespace libvalidator {
namespace {

// Resident memory of the process, in bytes.
size_t Resident() {
  long pages = 0;
  long resident = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  return static_cast<size_t>(resident) * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// A switch-type whose cases carry a 1 000-value enum: every distinct value
// of the parameter that chooses derives a specification of about 100 KB.
std::string WideCasesSpec() {
  std::string range;
  for (int i = 0; i < 1000; ++i) range += (i ? ",\"v" : "\"v") + std::to_string(i) + "\"";
  return R"({"kind": {"mode": "value", "type": "string"},
             "value": {"mode": "value", "type": "switch-type", "switch-type-param": "kind",
                       "switch-type-cases": {"a": {"type": "enum", "range": [)" + range + R"(]},
                                             "$DEFAULT": {"type": "enum", "range": [)" + range + R"(]}}}})";
}

TEST(SessionBounds, DerivationsByDistinctValuesKeepMemoryFlat) {
  Validator const validator = Validator::compile_text(WideCasesSpec());
  ASSERT_TRUE(validator.usable());
  constexpr int kThreads = 8;
  // A fifth of that is still hundreds of times what the budget holds.
  constexpr int kChecks = (testing::kSlowBuild ? 20000 : 100000) / kThreads;
  std::atomic<int> wrong{0};
  auto run = [&](int thread, int from, int to) {
    for (int i = from; i < to; ++i) {
      std::string const config = "{\"kind\": \"k" + std::to_string(thread) + "-" + std::to_string(i) +
                                 "\", \"value\": \"v" + std::to_string(i % 1000) + "\"}";
      Tree tree(cfg_parse_buffer(config.c_str()));
      if (!validator.check(tree.get()).valid) ++wrong;
    }
  };
  auto round = [&](int from, int to) {
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) threads.emplace_back(run, t, from, to);
    for (std::thread& thread : threads) thread.join();
  };
  // Long enough for every lease to reach the budget, then the rest.
  round(0, kChecks / 5);
  size_t const warm = Resident();
  round(kChecks / 5, kChecks);
  size_t const after = Resident();
  EXPECT_EQ(wrong.load(), 0);
  // Unbounded, the rest would have added gigabytes; bounded, the leases
  // evict within their budget.
  EXPECT_LT(after, warm + (size_t{48} << 20)) << "from " << warm << " to " << after << " bytes";
}

// A tree built in memory can nest deeper than any file: compiling measures
// it without recursion and refuses it with a diagnostic.
TEST(SessionBounds, RefusesASpecificationDeeperThanAFileCanBe) {
  struct Shape {
    char const* name;
    int depth;
    bool usable;
  };
  // Levels of nesting, counted as the reader counts them.
  Shape const shapes[] = {{"at the reader's bound", CFG_MAX_DEPTH, true},
                          {"one past it", CFG_MAX_DEPTH + 1, false},
                          {"a million levels", 1000000, false}};
  for (Shape const& shape : shapes) {
    SCOPED_TRACE(shape.name);
    // {"a": {"mode": "object", "attributes": {"a": ...}}}: two levels a step,
    // then lists for the rest.
    Tree spec(cfg_get_empty());
    lcw_data_t* node = spec.get();
    int depth = 1;
    while (depth + 2 <= shape.depth && depth < 64) {
      lcw_data_t* element = cfg_insert_empty_subtree(node, "a");
      cfg_set_param(element, "mode", "object");
      node = cfg_insert_empty_subtree(element, "attributes");
      depth += 2;
    }
    lcw_data_t* list = node;
    if (depth < shape.depth) {
      list = cfg_insert_empty_array(node, "deep");
      ++depth;
    }
    for (; depth < shape.depth; ++depth) list = cfg_insert_empty_array(list, nullptr);
    Validator const validator = Validator::compile(spec.get());
    EXPECT_EQ(validator.usable(), shape.usable);
    if (shape.usable) continue;
    ASSERT_EQ(validator.diagnostics().size(), 1u);
    EXPECT_EQ(validator.diagnostics()[0].rule, "too-deep");
    Tree config(cfg_get_empty());
    EXPECT_EQ(validator.check(config.get()).findings.at(0).rule, "specification");
  }
}

}  // namespace
}  // namespace libvalidator
