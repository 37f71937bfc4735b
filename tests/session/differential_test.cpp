// A session in first-failure mode answers exactly as validate_config_json:
// the same verdict, path, reason and description, and the same repair of the
// configuration, on every configuration the repository holds, each also with
// single-value mutations of its parameters. A check of the same
// configuration as text finds the same, each finding placed on its value.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "device_data.h"
#include "generator.h"
#include "libvalidator/libvalidator.h"
#include "support/test_support.h"

namespace libvalidator {
namespace {

using testing::Compact;
using testing::SourcePath;
using libvalidator::Tree;

// The exhaustive run (LIBVALIDATOR_DIFFERENTIAL_FULL=1) mutates every
// parameter of the fixtures and of the generated data up to N = 2; the
// default run every parameter of the fixtures and a sample of the rest.
bool Full() {
  char const* full = std::getenv("LIBVALIDATOR_DIFFERENTIAL_FULL");
  return full && *full == '1';
}

// The values a parameter is replaced by, one at a time.
std::vector<std::string> Variants(lcw_data_t* value) {
  char const* text = cfg_object_to_string(value);
  std::string const current = text ? text : "";
  std::vector<std::string> variants = {"\"\"", "\"x\"", "-1", "70000", "true", "false", "\"a b/c\""};
  variants.push_back("\"" + current + current + "\"");
  variants.push_back("\"" + std::string(300, '7') + "\"");
  // A value of the wrong kind reaches the element checks instead.
  for (char const* other : {"{}", "[]", "null", "[1, \"x\"]", "{\"a\": 1}"}) variants.push_back(other);
  return variants;
}

// What replaces an object or a list, now and then.
std::vector<std::string> const kContainerVariants = {"\"x\"", "5", "null", "[]", "{}"};

class Differential {
 public:
  Differential(std::string spec_text, Options const& options)
      : spec_text_(std::move(spec_text)),
        session_(Validator::compile_text(spec_text_, options)),
        every_(Validator::compile_text(spec_text_, Every(options))) {
    EXPECT_TRUE(session_.usable());
  }

  // One configuration, checked both ways with fresh trees.
  void Compare(lcw_data_t* config, lcw_data_t* previous, std::string const& what) {
    SCOPED_TRACE(what);
    CompareText(config, previous);
    Tree spec(cfg_parse_buffer(spec_text_.c_str()));
    Tree old_config(cfg_deep_copy(config));
    Tree old_previous(previous ? cfg_deep_copy(previous) : nullptr);
    Cause cause;
    bool const valid = validate_config_json(old_config.get(), old_previous.get(), spec.get(), cause);

    Tree new_config(cfg_deep_copy(config));
    Report const report = session_.check(new_config.get(), previous);
    ++checks_;
    if (!report.valid) rules_[report.findings[0].rule]++;

    ASSERT_EQ(report.valid, valid) << (valid ? report.findings[0].path + ": " + report.findings[0].reason
                                             : cause.path_string + ": " + cause.reason);
    EXPECT_EQ(Compact(new_config.get()), Compact(old_config.get())) << "the repair differs";
    if (valid) {
      EXPECT_TRUE(report.findings.empty());
      return;
    }
    ASSERT_EQ(report.findings.size(), 1u);
    Finding const& finding = report.findings[0];
    EXPECT_EQ(finding.path, cause.path_string);
    EXPECT_EQ(finding.reason, cause.reason);
    EXPECT_EQ(finding.description, Compact(cause.description));
    EXPECT_FALSE(finding.rule.empty());
  }

  // The configuration itself and, for every `stride`-th simple value, the
  // configuration with that value replaced by each variant.
  void CompareMutations(lcw_data_t* config, lcw_data_t* previous, size_t stride) {
    Compare(config, previous, "as it is");
    size_t seen = 0;
    std::function<void(lcw_data_t*, std::string const&)> walk = [&](lcw_data_t* node,
                                                                      std::string const& path) {
      std::vector<std::string> keys;
      Lcw::cfg_iterate_objects(node, [&](char const* key, lcw_data_t*) {
        keys.emplace_back(key);
        return Lcw::Continue;
      });
      for (std::string const& key : keys) {
        lcw_data_t* child = cfg_get_child(node, key.c_str());
        std::string const where = path + "/" + key;
        if (cfg_get_type(child) == ELEMENT_OBJECT || cfg_get_type(child) == ELEMENT_ARRAY) {
          if (seen++ % (4 * stride) == 0) {
            Tree saved(cfg_deep_copy(child));
            std::string const& variant = kContainerVariants[seen % kContainerVariants.size()];
            Tree value(cfg_parse_buffer(variant.c_str()));
            if (value) {
              cfg_insert_child(node, key.c_str(), value.get());
            } else {
              cfg_del_child(node, key.c_str());  // the variant null: a missing member
            }
            Compare(config, previous, where + " = " + variant);
            cfg_insert_child(node, key.c_str(), saved.get());
            child = cfg_get_child(node, key.c_str());
          }
          if (cfg_get_type(child) == ELEMENT_OBJECT) walk(child, where);
          continue;
        }
        if (cfg_get_type(child) != ELEMENT_SIMPLE || seen++ % stride != 0) continue;
        Tree saved(cfg_deep_copy(child));
        std::vector<std::string> const all = Variants(child);
        // Four of them in turn (every one in the exhaustive run), so every
        // variant meets every kind of parameter across a configuration.
        std::vector<std::string> variants;
        size_t const take = Full() ? all.size() : 4;
        for (size_t j = 0; j < take; ++j) variants.push_back(all[(seen + j) % all.size()]);
        for (std::string const& variant : variants) {
          Tree value(cfg_parse_buffer(variant.c_str()));
          // The document null is no tree: the member goes (and a JSON null
          // member is what strict mode looks at).
          if (value)
            cfg_insert_child(node, key.c_str(), value.get());
          else
            cfg_del_child(node, key.c_str());
          Compare(config, previous, where + " = " + variant);
        }
        cfg_insert_child(node, key.c_str(), saved.get());
      }
    };
    walk(config, "");
  }

  // Every finding, strict ones too, of the tree and of its text: the same,
  // and those of the text each at the place of what it is about.
  void CompareText(lcw_data_t* config, lcw_data_t* previous) {
    Tree copy(cfg_deep_copy(config));
    std::string const text = cfg_serialize_pretty(copy.get());
    std::string const before = previous ? Compact(previous) : std::string();
    Tree tree(cfg_deep_copy(config));
    Report const from_tree = every_.check(tree.get(), previous);
    Report const from_text = every_.check_text(text, before);
    ASSERT_EQ(from_text.valid, from_tree.valid);
    ASSERT_EQ(from_text.findings.size(), from_tree.findings.size());
    EXPECT_EQ(from_text.truncated, from_tree.truncated);
    for (size_t i = 0; i < from_text.findings.size(); ++i) {
      Finding const& t = from_text.findings[i];
      Finding const& f = from_tree.findings[i];
      SCOPED_TRACE(f.path + ": " + f.reason);
      EXPECT_EQ(t.path, f.path);
      EXPECT_EQ(t.segments, f.segments);
      EXPECT_EQ(t.rule, f.rule);
      EXPECT_EQ(t.reason, f.reason);
      EXPECT_EQ(t.description, f.description);
      EXPECT_EQ(t.value, f.value);
      EXPECT_EQ(t.type, f.type);
      EXPECT_EQ(t.fault, f.fault);
      EXPECT_EQ(t.detail, f.detail);
      EXPECT_EQ(f.line, 0);
      EXPECT_EQ(f.column, 0);
      ExpectPlaced(text, t);
    }
  }

  size_t checks() const { return checks_; }
  // How many of the checks failed, by rule: the mutations must reach the
  // failure paths, not only the valid one.
  std::map<std::string, size_t> const& rules() const { return rules_; }

 private:
  static Options Every(Options options) {
    options.all_findings = true;
    options.strict = true;
    return options;
  }

  // What stands at the finding's line and column: its key for an unknown or
  // null member, its value as written for a value, the start of the value
  // otherwise; the repair's new values fall back to their object.
  static void ExpectPlaced(std::string const& text, Finding const& finding) {
    ASSERT_GT(finding.line, 0);
    ASSERT_GT(finding.column, 0);
    size_t offset = 0;
    for (int line = 1; line < finding.line; ++line) {
      offset = text.find('\n', offset);
      ASSERT_NE(offset, std::string::npos);
      ++offset;
    }
    offset += static_cast<size_t>(finding.column - 1);
    ASSERT_LT(offset, text.size());
    std::string const at = text.substr(offset, 400);
    auto starts = [&at](std::string const& prefix) { return at.compare(0, prefix.size(), prefix) == 0; };
    if (finding.rule == "key" || finding.rule == "elements") {
      // The item, whatever value its key member holds.
      EXPECT_NE(std::string("{[\"-0123456789tfn").find(at[0]), std::string::npos) << at.substr(0, 40);
    } else if (finding.rule == "unknown" || finding.rule == "null") {
      EXPECT_TRUE(starts("\"" + finding.segments.back() + "\"")) << at.substr(0, 40);
    } else if (!finding.value.empty() && finding.value != "***" &&
               finding.path.rfind("interface/management-vlan-", 0) != 0) {
      EXPECT_TRUE(starts(finding.value) || starts("\"" + finding.value)) << at.substr(0, 40);
    } else {
      // An object, a list, or an item of any kind.
      EXPECT_NE(std::string("{[\"-0123456789tfn").find(at[0]), std::string::npos) << at.substr(0, 40);
    }
  }

  std::string spec_text_;
  Validator session_;
  Validator every_;  // every finding, strict ones too
  size_t checks_ = 0;
  std::map<std::string, size_t> rules_;
};

// The limits files of all cases, written once and left to settle: the walk
// keeps a limits file it has read only once it is two seconds old (a younger
// one it reads on every use, which would make the comparison slow).
class LimitsFiles : public ::testing::Environment {
 public:
  static std::string Path(std::string const& name) { return dir_ + "/" + name + ".json"; }

  void SetUp() override {
    char pattern[] = "/tmp/libvalidator-differential-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    Write("example", testing::ReadFile(SourcePath("example")));
    Write("radio", testing::ReadFile(SourcePath("radio")));
    Write("netvals", testing::ReadFile(SourcePath("netvals")));
    for (int n : {1, 2, 4, 8}) Write("generated-" + std::to_string(n), bench::make_dataset(n).limits);
    Write("device", bench::device_limits());
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  }
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

 private:
  static void Write(std::string const& name, std::string const& content) {
    std::ofstream(Path(name)) << content;
  }
  static std::string dir_;
};
std::string LimitsFiles::dir_;
::testing::Environment* const limits_files = ::testing::AddGlobalTestEnvironment(new LimitsFiles);

Options WithLimits(std::string const& name) {
  Options options;
  options.limits_file = LimitsFiles::Path(name);
  return options;
}

Tree Load(std::string const& path) {
  Tree tree(cfg_load_config_file(path.c_str()));
  EXPECT_TRUE(tree) << path;
  return tree;
}

struct FixtureCase {
  char const* name;
  char const* spec;
  std::vector<char const*> configs;
  char const* limits;        // a name of LimitsFiles
  char const* route_tables;  // may be null
  char const* board = nullptr;  // the board type, for its "switch-board" fragments
};

// Named in test output by its fixture, not its bytes.
void PrintTo(FixtureCase const& fixture, std::ostream* out) { *out << fixture.name; }

class SessionAgreesWithTheWalk : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(SessionAgreesWithTheWalk, OnEveryValueOfTheFixture) {
  FixtureCase const& fixture = GetParam();
  testing::DeviceRoot root;
  testing::ScopedEnv limits("LIMIT_FILE", LimitsFiles::Path(fixture.limits).c_str());
  root.Write("/defaults/antenna_types.json", testing::ReadFile(SourcePath("examples/antenna_types.json")));
  if (fixture.route_tables)
    root.Write("/etc/iproute2/rt_tables", testing::ReadFile(SourcePath(fixture.route_tables)));
  root.Write("/proc/vorna-board", "");  // the emulated board device answers
  if (fixture.board)
    root.Write("/defaults/board_info.json", std::string("{\"board-type\": \"") + fixture.board + "\"}");
  init_global_config();  // the board record, as the walk and the session read it
  struct Reset {
    ~Reset() {
      testing::DeviceRoot none;
      init_global_config();
    }
  } reset;

  Differential differential(testing::ReadFile(SourcePath(fixture.spec)), WithLimits(fixture.limits));
  for (char const* path : fixture.configs) {
    SCOPED_TRACE(path);
    Tree config = Load(SourcePath(path));
    ASSERT_TRUE(config);
    differential.CompareMutations(config.get(), nullptr, 1);
    // With itself as the previous configuration, the immutable and forbidden
    // rules take part.
    Tree previous(cfg_deep_copy(config.get()));
    differential.CompareMutations(config.get(), previous.get(), Full() ? 1 : 4);
  }
  EXPECT_GT(differential.checks(), 0u);
  EXPECT_FALSE(differential.rules().empty());
  for (auto const& [rule, count] : differential.rules()) std::cout << rule << " " << count << "\n";
}

INSTANTIATE_TEST_SUITE_P(
    Repository, SessionAgreesWithTheWalk,
    ::testing::Values(
        FixtureCase{"example",
                    "examples/spec.json",
                    {"examples/config.json", "examples/config-broken.json"},
                    "example",
                    nullptr},
        FixtureCase{"radio",
                    "tests/data/radio/spec.json",
                    {"tests/data/radio/config.json"},
                    "radio",
                    nullptr},
        FixtureCase{"netvals",
                    "tests/data/types/netvals/spec.json",
                    {"tests/data/types/netvals/config.json"},
                    "netvals",
                    "tests/data/types/netvals/rt_tables.custom"},
        FixtureCase{"secrets",
                    "tests/data/crypto/secrets_spec.json",
                    {"tests/data/crypto/secrets_config.json"},
                    "example",
                    nullptr},
        FixtureCase{"rate_set",
                    "tests/data/radio/rates/rate_set_spec.json",
                    {"tests/data/radio/rates/rate_set_config.json"},
                    "example",
                    nullptr},
        FixtureCase{"benchmark_spec_on_example",
                    "bench/bench-spec.json",
                    {"examples/config.json"},
                    "example",
                    nullptr},
        // Board fragments that change what the walk looks at before and
        // after it merges them, for a board with fragments of its own and
        // for one without.
        FixtureCase{"fragments_default",
                    "tests/data/session/fragments/spec.json",
                    {"tests/data/session/fragments/config.json"},
                    "example",
                    nullptr},
        FixtureCase{"fragments_ap",
                    "tests/data/session/fragments/spec.json",
                    {"tests/data/session/fragments/config.json"},
                    "example",
                    nullptr,
                    "ap"},
        FixtureCase{"example_on_ap",
                    "examples/spec.json",
                    {"examples/config.json"},
                    "example",
                    nullptr,
                    "ap-4x4"}),
    [](::testing::TestParamInfo<FixtureCase> const& param) { return std::string(param.param.name); });

// The generated access points of the benchmarks, at every size.
class SessionAgreesWithTheWalkOnGeneratedData : public ::testing::TestWithParam<int> {};

TEST_P(SessionAgreesWithTheWalkOnGeneratedData, AtThisSize) {
  int const n = GetParam();
  bench::Dataset const data = bench::make_dataset(n);
  testing::DeviceRoot root;
  std::string const limits = "generated-" + std::to_string(n);
  testing::ScopedEnv limits_file("LIMIT_FILE", LimitsFiles::Path(limits).c_str());
  Differential differential(testing::ReadFile(SourcePath("bench/bench-spec.json")), WithLimits(limits));
  Tree config(cfg_parse_buffer(data.config.c_str()));
  ASSERT_TRUE(config);
  // The cost of one check grows with N: fewer mutations at the larger sizes.
  size_t const stride = Full() && n <= 2 ? 1 : static_cast<size_t>(97 * n * n);
  differential.CompareMutations(config.get(), nullptr, stride);
}

INSTANTIATE_TEST_SUITE_P(Sizes, SessionAgreesWithTheWalkOnGeneratedData, ::testing::Values(1, 2, 4, 8));

// The benchmarks' broken variants, each with one mistake.
TEST(SessionAgreesWithTheWalkOnBrokenData, OnEveryVariant) {
  testing::DeviceRoot root;
  testing::ScopedEnv limits_file("LIMIT_FILE", LimitsFiles::Path("generated-1").c_str());
  Differential differential(testing::ReadFile(SourcePath("bench/bench-spec.json")),
                            WithLimits("generated-1"));
  for (bench::BrokenCase const& broken : bench::make_broken_cases()) {
    Tree config(cfg_parse_buffer(broken.config.c_str()));
    ASSERT_TRUE(config) << broken.name;
    differential.Compare(config.get(), nullptr, broken.name);
  }
}

// The device benchmark's access point (every registered type, stored
// secrets, board fragments, antenna types and route tables), and its broken
// variants.
class SessionAgreesWithTheWalkOnDeviceData : public ::testing::Test {
 protected:
  void SetUp() override {
    root_.Write("/defaults/antenna_types.json", bench::device_antenna_types());
    root_.Write("/etc/iproute2/rt_tables", bench::device_route_tables());
    root_.Write("/defaults/board_info.json", bench::device_board_info());
    root_.Write("/defaults/libvalidator.json", bench::device_library_settings());
    init_global_config();  // the board and the default cipher, crypto_aes
  }
  void TearDown() override {
    testing::DeviceRoot none;
    init_global_config();
  }

  Differential Make() {
    Options options = WithLimits("device");
    options.antenna_types_file = root_.Path("/defaults/antenna_types.json");
    options.route_tables_file = root_.Path("/etc/iproute2/rt_tables");
    options.board_type = bench::kDeviceBoard;
    options.cipher = &crypto_aes;
    return Differential(testing::ReadFile(SourcePath("bench/device-spec.json")), options);
  }

  testing::DeviceRoot root_;
  testing::ScopedEnv limits_{"LIMIT_FILE", LimitsFiles::Path("device").c_str()};
};

TEST_F(SessionAgreesWithTheWalkOnDeviceData, OnEveryValueAtTwoSizes) {
  Differential differential = Make();
  for (int n : {1, 2}) {
    SCOPED_TRACE("N=" + std::to_string(n));
    Tree config(cfg_parse_buffer(bench::make_device_data(n).config.c_str()));
    ASSERT_TRUE(config);
    differential.CompareMutations(config.get(), nullptr, Full() ? 1 : static_cast<size_t>(3 * n));
  }
  EXPECT_GT(differential.rules().size(), 20u) << "the mutations reach too few rules";
}

TEST_F(SessionAgreesWithTheWalkOnDeviceData, OnEveryBrokenVariant) {
  Differential differential = Make();
  for (bench::DeviceBrokenCase const& broken : bench::make_device_broken_cases()) {
    Tree config(cfg_parse_buffer(broken.config.c_str()));
    ASSERT_TRUE(config) << broken.family;
    differential.Compare(config.get(), nullptr, broken.family);
  }
}

}  // namespace
}  // namespace libvalidator
