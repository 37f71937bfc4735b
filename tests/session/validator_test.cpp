// The session's front door: compiling, what it reports about its
// surroundings, valid values and descriptions, and bad input.

#include "libvalidator/validator.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "libvalidator/libvalidator.h"
#include "support/test_support.h"

namespace libvalidator {
namespace {

using testing::Compact;
using testing::Json;
using testing::SourcePath;
using libvalidator::Tree;

// Drives a Validator from compilation to its answers and compares them with literal results. Most
// tests first set up a temporary device root, so that files of the host do not change the outcome,
// then compile a specification from a tree, text or file and query the session. Options made here
// name the example limits and antenna types but no board or cipher; tests that need those add
// them. Trees returned by valid_values and description are held in a Tree, which frees them, and
// null stands for no answer. Failed compilations still give a session, whose diagnostics say why.
Options Example() {
  Options options;
  options.limits_file = SourcePath("examples/limits.json");
  options.antenna_types_file = SourcePath("examples/antenna_types.json");
  return options;
}

TEST(Session, ChecksLikeTheWalk) {
  testing::DeviceRoot root;
  // The range includes both ends, so 10 passes and 5000 fails against the upper end 4094.
  Tree spec = Json(R"({"vlan": {"mode": "value", "type": "integer", "range": [1, 4094]}})");
  Validator validator = Validator::compile(spec.get());
  spec.reset();  // the session keeps its own copy
  ASSERT_TRUE(validator.usable());
  EXPECT_TRUE(validator.diagnostics().empty());

  Tree good = Json(R"({"vlan": 10})");
  EXPECT_TRUE(validator.check(good.get()).valid);

  Tree bad = Json(R"({"vlan": 5000})");
  Report report = validator.check(bad.get());
  ASSERT_FALSE(report.valid);
  ASSERT_EQ(report.findings.size(), 1u);
  EXPECT_EQ(report.findings[0].path, "vlan");
  // A top-level parameter has one segment, equal to the whole path.
  EXPECT_EQ(report.findings[0].segments, std::vector<std::string>{"vlan"});
  EXPECT_EQ(report.findings[0].reason, "invalid integer parameter value - out of range [1..4094]");
}

// The repair lands in the caller's tree, as validate_config_json's does.
TEST(Session, RepairsTheCallersConfiguration) {
  testing::DeviceRoot root;
  Validator const validator = Validator::compile_text("{}");
  // The real name "eth0.10" divides at the dot: "eth0" becomes basic and 10 becomes the number
  // vlan-id. The specification is empty, so the repair does not depend on a rule for the
  // interface.
  Tree config = Json(R"({"interface": {"management-vlan-forwarding": {
      "real-name": "eth0.10", "common": {"type": "vlan"}}}})");
  EXPECT_TRUE(validator.check(config.get()).valid);
  EXPECT_EQ(Compact(cfg_get_subtree_from_path(config.get(), "/interface/management-vlan-forwarding/vlan")),
            R"({"basic":"eth0","vlan-id":10})");
}

// Valid values and descriptions for the specification that applies to the
// parameter in that configuration: the board's fragment, conditions and
// switch-type cases applied.
TEST(Session, AnswersForTheSpecificationThatApplies) {
  testing::DeviceRoot root;
  Options board = Example();
  board.board_type = "ap-4x4";
  Validator const on_board = Validator::compile_file(SourcePath("examples/spec.json"), board);
  // Same specification and files as on_board, but without a board type, so the extra "locate"
  // below comes from the board's fragment.
  Validator const elsewhere = Validator::compile_file(SourcePath("examples/spec.json"), Example());
  Tree config(cfg_load_config_file(SourcePath("examples/config.json").c_str()));

  Tree led(on_board.valid_values("system/led-mode", config.get()));
  EXPECT_EQ(Compact(led.get()), R"({"range":["on","off","blink","locate"]})");
  Tree led_default(elsewhere.valid_values("system/led-mode", config.get()));
  EXPECT_EQ(Compact(led_default.get()), R"({"range":["on","off","blink"]})");

  // radio0 is a 2.4 GHz radio: its bandwidth case is that of band 2.
  Tree bandwidth(elsewhere.valid_values("wlan/radios/radio0/bandwidth", config.get()));
  EXPECT_EQ(Compact(bandwidth.get()), R"({"range":["20","40"]})");
  // An enumeration gets one placeholder per value in its description, while the integer range
  // further down gets one for each end.
  Tree described(elsewhere.description("wlan/radios/radio0/bandwidth", config.get()));
  EXPECT_EQ(Compact(described.get()),
            R"({"params":{"#p0":"20","#p1":"40"},"key":"You should enter value from #p0/#p1/"})");

  Tree id(elsewhere.description("vlans/guest/id", config.get()));
  EXPECT_EQ(Compact(id.get()),
            R"({"params":{"#p0":"1","#p1":"4094"},"key":"You should enter value from #p0 to #p1"})");
  // Null covers both a known parameter with nothing to describe and a path that does not exist.
  EXPECT_EQ(elsewhere.description("system/hostname", config.get()), nullptr);
  EXPECT_EQ(elsewhere.valid_values("no/such/parameter", config.get()), nullptr);
}

// What a session offers, its check accepts: every listed value of every
// enumerated parameter of the example, put in place, passes.
TEST(Session, NeverOffersAValueItsCheckRefuses) {
  testing::DeviceRoot root;
  Options board = Example();
  board.board_type = "ap-4x4";
  Validator const validator = Validator::compile_file(SourcePath("examples/spec.json"), board);
  Tree config(cfg_load_config_file(SourcePath("examples/config.json").c_str()));
  ASSERT_TRUE(validator.check(config.get()).valid);

  size_t offered = 0;
  std::vector<std::string> path;
  // Visits the configuration depth first. A std::function is used because the lambda has to call
  // itself by name, and path holds the keys from the root down to the current member.
  std::function<void(lcw_data_t*)> walk = [&](lcw_data_t* object) {
    // The keys are gathered before any work because the loop below replaces members of this same
    // object, which must not happen while it is being iterated.
    std::vector<std::string> keys;
    Lcw::cfg_iterate_objects(object, [&](char const* key, lcw_data_t*) {
      keys.emplace_back(key);
      return Lcw::Continue;
    });
    for (std::string const& key : keys) {
      path.push_back(key);
      lcw_data_t* child = cfg_get_child(object, key.c_str());
      if (cfg_get_type(child) == ELEMENT_OBJECT) walk(child);
      std::string joined;
      // Joins the keys without a leading slash: "wlan", "radios", "radio0" become
      // "wlan/radios/radio0".
      for (std::string const& part : path) joined += (joined.empty() ? "" : "/") + part;
      Tree values(cfg_get_type(child) == ELEMENT_SIMPLE ? validator.valid_values(joined, config.get())
                                                        : nullptr);
      // Offered values arrive either as an object with a "range" list or as a bare array; both end
      // up in range for the loop.
      lcw_data_t* range = cfg_get_subtree(values.get(), "range");
      if (cfg_get_type(values.get()) == ELEMENT_ARRAY) range = values.get();  // "$ref" names
      for (int i = 0; i < cfg_get_array_length(range); ++i) {
        char const* value = cfg_object_to_string(cfg_get_array_element(range, i));
        SCOPED_TRACE(joined + " = " + value);
        Tree saved(cfg_deep_copy(child));
        cfg_set_param(object, key.c_str(), value);
        // Checking a copy keeps any repair out of the configuration that the walk is still going
        // through.
        Tree copy(cfg_deep_copy(config.get()));
        Report const report = validator.check(copy.get());
        // Findings at other paths are let through, since a new value here can make a parameter
        // that depends on it invalid.
        for (Finding const& finding : report.findings) EXPECT_NE(finding.path, joined) << finding.reason;
        // Putting the old value back lets the next one be tried against the example's own
        // surroundings, not against a pile of earlier changes.
        cfg_insert_child(object, key.c_str(), saved.get());
        ++offered;
      }
      path.pop_back();
    }
  };
  walk(config.get());
  // Without a lower bound the test would also pass if the walk found nothing to offer.
  EXPECT_GT(offered, 50u);
}

TEST(Session, SaysWhatItsSurroundingsLack) {
  testing::DeviceRoot root;  // no limits file, no antenna types, no board device
  Validator const validator = Validator::compile_file(SourcePath("examples/spec.json"));
  std::vector<std::string> rules;
  for (Diagnostic const& d : validator.surroundings()) rules.push_back(d.rule);
  // Vectors compare element by element, so the order of the entries is part of the expectation.
  EXPECT_EQ(rules, (std::vector<std::string>{"limits-file", "antenna-types", "route-tables", "board-device"}));
  EXPECT_NE(validator.surroundings()[0].message.find("/defaults/limits.json"), std::string::npos);

  // The lambda is called on the spot, which lets the session be const. It sets no board type and
  // the root has no board device, yet nothing is reported as lacking once the cipher is given.
  Validator const complete = Validator::compile_file(SourcePath("examples/spec.json"), [] {
    Options options = Example();
    options.cipher = &crypto_aes;
    options.route_tables_file = SourcePath("tests/data/types/netvals/rt_tables.custom");
    return options;
  }());
  // The streamed message is evaluated only when the expectation fails, so indexing an empty list
  // does not happen on success.
  EXPECT_TRUE(complete.surroundings().empty()) << complete.surroundings()[0].message;
}

// A pattern that libxml2 would take minutes to compile does not hold up
// compiling: it is compiled when a value meets it, as without a session.
TEST(Session, CompilesAtOnceWithAPatternThatCompilesSlowly) {
  // Repeating a four-character group 4000 times gives a pattern of 16000 characters.
  std::string pattern;
  for (int i = 0; i < 4000; ++i) pattern += "(a?)";
  Validator const validator = Validator::compile_text(
      R"({"a": {"mode": "value", "type": "string", "pattern": ")" + pattern + R"("}})");
  EXPECT_TRUE(validator.usable());
  // The configuration has no "a", so the check does not meet the pattern either.
  Tree config = Json(R"({"b": 1})");
  EXPECT_TRUE(validator.check(config.get()).valid);
}

TEST(Session, TurnsBadInputIntoFindingsAndDiagnostics) {
  testing::DeviceRoot root;
  Validator const syntax = Validator::compile_text("{\"a\": }");
  EXPECT_FALSE(syntax.usable());
  ASSERT_EQ(syntax.diagnostics().size(), 1u);
  EXPECT_EQ(syntax.diagnostics()[0].rule, "syntax");
  EXPECT_EQ(syntax.diagnostics()[0].line, 1);
  // Columns count from 1: in {"a": } the closing brace, found where a value should be, is the
  // seventh character.
  EXPECT_EQ(syntax.diagnostics()[0].column, 7);

  Validator const missing = Validator::compile_file("/nonexistent/spec.json");
  EXPECT_EQ(missing.diagnostics()[0].rule, "unreadable");
  Tree empty = Json("{}");
  // Checking with an unusable session is allowed and gives one finding about the specification,
  // even for an empty configuration.
  Report report = missing.check(empty.get());
  ASSERT_EQ(report.findings.size(), 1u);
  EXPECT_EQ(report.findings[0].rule, "specification");

  Tree array = Json("[1]");
  Validator const not_object = Validator::compile(array.get());
  EXPECT_FALSE(not_object.usable());
  EXPECT_EQ(not_object.diagnostics()[0].rule, "not-an-object");
  EXPECT_FALSE(Validator::compile(nullptr).usable());
  // The explicit length 3 keeps the NUL byte in the view; built from the literal alone it would
  // end after "{}" and be valid.
  EXPECT_EQ(Validator::compile_text(std::string_view("{}\0", 3)).diagnostics()[0].rule, "syntax");

  Validator const validator = Validator::compile_text(R"({"a": {"mode": "value", "type": "integer"}})");
  // A null configuration is reported as a finding, so callers need no check of their own before
  // the call.
  report = validator.check(nullptr);
  ASSERT_EQ(report.findings.size(), 1u);
  EXPECT_EQ(report.findings[0].rule, "mode");
  report = validator.check(array.get());
  EXPECT_EQ(report.findings[0].reason, "invalid object type");
  // A previous configuration of another shape is only a previous value.
  Tree config = Json(R"({"a": 1})");
  EXPECT_TRUE(validator.check(config.get(), array.get()).valid);
  // Without a configuration the answer comes from the specification alone; an integer with no
  // range is described by its type.
  Tree values(validator.valid_values("a", nullptr));
  EXPECT_EQ(Compact(values.get()), R"({"description":"integer"})");
}

TEST(Session, ASpecificationFileLargerThanTheLimitIsUnreadable) {
  testing::DeviceRoot root;
  Options options;
  options.max_input_size = 4096;
  // Reading /dev/zero never reaches an end, so this returns only if the limit is applied during
  // the read. The 4096 bytes appear in the message as 4 KiB.
  Validator const endless = Validator::compile_file("/dev/zero", options);
  EXPECT_FALSE(endless.usable());
  ASSERT_EQ(endless.diagnostics().size(), 1u);
  EXPECT_EQ(endless.diagnostics()[0].rule, "unreadable");
  EXPECT_EQ(endless.diagnostics()[0].message,
            "/dev/zero is larger than the input size limit (4 KiB)");
}

// Moved from, by construction or by assignment, a validator answers as one
// compiled from nothing.
TEST(Session, AMovedFromValidatorHoldsNoSpecification) {
  char const spec[] = R"({"a": {"mode": "value", "type": "integer"}})";
  Validator constructed_from = Validator::compile_text(spec);
  // Both ways of moving are covered: construction here, and below an assignment that also replaces
  // a specification already held.
  Validator const constructed = std::move(constructed_from);
  Validator assigned_from = Validator::compile_text(spec);
  Validator assigned = Validator::compile_text("{}");
  assigned = std::move(assigned_from);
  EXPECT_TRUE(constructed.usable());
  EXPECT_TRUE(assigned.usable());

  Tree config = Json(R"({"a": 1})");
  // Using the sources after the move is deliberate: they must stay in a defined state that can be
  // queried, not merely destroyed.
  for (Validator const* moved : {&constructed_from, &assigned_from}) {
    EXPECT_FALSE(moved->usable());
    ASSERT_EQ(moved->diagnostics().size(), 1u);
    EXPECT_EQ(moved->diagnostics()[0].rule, "empty");
    Report const report = moved->check(config.get());
    ASSERT_EQ(report.findings.size(), 1u);
    EXPECT_EQ(report.findings[0].rule, "specification");
    EXPECT_EQ(moved->valid_values("a"), nullptr);
    EXPECT_EQ(moved->description("a"), nullptr);
  }
}

}  // namespace
}  // namespace libvalidator
