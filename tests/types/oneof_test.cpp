/*
 * Checks validate_oneof, which tries the specifications in a "oneOf" list in order and accepts the
 * value as soon as one of them does. The first tests call the validator directly and pin down the
 * reasons, the treatment of empty lists and null entries, and the calls to the observer. The last
 * one runs many values through several specifications and asks that the compiled check answers as
 * the validator does.
 */
#include <gtest/gtest.h>

#include <vector>
#include <string>

#include "libvalidator/pipeline.h"
#include "libvalidator/service_params.h"
#include "libvalidator/spec.h"
#include "support/test_support.h"
#include "types/agreement.h"

namespace libvalidator {
namespace {

using testing::Json;
using libvalidator::Tree;

// Wraps the value as member "v" of an object and passes the specification separately. As the
// validator is called directly, the specification needs nothing but its "oneOf" member, which is
// why several tests leave out "mode" and "type".
bool CheckOneOf(char const* json_value, char const* spec_text, Cause& cause) {
  Tree parent = Json(std::string(R"({"v": )") + json_value + "}");
  Tree spec = Json(spec_text);
  return testing::CheckMember(validate_oneof, parent.get(), "v", cause, spec.get());
}

// The two alternatives share no value, so each accepted case shows which of them took it.
constexpr char kNumberOrWord[] = R"({"mode": "value", "type": "oneOf", "oneOf": [
    {"mode": "value", "type": "integer", "range": [1, 10]},
    {"mode": "value", "type": "enum", "range": ["auto", "off"]}]})";

// 11 is a number just outside 1..10, yet its reason speaks of the enum, since that alternative was
// tried last and its reason replaced the integer's.
TEST(OneOf, FirstAcceptingAlternativeWins) {
  struct Case {
    char const* value;
    bool valid;
    char const* reason;
  } const cases[] = {
      {"5", true, ""},
      {"\"auto\"", true, ""},
      {"\"off\"", true, ""},
      // the reason is the last alternative's
      {"11", false, "invalid enum parameter value"},
      {"\"on\"", false, "invalid enum parameter value"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.value);
    Cause cause;
    EXPECT_EQ(CheckOneOf(c.value, kNumberOrWord, cause), c.valid);
    // The reason is compared for refusals only. "auto" is first refused by the integer
    // alternative, and the test does not settle what an accepted value leaves in the reason.
    if (!c.valid) EXPECT_EQ(cause.reason, c.reason);
  }
}

// A broken alternative counts as one that refuses, and it does not stop the walk. The first two
// lists hold an object alternative at either end, and in both the reason comes from whichever
// stands last. An "error-description" replaces the reason of its own alternative.
TEST(OneOf, AlternativesAreWholeParameterSpecifications) {
  Cause cause;
  // An alternative with an "error-description" and one that is no value.
  EXPECT_FALSE(CheckOneOf("\"x\"", R"({"oneOf": [
      {"mode": "object"},
      {"mode": "value", "type": "integer", "error-description": "need a number"}]})",
                          cause));
  EXPECT_EQ(cause.reason, "need a number");
  EXPECT_FALSE(CheckOneOf("\"x\"", R"({"oneOf": [
      {"mode": "value", "type": "integer"}, {"mode": "object"}]})",
                          cause));
  EXPECT_EQ(cause.reason, "invalid specification for parameter(mode)");
  EXPECT_FALSE(CheckOneOf("\"x\"", R"({"oneOf": [{"mode": "value", "type": "no-such-type"}]})",
                          cause));
  EXPECT_EQ(cause.reason, "invalid parameter type into spec.json");
}

// A list that is empty, absent or not an array has no alternative that could refuse. An object in
// place of the array is thus read as no list, and not as a single alternative.
TEST(OneOf, EmptyOrMissingListAcceptsEverything) {
  Cause cause;
  EXPECT_TRUE(CheckOneOf("\"anything\"", R"({"oneOf": []})", cause));
  EXPECT_TRUE(CheckOneOf("\"anything\"", R"({})", cause));
  EXPECT_TRUE(CheckOneOf("\"anything\"", R"({"oneOf": {"mode": "value"}})", cause));
}

// The array walk passes over JSON null elements, so they neither accept nor
// refuse: the alternatives that are there still decide.
TEST(OneOf, NullAlternativesDoNotCount) {
  // The null stands before and after the integer alternative, so neither place changes the answer
  // or the reason. With null as the sole entry nothing is left to decide, and the value passes as
  // with an empty list.
  Cause cause;
  EXPECT_FALSE(CheckOneOf("\"x\"", R"({"oneOf": [null, {"mode": "value", "type": "integer"}]})",
                          cause));
  EXPECT_EQ(cause.reason, "invalid integer parameter value");
  EXPECT_FALSE(CheckOneOf("\"x\"", R"({"oneOf": [{"mode": "value", "type": "integer"}, null]})",
                          cause));
  EXPECT_EQ(cause.reason, "invalid integer parameter value");
  EXPECT_TRUE(CheckOneOf("7", R"({"oneOf": [null, {"mode": "value", "type": "integer"}]})", cause));
  EXPECT_TRUE(CheckOneOf("\"x\"", R"({"oneOf": [null]})", cause));
}

// The observer runs for refused alternatives as well as for the accepting one: "off" fails as an
// integer and passes as an enum word, which makes two calls. An observer must be ready for the
// null name.
TEST(OneOf, ObserverSeesEachAlternativeWithoutAName) {
  Cause cause;
  int calls = 0;
  cause.observer = [&calls](char const* name, lcw_data_t*, lcw_data_t* spec, Cause const&) {
    EXPECT_EQ(name, nullptr);
    EXPECT_NE(spec, nullptr);
    ++calls;
  };
  EXPECT_TRUE(CheckOneOf("\"off\"", kNumberOrWord, cause));
  EXPECT_EQ(calls, 2);
}

// "-bad-" fails both alternatives, and the message names only the domain form because that one
// comes last.
TEST(OneOf, AddressOrDomainName) {
  constexpr char kSpec[] = R"({"mode": "value", "type": "oneOf", "oneOf": [
      {"mode": "value", "type": "inet:ip-address"},
      {"mode": "value", "type": "inet:domain-name"}]})";
  Cause cause;
  EXPECT_TRUE(CheckOneOf("\"10.0.0.1\"", kSpec, cause));
  EXPECT_FALSE(CheckOneOf("\"-bad-\"", kSpec, cause));
  EXPECT_EQ(cause.reason, "must be domain name");
}

// The compiled check tries the alternatives' compiled checks in order, each
// with its validator behind it; an alternative that asks more of the
// pipeline leaves the whole value to the validator.
TEST(OneOf, CompiledCheckAnswersAsTheValidator) {
  testing::DeviceRoot root;
  Options options;
  // The limits matter for the specification with a tcp-port alternative. Under them 8080 lies
  // inside the port range, whereas 5 and 11 do not and fall through to the next alternative.
  options.limits_file = root.Write("/defaults/limits.json",
                                   R"({"ports": {"tcp": {"port-min": 1025, "port-max": 65535}}})");
  // Each entry is JSON text, hence the inner quotes: 5 and "7" reach the checks as a number and a
  // string. The set gives the various alternatives something to accept and something to refuse.
  std::vector<std::string> const values = {
      "\"10.0.0.1\"", "\"dns.example.com\"", "\"dns server\"", "\"\"", "\"auto\"", "\"off\"",
      "\"ON\"", "5", "0", "11", "\"7\"", "8080", "\"8080\"", "1.5", "true", "null",
      "\"http://portal/x?<SSID>\"", "\"::1\""};
  char const* const items[] = {
      R"({"mode": "value", "type": "oneOf", "oneOf": [
          {"mode": "value", "type": "inet:ip-address"}, {"mode": "value", "type": "inet:domain-name"}]})",
      R"({"mode": "value", "type": "oneOf", "oneOf": [
          {"mode": "value", "type": "integer", "range": [1, 10]},
          {"mode": "value", "type": "enum", "range": ["auto", "off"]}]})",
      R"({"mode": "value", "type": "oneOf", "oneOf": [null, {"mode": "value", "type": "boolean"}, null]})",
      R"({"mode": "value", "type": "oneOf", "oneOf": [null]})",
      R"({"mode": "value", "type": "oneOf", "oneOf": []})",
      R"({"mode": "value", "type": "oneOf", "oneOf": {"a": 1}})",
      R"({"mode": "value", "type": "oneOf"})",
      // ports are taken by the alternative that accepts them
      R"({"mode": "value", "type": "oneOf", "oneOf": [
          {"mode": "value", "type": "tcp-port"}, {"mode": "value", "type": "string", "pattern": "[a-z]+"}]})",
      // nested, and alternatives that read their parent or the path stack
      R"({"mode": "value", "type": "oneOf", "oneOf": [
          {"mode": "value", "type": "oneOf", "oneOf": [{"mode": "value", "type": "inet:ipv6-address"}]},
          {"mode": "value", "type": "priority_order", "range": [1, 3]},
          {"mode": "value", "type": "redirect-url"}]})",
      // not plain: the validator checks every value
      R"({"mode": "value", "type": "oneOf", "oneOf": [
          {"mode": "value", "type": "inet:ip-address", "error-description": "no address"},
          {"mode": "value", "type": "integer"}]})",
      R"({"mode": "value", "type": "oneOf", "oneOf": [
          {"mode": "value", "type": "integer"}, {"mode": "value", "type": "no-such-type"}]})",
      R"({"mode": "value", "type": "oneOf", "oneOf": [
          {"mode": "value", "type": "integer"}, {"mode": "object", "type": "integer"}]})"};
  // The last two arguments are member texts without outer braces: a specification for
  // "verification-mode" and the matching configuration entry. They must name the same member.
  for (char const* item : items)
    testing::ExpectCompiledAgrees(item, values, options, R"("verification-mode": {"mode": "value", "type": "string"})",
                                  R"("verification-mode": "external-portal")");
}

}  // namespace
}  // namespace libvalidator
