#include "libvalidator/walk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libvalidator/config_tree.h"
#include "support/test_support.h"

namespace libvalidator {

namespace {

using testing::Json;
using libvalidator::Tree;

// Every whole check reads the limits file; keep it away from the device's.
class Walk : public ::testing::Test {
 protected:
  // The parsed trees stay in members so that they outlive the call, as a test may still read nodes
  // reached through cause_. A call without previous_text does not clear previous_: it compares
  // against the tree of an earlier call in the same test, or against null if there was none.
  bool Check(char const* config_text, char const* spec_text, char const* previous_text = nullptr) {
    config_ = Json(config_text);
    spec_ = Json(spec_text);
    if (previous_text) previous_ = Json(previous_text);
    return validate_config_json(config_.get(), previous_.get(), spec_.get(), cause_);
  }

  testing::DeviceRoot root_;
  // A new Cause accepts members without a specification, so strict tests must set
  // accept_unspecified to false before they call Check.
  Cause cause_;
  Tree config_, spec_, previous_;
};

// Tests choose values around these bounds: 3 passes, while 0 and 11 fall just outside or beyond
// them.
constexpr char kInteger[] = R"({"mode": "value", "type": "integer", "range": [1, 10]})";

std::string Spec(std::string const& members) { return "{" + members + "}"; }

// The walk adds a name to cause_.path on the way down and takes it off on the way back, so an
// empty path at the end shows that the two are balanced. The boolean given as the text "true" is
// valid as well.
TEST_F(Walk, AcceptsValidNestedConfigurationAndLeavesNoPath) {
  std::string spec = Spec(R"("a": {"mode": "object", "attributes": {"n": )" + std::string(kInteger) +
                          R"(, "flag": {"mode": "value", "type": "boolean"}}})");
  EXPECT_TRUE(Check(R"({"a": {"n": 3, "flag": "true"}})", spec.c_str()));
  EXPECT_TRUE(cause_.path.empty());
  EXPECT_EQ(cause_.path_string, "");
  EXPECT_EQ(cause_.description, nullptr);
}

// The value 11 lies above 10, three levels down. path_string keeps the printed path "a/b/n", while
// path itself is unwound even after a failure. The description still has its placeholders #p0 and
// #p1, not the numbers 1 and 10.
TEST_F(Walk, FailingParameterNamesItsPathAndGetsDescription) {
  std::string spec = Spec(R"("a": {"mode": "object", "attributes": {"b": {"mode": "object",
      "attributes": {"n": )" + std::string(kInteger) + "}}}}");
  EXPECT_FALSE(Check(R"({"a": {"b": {"n": 11}}})", spec.c_str()));
  EXPECT_EQ(cause_.reason, "invalid integer parameter value - out of range [1..10]");
  EXPECT_EQ(cause_.path_string, "a/b/n");
  EXPECT_TRUE(cause_.path.empty());
  // The assertion ends the test here if there is no description, so the next line never reads from
  // a null node.
  ASSERT_NE(cause_.description, nullptr);
  EXPECT_STREQ(cfg_get_param(cause_.description, "key"), "You should enter value from #p0 to #p1");
}

// Both values are 0 and below the range, so the order decides which one is reported. One observer
// call shows that the failing element is itself observed and that y is never reached.
TEST_F(Walk, StopsAtFirstFailureInTreeOrder) {
  std::string spec = Spec(std::string(R"("x": )") + kInteger + R"(, "y": )" + kInteger);
  int seen = 0;
  cause_.observer = [&seen](char const*, lcw_data_t*, lcw_data_t*, Cause const&) { ++seen; };
  EXPECT_FALSE(Check(R"({"x": 0, "y": 0})", spec.c_str()));
  EXPECT_EQ(cause_.path_string, "x");
  EXPECT_EQ(seen, 1);
}

// In strict mode an unknown object is refused at its own level: the path is "o", not "o/q",
// because the walk does not enter it. An unknown array gets the reason worded for objects. The
// member "known" has a specification in every row, but without "attributes" that does not cover
// its member q.
TEST_F(Walk, UnspecifiedMembersDependOnAcceptUnspecified) {
  struct Case {
    char const* config;
    bool accept;
    bool valid;
    char const* reason;
    char const* path;
  } const cases[] = {
      {R"({"p": 1})", true, true, "", ""},
      {R"({"o": {"q": 1}})", true, true, "", ""},
      {R"({"p": 1})", false, false, "no specification for parameter", "p"},
      {R"({"o": {"q": 1}})", false, false, "no specification for object", "o"},
      {R"({"l": [1]})", false, false, "no specification for object", "l"},
      // A known object without "attributes" leaves its members unspecified.
      {R"({"known": {"q": 1}})", false, false, "no specification for parameter", "known/q"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(std::string(c.config) + (c.accept ? " accepting" : " strict"));
    Cause cause;
    cause.accept_unspecified = c.accept;
    // The new Cause sets the mode for this row and also drops the reason and path left by the row
    // before.
    cause_ = cause;
    EXPECT_EQ(Check(c.config, R"({"known": {"mode": "object"}})"), c.valid);
    if (!c.valid) {
      EXPECT_EQ(cause_.reason, c.reason);
      EXPECT_EQ(cause_.path_string, c.path);
    }
  }
}

// An "object-list" is a JSON object whose members are the items, so an array does not fit it,
// while a "value-list" does need an array. The mode is compared with its case, so "Object" is
// unknown, and a missing mode fails in the same way.
TEST_F(Walk, ModeMustFitNodeKind) {
  struct Case {
    char const* config;
    char const* spec;
  } const cases[] = {
      {R"({"m": [1]})", R"({"m": {"mode": "object"}})"},
      {R"({"m": [1]})", R"({"m": {"mode": "object-list", "$item": {}}})"},
      {R"({"m": {"a": 1}})", R"({"m": {"mode": "value-list", "$item": {}}})"},
      {R"({"m": {"a": 1}})", R"({"m": {"mode": "value", "type": "integer"}})"},
      {R"({"m": {"a": 1}})", R"({"m": {"mode": "Object"}})"},
      {R"({"m": {"a": 1}})", R"({"m": {"attributes": {}}})"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.spec);
    Cause cause;
    cause_ = cause;
    EXPECT_FALSE(Check(c.config, c.spec));
    EXPECT_EQ(cause_.reason, "invalid object type");
    EXPECT_EQ(cause_.path_string, "m");
  }
}

// Items are stored under their own names, and the "key" attribute must repeat that name: the item
// "a" has to contain "name": "a".
constexpr char kVlanList[] = R"({"vlans": {"mode": "object-list", "max-elements": 2,
    "$item": {"mode": "object", "key": "name", "attributes": {
      "name": {"mode": "value", "type": "enum", "range": ["a", "b", "c"]},
      "id": {"mode": "value", "type": "integer", "range": [1, 4094]}}}}})";

// Failures of the size or of a key belong to the list, so their path stops at "vlans"; only a
// failure inside an item goes deeper, as "vlans/a/id" does for the id 0. An item that is not an
// object, such as 5, counts as one without a key.
TEST_F(Walk, ObjectListChecksKeysAndSize) {
  struct Case {
    char const* config;
    bool valid;
    char const* reason;
    char const* path;
  } const cases[] = {
      {R"({"vlans": {"a": {"name": "a", "id": 1}, "b": {"name": "b", "id": 2}}})", true, "", ""},
      {R"({"vlans": {"a": {"name": "a"}, "b": {"name": "b"}, "c": {"name": "c"}}})", false,
       "exceeded the maximum number of elements in the list", "vlans"},
      {R"({"vlans": {"a": {"name": "b"}}})", false,
       "invalid key value (must be equal to name of item)", "vlans"},
      {R"({"vlans": {"a": {"name": {"x": 1}}}})", false,
       "invalid key value (must be equal to name of item)", "vlans"},
      {R"({"vlans": {"a": {"id": 1}}})", false, "no key value in element", "vlans"},
      {R"({"vlans": {"a": 5}})", false, "no key value in element", "vlans"},
      {R"({"vlans": {"a": {"name": "a", "id": 0}}})", false,
       "invalid integer parameter value - out of range [1..4094]", "vlans/a/id"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.config);
    Cause cause;
    cause_ = cause;
    EXPECT_EQ(Check(c.config, kVlanList), c.valid);
    if (!c.valid) {
      EXPECT_EQ(cause_.reason, c.reason);
      EXPECT_EQ(cause_.path_string, c.path);
    }
  }
}

// The limit itself is still allowed: 1 accepts one item and refuses two. Zero is a real limit that
// permits only an empty list, whereas a negative number means no limit. A number written as a
// string is honoured too.
TEST_F(Walk, MaxElementsBounds) {
  struct Case {
    char const* max;  // "" for none
    int items;
    bool valid;
  } const cases[] = {
      {"", 5, true}, {"0", 1, false}, {"0", 0, true}, {"1", 1, true},
      {"1", 2, false}, {"-3", 5, true}, {"\"2\"", 2, true}, {"\"2\"", 3, false},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(std::string("max ") + c.max + " items " + std::to_string(c.items));
    std::string spec = std::string(R"({"l": {"mode": "object-list", )") +
                       (*c.max ? std::string(R"("max-elements": )") + c.max + ", " : "") +
                       R"("$item": {"mode": "object", "key": "k"}}})";
    // Two items give {"l": {"i0": {"k": "i0"},"i1": {"k": "i1"}}}. Each key equals its item's
    // name, so the size is the only thing that can fail.
    std::string config = R"({"l": {)";
    for (int i = 0; i < c.items; ++i)
      config += (i ? "," : "") + std::string("\"i") + std::to_string(i) + R"(": {"k": "i)" +
                std::to_string(i) + "\"}";
    config += "}}";
    Cause cause;
    cause_ = cause;
    EXPECT_EQ(Check(config.c_str(), spec.c_str()), c.valid);
    if (!c.valid) {
      EXPECT_EQ(cause_.reason, "exceeded the maximum number of elements in the list");
    }
  }
}

// The item does have a "name", but the specification does not say which member is the key, so none
// can be found. Accepting unspecified members does not excuse this.
TEST_F(Walk, ItemSpecificationWithoutKeyFailsEveryItem) {
  EXPECT_FALSE(Check(R"({"l": {"a": {"name": "a"}}})",
                     R"({"l": {"mode": "object-list", "$item": {"mode": "object"}}})"));
  EXPECT_EQ(cause_.reason, "no key value in element");
  EXPECT_EQ(cause_.path_string, "l");
}

// The value 30 is above 10, but the element's own range reason is overwritten by the list's.
// Elements have no names to add to the path, so it ends at "ids" and does not tell which element
// failed. The text "2" passes as an integer.
TEST_F(Walk, ValueListReplacesElementReason) {
  char const* spec = R"({"ids": {"mode": "value-list", "$item": {"mode": "value",
      "type": "integer", "range": [1, 10]}}})";
  EXPECT_TRUE(Check(R"({"ids": [1, "2", 10]})", spec));
  Cause fresh;
  cause_ = fresh;
  EXPECT_FALSE(Check(R"({"ids": [1, 2, 30, "x"]})", spec));
  EXPECT_EQ(cause_.reason, "invalid parameter into value list");
  EXPECT_EQ(cause_.path_string, "ids");
}

// A missing "$item" is handled like any missing specification: it passes by default and fails in
// strict mode, with the path of the list.
TEST_F(Walk, ListsWithoutItemSpecification) {
  struct Case {
    char const* config;
    char const* spec;
    char const* reason;
  } const cases[] = {
      {R"({"l": {"a": {}}})", R"({"l": {"mode": "object-list"}})",
       "no specification for object list item"},
      {R"({"l": [1]})", R"({"l": {"mode": "value-list"}})", "no specification for value list item"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.spec);
    Cause lenient;
    cause_ = lenient;
    EXPECT_TRUE(Check(c.config, c.spec));
    Cause strict;
    strict.accept_unspecified = false;
    cause_ = strict;
    EXPECT_FALSE(Check(c.config, c.spec));
    EXPECT_EQ(cause_.reason, c.reason);
    EXPECT_EQ(cause_.path_string, "l");
  }
}

TEST_F(Walk, DoNotValidateSkipsWholeElement) {
  // The first three members hold content that would otherwise fail in strict mode: 9 is outside 1
  // to 2, "junk" has no specification, and the list items have no "key". The last member, n, is
  // checked normally.
  char const* spec = R"({
    "skip": {"mode": "object", "do_not_validate": true,
             "attributes": {"n": {"mode": "value", "type": "integer", "range": [1, 2]}}},
    "list": {"mode": "object-list", "$item": {"mode": "object", "do_not_validate": true}},
    "values": {"mode": "value-list", "$item": {"mode": "value", "do_not_validate": true}},
    "n": {"mode": "value", "type": "integer", "range": [1, 2]}})";
  Cause strict;
  strict.accept_unspecified = false;
  cause_ = strict;
  EXPECT_FALSE(Check(R"({"skip": {"n": 9, "junk": [1]}, "list": {"x": {"y": 1}},
                         "values": ["no", {"a": 1}], "n": 3})",
                     spec));
  // The value 3 is refused at "n", which shows that the skipped elements neither failed nor ended
  // the walk.
  EXPECT_EQ(cause_.path_string, "n");
}

// The observer runs after the element's name has been added to the path, so "p" is seen at "o/p".
// The specification node is null for a member that has none.
TEST_F(Walk, ObserverSeesElementsInWalkOrder) {
  char const* spec = R"({
    "o": {"mode": "object", "attributes": {"p": {"mode": "value", "type": "boolean"}}},
    "l": {"mode": "object-list", "$item": {"mode": "object", "key": "k"}},
    "v": {"mode": "value-list", "$item": {"mode": "value", "type": "boolean"}}})";
  std::vector<std::string> seen;
  cause_.observer = [&seen](char const* name, lcw_data_t*, lcw_data_t* spec_node,
                            Cause const& cause) {
    // Elements of a value list have no name, and adding a null pointer to a string is undefined,
    // so they are written as "(null)".
    seen.push_back((name ? name : "(null)") + std::string("@") + stack_print(cause.path) +
                   (spec_node ? "" : " unspecified"));
  };
  EXPECT_TRUE(Check(R"({"o": {"p": true, "extra": 1}, "l": {"i": {"k": "i"}}, "v": [true]})", spec));
  // Each list is reported twice at the same path before its items. An element of a value list is
  // seen at the path of its list. The member k is unspecified because the item has no
  // "attributes", although the same k has just served as the key.
  std::vector<std::string> expected = {
      "o@o",  "p@o/p",  "extra@o/extra unspecified",
      "l@l",  "l@l",    "i@l/i",
      "k@l/i/k unspecified",
      "v@v",  "v@v",    "(null)@v",
  };
  EXPECT_EQ(seen, expected);
}

// Items are paired with the previous configuration by name. The serial of "a" is 5 in both and
// passes, and "b" has no earlier item to differ from. Changing 5 to 6 fails, and the text given
// under "immutable" becomes the reason.
TEST_F(Walk, PreviousConfigurationFollowsByName) {
  char const* spec = R"({"l": {"mode": "object-list", "$item": {"mode": "object", "key": "k",
      "attributes": {"serial": {"mode": "value", "type": "integer",
                                "immutable": "serial cannot change"}}}}})";
  EXPECT_TRUE(Check(R"({"l": {"a": {"k": "a", "serial": 5}, "b": {"k": "b", "serial": 7}}})", spec,
                    R"({"l": {"a": {"k": "a", "serial": 5}}})"));
  Cause fresh;
  cause_ = fresh;
  EXPECT_FALSE(Check(R"({"l": {"a": {"k": "a", "serial": 6}}})", spec,
                     R"({"l": {"a": {"k": "a", "serial": 5}}})"));
  EXPECT_EQ(cause_.reason, "serial cannot change");
  EXPECT_EQ(cause_.path_string, "l/a/serial");
}

// The value 99 is out of range as well, but the interface is reported, since the consistency step
// runs before the walk and ends the check. The observer count of 0 confirms that no element was
// visited.
TEST_F(Walk, ConsistencyFailureStopsBeforeAnyParameter) {
  int seen = 0;
  cause_.observer = [&seen](char const*, lcw_data_t*, lcw_data_t*, Cause const&) { ++seen; };
  EXPECT_FALSE(Check(R"({"n": 99, "interface": {"management-vlan-forwarding": {
                         "real-name": "eth0.10", "common": {"type": "bridge"}}}})",
                     (std::string("{\"n\": ") + kInteger + "}").c_str()));
  EXPECT_EQ(cause_.reason, "incorrect interface type");
  EXPECT_EQ(cause_.path_string, "interface/management-vlan-forwarding");
  EXPECT_EQ(seen, 0);
  EXPECT_TRUE(cause_.path.empty());
}

// The configuration has no "vlan" member, yet the failure is reported inside one. The consistency
// step adds it before the walk, which then checks it like any given value; the suffix of
// "eth0.200" is above the limit of 100.
TEST_F(Walk, ConsistencyRepairIsVisibleToTheCheck) {
  char const* spec = R"({"interface": {"mode": "object", "attributes": {
      "management-vlan-forwarding": {"mode": "object", "attributes": {
        "vlan": {"mode": "object", "attributes": {
          "vlan-id": {"mode": "value", "type": "integer", "range": [1, 100]}}}}}}}})";
  EXPECT_FALSE(Check(R"({"interface": {"management-vlan-forwarding": {
                         "real-name": "eth0.200", "common": {"type": "vlan"}}}})",
                     spec));
  EXPECT_EQ(cause_.path_string, "interface/management-vlan-forwarding/vlan/vlan-id");
}

// An array as the configuration has no named members to check. An array as the specification
// describes none, so "a" counts as unspecified and passes by default. Null trees are valid input
// too.
TEST_F(Walk, NonObjectRootsHaveNoMembers) {
  EXPECT_TRUE(Check("[1, 2]", R"({"a": {"mode": "object"}})"));
  Cause fresh;
  cause_ = fresh;
  EXPECT_TRUE(Check(R"({"a": 1})", "[1]"));
  Cause other;
  EXPECT_TRUE(validate_config_json(nullptr, nullptr, nullptr, other));
}

// Both configurations hold the same pair of IP limits, which the object's own check refuses. With
// lease 1, below 60, the member is reported first; only with a valid lease of 600 does the walk
// get to the object's check, whose path is the object itself.
TEST_F(Walk, DhcpServerObjectCheckedAfterItsMembers) {
  char const* spec = R"({"dhcp": {"mode": "object", "type": "dhcp-server", "attributes": {
      "enable": {"mode": "value", "type": "boolean"},
      "lease": {"mode": "value", "type": "integer", "range": [60, 86400]}}}})";
  EXPECT_FALSE(Check(R"({"dhcp": {"enable": true, "lease": 1, "start-ip": "10.0.0.9",
                                  "end-ip": "10.0.0.1"}})",
                     spec));
  EXPECT_EQ(cause_.reason, "invalid integer parameter value - out of range [60..86400]");
  Cause fresh;
  cause_ = fresh;
  bool valid = Check(R"({"dhcp": {"enable": true, "lease": 600, "start-ip": "10.0.0.9",
                                  "end-ip": "10.0.0.1"}})",
                     spec);
  EXPECT_FALSE(valid);
  EXPECT_EQ(cause_.reason, "end-ip can not be higher than start-ip");
  EXPECT_EQ(cause_.path_string, "dhcp");
}

// The object's type must not keep the walk from its attributes: 3 is above 2 and is reported at
// "rates/n".
TEST_F(Walk, RateSetObjectStillChecksItsMembers) {
  char const* spec = R"({"rates": {"mode": "object", "type": "rate-set", "attributes": {
      "n": {"mode": "value", "type": "integer", "range": [1, 2]}}}})";
  EXPECT_FALSE(Check(R"({"rates": {"n": 3}})", spec));
  EXPECT_EQ(cause_.path_string, "rates/n");
}

// The text "auto" fails the integer alternative and matches the enum, which leaves one failure. 9
// fails both. 3 matches at once with no failures; had the enum still been tried, it would have
// added one, so the zero proves that the search stops at a match.
TEST(WalkOneof, CountsFailedAlternativesAndStopsAtMatch) {
  Tree alternatives = Json(R"([{"mode": "value", "type": "integer", "range": [1, 5]},
                               {"mode": "value", "type": "enum", "range": ["auto"]}])");
  struct Case {
    char const* value;
    int result;
    int failures;
  } const cases[] = {{"3", 1, 0}, {"\"auto\"", 1, 1}, {"9", 0, 2}};
  for (Case const& c : cases) {
    SCOPED_TRACE(c.value);
    Tree value = Json(c.value);
    Cause cause;
    ValidateOneofContext context{0, nullptr, value.get(), &cause};
    // A nonzero result of the callback ends the iteration and is returned by cfg_iterate_array, so
    // zero means that no alternative matched.
    EXPECT_EQ(cfg_iterate_array(alternatives.get(), __validate_value_oneof_cb, &context) != 0,
              c.result == 1);
    EXPECT_EQ(context.failures, c.failures);
  }
}

}  // namespace
}  // namespace libvalidator
