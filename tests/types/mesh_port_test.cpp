/*
 * Checks that validate_mesh_port accepts whatever it is given, including a null value, and that
 * the compiled check agrees with it.
 */
#include <gtest/gtest.h>

#include "libvalidator/service_params.h"
#include "support/test_support.h"
#include "types/agreement.h"

namespace libvalidator {
namespace {

using testing::Json;
using libvalidator::Tree;

TEST(MeshPort, AcceptsAnything) {
  Cause cause;
  Tree value = Json(R"({"x": [1, 2]})");
  EXPECT_TRUE(validate_mesh_port(value.get(), nullptr, nullptr, nullptr, nullptr, true, cause));
  // The last bool argument differs between the two calls as well, and neither setting leads to a
  // refusal or a reason.
  EXPECT_TRUE(validate_mesh_port(nullptr, nullptr, nullptr, nullptr, nullptr, false, cause));
  EXPECT_EQ(cause.reason, "");
}

TEST(MeshPort, SessionAnswersAsTheWalk) {
  testing::DeviceRoot root;  // the surroundings of both checks
  testing::ExpectCompiledAgrees(R"({"mode": "value", "type": "mesh-port"})",
                                {"\"\"", "\"anything\"", "5", "true", "null", "{}", "[1]"});
}

}  // namespace
}  // namespace libvalidator
