#ifndef LIBVALIDATOR_SRC_RADIO_LOCALE_INTERNAL_H_
#define LIBVALIDATOR_SRC_RADIO_LOCALE_INTERNAL_H_

// Internal: not exported.

#include "libvalidator/config_tree.h"
#include "libvalidator/locale.h"

namespace libvalidator {

// While one lives on a thread, LocaleContext::create on that thread lets the
// context read the thread's cached limits tree instead of a copy of its own
// (its `limits` then points at that shared tree, which it keeps alive). For
// the library's own checks only, whose contexts never leave the check and
// never change the tree.
class SharedLimitsScope {
 public:
  SharedLimitsScope();
  ~SharedLimitsScope();
  SharedLimitsScope(SharedLimitsScope const&) = delete;
  SharedLimitsScope& operator=(SharedLimitsScope const&) = delete;
};

namespace radio_internal {

// The texts of a refused plan or channel, written once for the checks and
// the reference.
inline constexpr char kDfsBlocked[] = "cannot setup DFS channel into non-DFS mode";
inline constexpr char kAvailableChannels[] = "available channels: %s";
inline constexpr char kInvalidChannel[] = "invalid %dMHz%s channel %d for %s GHz band locale %s %s%s%s";
inline constexpr char kUnsupportedPlan[] =
    "unsupported configuration: bw %dMHz%s band %s GHz locale %s %s%s%s";

// Member `key` of `node` when it is an object.
inline lcw_data_t* object_member(lcw_data_t* node, char const* key) {
  return cfg_get_child_type(node, key) == ELEMENT_OBJECT ? cfg_get_child(node, key) : nullptr;
}

// "locales"/<country> of a limits tree, and its band's object; null when
// missing.
lcw_data_t* locale_object(lcw_data_t* limits, char const* country);
inline lcw_data_t* locale_band(lcw_data_t* limits, char const* country, LocaleContext::RadioBand band) {
  return object_member(locale_object(limits, country), band2str(band));
}

// The channel list of a plan, as LocaleContext::create selects it from a
// limits tree: an array, or null when the file, the locale, the band, its
// "channels", the list's name or the list is missing.
lcw_data_t* plan_channels(lcw_data_t* limits, char const* country, LocaleContext::RadioBand band,
                          LocaleContext::RadioBandwidth bandwidth, char const* control_sideband,
                          bool center_frequency);

// What decides whether a channel needs DFS that is off: the parts of a
// LocaleContext the channel arithmetic reads.
struct DfsSetting {
  LocaleContext::RadioBand band;
  LocaleContext::RadioBandwidth bandwidth;
  bool center_frequency;
  bool lower_sideband;  // the sideband is "lower"
  bool dfs;
};
DfsSetting dfs_setting_of(LocaleContext const& context);
// is_blocked_dfs_channel for a setting.
bool blocks_dfs(DfsSetting const& setting, int channel);

// The transmit power range of `country` and `band` in a limits tree (which
// may be null), as LocaleContext::fill_min_max_tx_power answers it.
int tx_power_range(lcw_data_t* limits, char const* country, LocaleContext::RadioBand band,
                   int* minimum, int* maximum);

}  // namespace radio_internal
}  // namespace libvalidator

#endif  // LIBVALIDATOR_SRC_RADIO_LOCALE_INTERNAL_H_
