/*
 * Guards the table that maps type names to validators, together with the reading of a
 * specification's mode. The tests walk the rows and look each one up by name, so a row that is
 * added, moved or renamed shows up here. Both lookups compare text exactly, without trimming or
 * ignoring case.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>

#include "libvalidator/spec.h"
#include "support/test_support.h"

namespace libvalidator {
namespace {

using testing::Json;

// Adding a type changes the count, and inserting one before the end shifts the positions checked
// below.
TEST(Registry, HoldsTheFortyTypesInOrder) {
  size_t count = 0;
  TypeEntry const* rows = type_registry(&count);
  ASSERT_EQ(count, 40u);
  EXPECT_STREQ(rows[0].name, "integer");
  EXPECT_STREQ(rows[3].name, "string");
  EXPECT_STREQ(rows[3].description, "string");
  EXPECT_STREQ(rows[20].name, "tcp-port");
  EXPECT_STREQ(rows[20].description, "TCP port, [1025..65535]");
  EXPECT_STREQ(rows[39].name, "enable-mcs-limit");
  EXPECT_EQ(rows[39].valid_values, rows[1].valid_values) << "shares the boolean valid values";
}

TEST(Registry, EveryTypeHasItsValidator) {
  size_t count = 0;
  TypeEntry const* rows = type_registry(&count);
  // This list must be kept in step with the registry: the check below works both ways, failing for
  // an unlisted type that has the function and for a listed one that lacks it.
  char const* const with_valid_values[] = {"integer",         "boolean",        "enum",
                                           "channel-list",    "owe-transition-interface",
                                           "limit-channels",  "vht-operations", "he-operations",
                                           "enable-mcs-limit"};
  for (size_t i = 0; i < count; ++i) {
    SCOPED_TRACE(rows[i].name);
    EXPECT_NE(rows[i].validator, nullptr);
    // Comparing addresses also rules out duplicate names, since a lookup could return only one of
    // the two rows.
    EXPECT_EQ(find_type_validator(rows[i].name), &rows[i]);
    bool const listed = std::find_if(std::begin(with_valid_values), std::end(with_valid_values),
                                     [&](char const* name) { return !std::strcmp(name, rows[i].name); }) !=
                        std::end(with_valid_values);
    EXPECT_EQ(rows[i].valid_values != nullptr, listed);
    // A type without valid values describes itself instead.
    if (!listed) EXPECT_NE(rows[i].description, nullptr);
  }
}

TEST(Registry, LooksTypesUpByExactName) {
  EXPECT_NE(find_type_validator("integer"), nullptr);
  EXPECT_EQ(find_type_validator("integer "), nullptr);
  EXPECT_EQ(find_type_validator("Integer"), nullptr);
  // "switch-type" is only a placeholder that the pipeline resolves to a concrete type, so it has
  // no row.
  EXPECT_EQ(find_type_validator("switch-type"), nullptr);
  EXPECT_EQ(find_type_validator(nullptr), nullptr);
  EXPECT_EQ(find_type_row("switch-type"), nullptr);
}

TEST(SpecMode, ReadsTheModeTextExactly) {
  struct Case {
    char const* spec;
    int32_t mode;
  } const cases[] = {
      {R"({"mode": "value"})", spec_mode_value},          {R"({"mode": "object"})", spec_mode_object},
      {R"({"mode": "object-list"})", spec_mode_object_list}, {R"({"mode": "value-list"})", spec_mode_value_list},
      {R"({"mode": "Object"})", spec_mode_invalid},       {R"({"mode": 3})", spec_mode_invalid},
      {R"({})", spec_mode_invalid},
  };
  // A mode that is missing, not text or in different case is invalid; there is no default.
  for (Case const& c : cases) EXPECT_EQ(get_spec_mode(Json(c.spec).get()), c.mode) << c.spec;
  EXPECT_EQ(get_spec_mode(nullptr), spec_mode_invalid);
}

}  // namespace
}  // namespace libvalidator
