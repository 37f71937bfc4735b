/*
 * Checks the conversion of boolean parameters between JSON booleans and the texts "true" and
 * "false", in both directions. The conversions change the configuration tree in place and use the
 * specification to decide which members are booleans. Each test therefore serializes the tree
 * after a call and compares the whole text, which also catches changes to members that had to stay
 * as they were.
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
  "a": {"mode": "value", "type": "boolean"},
  "o": {"mode": "object", "attributes": {
    "b": {"mode": "value", "type": "boolean"},
    "s": {"mode": "value", "type": "enum", "range": ["true", "false", "yes"]}}},
  "l": {"mode": "object-list", "$item": {"mode": "object", "key": "k", "attributes": {
    "c": {"mode": "value", "type": "boolean"}}}},
  "v": {"mode": "value-list", "$item": {"mode": "value", "type": "boolean"}},
  "z": {"mode": "value", "type": "boolean"}
})";

std::string Show(lcw_data_t* node) { return cfg_serialize_compact(node); }

class BoolConversion : public ::testing::Test {
 protected:
  testing::DeviceRoot root_;  // the conversions read the limits file
};

TEST_F(BoolConversion, RewritesBooleansBothWaysButNotInValueLists) {
  Tree spec = Json(kSpec);
  // Only "a", "b" and "c" change here: "s" is an enum, "u" has no specification, and list items
  // stay as given.
  Tree config = Json(R"({"a": "true", "o": {"b": "false", "s": "true"},
                         "l": {"i": {"k": "i", "c": "true"}}, "v": ["true", false],
                         "u": "true", "z": false})");
  convert_strings_to_boolean(config.get(), spec.get());
  EXPECT_EQ(Show(config.get()),
            R"({"a":true,"o":{"b":false,"s":"true"},"l":{"i":{"k":"i","c":true}},)"
            R"("v":["true",false],"u":"true","z":false})");
  // Not a plain undo: "z" was false from the start and now becomes "false" as well.
  convert_booleans_to_string(config.get(), spec.get());
  EXPECT_EQ(Show(config.get()),
            R"({"a":"true","o":{"b":"false","s":"true"},"l":{"i":{"k":"i","c":"true"}},)"
            R"("v":["true",false],"u":"true","z":"false"})");
}

TEST_F(BoolConversion, StopsAtFirstInvalidParameter) {
  Tree spec = Json(kSpec);
  // "a" is converted before "yes" stops the run; "z" comes later and keeps its text. Nothing is
  // rolled back.
  Tree config = Json(R"({"a": "true", "o": {"b": "yes"}, "z": "false"})");
  convert_strings_to_boolean(config.get(), spec.get());
  EXPECT_EQ(Show(config.get()), R"({"a":true,"o":{"b":"yes"},"z":"false"})");
}

TEST_F(BoolConversion, EmptySpecificationConvertsNothing) {
  Tree spec = Json("{}");
  Tree config = Json(R"({"a": "true", "o": {"b": "false"}})");
  std::string before = Show(config.get());
  convert_strings_to_boolean(config.get(), spec.get());
  EXPECT_EQ(Show(config.get()), before);
  // A null configuration must simply be tolerated; returning at all is the whole check.
  convert_booleans_to_string(nullptr, spec.get());
}

}  // namespace
}  // namespace libvalidator
