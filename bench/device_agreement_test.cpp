// The device benchmark compares the walk, a session and a JSON Schema peer
// on the same data; the comparison means something only if the data is what
// it claims: valid at every size for all three, using every registered type,
// and each broken variant refused by the library's two checks with the same
// first finding (and by the peer where its schema can tell).

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "device_data.h"
#include "device_files.h"
#include "libvalidator/libvalidator.h"
#include "libvalidator/type_reference.h"
#include "schema_peer.h"

namespace {

using libvalidator::Tree;
using libvalidator::Validator;

// The default is a valid verdict with empty texts, so the results of walk and session can be
// compared field by field.
struct Verdict {
  bool valid = true;
  std::string path, reason;
};

Verdict walk(lcw_data_t* spec, std::string const& text) {
  Tree config(cfg_parse_buffer(text.c_str()));
  // session returns exactly the same verdict for unparsable text, so such a text does not count as
  // a difference between the two.
  if (!config) return {false, "", "does not parse"};
  libvalidator::Cause cause;
  bool const valid = libvalidator::validate_config_json(config.get(), nullptr, spec, cause);
  // The Cause is read only after a refusal; a valid result carries no path or reason, whatever the
  // walk left in it.
  return valid ? Verdict{} : Verdict{false, cause.path_string, cause.reason};
}

Verdict session(Validator const& validator, std::string const& text) {
  Tree config(cfg_parse_buffer(text.c_str()));
  if (!config) return {false, "", "does not parse"};
  libvalidator::Report const report = validator.check(config.get());
  if (report.valid) return {};
  // Only the first finding is kept, since the walk's Cause holds a single path and reason to
  // compare it with.
  return {false, report.findings[0].path, report.findings[0].reason};
}

// Built anew for each test. The order of the members matters: validator is compiled from spec and
// files, so both must be declared before it, and they are destroyed after it.
class DeviceData : public ::testing::Test {
 protected:
  bench::DeviceFiles files;
  Tree spec = bench::load_device_spec();
  Validator validator = Validator::compile(spec.get(), files.options());
};

TEST_F(DeviceData, TheSpecificationCompilesCleanAndUsesEveryType) {
  EXPECT_TRUE(validator.usable());
  // Each diagnostic becomes a failure of its own with its position, so one run shows them all.
  for (libvalidator::Diagnostic const& d : validator.diagnostics())
    ADD_FAILURE() << d.line << ":" << d.column << ": " << d.message;
  EXPECT_TRUE(validator.surroundings().empty());

  std::set<std::string> used;
  // A std::function because the lambda calls itself and needs a name to do so.
  std::function<void(lcw_data_t*)> collect = [&](lcw_data_t* node) {
    if (char const* type = cfg_get_param(node, "type")) used.insert(type);
    Lcw::cfg_iterate_objects(node, [&](char const*, lcw_data_t* child) {
      if (cfg_get_type(child) == ELEMENT_OBJECT) collect(child);
      // Arrays are entered too, so types used only inside list elements are counted.
      if (cfg_get_type(child) == ELEMENT_ARRAY)
        for (int i = 0; i < cfg_get_array_length(child); ++i) collect(cfg_get_array_element(child, i));
      return Lcw::Continue;
    });
  };
  collect(spec.get());
  // Checks one direction: every registered type must occur in the specification. A newly
  // registered type fails here until the device specification uses it.
  for (libvalidator::TypeInfo const& type : libvalidator::type_reference())
    EXPECT_TRUE(used.count(type.name)) << type.name << " is not used";
  // These names are looked for one by one, in addition to the registered list above.
  for (char const* object_type : {"rate-set", "dhcp-server", "switch-type"})
    EXPECT_TRUE(used.count(object_type)) << object_type << " is not used";
}

TEST_F(DeviceData, EverySizeIsValidForTheWalkTheSessionAndThePeer) {
  bench::SchemaPeer peer(bench::device_spec_path(), bench::kDeviceBoard, bench::device_limits());
  ASSERT_TRUE(peer.ok()) << peer.why();
  for (int n : {1, 2, 4, 8, 16, 32}) {
    SCOPED_TRACE("N=" + std::to_string(n));
    bench::DeviceData const data = bench::make_device_data(n);
    Verdict const old = walk(spec.get(), data.config);
    EXPECT_TRUE(old.valid) << old.path << ": " << old.reason;
    Verdict const ours = session(validator, data.config);
    EXPECT_TRUE(ours.valid) << ours.path << ": " << ours.reason;
    // The peer reads a file, so the text is written first and write returns its path. The name is
    // reused, each size replacing the one before.
    EXPECT_EQ(peer.check(files.write("config.json", data.config)), "valid");
  }
}

TEST_F(DeviceData, SizeOneIsOneAccessPointAndEverythingElseGrowsLinearly) {
  bench::DeviceData const one = bench::make_device_data(1), two = bench::make_device_data(2);
  // Generating the same size twice must give identical text, or times from different runs would
  // not be comparable.
  EXPECT_EQ(one.config, bench::make_device_data(1).config);
  EXPECT_GT(one.parameters, 330);
  EXPECT_LT(one.parameters, 420);
  // What one more step of N adds. With 370 parameters at N = 1 and 520 at N = 2 the unit is 150,
  // and N = 8 must have exactly 370 + 7 * 150 = 1420.
  int const unit = two.parameters - one.parameters;
  for (int n : {4, 8, 32}) EXPECT_EQ(bench::make_device_data(n).parameters, one.parameters + (n - 1) * unit);
}

TEST_F(DeviceData, BothChecksRefuseEveryBrokenVariantAlike) {
  bench::SchemaPeer peer(bench::device_spec_path(), bench::kDeviceBoard, bench::device_limits());
  ASSERT_TRUE(peer.ok()) << peer.why();
  std::set<std::string> families;
  for (bench::DeviceBrokenCase const& c : bench::make_device_broken_cases()) {
    SCOPED_TRACE(c.family);
    // insert reports false for a name already present, so a repeated family is caught.
    EXPECT_TRUE(families.insert(c.family).second) << "two cases of one family";
    Verdict const old = walk(spec.get(), c.config);
    Verdict const ours = session(validator, c.config);
    EXPECT_FALSE(old.valid);
    // The expected path is tested on the walk, and the session is then held to the walk's result.
    // The wording of the reason is not fixed here; it only has to be the same on both sides.
    EXPECT_EQ(old.path, c.path) << old.reason;
    EXPECT_EQ(ours.valid, old.valid);
    EXPECT_EQ(ours.path, old.path);
    EXPECT_EQ(ours.reason, old.reason);
    std::string const theirs = peer.check(files.write("broken.json", c.config));
    // Fails in both directions: when the peer accepts a case marked as expressible in its schema,
    // and when it refuses one marked as beyond it. Any answer other than "valid" counts as a
    // refusal.
    EXPECT_EQ(theirs != "valid", c.schema) << "the peer says: " << theirs;
  }
}

}  // namespace
