/*
 * Checks which interface names an access point may name as its OWE transition partner, and the
 * texts given on refusal. The tests take a security object out of a loaded configuration and pass
 * that very node to the validator, which uses it to work out the VAP and so the allowed names.
 * AllowedNames builds the expected list independently, and it serves both the error texts and the
 * valid-values answers. Smaller tests cover the error text and the array search on their own, and
 * the last one compares a session with the walk over generated documents.
 */
#include "libvalidator/owe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"

namespace libvalidator {
namespace {

using libvalidator::Tree;

// The result owns the whole configuration. Loading can fail, so the tests assert that it isn't
// null before they take nodes from it.
Tree LoadInterfaces() {
  return Tree(cfg_load_config_file(testing::DataPath("radio/rates/interfaces.json").c_str()));
}

// Returns a node inside `root`, not a copy, so `root` has to stay alive while the node is used.
// Its identity matters too: an equal copy is not recognized as belonging to the VAP.
lcw_data_t* SecurityOf(lcw_data_t* root, std::string const& interface) {
  return cfg_get_subtree_from_path(root, ("/interface/" + interface + "/vap/ap-security").c_str());
}

// The compact JSON of the names allowed for VAP `own` of radio `radio`.
std::string AllowedNames(std::string const& radio, int own) {
  // Lists vap0 to vap15 without `own`, then "none", which also absorbs the last comma.
  // AllowedNames("wlan0", 3) has 15 names plus "none"; an `own` of 16 matches no index, so all 16
  // names stay in.
  std::string json = "[";
  for (int i = 0; i < 16; ++i)
    if (i != own) json += "\"" + radio + "-vap" + std::to_string(i) + "\",";
  return json + "\"none\"]";
}

TEST(OweTransitionInterface, PartnerMustBeAnotherVapOfTheSameRadio) {
  Tree root = LoadInterfaces();
  ASSERT_NE(root, nullptr);
  std::string const same_radio = "must be vap on same radio interface: " + AllowedNames("wlan0", 3);
  constexpr char kNoVap[] = "no available VAP interfaces for OWE transition mode";
  struct Case {
    char const* interface;
    char const* value;  // null: a value without text
    bool valid;
    std::string reason;
  };
  // For "wlan01-vap15" the allowed names are written with "wlan1", so "wlan1-vap14" passes and
  // "wlan01-vap14" fails. The expected list there uses 16 as `own` because the interface's own
  // spelling equals none of the rewritten names, which leaves "wlan1-vap15" in the list.
  const Case cases[] = {
      {"wlan0-vap3", "none", true, ""},
      {"wlan0-vap3", "wlan0-vap4", true, ""},  // no such VAP in the configuration
      {"wlan0-vap3", "wlan0-vap0", true, ""},
      {"wlan0-vap3", "wlan0-vap15", true, ""},
      {"wlan0-vap3", "wlan0-vap3", false, same_radio},
      {"wlan0-vap3", "wlan0-vap16", false, same_radio},
      {"wlan0-vap3", "wlan1-vap0", false, same_radio},
      {"wlan0-vap3", "wlan0", false, same_radio},
      {"wlan0-vap3", "", false, same_radio},
      {"wlan0-vap3", nullptr, false, same_radio},
      // The radio number is rewritten in plain decimal.
      {"wlan01-vap15", "wlan1-vap14", true, ""},
      {"wlan01-vap15", "wlan01-vap14", false,
       "must be vap on same radio interface: " + AllowedNames("wlan1", 16)},
      // No "mode", an empty "mode", or a VAP that cannot be placed: only "none".
      {"wlan1-vap0", "none", true, ""},
      {"wlan1-vap0", "wlan1-vap2", false, kNoVap},
      {"wlan1-vap1", "wlan1-vap2", false, kNoVap},
      {"eth0", "eth0-vap1", false, kNoVap},
      {"unnamed", "wlan0-vap1", false, kNoVap},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(std::string(c.interface) + " -> " + (c.value ? c.value : "(no text)"));
    lcw_data_t* security = SecurityOf(root.get(), c.interface);
    ASSERT_NE(security, nullptr);
    // An empty JSON object stands in for a value without text, because a std::string can't be
    // built from the null pointer.
    Tree value = c.value ? testing::Json("\"" + std::string(c.value) + "\"") : testing::Json("{}");
    Cause cause;
    EXPECT_EQ(validate_owe_transition_interface(value.get(), nullptr, root.get(), security,
                                                "owe-transition-interface", true, cause),
              c.valid)
        << cause.reason;
    if (!c.valid) {
      EXPECT_EQ(cause.reason, c.reason);
    }
  }
}

TEST(OweTransitionInterface, CopyOfTheSecurityObjectIsNotPlaced) {
  Tree root = LoadInterfaces();
  ASSERT_NE(root, nullptr);
  // The copy has the same content as the original, for which "wlan0-vap4" is accepted. The refusal
  // below therefore shows that the VAP is found by the node itself and not by comparing contents.
  Tree copy(cfg_deep_copy(SecurityOf(root.get(), "wlan0-vap3")));
  auto value = testing::Json(R"("wlan0-vap4")");
  Cause cause;
  EXPECT_FALSE(validate_owe_transition_interface(value.get(), nullptr, root.get(), copy.get(),
                                                 "owe-transition-interface", true, cause));
  EXPECT_EQ(cause.reason, "no available VAP interfaces for OWE transition mode");

  auto none = testing::Json(R"("none")");
  // Every pointer but the value is null here, so "none" has to be accepted before any attempt to
  // place the security object.
  EXPECT_TRUE(validate_owe_transition_interface(none.get(), nullptr, nullptr, nullptr, nullptr,
                                                true, cause))
      << "\"none\" is valid even without a configuration";
}

TEST(OweTransitionInterface, ValidValuesListThePartners) {
  Tree root = LoadInterfaces();
  ASSERT_NE(root, nullptr);
  Cause cause;
  Tree answer(get_valid_values_for_owe_transition_interface(
      root.get(), SecurityOf(root.get(), "wlan0-vap3"), nullptr, cause));
  ASSERT_NE(answer, nullptr);
  // The answer must hold the same names in the same order as the error text for this VAP, since
  // both expectations come from AllowedNames.
  EXPECT_EQ(std::string(cfg_serialize_compact(answer.get())),
            "{\"range\":" + AllowedNames("wlan0", 3) + "}");

  Tree lonely(get_valid_values_for_owe_transition_interface(
      root.get(), SecurityOf(root.get(), "eth0"), nullptr, cause));
  ASSERT_NE(lonely, nullptr);
  EXPECT_STREQ(cfg_serialize_compact(lonely.get()), R"({"range":["none"]})");

  // Without an "interface" object nothing can be placed.
  Tree names(__get_valid_values_for_owe_transition_interface(nullptr, nullptr, nullptr, cause));
  ASSERT_NE(names, nullptr);
  // This function returns the bare array, while the one above wraps its array in an object under
  // "range".
  EXPECT_STREQ(cfg_serialize_compact(names.get()), R"(["none"])");
}

TEST(OweTransitionInterface, ErrorTextDependsOnWhatIsAllowed) {
  struct Case {
    char const* allowed;
    char const* reason;
  };
  // The "no available" text needs a list that holds "none" and nothing else, repeats included. An
  // empty list does not qualify and gets the other text, with "[]" printed as the list.
  const Case cases[] = {
      {R"(["none"])", "no available VAP interfaces for OWE transition mode"},
      {R"(["none","none"])", "no available VAP interfaces for OWE transition mode"},
      {R"(["wlan0-vap1","none"])", R"(must be vap on same radio interface: ["wlan0-vap1","none"])"},
      {R"(["wlan0-vap1"])", R"(must be vap on same radio interface: ["wlan0-vap1"])"},
      {R"([])", R"(must be vap on same radio interface: [])"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.allowed);
    Tree allowed = testing::Json(c.allowed);
    Cause cause;
    fill_owe_transition_error(cause, allowed.get());
    EXPECT_EQ(cause.reason, c.reason);
  }
}

TEST(OweTransitionInterface, IteratorStopsAtTheEqualText) {
  // The number is found by the text "7", so elements are compared by their text and not by their
  // JSON type. The object sits between the matches to show that the search gets past it to "none".
  Tree allowed = testing::Json(R"(["wlan0-vap1", 7, {}, "none"])");
  for (char const* text : {"none", "wlan0-vap1", "7"}) {
    SCOPED_TRACE(text);
    // A fresh search per text is needed, or a `found` left over from one round would hide a miss
    // in the next.
    OweTransitionSearch search{text, false};
    // A nonzero result means that the callback stopped the iteration, which it does on a match;
    // zero means the array was read to its end.
    EXPECT_NE(cfg_iterate_array(allowed.get(), validate_owe_transition_interface_iterator, &search),
              0);
    EXPECT_TRUE(search.found);
  }
  // Upper case and a mere prefix must not match, and a null text matches nothing, not even the
  // object. The cast is needed because a bare nullptr would keep the list from having a single
  // element type.
  for (char const* text : {"None", "wlan0-vap", static_cast<char const*>(nullptr)}) {
    OweTransitionSearch search{text, false};
    EXPECT_EQ(cfg_iterate_array(allowed.get(), validate_owe_transition_interface_iterator, &search),
              0);
    EXPECT_FALSE(search.found);
  }
}

// A session's compiled check against the validator: VAPs whose names read as
// a radio in every way "%d" allows or refuses, partners at the edges of the
// name form, and security objects that no VAP holds, alone and as elements
// of a list (whose parent is the array, which no VAP holds either).
TEST(OweTransitionInterface, CompiledCheckAnswersAsTheValidator) {
  std::string const item = R"({"mode": "value", "type": "owe-transition-interface"})";
  // The partner type appears twice under each security object: as a single parameter, and as the
  // item of the list "partners".
  std::string const interface =
      R"({"mode": "object", "attributes": {"vap": {"mode": "object", "attributes": {"ap-security": {"mode": "object", "attributes": {"owe-transition-interface": )" +
      item + R"(, "partners": {"mode": "value-list", "$item": )" + item + "}}}}}}}";
  std::string const spec = R"({"interface": {"mode": "object", "attributes": {"vap0": )" + interface +
                           R"(, "wlan0-vap3": )" + interface +
                           R"(}}, "elsewhere": {"mode": "object", "attributes": {"owe-transition-interface": )" +
                           item + "}}}";
  // These go into the "name" member while the key stays "vap0", so the two can differ. 2147483647
  // and -2147483648 are the limits of a 32-bit int, and 2147483648 is one past the upper limit. A
  // null pointer leaves the member out.
  char const* const names[] = {R"("wlan0-vap3")", R"("wlan01-vap15")", R"("wlan-1-vap0")", R"("wlan 1-vap0")",
                               R"("wlan+1-vap0")", R"("wlan2147483647-vap0")", R"("wlan-2147483648-vap0")",
                               R"("wlan2147483648-vap0")", R"("wlan-0-vap0")", R"("wlan")", R"("eth0")", R"("")",
                               "5", nullptr};
  char const* const modes[] = {R"("owe")", R"("")", "5", "false", "null", nullptr};
  std::vector<char const*> const partners = {
      R"("none")",         R"("None")",          R"("wlan0-vap0")",  R"("wlan0-vap3")",  R"("wlan0-vap15")",
      R"("wlan0-vap16")",  R"("wlan0-vap01")",   R"("wlan00-vap1")", R"("wlan0-vap")",   R"("wlan0-vap1 ")",
      R"("wlan0")",        R"("")",              R"("wlan1-vap14")", R"("wlan01-vap14")", R"("wlan1-vap15")",
      R"("wlan-1-vap1")",  R"("wlan-01-vap1")",  R"("wlan-0-vap1")", R"("wlan2147483647-vap1")",
      R"("wlan-2147483648-vap1")", R"("wlan2147483648-vap1")", R"("wlan 1-vap1")", R"("wlan0-vap-1")",
      "0",                 "true"};
  std::vector<std::string> configs;
  // 14 names times 6 modes times 25 partners give 2100 documents, and the loop further down adds
  // two per partner.
  for (char const* name : names) {
    for (char const* mode : modes) {
      // The optional fragments end in a comma, which is fine because another member follows in
      // either case.
      std::string vap = name ? std::string(R"("name": )") + name + ", " : std::string();
      std::string security = mode ? std::string(R"("mode": )") + mode + ", " : std::string();
      // Another interface without a "vap" object stands ahead of "vap0", so the search for the
      // security object has to go past an entry that can't hold it.
      for (char const* partner : partners)
        configs.push_back(R"({"interface": {"wlan9-vap9": {"name": "wlan9-vap9"}, "vap0": {)" + vap +
                          R"("vap": {"ap-security": {)" + security + R"("owe-transition-interface": )" + partner +
                          "}}}}}");
    }
  }
  std::string list;
  for (char const* partner : partners) {
    // The object has a "mode" just like a real security object, but it lies outside "interface",
    // so no VAP can be found for it.
    configs.push_back(std::string(R"({"elsewhere": {"mode": "owe", "owe-transition-interface": )") + partner + "}}");
    // The list grows by one partner per round and has to be extended before it is used: the first
    // document holds ["none"], the second ["none", "None"], and the last holds all 25.
    list += (list.empty() ? "" : ", ") + std::string(partner);
    configs.push_back(R"({"interface": {"wlan0-vap3": {"name": "wlan0-vap3", "vap": {"ap-security": {"mode": "owe", "partners": [)" +
                      list + "]}}}}}");
  }
  testing::ExpectSessionAgreesWithWalk(spec, configs);
}

}  // namespace
}  // namespace libvalidator
