/*
 * Checks the validation of monitoring data, as a whole document or as a piece found at a path.
 * Data without a specification is accepted, but data that has one must obey it.
 * validate_monitoring_json sets the lenient mode in the Cause itself, and on failure leaves the
 * reason, the path as text and a description there. The path stack is empty again after each call
 * checked, so the text is what names the element.
 */
#include <gtest/gtest.h>

#include <string>

#include "libvalidator/services.h"
#include "support/test_support.h"

namespace libvalidator {
namespace {

using testing::Json;
using libvalidator::Tree;

constexpr char kSpec[] = R"({
  "radio": {"mode": "object", "attributes": {
    "band": {"mode": "value", "type": "integer", "range": [1, 3]},
    "clients": {"mode": "object-list", "$item": {"mode": "object", "key": "mac", "attributes": {
      "rssi": {"mode": "value", "type": "integer", "range": [-100, 0]}}}}}}
})";

class Monitoring : public ::testing::Test {
 protected:
  // The specification is parsed anew for each test, so no test sees another's tree.
  void SetUp() override { spec_ = Json(kSpec); }
  testing::DeviceRoot root_;  // the check reads the limits file
  Tree spec_;
};

TEST_F(Monitoring, WholeDocumentIsLenient) {
  Tree doc = Json(R"({"radio": {"band": 2, "uptime": 5}, "unknown": {"x": [1]}})");
  Cause cause;
  // Set to strict on purpose: the call must switch it back, or "uptime" and "unknown" would be
  // refused.
  cause.accept_unspecified = false;
  EXPECT_TRUE(validate_monitoring_json(doc.get(), "/", spec_.get(), ELEMENT_OBJECT, cause));
  EXPECT_TRUE(cause.accept_unspecified);
  EXPECT_TRUE(cause.path.empty());
  EXPECT_EQ(cause.path_string, "");
}

TEST_F(Monitoring, FailureNamesElementAndDescribesIt) {
  // The item's "mac" equals its name, so the key rule holds and only rssi fails: 7 is above the
  // upper bound 0.
  Tree doc = Json(R"({"radio": {"clients": {"aa": {"mac": "aa", "rssi": 7}}}})");
  Cause cause;
  EXPECT_FALSE(validate_monitoring_json(doc.get(), "/", spec_.get(), ELEMENT_OBJECT, cause));
  EXPECT_EQ(cause.reason, "invalid integer parameter value - out of range [-100..0]");
  EXPECT_EQ(cause.path_string, "radio/clients/aa/rssi");
  EXPECT_TRUE(cause.path.empty());
  ASSERT_NE(cause.description, nullptr);
  // The description comes with the failure, without a separate call; #p0 is the lower bound of
  // rssi.
  EXPECT_STREQ(cfg_get_param(cfg_get_subtree(cause.description, "params"), "#p0"), "-100");
}

TEST_F(Monitoring, PiecesByPath) {
  struct Case {
    char const* piece;
    char const* path;
    // The kind is stated by the caller and has to match the piece.
    element_type kind;
    bool valid;
    char const* reason;
  } const cases[] = {
      {"5", "/radio/band", ELEMENT_SIMPLE, false,
       "invalid integer parameter value - out of range [1..3]"},
      {"\"2\"", "/radio/band", ELEMENT_SIMPLE, true, ""},
      {"2", "radio/band", ELEMENT_SIMPLE, true, ""},
      {"\"anything\"", "/radio/unknown", ELEMENT_SIMPLE, true, ""},
      {R"({"band": 9})", "/radio", ELEMENT_OBJECT, false,
       "invalid integer parameter value - out of range [1..3]"},
      {R"({"m": {"mac": "x"}})", "/radio/clients", ELEMENT_OBJECT, false,
       "invalid key value (must be equal to name of item)"},
      {"[1]", "/radio", ELEMENT_ARRAY, false, "invalid object type"},
      {R"({"x": 1})", "/nothing/here", ELEMENT_OBJECT, true, ""},
  };
  // A number may come as text, and the leading slash of the path is optional. Leniency covers
  // missing specifications only: an array at "/radio" is still refused, and so is item "m" whose
  // mac is "x".
  for (Case const& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " " + c.piece);
    Tree piece = Json(c.piece);
    Cause cause;
    EXPECT_EQ(validate_monitoring_json(piece.get(), c.path, spec_.get(), c.kind, cause), c.valid);
    if (!c.valid) {
      EXPECT_EQ(cause.reason, c.reason);
    }
    EXPECT_TRUE(cause.path.empty());
  }
}

TEST_F(Monitoring, NullSpecificationAndInvalidKind) {
  // 99 breaks the range of band, so the first call can pass only because there is no
  // specification.
  Tree doc = Json(R"({"radio": {"band": 99}})");
  Cause lenient;
  EXPECT_TRUE(validate_monitoring_json(doc.get(), "/", nullptr, ELEMENT_OBJECT, lenient));
  Cause kind;
  // A marker: an unknown kind is refused without a reason being written, so callers can't count on
  // finding one.
  kind.reason = "untouched";
  EXPECT_FALSE(validate_monitoring_json(doc.get(), "/radio", spec_.get(),
                                        static_cast<element_type>(3), kind));
  EXPECT_EQ(kind.reason, "untouched");
  Cause null_text;
  // The tree is an object but is declared simple, so the refusal is about its shape and the range
  // of band is not reached.
  EXPECT_FALSE(validate_monitoring_json(doc.get(), "/radio/band", spec_.get(), ELEMENT_SIMPLE,
                                        null_text));
  EXPECT_EQ(null_text.reason, "value is not simple configuration parameter");
}

}  // namespace
}  // namespace libvalidator
