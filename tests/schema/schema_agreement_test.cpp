// The exported JSON Schema against the session, judged by ajv: on every
// configuration of the repository, the generated benchmark data and the
// device benchmark's access point, each with single-value mutations,
// whatever a session accepts the schema accepts (lenient and strict alike),
// and each mutation of a rule the schema holds (an integer out of its
// range, a value outside its enum, a text too long, a value of the wrong
// JSON kind, an unknown member of a closed object) the schema refuses.

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <memory>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "ajv_runner.h"
#include "device_data.h"
#include "generator.h"
#include "libvalidator/libvalidator.h"
#include "support/test_support.h"

namespace libvalidator {
namespace {

using testing::SourcePath;

// A mutation the schema must refuse, by the rule it breaks; "" for one that
// only the session judges.
struct Case {
  // Names the case in failure output: the configuration's label, the path of the member and the
  // variant, as in "N=1/a/b = 5".
  std::string what;
  std::string text;  // the configuration
  // Judge also counts the refused mutations under this name: "kind", "range", "enum", "length" or
  // "unknown".
  std::string expressed;
  bool lenient = false;  // the session's verdicts
  bool strict = false;
};

// When this is false, Expressed returns no mutation that must be refused, and the parameter is
// only held to the one-way rule that the schema accepts what the session accepts.
bool Plain(lcw_data_t* spec) {
  // A parameter whose rules the schema states on the member itself.
  for (char const* key : {"conditions", "switch-board", "alternative-type", "do_not_validate"})
    if (cfg_contain_param(spec, key)) return false;
  char const* type = cfg_get_param(spec, "type");
  return type && std::string(type) != "switch-type" && get_spec_mode(spec) == spec_mode_value;
}

// The values a parameter is replaced by, one at a time: every JSON kind,
// texts of numbers and booleans and the other way round, edges of lengths.
std::vector<std::string> Variants(lcw_data_t* value) {
  char const* text = cfg_object_to_string(value);
  std::string const current = text ? text : "";
  std::string quoted;
  json_append_quoted(quoted, current, JsonBytes::keep);
  std::vector<std::string> variants = {"\"\"", "\"x\"", "-1", "0", "70000", "true", "false",
                                       "\"true\"", "\"a b/c\"", "\"007\"", "2.5", "null",
                                       "\"" + std::string(300, '7') + "\"", "{}", "[]", "[1, \"x\"]"};
  // The same text as a text and, where it is one, as a number or boolean.
  variants.push_back(quoted);
  // A current value of 36 is tried both as "36" and as a bare 36. The check for a simple element
  // keeps out text that parses as an object or an array.
  Tree const as_json(cfg_parse_buffer(current.c_str()));
  if (as_json && cfg_get_type(as_json.get()) == ELEMENT_SIMPLE) variants.push_back(current);
  // The first half of the text probes lower length limits: 5 characters leave 2.
  variants.push_back("\"" + current.substr(0, current.size() / 2) + "\"");
  return variants;
}

// Holds one specification in two forms, lenient and strict, each as a compiled session and as an
// exported schema. Adding a case records both session verdicts at once, while ajv's are fetched in
// Judge for all cases together, so Node starts once per schema and not once per case.
class Agreement {
 public:
  Agreement(std::string const& spec_text, Options options, std::string const& limits_text,
            std::string const& board)
      : spec_(cfg_parse_buffer(spec_text.c_str())), limits_(cfg_parse_buffer(limits_text.c_str())) {
    // The options came in by value, so the board and the strict flag set here do not reach the
    // caller's copy.
    options.board_type = board;
    lenient_ = std::make_unique<Validator>(Validator::compile_text(spec_text, options));
    // Must follow the lenient compile, since both sessions are built from the same options object.
    options.strict = true;
    strict_ = std::make_unique<Validator>(Validator::compile_text(spec_text, options));
    EXPECT_TRUE(lenient_->usable());
    SchemaOptions schema_options;
    schema_options.board_type = board;
    // A borrowed pointer: limits_ keeps the tree alive while the schemas are written.
    schema_options.limits = limits_.get();
    // Index 0 is lenient and 1 is strict, here and in the verdict arrays of Judge.
    schemas_[0] = json_schema(spec_.get(), schema_options, nullptr);
    schema_options.strict = true;
    schemas_[1] = json_schema(spec_.get(), schema_options, nullptr);
    EXPECT_FALSE(schemas_[0].empty());
  }

  // The configuration as it is and with each single-value mutation.
  void AddWithMutations(lcw_data_t* config, std::string const& what, size_t stride = 1) {
    // The unchanged configuration goes first, with no rule named, because nothing says it must be
    // refused.
    Add(config, what, "");
    // Counting restarts for each configuration, so which members get mutated does not depend on
    // the ones added before.
    seen_ = 0;
    // A slow build tries a fifth of the positions: a stride of 3 becomes 15. The walk writes into
    // the configuration itself and undoes each change after recording it.
    Mutate(config, config, spec_.get(), what, testing::kSlowBuild ? 5 * stride : stride);
  }

  void Add(lcw_data_t* config, std::string const& what, std::string const& expressed) {
    Case one;
    one.what = what;
    // The text is taken now, because Replace puts the old value back right after this call.
    one.text = cfg_serialize_compact(config);
    one.expressed = expressed;
    // Each check gets a tree of its own. A check can rewrite values in the tree it is given, and
    // that must reach neither the second check nor the configuration being mutated.
    Tree a(cfg_parse_buffer(one.text.c_str())), b(cfg_parse_buffer(one.text.c_str()));
    one.lenient = lenient_->check(a.get()).valid;
    one.strict = strict_->check(b.get()).valid;
    cases_.push_back(std::move(one));
  }

  // ajv on every case, against the lenient and the strict schema; some
  // mutation must reach a rule the schema holds unless `any_refused` is false.
  void Judge(bool any_refused = true) {
    std::vector<std::string> documents;
    for (Case const& one : cases_) documents.push_back(one.text);
    // Both runs get the same documents in the same order, so index i means the same case in cases_
    // and in both verdict lists.
    std::vector<std::string> const verdicts[2] = {testing::AjvJudge(schemas_[0], documents),
                                                  testing::AjvJudge(schemas_[1], documents)};
    // AjvJudge answers with an empty list on failure; stopping here keeps the loop below from
    // indexing past it.
    ASSERT_EQ(verdicts[0].size(), cases_.size());
    ASSERT_EQ(verdicts[1].size(), cases_.size());
    std::map<std::string, size_t> refused;
    for (size_t i = 0; i < cases_.size(); ++i) {
      Case const& one = cases_[i];
      SCOPED_TRACE(one.what);
      bool const ajv[2] = {verdicts[0][i] == "1", verdicts[1][i] == "1"};
      // Only one direction is required: the schema may accept what the session refuses, since some
      // rules are known to the session alone, but it must not refuse what the session accepts.
      if (one.lenient) EXPECT_TRUE(ajv[0]) << "the schema refuses what a check accepts: " << verdicts[0][i];
      if (one.strict) EXPECT_TRUE(ajv[1]) << "the strict schema refuses what a strict check accepts: "
                                          << verdicts[1][i];
      // From here on, only mutations that break a rule the schema states.
      if (one.expressed.empty()) continue;
      // Tests the expectation itself: if the strict session accepts the mutation, it does not
      // break the rule it was listed under.
      EXPECT_FALSE(one.strict) << "a mutation the schema refuses passes the strict check";
      // An unknown member is held against the strict schema only, as that is the one that closes
      // objects.
      if (one.expressed != "unknown") EXPECT_FALSE(ajv[0]) << "the schema lets through a mutation of " << one.expressed;
      EXPECT_FALSE(ajv[1]) << "the strict schema lets through a mutation of " << one.expressed;
      ++refused[one.expressed];
    }
    for (auto const& [rule, count] : refused) std::cout << rule << " " << count << "\n";
    // Without this, a walk that found no usable rule would pass with the second half of the
    // comparison never exercised.
    if (any_refused) EXPECT_FALSE(refused.empty()) << "no mutation reached a rule the schema holds";
    std::cout << cases_.size() << " configurations judged\n";
    // Leaves the object ready for another round of adding and judging.
    cases_.clear();
  }

  std::string const& schema(bool strict) const { return schemas_[strict ? 1 : 0]; }

 private:
  void Replace(lcw_data_t* root, lcw_data_t* node, char const* key, std::string const& variant,
               std::string const& what, std::string const& expressed) {
    // A deep copy, so that it outlives the member about to be overwritten or deleted.
    Tree saved(cfg_deep_copy(cfg_get_child(node, key)));
    // Saved is null both for a missing member and for one holding JSON null; this flag tells them
    // apart when restoring.
    bool const had = cfg_contain_param(node, key);
    Tree value(cfg_parse_buffer(variant.c_str()));
    if (value)
      cfg_insert_child(node, key, value.get());
    else
      cfg_del_child(node, key);  // "null" is no tree: the member goes
    // Serializes from the root, so the case is the whole configuration with this one member
    // changed.
    Add(root, what + " = " + variant, expressed);
    // Three ways back: a saved value is inserted again, a member that was not there is deleted,
    // and one that held null gets null. Callers must fetch the child again afterwards, because a
    // pointer taken before may refer to the replaced node.
    if (saved)
      cfg_insert_child(node, key, saved.get());
    else if (!had)
      cfg_del_child(node, key);
    else
      cfg_insert_child(node, key, Tree(cfg_parse_buffer("null")).get());
  }

  // The mutations that break one rule the schema states for `spec`.
  std::vector<std::pair<std::string, std::string>> Expressed(lcw_data_t* spec) {
    // Pairs of the variant's JSON text and the name of the rule it breaks.
    std::vector<std::pair<std::string, std::string>> out;
    if (!Plain(spec)) return out;
    // A single-value parameter takes neither an object nor an array, whatever its type.
    out.push_back({"{\"a\": 1}", "kind"});
    out.push_back({"[1]", "kind"});
    std::string const type = cfg_get_param(spec, "type");
    if (type == "integer") {
      lcw_data_t* range = cfg_get_subtree(spec, "range");
      int low = 0, high = 0;
      // Both bounds must read as integers, otherwise no range mutation is made.
      if (cfg_object_to_int(cfg_get_array_element(range, 0), &low) &&
          cfg_object_to_int(cfg_get_array_element(range, 1), &high)) {
        // One past each bound: a range of 1 to 13 gives 14 and "0". The sum is made in long long
        // so that it cannot overflow, and a bound at the edge of int is left out, having no int
        // beyond it.
        if (high < INT_MAX) out.push_back({std::to_string(static_cast<long long>(high) + 1), "range"});
        // Written as a text, so the range is also tried on a number in quotes.
        if (low > INT_MIN) out.push_back({"\"" + std::to_string(static_cast<long long>(low) - 1) + "\"", "range"});
      }
    } else if (type == "enum" && !cfg_contain_param(spec, "$ref") && cfg_get_subtree(spec, "range")) {
      out.push_back({"\"none-of-the-listed\"", "enum"});
    } else if (type == "boolean") {
      out.push_back({"\"yes\"", "enum"});
    } else if (type == "string" && cfg_contain_param(spec, "pattern") &&
               !cfg_contain_param(spec, "fraction-digits") && !cfg_contain_param(spec, "$ref")) {
      // A maximum of 32 gives 33 letters. The upper cap keeps the documents small. The letters may
      // break the pattern as well, so a refusal here shows that the text is refused, not which of
      // the two rules did it.
      int const most = cfg_get_int_param(spec, "maximal-length");
      if (most > 0 && most < 10000) out.push_back({"\"" + std::string(most + 1, 'a') + "\"", "length"});
    }
    return out;
  }

  // Every member of `node` (specified by `attributes`, or null) and below.
  void Mutate(lcw_data_t* root, lcw_data_t* node, lcw_data_t* attributes, std::string const& path,
              size_t stride) {
    // The names are copied before anything is changed, since replacing inserts and deletes members
    // of the very object being iterated.
    std::vector<std::string> keys;
    Lcw::cfg_iterate_objects(node, [&](char const* key, lcw_data_t*) {
      keys.emplace_back(key);
      return Lcw::Continue;
    });
    // An unknown member: the strict schema closes every specified object.
    if (attributes && seen_++ % stride == 0 && path.find("/interface/management-vlan-") == std::string::npos)
      Replace(root, node, "zz-unknown-member", "1", path + "/zz-unknown-member", "unknown");
    for (std::string const& key : keys) {
      lcw_data_t* child = cfg_get_child(node, key.c_str());
      // Null for a member the specification does not know; the walk still mutates it, but without
      // rules to break.
      lcw_data_t* spec = cfg_get_child(attributes, key.c_str());
      std::string const where = path + "/" + key;
      element_type const kind = cfg_get_type(child);
      int const mode = get_spec_mode(spec);
      if (kind == ELEMENT_OBJECT) {
        // Replacing a whole object is judged one way only. The last variant, null, removes the
        // member, which tries a configuration without it.
        if (seen_++ % stride == 0)
          for (char const* variant : {"\"x\"", "5", "[]", "null"}) Replace(root, node, key.c_str(), variant, where, "");
        // The replacement above put a copy back, so the earlier pointer is not used again.
        child = cfg_get_child(node, key.c_str());
        // Nothing below such an object is mutated; only the object as a whole was.
        if (cfg_contain_param(spec, "do_not_validate")) continue;
        if (mode == spec_mode_object) {
          Mutate(root, child, cfg_get_subtree(spec, "attributes"), where, stride);
        } else if (mode == spec_mode_object_list) {
          // In a list the member names are free and each entry follows the same item
          // specification, so the walk goes over the names found in the configuration.
          lcw_data_t* item = cfg_get_child(spec, "$item");
          std::vector<std::string> names;
          Lcw::cfg_iterate_objects(child, [&](char const* name, lcw_data_t*) {
            names.emplace_back(name);
            return Lcw::Continue;
          });
          for (std::string const& name : names) {
            // A text in place of an entry must be refused, but only where the item is itself an
            // object that gets validated.
            if (seen_++ % stride == 0 && get_spec_mode(item) == spec_mode_object &&
                !cfg_contain_param(item, "do_not_validate"))
              Replace(root, child, name.c_str(), "\"x\"", where + "/" + name, "kind");
            // Read after the replacement, which puts a copy back.
            lcw_data_t* member = cfg_get_child(child, name.c_str());
            if (cfg_get_type(member) == ELEMENT_OBJECT)
              Mutate(root, member, cfg_get_subtree(item, "attributes"), where + "/" + name, stride);
          }
        } else if (spec == nullptr) {
          // An object without a specification is walked with null attributes, so no unknown member
          // is added to it.
          Mutate(root, child, nullptr, where, stride);
        }
        continue;
      }
      if (kind == ELEMENT_ARRAY) {
        // Arrays are swapped as a whole and their elements are not visited.
        if (seen_++ % stride == 0) {
          // An object in place of the array must be refused only if the specification declares a
          // value list; otherwise it is judged one way.
          Replace(root, node, key.c_str(), "{}", where, mode == spec_mode_value_list ? "kind" : "");
          Replace(root, node, key.c_str(), "[null, \"x\", 5]", where, "");
        }
        continue;
      }
      // One count is shared by all depths and kinds of member: with a stride of 3, positions 0, 3,
      // 6 and so on are mutated, and each of them gets its full set of variants.
      if (seen_++ % stride != 0) continue;
      // The variants are built once, before the first replacement, so child is not read after its
      // node has been swapped.
      for (std::string const& variant : Variants(child)) Replace(root, node, key.c_str(), variant, where, "");
      // A check first rewrites the management VLANs' "vlan" from their "real-name".
      if (where.find("/interface/management-vlan-") != std::string::npos && where.find("/vlan/") != std::string::npos)
        continue;
      for (auto const& [variant, rule] : Expressed(spec)) Replace(root, node, key.c_str(), variant, where, rule);
    }
  }

  Tree spec_;
  Tree limits_;
  std::unique_ptr<Validator> lenient_, strict_;
  std::string schemas_[2];
  std::vector<Case> cases_;
  // Positions passed so far in the current configuration, across all levels of the recursion.
  size_t seen_ = 0;
};

class SchemaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    // A skip in SetUp keeps the test body from running, so the tests need not ask again.
    if (!testing::AjvReady(&why)) GTEST_SKIP() << why;
  }
};

// Paths are relative to the source tree. A null route_tables leaves that option unset, and an
// empty board names no board.
struct Fixture {
  char const* name;
  char const* spec;
  std::vector<char const*> configs;
  char const* limits;
  char const* route_tables = nullptr;
  char const* board = "";
};

// gtest finds this by argument lookup, so it must stay in the namespace of Fixture; without it a
// failure would print the parameter as raw bytes.
void PrintTo(Fixture const& fixture, std::ostream* out) { *out << fixture.name; }

class SchemaAgreesWithTheSession : public ::testing::TestWithParam<Fixture> {
 protected:
  void SetUp() override {
    std::string why;
    if (!testing::AjvReady(&why)) GTEST_SKIP() << why;
  }
};

TEST_P(SchemaAgreesWithTheSession, OnEveryValueOfTheFixture) {
  Fixture const& fixture = GetParam();
  testing::DeviceRoot root;
  Options options;
  options.limits_file = SourcePath(fixture.limits);
  options.antenna_types_file = SourcePath("examples/antenna_types.json");
  if (fixture.route_tables) options.route_tables_file = SourcePath(fixture.route_tables);
  // The same limits reach the session as a file and the schema as text. If they differed, the two
  // would disagree over ranges and not over the translation.
  Agreement agreement(testing::ReadFile(SourcePath(fixture.spec)), options,
                      testing::ReadFile(SourcePath(fixture.limits)), fixture.board);
  // The configurations of a fixture are gathered first and judged in one batch.
  for (char const* path : fixture.configs) {
    Tree config(cfg_load_config_file(SourcePath(path).c_str()));
    ASSERT_TRUE(config) << path;
    agreement.AddWithMutations(config.get(), path);
  }
  agreement.Judge();
}

// The example and the fragments specifications run twice, without a board and with one, because
// the board is part of what is compiled. The last argument names each test after its fixture, so
// the names must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Repository, SchemaAgreesWithTheSession,
    ::testing::Values(
        Fixture{"example", "examples/spec.json", {"examples/config.json", "examples/config-broken.json"},
                "examples/limits.json"},
        Fixture{"example_on_ap", "examples/spec.json", {"examples/config.json"}, "examples/limits.json",
                nullptr, "ap-4x4"},
        Fixture{"radio", "tests/data/radio/spec.json", {"tests/data/radio/config.json"},
                "tests/data/radio/limits.json"},
        Fixture{"netvals", "tests/data/types/netvals/spec.json", {"tests/data/types/netvals/config.json"},
                "tests/data/types/netvals/limits.json", "tests/data/types/netvals/rt_tables.custom"},
        Fixture{"secrets", "tests/data/crypto/secrets_spec.json", {"tests/data/crypto/secrets_config.json"},
                "examples/limits.json"},
        Fixture{"rate_set", "tests/data/radio/rates/rate_set_spec.json",
                {"tests/data/radio/rates/rate_set_config.json"}, "examples/limits.json"},
        Fixture{"benchmark_spec_on_example", "bench/bench-spec.json", {"examples/config.json"},
                "examples/limits.json"},
        Fixture{"fragments_default", "tests/data/session/fragments/spec.json",
                {"tests/data/session/fragments/config.json"}, "examples/limits.json"},
        Fixture{"fragments_ap", "tests/data/session/fragments/spec.json",
                {"tests/data/session/fragments/config.json"}, "examples/limits.json", nullptr, "ap"}),
    [](::testing::TestParamInfo<Fixture> const& param) { return std::string(param.param.name); });

// The examples of the specification reference (one per type and per part
// of the language): what each accepts, with its mutations, and what it
// refuses, with the example access point's surroundings.
TEST_F(SchemaTest, AgreesWithTheSessionOnTheReferencesExamples) {
  // The fenced blocks are read in document order: a specification block opens a new Agreement, and
  // the lists of configurations after it belong to that one until the next specification.
  testing::DeviceRoot root;
  Options options;
  options.limits_file = SourcePath("examples/limits.json");
  options.antenna_types_file = SourcePath("examples/antenna_types.json");
  options.route_tables_file = root.Write("/etc/iproute2/rt_tables", "254\tmain\n253\tdefault\n");
  std::string const limits = testing::ReadFile(options.limits_file);
  std::istringstream document(testing::ReadFile(SourcePath("docs/spec-format.md")));
  std::unique_ptr<Agreement> agreement;
  int examples = 0;
  for (std::string line; std::getline(document, line);) {
    // Only fences with a role after "json" count. The prefix is 8 characters long, so the rest of
    // the line is the role.
    if (line.rfind("```json ", 0) != 0) continue;
    std::string const role = line.substr(8);
    std::string block;
    while (std::getline(document, line) && line != "```") block += line + "\n";
    if (role == "specification") {
      // The previous example is complete once the next begins. A small example may hold no rule
      // with a must-refuse mutation, hence false.
      if (agreement) agreement->Judge(false);
      agreement = std::make_unique<Agreement>(block, options, limits, "");
      ++examples;
      continue;
    }
    Tree const list = testing::Json(block);
    // Fails for a list that comes before any specification, and for a block that is not an array.
    ASSERT_TRUE(agreement && cfg_get_type(list.get()) == ELEMENT_ARRAY) << block;
    for (int i = 0; i < cfg_get_array_length(list.get()); ++i) {
      lcw_data_t* entry = cfg_get_array_element(list.get(), i);
      // A refused entry wraps its configuration in a larger object. It is added like the others:
      // the test asks for agreement, not for the refusal itself.
      if (role == "refused") entry = cfg_get_child(entry, "configuration");
      // The mutations write into the tree, so they get a copy and leave the list untouched.
      Tree config(cfg_deep_copy(entry));
      // The label counts specifications from 1 and entries from 0: "refused 3.0" is the first
      // refused entry of the third example.
      agreement->AddWithMutations(config.get(), role + " " + std::to_string(examples) + "." + std::to_string(i));
    }
  }
  // The last example has no specification after it to trigger its judging.
  if (agreement) agreement->Judge(false);
  // Guards the scan itself: if the fences changed form, no block would match and the test would
  // otherwise pass empty.
  EXPECT_GT(examples, 40);
}

// The generated access points of the benchmarks, at a few sizes.
class SchemaAgreesWithTheSessionOnGeneratedData : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    std::string why;
    if (!testing::AjvReady(&why)) GTEST_SKIP() << why;
  }
};

TEST_P(SchemaAgreesWithTheSessionOnGeneratedData, AtThisSize) {
  // The stride grows with the square of the size: 17 for 1, 388 for 2 and 1552 for 4, before the
  // factor for slow builds.
  int const n = GetParam();
  bench::Dataset const data = bench::make_dataset(n);
  testing::DeviceRoot root;
  std::string const limits = root.Write("/defaults/limits.json", data.limits);
  Options options;
  options.limits_file = limits;
  Agreement agreement(testing::ReadFile(SourcePath("bench/bench-spec.json")), options, data.limits, "");
  Tree config(cfg_parse_buffer(data.config.c_str()));
  ASSERT_TRUE(config);
  // The cost of one case grows with N: fewer mutations at the larger sizes.
  agreement.AddWithMutations(config.get(), "N=" + std::to_string(n), static_cast<size_t>(n == 1 ? 17 : 97 * n * n));
  // The broken cases do not depend on the size, so one size is enough. They are added as they are,
  // without mutations and without naming a rule.
  if (n == 1)
    for (bench::BrokenCase const& broken : bench::make_broken_cases()) {
      Tree one(cfg_parse_buffer(broken.config.c_str()));
      ASSERT_TRUE(one) << broken.name;
      agreement.Add(one.get(), broken.name, "");
    }
  agreement.Judge();
}

INSTANTIATE_TEST_SUITE_P(Sizes, SchemaAgreesWithTheSessionOnGeneratedData, ::testing::Values(1, 2, 4));

// The device benchmark's access point: every registered type, stored
// secrets, board fragments, antenna types and route tables.
TEST_F(SchemaTest, AgreesWithTheSessionOnTheDeviceData) {
  testing::DeviceRoot root;
  Options options;
  options.limits_file = root.Write("/defaults/limits.json", bench::device_limits());
  options.antenna_types_file = root.Write("/defaults/antenna_types.json", bench::device_antenna_types());
  options.route_tables_file = root.Write("/etc/iproute2/rt_tables", bench::device_route_tables());
  // Of the tests here, only this one sets a cipher, for the stored secrets in its data.
  options.cipher = &crypto_aes;
  Agreement agreement(testing::ReadFile(SourcePath("bench/device-spec.json")), options,
                      bench::device_limits(), bench::kDeviceBoard);
  // The strides are 3 and 6, much denser than for the generated benchmark data.
  for (int n : {1, 2}) {
    Tree config(cfg_parse_buffer(bench::make_device_data(n).config.c_str()));
    ASSERT_TRUE(config);
    agreement.AddWithMutations(config.get(), "N=" + std::to_string(n), static_cast<size_t>(3 * n));
  }
  for (bench::DeviceBrokenCase const& broken : bench::make_device_broken_cases()) {
    Tree one(cfg_parse_buffer(broken.config.c_str()));
    ASSERT_TRUE(one) << broken.family;
    agreement.Add(one.get(), broken.family, "");
  }
  agreement.Judge();
}

// The draft-07 form holds the same rules: the example's cases judged
// against it by ajv's draft-07 validator agree with the session too.
TEST_F(SchemaTest, Draft07AgreesWithTheSession) {
  testing::DeviceRoot root;
  Tree spec(cfg_load_config_file(SourcePath("examples/spec.json").c_str()));
  SchemaOptions options;
  options.draft = SchemaDraft::draft07;
  std::string const schema = json_schema(spec.get(), options, nullptr);
  // Draft-07 keeps shared subschemas under "definitions", later drafts under "$defs"; the two
  // checks show that the form really changed.
  EXPECT_NE(schema.find("\"definitions\""), std::string::npos);
  EXPECT_EQ(schema.find("$defs"), std::string::npos);
  Options session_options;
  session_options.limits_file = SourcePath("examples/limits.json");
  session_options.board_type = "";
  Validator const session = Validator::compile_file(SourcePath("examples/spec.json"), session_options);
  std::vector<std::string> documents;
  std::vector<bool> accepted;
  // The order matters: index 0 is the configuration that passes and index 1 the broken one.
  for (char const* path : {"examples/config.json", "examples/config-broken.json"}) {
    Tree config(cfg_load_config_file(SourcePath(path).c_str()));
    // Serialized before the check, which may rewrite the tree, so ajv sees the configuration as
    // loaded.
    documents.push_back(cfg_serialize_compact(config.get()));
    accepted.push_back(session.check(config.get()).valid);
  }
  std::vector<std::string> const verdicts = testing::AjvJudge(schema, documents);
  // Stops before the lists are indexed if ajv gave no answers.
  ASSERT_EQ(verdicts.size(), 2u);
  EXPECT_EQ(verdicts[0], "1");
  EXPECT_TRUE(accepted[0]);
  EXPECT_FALSE(accepted[1]);
  // Compares the verdict's "0 " and the first 14 characters of the path, so the rest of the
  // member's name and ajv's wording are left open.
  EXPECT_EQ(verdicts[1].substr(0, 16), "0 /vlans/guest/i") << verdicts[1];
}

}  // namespace
}  // namespace libvalidator
