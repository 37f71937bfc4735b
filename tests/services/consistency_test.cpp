/*
 * Checks the repair that derives an interface's "vlan" object from its "real-name", so that
 * eth0.10 gives basic eth0 and vlan-id 10. The whole-configuration calls handle the two management
 * VLAN interfaces, forwarding before terminating, and correct_vlan_interface handles one interface
 * at a given path. Results are read back from the same tree, since the repair writes in place. On
 * failure the Cause carries the reason and the interface's path; on success its path is empty.
 */
#include <gtest/gtest.h>

#include <string>

#include "libvalidator/services.h"
#include "support/test_support.h"

namespace libvalidator {
namespace {

using testing::Json;
using libvalidator::Tree;

// Builds the JSON text of one interface. `extra` is pasted in after the "common" object, so it has
// to begin with a comma when it is not empty.
std::string Interface(char const* real_name, char const* type = "vlan", char const* extra = "") {
  return std::string(R"({"real-name": ")") + real_name + R"(", "common": {"type": ")" + type +
         "\"}" + extra + "}";
}

TEST(ConsistencyRepair, SplitsRealNameIntoVlanObject) {
  struct Case {
    char const* real_name;
    char const* basic;
    int vlan_id;
  } const cases[] = {
      {"eth0.10", "eth0", 10},
      {"bond1.4094", "bond1", 4094},
      {"..eth0.7", "eth0", 7},  // leading dots are skipped
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.real_name);
    Tree config = Json(R"({"interface": {"management-vlan-forwarding": )" + Interface(c.real_name) +
                       "}}");
    Cause cause;
    EXPECT_EQ(__make_config_consistence(config.get(), nullptr, cause), 0);
    lcw_data_t* vlan = cfg_get_subtree_from_path(config.get(), "/interface/management-vlan-forwarding/vlan");
    ASSERT_NE(vlan, nullptr);
    EXPECT_STREQ(cfg_get_param(vlan, "basic"), c.basic);
    // The type is checked apart from the number, because the id must be a simple value and not a
    // nested object.
    EXPECT_EQ(cfg_get_child_type(vlan, "vlan-id"), ELEMENT_SIMPLE);
    EXPECT_EQ(cfg_get_int_param(vlan, "vlan-id"), c.vlan_id);
    EXPECT_TRUE(cause.path.empty());
  }
}

TEST(ConsistencyRepair, KeepsOtherVlanMembersAndIsIdempotent) {
  // The old basic and vlan-id disagree with the real-name eth1.20, so both must be overwritten,
  // while "mtu" is no part of the name and must survive.
  Tree config = Json(R"({"interface": {"management-vlan-terminating": )" +
                     Interface("eth1.20", "vlan", R"(, "vlan": {"basic": "old", "vlan-id": 3, "mtu": 1500})") +
                     "}}");
  make_config_consistence(config.get(), nullptr);
  std::string once = cfg_serialize_compact(config.get());
  // The real-name itself is not changed by the first run, so a second run derives eth1 and 20
  // again and the text must stay the same.
  make_config_consistence(config.get(), nullptr);
  EXPECT_EQ(cfg_serialize_compact(config.get()), once);
  lcw_data_t* vlan = cfg_get_subtree_from_path(config.get(), "/interface/management-vlan-terminating/vlan");
  EXPECT_STREQ(cfg_get_param(vlan, "basic"), "eth1");
  EXPECT_EQ(cfg_get_int_param(vlan, "vlan-id"), 20);
  EXPECT_EQ(cfg_get_int_param(vlan, "mtu"), 1500);
}

TEST(ConsistencyRepair, RefusesBrokenInterfaces) {
  // The first three groups fail before the name is parsed: no usable real-name, no "common"
  // object, then a type that is not exactly "vlan" in lower case. The rest have a good type and
  // fail on the name: no id, id 0, a leading zero as in 010, a second dot, a non-digit, a sign, a
  // number too big for a 32-bit int, or nothing left after the leading dots.
  struct Case {
    std::string interface;
    char const* reason;
  } const cases[] = {
      {R"({"common": {"type": "vlan"}})", "real-name not set"},
      {R"({"real-name": {"a": 1}, "common": {"type": "vlan"}})", "real-name not set"},
      {R"({"real-name": "eth0.10"})", "common section not exists"},
      {R"({"real-name": "eth0.10", "common": "vlan"})", "common section not exists"},
      {R"({"real-name": "eth0.10", "common": {}})", "incorrect interface type"},
      {R"({"real-name": "eth0.10", "common": {"type": "bridge"}})", "incorrect interface type"},
      {R"({"real-name": "eth0.10", "common": {"type": "VLAN"}})", "incorrect interface type"},
      {Interface("eth0"), "invalid real-name"},
      {Interface("eth0."), "invalid real-name"},
      {Interface("eth0.0"), "invalid real-name"},
      {Interface("eth0.010"), "invalid real-name"},
      {Interface("eth0.10.5"), "invalid real-name"},
      {Interface("eth0.1x"), "invalid real-name"},
      {Interface("eth0.-5"), "invalid real-name"},
      {Interface("eth0.99999999999"), "invalid real-name"},
      {Interface("..."), "invalid real-name"},
      {Interface(""), "invalid real-name"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.interface);
    Tree config = Json(R"({"interface": {"management-vlan-forwarding": )" + c.interface + "}}");
    Cause cause;
    EXPECT_NE(__make_config_consistence(config.get(), nullptr, cause), 0);
    EXPECT_EQ(cause.reason, c.reason);
    // The two forms of the path differ: path_string begins with a slash, the printed stack does
    // not. The stack is left filled after a failure, so that the caller can name the interface.
    EXPECT_EQ(cause.path_string, "/interface/management-vlan-forwarding");
    EXPECT_EQ(stack_print(cause.path), "interface/management-vlan-forwarding");
    // Nothing is written for a refused interface except an empty "vlan".
    lcw_data_t* vlan = cfg_get_subtree_from_path(config.get(), "/interface/management-vlan-forwarding/vlan");
    EXPECT_EQ(cfg_get_param(vlan, "basic"), nullptr);
  }
}

TEST(ConsistencyRepair, MissingInterfacesAreLeftAlone) {
  // No interfaces at all, an interface under another name, and a root that is an array: each
  // counts as nothing to repair, not as an error.
  char const* configs[] = {"{}", R"({"interface": {"eth0": {"real-name": "x"}}})", "[1]"};
  for (char const* text : configs) {
    SCOPED_TRACE(text);
    Tree config = Json(text);
    std::string before = cfg_serialize_compact(config.get());
    Cause cause;
    EXPECT_EQ(__make_config_consistence(config.get(), nullptr, cause), 0);
    EXPECT_EQ(cfg_serialize_compact(config.get()), before);
    EXPECT_TRUE(cause.path.empty());
  }
  Cause cause;
  EXPECT_EQ(__make_config_consistence(nullptr, nullptr, cause), 0);
}

TEST(ConsistencyRepair, TerminatingFailureKeepsForwardingRepair) {
  // Forwarding is valid and terminating has id 0, so the call fails only after the first repair
  // has been made.
  Tree config = Json(R"({"interface": {"management-vlan-forwarding": )" + Interface("eth0.10") +
                     R"(, "management-vlan-terminating": )" + Interface("eth0.0") + "}}");
  Cause cause;
  EXPECT_EQ(__make_config_consistence(config.get(), nullptr, cause), -1);
  EXPECT_EQ(cause.reason, "invalid real-name");
  EXPECT_EQ(cause.path_string, "/interface/management-vlan-terminating");
  EXPECT_EQ(stack_print(cause.path), "interface/management-vlan-terminating");
  // The tree is not restored on failure: a caller that gets -1 may hold a partly repaired
  // configuration.
  EXPECT_EQ(cfg_get_int_param(cfg_get_subtree_from_path(config.get(),
                                                        "/interface/management-vlan-forwarding/vlan"),
                              "vlan-id"),
            10);
}

TEST(ConsistencyRepair, SingleInterfaceByPath) {
  Tree config = Json(R"({"x": {"y": )" + Interface("wan0.5") + "}}");
  Cause cause;
  EXPECT_EQ(correct_vlan_interface(config.get(), "/x/y", cause), 0);
  EXPECT_EQ(cfg_get_int_param(cfg_get_subtree_from_path(config.get(), "/x/y/vlan"), "vlan-id"), 5);
  // An absent path is success, as for the absent management interfaces.
  EXPECT_EQ(correct_vlan_interface(config.get(), "/x/none", cause), 0);
}

}  // namespace
}  // namespace libvalidator
