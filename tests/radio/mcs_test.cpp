/*
 * Checks how a series of numbered Nss limits is judged under the VHT and the HE rules, and when an
 * MCS limit may be enabled beside a fixed rate. The table tests build a small configuration, put
 * the checked parameter's path into a Cause, call a validator through CheckMember and compare the
 * verdict and the reason text. Other tests reach the same rules through validate_param, the whole
 * configuration walk and the type registry. The compiled-check tests assemble JSON texts and have
 * a session compared with the walk, so they list no expected outcomes. Raw node pointers are
 * borrowed from a Tree, which has to outlive them.
 */
#include "libvalidator/mcs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libvalidator/pipeline.h"
#include "libvalidator/spec.h"
#include "libvalidator/walk.h"
#include "support/test_support.h"

namespace libvalidator {
namespace {

using testing::Json;
using libvalidator::Tree;

// Configuration {"radio": {"vht": {"1": {"mcs-limit": ...}, ...}}}; a null
// limit leaves that number out.
Tree Series(std::vector<char const*> const& limits) {
  // The "vht" object exists even when `limits` is empty, so the lookup below finds a node to fill
  // and the empty series can be tested as well.
  Tree root = Json(R"({"radio": {"vht": {}}})");
  lcw_data_t* vht = cfg_get_subtree_from_path(root.get(), "/radio/vht");
  for (size_t i = 0; i < limits.size(); ++i) {
    if (!limits[i]) continue;
    // Keys count from 1 while the vector counts from 0. {"mcs7", nullptr, "bogus"} therefore
    // yields entries "1" and "3" with a gap at "2".
    lcw_data_t* entry = cfg_insert_empty_subtree(vht, std::to_string(i + 1).c_str());
    cfg_set_param(entry, "mcs-limit", limits[i]);
  }
  return root;
}

// Runs a validator as the walk would for /radio/vht/1/mcs-limit.
bool CheckSeries(ValidatorFn validator, lcw_data_t* root, Cause& cause) {
  // The path has to name the same parameter as the parent looked up below. Both are fixed to entry
  // 1, so a table case with a later fault, such as "off" then "mcs7", shows that the validator
  // reads on from entry 1 through the rest of the series.
  cause.path = {"radio", "vht", "1", "mcs-limit"};
  lcw_data_t* parent = cfg_get_subtree_from_path(root, "/radio/vht/1");
  return testing::CheckMember(validator, parent, "mcs-limit", cause, nullptr, root);
}

// The indices in the text are the entry numbers, counted from 1. The walk test expects this same
// text, so the HE wording is pinned both for a direct call and for a full walk.
constexpr char kOrder2And3[] =
    "Nss limit at index 2 is disabled, but index 3 is active. Disabled Nss limits must come "
    "after active ones";

// One series is put to both validators because their name sets differ: "mcs8" passes for VHT
// alone, "mcs11" for HE alone, while "mcs7" and "mcs9" pass for both. The ordering and
// all-disabled rules give the same text on either side.
TEST(McsOperations, SeriesRulesForVhtAndHe) {
  struct Case {
    // Element i becomes entry i + 1, and a null element is a gap in the numbering.
    std::vector<char const*> limits;
    bool vht_valid;
    // Null when the series is valid; the text is compared just for refused series.
    char const* vht_reason;
    bool he_valid;
    char const* he_reason;
  };
  // "off" may close a series but not stand before an active limit, and a series of nothing but
  // "off" is refused. {nullptr, "off"} still passes: entry 1 is missing, so the series ends before
  // the "off" is reached and counts as empty, not as all disabled.
  const Case cases[] = {
      {{"mcs9", "mcs8", "off", "off"}, true, nullptr, false, "Invalid MCS value"},
      {{"mcs9", "mcs7", "off", "off"}, true, nullptr, true, nullptr},
      {{"mcs9", "off", "mcs7"}, false, kOrder2And3, false, kOrder2And3},
      {{"off", "off"}, false, "All Nss limits are disabled", false, "All Nss limits are disabled"},
      {{"off"}, false, "All Nss limits are disabled", false, "All Nss limits are disabled"},
      {{"mcs7"}, true, nullptr, true, nullptr},
      {{"off", "mcs7"},
       false,
       "Nss limit at index 1 is disabled, but index 2 is active. Disabled Nss limits must come "
       "after active ones",
       false,
       "Nss limit at index 1 is disabled, but index 2 is active. Disabled Nss limits must come "
       "after active ones"},
      // Active limits may rise and fall.
      {{"mcs7", "mcs9", "mcs7"}, true, nullptr, true, nullptr},
      {{"mcs11"}, false, "Invalid MCS value", true, nullptr},
      {{"mcs8"}, true, nullptr, false, "Invalid MCS value"},
      {{"MCS9"}, false, "Invalid MCS value", false, "Invalid MCS value"},
      {{"mcs9 "}, false, "Invalid MCS value", false, "Invalid MCS value"},
      {{""}, false, "Invalid MCS value", false, "Invalid MCS value"},
      // An unknown name ends the check before the ordering rules.
      {{"off", "bogus", "mcs7"}, false, "Invalid MCS value", false, "Invalid MCS value"},
      // The series ends at the first missing number: 3 is never read.
      {{"mcs7", nullptr, "bogus"}, true, nullptr, true, nullptr},
      {{nullptr, "off"}, true, nullptr, true, nullptr},
      {{}, true, nullptr, true, nullptr},
  };
  for (Case const& c : cases) {
    std::string trace;
    // A std::string must not be built from a null pointer, so a gap is printed as a word.
    for (char const* limit : c.limits) trace += std::string(limit ? limit : "(missing)") + " ";
    SCOPED_TRACE(trace);
    Tree root = Series(c.limits);
    // Each validator gets its own Cause, so a reason left by the VHT call can't satisfy the HE
    // expectation.
    Cause vht_cause;
    EXPECT_EQ(CheckSeries(validate_vht_operations, root.get(), vht_cause), c.vht_valid)
        << vht_cause.reason;
    // A valid case has a null reason, which can't be compared as text, hence the guard.
    if (!c.vht_valid) {
      EXPECT_EQ(vht_cause.reason, c.vht_reason);
    }
    Cause he_cause;
    EXPECT_EQ(CheckSeries(validate_he_operations, root.get(), he_cause), c.he_valid)
        << he_cause.reason;
    if (!c.he_valid) {
      EXPECT_EQ(he_cause.reason, c.he_reason);
    }
  }
}

TEST(McsOperations, LongSeriesIsReadToTheEnd) {
  // The entries run from "1" to "300". With every value valid the series must pass, which makes
  // the single change below the one cause of the later refusal.
  std::vector<char const*> limits(300, "mcs7");
  Tree root = Series(limits);
  Cause cause;
  EXPECT_TRUE(CheckSeries(validate_vht_operations, root.get(), cause)) << cause.reason;

  // Only entry 300 is wrong, so the refusal shows that the validator got that far and did not stop
  // at some fixed length.
  limits.back() = "mcs12";
  // Assigning the new Tree releases the old one. No pointer into the old tree is kept, since
  // CheckSeries looks its parent up again on each call.
  root = Series(limits);
  EXPECT_FALSE(CheckSeries(validate_vht_operations, root.get(), cause));
  EXPECT_EQ(cause.reason, "Invalid MCS value");
}

TEST(McsOperations, WalkChecksTheSeriesFromEveryEntry) {
  testing::DeviceRoot device;  // no limits file
  // Three entries carry the he-operations type, so the series rule can be triggered from more than
  // one place in a single walk.
  auto spec = Json(R"({"radio": {"mode": "object", "attributes": {
      "he": {"mode": "object", "attributes": {
        "1": {"mode": "object", "attributes": {"mcs-limit": {"mode": "value", "type": "he-operations"}}},
        "2": {"mode": "object", "attributes": {"mcs-limit": {"mode": "value", "type": "he-operations"}}},
        "3": {"mode": "object", "attributes": {"mcs-limit": {"mode": "value", "type": "he-operations"}}}}}}}})");
  auto good = Json(R"({"radio": {"he": {"1": {"mcs-limit": "mcs11"}, "2": {"mcs-limit": "mcs9"},
                                        "3": {"mcs-limit": "off"}}}})");
  Cause cause;
  EXPECT_TRUE(validate_config_json(good.get(), nullptr, spec.get(), cause)) << cause.reason;

  auto bad = Json(R"({"radio": {"he": {"1": {"mcs-limit": "mcs11"}, "2": {"mcs-limit": "off"},
                                       "3": {"mcs-limit": "mcs7"}}}})");
  Cause bad_cause;
  EXPECT_FALSE(validate_config_json(bad.get(), nullptr, spec.get(), bad_cause));
  EXPECT_EQ(bad_cause.reason, kOrder2And3);
  // The fault lies between entries 2 and 3, yet the path names entry 1, whose own "mcs11" is
  // acceptable. Checking entry 1 already judges the whole series, so the walk reports the failure
  // there.
  EXPECT_EQ(bad_cause.path_string, "radio/he/1/mcs-limit");
}

TEST(McsOperations, ValidValuesListTheLimitNames) {
  Cause cause;
  Tree vht(get_valid_values_for_spec_vht_operations(nullptr, nullptr, nullptr, cause));
  ASSERT_NE(vht, nullptr);
  // The comparison is on the exact text, so the order of the names is pinned as well as the set.
  // The null check before it ends the test early instead of serializing a null tree.
  EXPECT_STREQ(cfg_serialize_compact(vht.get()), R"({"range":["off","mcs7","mcs8","mcs9"]})");
  Tree he(get_valid_values_for_spec_he_operations(nullptr, nullptr, nullptr, cause));
  ASSERT_NE(he, nullptr);
  EXPECT_STREQ(cfg_serialize_compact(he.get()), R"({"range":["off","mcs7","mcs9","mcs11"]})");
}

TEST(EnableMcsLimit, RefusedWhileAFixedRateIsEnabled) {
  struct Case {
    char const* radio;
    bool valid;
  };
  // A refusal needs the limit to be switched on and at least one of the two rates to have "enable"
  // true. Both the boolean true and the text "true" count, but "TRUE" does not. A limit that is
  // off or absent passes whatever the rates say.
  const Case cases[] = {
      {R"({"mcs-limit": {"enabled": true}, "maximal-rate-tx": {"enable": "false"}})", true},
      {R"({"mcs-limit": {"enabled": true}})", true},
      {R"({"mcs-limit": {"enabled": true}, "maximal-rate-tx": {"enable": "true"}})", false},
      {R"({"mcs-limit": {"enabled": true}, "maximal-rate-tx": {"enable": true}})", false},
      {R"({"mcs-limit": {"enabled": "true"}, "minimal-rate-tx": {"enable": "true"},
           "maximal-rate-tx": {"enable": "false"}})",
       false},
      {R"({"mcs-limit": {"enabled": true}, "minimal-rate-tx": {"enable": "TRUE"}})", true},
      {R"({"mcs-limit": {"enabled": false}, "maximal-rate-tx": {"enable": "true"},
           "minimal-rate-tx": {"enable": "true"}})",
       true},
      {R"({"mcs-limit": {}, "maximal-rate-tx": {"enable": "true"}})", true},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.radio);
    Tree root = Json(std::string(R"({"radio": )") + c.radio + "}");
    lcw_data_t* parent = cfg_get_subtree_from_path(root.get(), "/radio/mcs-limit");
    Cause cause;
    cause.path = {"radio", "mcs-limit", "enabled"};
    EXPECT_EQ(testing::CheckMember(validate_enable_mcs_limit, parent, "enabled", cause, nullptr,
                                   root.get()),
              c.valid);
    if (!c.valid) {
      // The text is the same whichever rate is the obstacle, so it can't tell the two apart.
      EXPECT_EQ(cause.reason,
                "Can't enable while maximal-rate-tx enabled or minimal-rate-tx enabled");
    }
  }
}

TEST(EnableMcsLimit, ChecksTheNewValueNotTheStoredOne) {
  Tree root = Json(R"({"radio": {"mcs-limit": {"enabled": false}, "maximal-rate-tx": {"enable": "true"}}})");
  Tree spec = Json(R"({"mode": "value", "type": "enable-mcs-limit"})");
  lcw_data_t* parent = cfg_get_subtree_from_path(root.get(), "/radio/mcs-limit");
  Cause cause;
  cause.path = {"radio", "mcs-limit", "enabled"};
  // The tree still stores false for "enabled". The refusal can thus come only from the new value
  // passed as the second argument.
  EXPECT_FALSE(validate_param("enabled", "true", "false", parent, spec.get(), root.get(), cause));
  EXPECT_EQ(cause.reason, "Can't enable while maximal-rate-tx enabled or minimal-rate-tx enabled");
  // Same tree and same remaining arguments, with just the new value changed to "false", which is
  // accepted although the maximal rate is still enabled.
  EXPECT_TRUE(validate_param("enabled", "false", "false", parent, spec.get(), root.get(), cause));
}

TEST(McsOperations, RegistryRowsHaveTheirFunctions) {
  // These are the type names that a spec writes under "type", so a renamed registry row would show
  // up here.
  for (char const* type : {"vht-operations", "he-operations", "enable-mcs-limit"}) {
    SCOPED_TRACE(type);
    TypeEntry const* row = find_type_validator(type);
    // A missing row has to end the test here, because the next line reads through the pointer.
    ASSERT_NE(row, nullptr);
    EXPECT_NE(row->valid_values, nullptr);
  }
}

// A session's compiled checks against the validators: series of every shape
// (gaps, unknown names, values that are not texts, a series longer than the
// rule reads), and path stacks whose keys the relative paths must read as
// the helper does ("", ".", "/" inside a key, a key that looks like a
// placeholder).
TEST(McsOperations, CompiledChecksAnswerAsTheValidators) {
  // Builds the spec of an object with members "1" to `count`, each holding an "mcs-limit" of the
  // given type. The comma goes before every member but the first.
  auto numbered = [](char const* type, int count) {
    std::string members;
    for (int i = 1; i <= count; ++i)
      members += (i > 1 ? ", \"" : "\"") + std::to_string(i) +
                 R"(": {"mode": "object", "attributes": {"mcs-limit": {"mode": "value", "type": ")" + type + "\"}}}";
    return R"({"mode": "object", "attributes": {)" + members + "}}";
  };
  // The elements are JSON fragments, not plain names: R"("mcs7")" is a text, "7" a number and
  // "null" a JSON null, whereas a null pointer leaves the entry out.
  std::vector<std::vector<char const*>> const series = {
      {R"("mcs9")", R"("mcs8")", R"("off")", R"("off")"}, {R"("mcs9")", R"("mcs7")", R"("off")"},
      {R"("mcs11")", R"("mcs9")"},                       {R"("mcs9")", R"("off")", R"("mcs7")"},
      {R"("off")", R"("off")"},                          {R"("off")"},
      {R"("mcs7")"},                                     {R"("off")", R"("mcs7")"},
      {R"("mcs7")", R"("mcs9")", R"("mcs7")"},           {R"("MCS9")"},
      {R"("mcs9 ")"},                                    {R"("")"},
      {R"("off")", R"("bogus")", R"("mcs7")"},           {R"("mcs7")", nullptr, R"("bogus")"},
      {nullptr, R"("off")"},                             {"7"},
      {"true"},                                          {R"("mcs7")", "null"},
      {R"("mcs7")", "{}"},                               {R"("mcs7")", "[]"},
      {R"("mcs7")", R"("off")", "5"}};
  auto limits = [](std::vector<char const*> const& values) {
    std::string members;
    for (size_t i = 0; i < values.size(); ++i) {
      if (!values[i]) continue;
      // The separator depends on whether something has been written, not on i. For {nullptr,
      // R"("off")"} the result is {"2": {"mcs-limit": "off"}}, where a test on i would leave a
      // leading comma.
      members += (members.empty() ? "\"" : ", \"") + std::to_string(i + 1) + R"(": {"mcs-limit": )" + values[i] + "}";
    }
    return "{" + members + "}";
  };
  for (char const* type : {"vht-operations", "he-operations"}) {
    SCOPED_TRACE(type);
    // "vht" has four numbered entries in the spec, the oddly named keys two each and "top" one.
    // Several configurations hold more entries than that, so the series can go on past the numbers
    // the spec describes.
    std::string const spec = R"({"radio": {"mode": "object", "attributes": {"vht": )" + numbered(type, 4) +
                             R"(, "": )" + numbered(type, 2) + R"(, ".": )" + numbered(type, 2) +
                             R"(, "a/b": )" + numbered(type, 2) + R"(, "x${y}": )" + numbered(type, 2) +
                             R"(}}, "top": )" + numbered(type, 1) + "}";
    std::vector<std::string> configs;
    // Each of the 21 series is placed under four keys, which gives 84 documents per type before
    // the special ones are added.
    for (auto const& values : series)
      for (char const* key : {"vht", "", ".", "a/b"})
        configs.push_back(R"({"radio": {")" + std::string(key) + R"(": )" + limits(values) + "}}");
    // The helper substitutes "${y}" from the checked element's object: here
    // it reads the series of "x2", which holds only "off".
    configs.push_back(
        R"({"radio": {"x${y}": {"1": {"mcs-limit": "mcs7", "y": "2"}, "2": {"mcs-limit": "mcs7"}}, "x2": {"1": {"mcs-limit": "off"}}}})");
    // Here no element has a "y" member, so the placeholder in the key has no value to take.
    configs.push_back(R"({"radio": {"x${y}": {"1": {"mcs-limit": "mcs7"}, "2": {"mcs-limit": "mcs7"}}}})");
    // A series beside the root.
    configs.push_back(R"({"top": {"1": {"mcs-limit": "mcs7"}}, "2": {"mcs-limit": "off"}})");
    // The root's own "1" is unknown while the one under "top" is valid, so confusing the two
    // levels would change the answer.
    configs.push_back(R"({"top": {"1": {"mcs-limit": "mcs7"}}, "1": {"mcs-limit": "bogus"}})");
    // Longer than the rule reads.
    std::vector<char const*> long_series(70, R"("mcs7")");
    configs.push_back(R"({"radio": {"vht": )" + limits(long_series) + "}}");
    // These two changes touch entries 70 and 69; the first 68 stay as in the previous document.
    long_series.back() = R"("off")";
    long_series[68] = R"("bogus")";
    configs.push_back(R"({"radio": {"vht": )" + limits(long_series) + "}}");
    testing::ExpectSessionAgreesWithWalk(spec, configs);
  }
}

TEST(EnableMcsLimit, CompiledCheckAnswersAsTheValidator) {
  std::string const item = R"({"mode": "value", "type": "enable-mcs-limit"})";
  std::string const spec = R"({"radio": {"mode": "object", "attributes": {"mcs-limit": {"mode": "object", "attributes": {"enabled": )" +
                           item + R"(, "other": )" + item + R"(}}}}, "list": {"mode": "value-list", "$item": )" + item + "}}";
  // A null pointer omits "enabled" altogether, which is a different case from the JSON null before
  // it.
  char const* const enabled[] = {"true", "false", R"("true")", R"("TRUE")", R"("false")", "1", "0", "1.5", "null", nullptr};
  // Each fragment begins with a comma because it is appended after the closing brace of
  // "mcs-limit"; the empty one leaves both rates out.
  char const* const rates[] = {
      "",
      R"(, "maximal-rate-tx": {"enable": "false"})",
      R"(, "maximal-rate-tx": {"enable": "true"})",
      R"(, "maximal-rate-tx": {"enable": true})",
      R"(, "maximal-rate-tx": {"enable": 1})",
      R"(, "maximal-rate-tx": {"enable": "TRUE"})",
      R"(, "maximal-rate-tx": {"enable": null})",
      R"(, "maximal-rate-tx": {"enable": {}})",
      R"(, "minimal-rate-tx": {"enable": "true"}, "maximal-rate-tx": {"enable": false})",
      R"(, "minimal-rate-tx": {"enable": true})",
      R"(, "minimal-rate-tx": "true")"};
  std::vector<std::string> configs;
  // 11 rate fragments times 10 values times 3 layouts (without "other", and with each of its two
  // values) give 330 documents.
  for (char const* rate : rates) {
    for (char const* value : enabled) {
      std::string const own = value ? std::string(R"("enabled": )") + value : std::string();
      configs.push_back(R"({"radio": {"mcs-limit": {)" + own + "}" + rate + "}}");
      // A parameter of another name reads the stored "enabled" (it comes
      // first, so that a failing "enabled" does not hide it).
      for (char const* other : {R"("other": "true")", R"("other": false)"})
        configs.push_back(R"({"radio": {"mcs-limit": {)" + std::string(other) + (value ? ", " : "") + own + "}" +
                          rate + "}}");
    }
  }
  // List elements have an array as their parent instead of an object with an "enabled" member, and
  // the enabled rate sits at the root beside the list.
  configs.push_back(R"({"list": [true, false, "true"], "maximal-rate-tx": {"enable": true}})");
  testing::ExpectSessionAgreesWithWalk(spec, configs);
}

}  // namespace
}  // namespace libvalidator
