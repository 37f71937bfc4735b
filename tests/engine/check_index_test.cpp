// The per-check index on its own: its answers against the plain forms, and
// what keeps them true. The index's source is compiled into this test (it is
// internal to the library); the library's copy is tested through whole checks
// in walk_index_test.cpp and tests/robustness/scaled_walk_test.cpp.

#include "engine/check_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "libvalidator/owe.h"
#include "libvalidator/pipeline.h"
#include "libvalidator/walk.h"
#include "support/test_support.h"

namespace libvalidator {
namespace {

using testing::DeviceRoot;
using testing::Json;
using testing::ScopedEnv;
using libvalidator::Tree;

// Holds the per-check index to the answers of the plain lookups, whatever happens to the tree or
// the lists during a check. A CheckIndexScope makes an index current for one root and one Cause,
// the check_index functions consult it, and leaving the scope brings back the one before. The
// first tests call those functions directly, several in both indexed and plain mode; the later
// ones reach them through validate_config_json. This fixture mixes proper security objects with an
// array, a text, a number and null in their places, so lookups meet irregular interfaces too.
constexpr char kInterfaces[] = R"({"interface": {
  "wlan0": {"name": "wlan0", "wlan": {"radio": {"band": 5}}},
  "wlan0-vap0": {"name": "wlan0-vap0", "vap": {"ap-security": {"mode": "owe"}}},
  "wlan0-vap1": {"name": "wlan0-vap1", "vap": {"ap-security": {"mode": "open"}}},
  "listed": {"vap": {"ap-security": [1, 2]}},
  "textual": {"vap": {"ap-security": "open"}},
  "flat": 7,
  "nothing": null}})";

// The result points into the tree and is compared by address, so the tree must stay alive while it
// is used.
lcw_data_t* At(Tree const& tree, char const* path) {
  return cfg_get_subtree_from_path(tree.get(), path);
}

// Without a scope the library's own get_vap_by_ap_security_ptr walks every
// interface: the plain answer.
TEST(CheckIndex, MemberHoldingAnswersAsTheWalkOverEveryInterface) {
  Tree root = Json(kInterfaces);
  // The same text parsed twice gives equal nodes at different addresses, which shows that an owner
  // is found by identity and not by content.
  Tree other = Json(kInterfaces);
  Tree copy(cfg_deep_copy(At(root, "/interface/wlan0-vap0/vap/ap-security")));
  struct Case {
    char const* name;
    lcw_data_t* node;
  } const cases[] = {
      {"security object", At(root, "/interface/wlan0-vap0/vap/ap-security")},
      {"second security object", At(root, "/interface/wlan0-vap1/vap/ap-security")},
      {"array in its place", At(root, "/interface/listed/vap/ap-security")},
      {"text in its place", At(root, "/interface/textual/vap/ap-security")},
      {"an interface itself", At(root, "/interface/wlan0")},
      {"an equal copy", copy.get()},
      {"a node of another tree", At(other, "/interface/wlan0-vap0/vap/ap-security")},
      {"null", nullptr},
  };
  // Plain mode must give the same answers with a scope in place as indexed mode does.
  for (CheckIndex::Mode mode : {CheckIndex::Mode::indexed, CheckIndex::Mode::plain}) {
    CheckIndex index(mode);
    Cause cause;
    CheckIndexScope scope(index, root.get(), cause);
    for (Case const& c : cases) {
      SCOPED_TRACE(c.name);
      // The scope belongs to the index compiled into this test, so the library function giving the
      // expected value does not see it and still walks.
      EXPECT_EQ(check_index::member_holding(root.get(), "interface", "/vap/ap-security", c.node),
                get_vap_by_ap_security_ptr(root.get(), c.node));
    }
  }
  // The cases that find an owner find the right one.
  CheckIndex index;
  Cause cause;
  CheckIndexScope scope(index, root.get(), cause);
  // Agreement alone would also hold if both sides returned null, so these checks name the owner:
  // the second security object belongs to wlan0-vap1, and the array to "listed".
  EXPECT_EQ(check_index::member_holding(root.get(), "interface", "/vap/ap-security", cases[1].node),
            At(root, "/interface/wlan0-vap1"));
  EXPECT_EQ(check_index::member_holding(root.get(), "interface", "/vap/ap-security", cases[2].node),
            At(root, "/interface/listed"));
  // The node does have an owner under "interface", but the search must stay within the collection
  // it was given.
  EXPECT_EQ(check_index::member_holding(root.get(), "missing", "/vap/ap-security", cases[0].node),
            nullptr);
}

TEST(CheckIndex, AnswersForOtherTreesAndCausesThePlainWay) {
  Tree root = Json(kInterfaces);
  Tree other = Json(R"({"interface": {"x": {"vap": {"ap-security": {}}}}})");
  Cause bound, stranger;
  // The two lists share no port: 1 to 20 here, 100 to 120 in the other. An answer taken from the
  // wrong list is therefore the opposite of the right one.
  for (int port = 1; port <= 20; ++port) bound.udp_ports.busy_ports.push_back(port);
  for (int port = 100; port <= 120; ++port) stranger.udp_ports.busy_ports.push_back(port);

  CheckIndex index;
  CheckIndexScope scope(index, root.get(), bound);
  EXPECT_TRUE(check_index::contains(bound, bound.udp_ports.busy_ports, 5));
  // The index is bound to the other Cause, where 5 is present; using its copy here would wrongly
  // give true.
  EXPECT_FALSE(check_index::contains(stranger, stranger.udp_ports.busy_ports, 5));
  EXPECT_TRUE(check_index::contains(stranger, stranger.udp_ports.busy_ports, 100));
  EXPECT_FALSE(check_index::contains(bound, bound.udp_ports.busy_ports, 100));

  lcw_data_t* security = At(other, "/interface/x/vap/ap-security");
  // This tree is not the scope's root, so the owner must be found in the tree that was passed.
  EXPECT_EQ(check_index::member_holding(other.get(), "interface", "/vap/ap-security", security),
            At(other, "/interface/x"));
  EXPECT_EQ(check_index::container_at(other.get(), "/interface/x/vap"), At(other, "/interface/x/vap"));
}

// A validator asks before it records, and Cause::init_attrs refills the
// port lists from the start; the index's copy follows every such change.
TEST(CheckIndex, ListCopyFollowsTheCausesList) {
  Tree root = Json("{}");
  Cause cause;
  // A reference to the live list: the edits below bypass the index, which must notice them at the
  // next question.
  std::vector<int>& busy = cause.tcp_ports.busy_ports;
  CheckIndex index;
  CheckIndexScope scope(index, root.get(), cause);
  auto expect_plain_answers = [&](char const* step) {
    SCOPED_TRACE(step);
    // The values sit at the edges of the list's successive states, such as 20 and 21 around the
    // first append and 117 just past the end once the list is cut to 17.
    for (int value : {0, 1, 17, 20, 21, 99, 100, 117, 118, 500, 501}) {
      SCOPED_TRACE(value);
      EXPECT_EQ(check_index::contains(cause, busy, value),
                std::find(busy.begin(), busy.end(), value) != busy.end());
    }
  };
  for (int port = 1; port <= 20; ++port) busy.push_back(port);
  expect_plain_answers("twenty ports");
  busy.push_back(21);
  expect_plain_answers("one more");
  // The list held 1 to 21 and now holds 100 to 120, again 21 entries, so its size alone does not
  // reveal the change.
  busy.clear();
  for (int port = 100; port <= 120; ++port) busy.push_back(port);
  expect_plain_answers("refilled with as many");
  // Replaces 120 by 500. Size and first entry stay the same, and only the last entry differs.
  busy.pop_back();
  busy.push_back(500);
  expect_plain_answers("last port replaced");
  // Leaves 100 to 116, so 117, 118 and 500 must no longer be found.
  busy.resize(17);
  expect_plain_answers("shortened");
  busy.resize(3);
  expect_plain_answers("short enough to be searched");
  // Appends 501 to 529 to the three ports left, 32 in all. The 500 cut off earlier must stay
  // absent although 501 is present.
  for (int port = 501; port < 530; ++port) busy.push_back(port);
  expect_plain_answers("grown again");

  // Each list has a copy of its own.
  for (int id = 1; id <= 40; ++id) cause.ntp_key_ids.push_back(id);
  for (int port = 1000; port < 1040; ++port) cause.udp_ports.busy_ports.push_back(port);
  EXPECT_TRUE(check_index::contains(cause, cause.ntp_key_ids, 40));
  EXPECT_FALSE(check_index::contains(cause, cause.ntp_key_ids, 1000));
  EXPECT_TRUE(check_index::contains(cause, cause.udp_ports.busy_ports, 1000));
  EXPECT_FALSE(check_index::contains(cause, cause.udp_ports.busy_ports, 40));
}

TEST(CheckIndex, ScopesNestAndAnObserverGetsNoneUnlessItOnlyReads) {
  Tree root = Json("{}");
  Cause plain, observed;
  // This observer does nothing, but its mere presence counts: without a promise from the caller,
  // the index must assume that it may change the tree.
  observed.observer = [](char const*, lcw_data_t*, lcw_data_t*, Cause const&) {};
  CheckIndex outer, inner;
  EXPECT_EQ(check_index::current(), nullptr);
  {
    CheckIndexScope first(outer, root.get(), plain);
    EXPECT_EQ(check_index::current(), &outer);
    {
      CheckIndexScope second(inner, root.get(), observed);
      // The outer index is hidden as well, not used in place of the refused one, because it could
      // be outdated by the same observer.
      EXPECT_EQ(check_index::current(), nullptr);
    }
    EXPECT_EQ(check_index::current(), &outer);
    {
      // Here the caller vouches that the observer only reads, so the index is used despite it.
      CheckIndexScope vouched(inner, root.get(), observed, CheckIndexScope::Observer::only_reads);
      EXPECT_EQ(check_index::current(), &inner);
    }
    EXPECT_EQ(check_index::current(), &outer);
  }
  EXPECT_EQ(check_index::current(), nullptr);
}

TEST(CheckIndex, HasMemberCountsMembersHoldingNull) {
  Tree target = Json(R"({"a": null, "b": 1, "c": {}})");
  // The array holds the texts "a" and "b", but elements are not members, so asking for "a" must
  // give false.
  Tree array = Json(R"(["a", "b"])");
  struct Case {
    lcw_data_t* object;
    char const* name;
    bool expected;
  } const cases[] = {
      {target.get(), "a", true},  {target.get(), "b", true},   {target.get(), "c", true},
      {target.get(), "d", false}, {target.get(), "", false},   {target.get(), nullptr, false},
      {array.get(), "a", false},  {nullptr, "a", false},
  };
  Tree root = Json("{}");
  Cause cause;
  for (CheckIndex::Mode mode : {CheckIndex::Mode::indexed, CheckIndex::Mode::plain}) {
    CheckIndex index(mode);
    CheckIndexScope scope(index, root.get(), cause);
    for (Case const& c : cases) {
      // The null name needs a substitute here, because a std::string must not be built from a null
      // pointer.
      SCOPED_TRACE(std::string(c.name ? c.name : "(null)") + (mode == CheckIndex::Mode::plain ? " plain" : ""));
      EXPECT_EQ(check_index::has_member(c.object, c.name), c.expected);
    }
  }
}

// Boolean conversion replaces simple members while the walk goes on; the
// index keeps containers only, so what it found stays found.
TEST(CheckIndex, ContainerAtGivesContainersAndSurvivesRewrittenValues) {
  // Covers an object, an array and a simple value: the first two count as containers, while "flag"
  // must give null although it exists.
  Tree root = Json(R"({"i": {"r-wds0": {"wds": {"mac-addr": "a", "on": "true"}}, "list": [1],
                       "flag": "true"}})");
  Cause cause;
  CheckIndex index;
  CheckIndexScope scope(index, root.get(), cause);
  lcw_data_t* wds = At(root, "/i/r-wds0/wds");
  // The second pass repeats the questions after the first has rewritten "on" and "flag", so
  // remembered answers are tested against a changed tree.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    EXPECT_EQ(check_index::container_at(root.get(), "/i/r-wds0/wds"), wds);
    EXPECT_EQ(check_index::container_at(root.get(), "/i/list"), At(root, "/i/list"));
    EXPECT_EQ(check_index::container_at(root.get(), "/i/flag"), nullptr);
    EXPECT_EQ(check_index::container_at(root.get(), "/i/r-wds1/wds"), nullptr);
    EXPECT_EQ(check_index::container_at(root.get(), nullptr), nullptr);
    // Changes a member inside the container already found; the container itself must keep its
    // address.
    cfg_set_boolean_param(wds, "on", 1);
    cfg_set_boolean_param(At(root, "/i"), "flag", 1);
  }
  EXPECT_STREQ(cfg_get_param(check_index::container_at(root.get(), "/i/r-wds0/wds"), "mac-addr"), "a");
}

// ---- through whole checks of the library ----------------------------------

// A Cause used again keeps the key ids of its earlier runs; a check finds
// them among many.
TEST(CheckIndexInChecks, KeyIdsOfAnEarlierRunStayTaken) {
  DeviceRoot device;
  Tree spec = Json(R"({"keys": {"mode": "object-list", "$item": {"mode": "object", "key": "name",
      "attributes": {"name": {"mode": "value", "type": "string"},
                     "key-id": {"mode": "value", "type": "ntp-key-id"}}}}})");
  // Ids 1 to 30 are taken beforehand: 31 is the first free one, while 12, 30 and 1 try the middle,
  // the end and the start of the list.
  struct Case {
    int id;
    bool valid;
  } const cases[] = {{31, true}, {12, false}, {30, false}, {1, false}};
  for (Case const& c : cases) {
    SCOPED_TRACE(c.id);
    Tree config = Json(R"({"keys": {"k": {"name": "k", "key-id": )" + std::to_string(c.id) + "}}}");
    // A new Cause for each case, filled by hand as earlier runs would have left it, so an id
    // recorded by one case cannot affect the next.
    Cause cause;
    for (int id = 1; id <= 30; ++id) cause.ntp_key_ids.push_back(id);
    EXPECT_EQ(validate_config_json(config.get(), nullptr, spec.get(), cause), c.valid);
    if (c.valid) {
      // An accepted id is appended to the list, which is how a later check with the same Cause
      // would find it taken.
      EXPECT_EQ(cause.ntp_key_ids.back(), c.id);
    } else {
      EXPECT_EQ(cause.reason, "key-id " + std::to_string(c.id) + " is already used");
      EXPECT_EQ(cause.path_string, "keys/k/key-id");
    }
  }
}

// The observer may change the configuration in the middle of the walk; the
// lookups then answer for the tree as it is. Here it gives the second VAP a
// new security object after the first VAP's check asked about the first.
TEST(CheckIndexInChecks, AnObserverMayRebuildWhatTheLookupsFind) {
  DeviceRoot device;
  Tree spec = Json(R"({"interface": {"mode": "object-list", "$item": {"mode": "object", "key": "name",
      "attributes": {"name": {"mode": "value", "type": "string"},
        "vap": {"mode": "object", "attributes": {"ap-security": {"mode": "object", "attributes": {
          "mode": {"mode": "value", "type": "string"},
          "owe-transition-interface": {"mode": "value", "type": "owe-transition-interface"}}}}}}}}})");
  Tree fresh_vap = Json(R"({"ap-security": {"mode": "owe", "owe-transition-interface": "wlan0-vap0"}})");
  for (bool plain : {false, true}) {
    SCOPED_TRACE(plain ? "plain lookups" : "indexed lookups");
    // Held by pointer so that the variable is set only in the plain pass, and stays set until that
    // pass ends.
    std::unique_ptr<ScopedEnv> plain_lookups;
    if (plain) plain_lookups = std::make_unique<ScopedEnv>("LIBVALIDATOR_TEST_PLAIN_LOOKUPS", "1");
    // Built anew for each pass, because the observer alters it. The two VAPs name each other, so
    // checking either one involves the other's security object.
    Tree config = Json(R"({"interface": {
        "wlan0-vap0": {"name": "wlan0-vap0", "vap": {"ap-security": {"mode": "open",
                                                    "owe-transition-interface": "wlan0-vap1"}}},
        "wlan0-vap1": {"name": "wlan0-vap1", "vap": {"ap-security": {"mode": "open",
                                                    "owe-transition-interface": "wlan0-vap0"}}}}})");
    Cause cause;
    cause.observer = [&](char const* name, lcw_data_t* node, lcw_data_t*, Cause const&) {
      // The name can be null, so it is tested before a string is made from it.
      if (name && std::string(name) == "wlan0-vap1") cfg_insert_child(node, "vap", fresh_vap.get());
    };
    EXPECT_TRUE(validate_config_json(config.get(), nullptr, spec.get(), cause))
        << cause.path_string << ": " << cause.reason;
    // Confirms that the replacement took place; otherwise an accepted configuration would say
    // nothing about lookups after a rebuild.
    EXPECT_STREQ(cfg_get_param_from_path(config.get(), "/interface/wlan0-vap1/vap/ap-security/mode"),
                 "owe");
  }
}

// A member whose value is JSON null is a member: "$ref" finds it, within a
// whole check and for a single value.
TEST(CheckIndexInChecks, RefFindsMembersHoldingNull) {
  DeviceRoot device;
  Tree spec = Json(R"({"use": {"mode": "object", "attributes": {
      "e": {"mode": "value", "type": "enum", "$ref": "/targets"},
      "s": {"mode": "value", "type": "string", "$ref": "/targets"}}}})");
  struct Case {
    char const* text;
    bool valid;
  } const cases[] = {{"a", true}, {"b", true}, {"z", false}};
  for (Case const& c : cases) {
    // Both types resolve "$ref" but report a miss in their own words, so each text is tried as
    // enum and as string.
    for (char const* member : {"e", "s"}) {
      SCOPED_TRACE(std::string(member) + " = " + c.text);
      std::string const reason =
          *member == 'e' ? "invalid enum parameter value" : "invalid string parameter value";
      Tree config = Json(std::string(R"({"targets": {"a": null, "b": {}}, "use": {")") + member +
                         R"(": ")" + c.text + R"("}})");
      Cause whole;
      EXPECT_EQ(validate_config_json(config.get(), nullptr, spec.get(), whole), c.valid);
      if (!c.valid) EXPECT_EQ(whole.reason, reason);
      // A separate Cause keeps the reason left by the whole check from passing for the result of
      // the single one.
      Cause single;
      lcw_data_t* parent = cfg_get_subtree(config.get(), "use");
      // The single check gets its parent and spec by hand, for example /use/attributes/e, as no
      // walk is there to supply them.
      lcw_data_t* param_spec = cfg_get_subtree_from_path(spec.get(), (std::string("/use/attributes/") + member).c_str());
      EXPECT_EQ(validate_param(member, c.text, nullptr, parent, param_spec, config.get(), single), c.valid);
      if (!c.valid) EXPECT_EQ(single.reason, reason);
    }
  }
}

}  // namespace
}  // namespace libvalidator
