/*
 * Checks the helpers that build VAP interface names, recover a radio's name from them, and look up
 * radios and VAPs in a configuration tree. The name helpers write into a buffer the caller
 * supplies and return that buffer, or null when no radio name can be given. The VAP search returns
 * a node of the tree itself, so the tree must outlive the result.
 */
#include <gtest/gtest.h>

#include <string>

#include "libvalidator/owe.h"
#include "support/test_support.h"

namespace libvalidator {
namespace {

using libvalidator::Tree;

TEST(VapNaming, BuildsVapNameCutToTheBuffer) {
  char buffer[64];
  EXPECT_STREQ(build_vap_interface_name("wlan1", 2, buffer, sizeof buffer), "wlan1-vap2");
  EXPECT_EQ(build_vap_interface_name("wlan1", 15, buffer, sizeof buffer), buffer);
  EXPECT_STREQ(buffer, "wlan1-vap15");
  // Six bytes hold exactly the five letters of "wlan1" and the terminator, so the suffix is cut
  // off.
  char small[6];
  EXPECT_STREQ(build_vap_interface_name("wlan1", 2, small, sizeof small), "wlan1");
  char tiny[1] = {'x'};
  EXPECT_STREQ(build_vap_interface_name("wlan1", 2, tiny, sizeof tiny), "");
}

TEST(VapNaming, RadioNameFromVapName) {
  struct Case {
    char const* name;
    char const* radio;  // null: not a radio's name
  };
  // The number is read and printed again, not copied, which is why "wlan01-vap2" gives "wlan1".
  const Case cases[] = {
      {"wlan1-vap2", "wlan1"}, {"wlan01-vap2", "wlan1"},
      {"wlan7", "wlan7"},      {"wlan12x", "wlan12"},
      {"wlan-1", "wlan-1"},  // read as "%d" reads it
      {"wlan", nullptr},       {"wlan-", nullptr},
      {"wlanx1", nullptr},     {"wlan99999999999", nullptr},
      {"xwlan1", nullptr},     {"WLAN1", nullptr},
      {"", nullptr},           {nullptr, nullptr},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name ? c.name : "(null)");
    char buffer[32] = "untouched";
    char* radio = get_radio_from_vap_name(c.name, buffer, sizeof buffer);
    if (c.radio) {
      EXPECT_EQ(radio, buffer);
      EXPECT_STREQ(buffer, c.radio);
    } else {
      EXPECT_EQ(radio, nullptr);
    }
  }
  // "wlan10" needs seven bytes with its terminator, so five must give null.
  char small[5];
  EXPECT_EQ(get_radio_from_vap_name("wlan10-vap1", small, sizeof small), nullptr)
      << "a radio name that does not fit is not cut";
}

TEST(VapNaming, RadioByBand) {
  Tree root(cfg_load_config_file(testing::DataPath("radio/rates/interfaces.json").c_str()));
  ASSERT_NE(root, nullptr);
  EXPECT_STREQ(get_radio_name_by_band(root.get(), 2), "wlan0");
  EXPECT_STREQ(get_radio_name_by_band(root.get(), 5), "wlan1");
  EXPECT_EQ(get_radio_name_by_band(root.get(), 6), nullptr);
  EXPECT_EQ(get_radio_name_by_band(root.get(), 0), nullptr) << "a missing band is not band 0";
  auto bare = testing::Json(R"({"system": {}})");
  EXPECT_EQ(get_radio_name_by_band(bare.get(), 2), nullptr);
  EXPECT_EQ(get_radio_name_by_band(nullptr, 2), nullptr);
}

TEST(VapNaming, VapIsFoundByItsSecurityObjectItself) {
  Tree root(cfg_load_config_file(testing::DataPath("radio/rates/interfaces.json").c_str()));
  ASSERT_NE(root, nullptr);
  lcw_data_t* vap = cfg_get_subtree_from_path(root.get(), "/interface/wlan1-vap1");
  lcw_data_t* security = cfg_get_subtree_from_path(vap, "/vap/ap-security");
  EXPECT_EQ(get_vap_by_ap_security_ptr(root.get(), security), vap);

  // The copy has equal content at another address, so a null result proves that the match is by
  // pointer.
  Tree copy(cfg_deep_copy(security));
  EXPECT_EQ(get_vap_by_ap_security_ptr(root.get(), copy.get()), nullptr);
  EXPECT_EQ(get_vap_by_ap_security_ptr(root.get(), nullptr), nullptr)
      << "interfaces without a VAP do not match a null object";
  EXPECT_EQ(get_vap_by_ap_security_ptr(security, security), nullptr);

  // Carries the wanted security object in and the found VAP out. The iterator returns 0 for an
  // interface that does not match and 1 once it has stored the VAP.
  CurrentVapSearch search{security, nullptr};
  EXPECT_EQ(__get_current_vap_iterator(
                "wlan0", cfg_get_subtree_from_path(root.get(), "/interface/wlan0"), &search),
            0);
  EXPECT_EQ(__get_current_vap_iterator("wlan1-vap1", vap, &search), 1);
  EXPECT_EQ(search.vap, vap);
}

}  // namespace
}  // namespace libvalidator
