#include "libvalidator/validator.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace libvalidator {
namespace {

using testing::Json;
using testing::Tree;

TEST(Session, ChecksLikeTheWalk) {
  testing::DeviceRoot root;
  Tree spec = Json(R"({"vlan": {"mode": "value", "type": "integer", "range": [1, 4094]}})");
  Validator validator = Validator::compile(spec.get());
  spec.reset();  // the session keeps its own copy
  ASSERT_TRUE(validator.usable());

  Tree good = Json(R"({"vlan": 10})");
  EXPECT_TRUE(validator.check(good.get()).valid);

  Tree bad = Json(R"({"vlan": 5000})");
  Report report = validator.check(bad.get());
  ASSERT_FALSE(report.valid);
  ASSERT_EQ(report.findings.size(), 1u);
  EXPECT_EQ(report.findings[0].path, "vlan");
  EXPECT_EQ(report.findings[0].reason, "invalid integer parameter value - out of range [1..4094]");
}

TEST(Session, UnreadableSpecificationsAreDiagnosed) {
  Validator syntax = Validator::compile_text("{\"a\": }");
  EXPECT_FALSE(syntax.usable());
  ASSERT_EQ(syntax.diagnostics().size(), 1u);
  EXPECT_EQ(syntax.diagnostics()[0].rule, "syntax");
  EXPECT_EQ(syntax.diagnostics()[0].line, 1);

  Validator missing = Validator::compile_file("/nonexistent/spec.json");
  EXPECT_FALSE(missing.usable());
  Tree config = Json("{}");
  Report report = missing.check(config.get());
  ASSERT_EQ(report.findings.size(), 1u);
  EXPECT_EQ(report.findings[0].rule, "specification");
}

}  // namespace
}  // namespace libvalidator
