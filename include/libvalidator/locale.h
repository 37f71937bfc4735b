#ifndef LIBVALIDATOR_LOCALE_H_
#define LIBVALIDATOR_LOCALE_H_

// Regulatory channel plans and the channel arithmetic behind them.
//
// The plans live in the limits file (LIMIT_FILE, else "/defaults/limits.json")
// under "locales"/<country>/<"2g"|"5g"|"6g">: "tx-power-min", "tx-power-max",
// "eirp-max" and a "channels" object of lists named by width and mode ("20",
// "40L", "40U", "80", "160", "320L", "320U", "CF", "40CF", ...). Every
// function that needs the file sees its current content: each thread keeps
// the tree it last read and reads the file again as soon as its identity,
// size or times change (and always while they are under two seconds old).

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "libvalidator/cause.h"
#include "libvalidator/config_tree.h"
#include "libvalidator/export.h"

namespace libvalidator {

// Edges of the spectrum one channel occupies, in MHz.
struct freq_range {
  uint32_t low;
  uint32_t high;
};

// The 5 GHz range in which radar detection (DFS) is required.
inline constexpr freq_range kDfsRange{5250, 5730};

// The channel plan of one radio setting. Made only by `create`, handed out
// through shared pointers; such a context always has a non-null `channels`.
// Read-only after `create`, so it may be shared between threads.
class LIBVALIDATOR_EXPORT LocaleContext {
 public:
  enum RadioBand : int { BAND_NONE = 0, BAND_2G = 1, BAND_5G = 2, BAND_6G = 3 };
  // Width in MHz. Configurations pass their "bandwidth" through unchanged, so
  // any integer may arrive; each function says what it does with others.
  enum RadioBandwidth : int {
    BW_5 = 5,
    BW_10 = 10,
    BW_20 = 20,
    BW_40 = 40,
    BW_80 = 80,
    BW_160 = 160,
    BW_320 = 320,
  };

  lcw_data_t* channels = nullptr;  // the selected list, an array inside `limits`
  // The loaded limits file: a copy the context owns for a caller's context;
  // for the library's own checks the cached tree, which the context keeps
  // alive and never changes.
  lcw_data_t* limits = nullptr;
  RadioBand band = BAND_NONE;
  RadioBandwidth bandwidth = BW_20;
  bool extended_channels = false;  // shown in messages only ("(Ext.Ch.)")
  bool center_frequency = false;   // the channel given is the centre channel
  bool dfs = false;                // 5 GHz channels in the DFS range allowed
  std::string country;             // key under "locales"
  std::string control_sideband;    // "lower" or "upper"

  ~LocaleContext();
  LocaleContext(LocaleContext const&) = delete;
  LocaleContext& operator=(LocaleContext const&) = delete;

  // Builds the plan for one radio setting from the limits file. Returns an
  // empty pointer when the file, the country, the band, its "channels", the
  // list name or the list is missing; then, when `cause` is not null, its
  // reason holds the "unsupported configuration: ..." text. The two strings
  // are copied; a null string is taken as empty.
  static std::shared_ptr<LocaleContext> create(RadioBand band, RadioBandwidth bandwidth,
                                               char const* control_sideband, bool center_frequency,
                                               bool extended_channels, char const* country,
                                               bool dfs, Cause* cause);
  // The same without writing any reason.
  static std::shared_ptr<LocaleContext> create(RadioBand band, RadioBandwidth bandwidth,
                                               char const* control_sideband, bool center_frequency,
                                               bool extended_channels, char const* country,
                                               bool dfs);
  static std::shared_ptr<LocaleContext> create(RadioBand band, RadioBandwidth bandwidth,
                                               char const* control_sideband, bool center_frequency,
                                               bool extended_channels, char const* country,
                                               bool dfs, Cause& cause);

  // Configuration "band" value to band: 2, 5 and 6 map; anything else is
  // BAND_NONE.
  static RadioBand int2band(int band);

  // True when `channel` (the primary channel; the centre channel in
  // centre-frequency mode) is allowed. False with reason "cannot setup DFS
  // channel into non-DFS mode", "available channels: ..." or the
  // invalid-channel text.
  bool validate_channel_for_locale(int channel, Cause& cause) const;
  // New array (release with cfg_release) of the allowed channels in list
  // order, DFS-blocked ones left out; null only when memory runs out.
  lcw_data_t* channel_list_raw() const;
  // Each allowed, not DFS-blocked channel followed by one blank ("36 40 ");
  // empty when there is none.
  std::string channel_list_to_str() const;

  // Transmit power range of `country` and `band`: the band object's
  // "tx-power-min"/"tx-power-max", or the country's when it has no object for
  // the band. 0 when found; -1 otherwise (outputs then 0, or untouched when
  // either pointer is null).
  static int fill_min_max_tx_power(char const* country, int* minimum, int* maximum, RadioBand band);
  // {true, "eirp-max"} of the country's band object; {false, 0} when there is
  // none, the country is null or the band is BAND_NONE.
  static std::pair<bool, int> get_country_eirp_max(char const* country, RadioBand band);

 private:
  LocaleContext() = default;
};

// Path of the limits file: LIMIT_FILE when set, else the device's default.
// The text stays valid until the next call on the same thread or until
// LIMIT_FILE changes.
LIBVALIDATOR_EXPORT char const* get_limit_filename();
// Key of the band in the limits file: "5g", "6g", else "2g".
LIBVALIDATOR_EXPORT char const* band2str(LocaleContext::RadioBand band);
// Band in messages: "5", "6", else "2.4".
LIBVALIDATOR_EXPORT char const* band2str2(LocaleContext::RadioBand band);

// Name of the channel list for a width and mode ("20", "40U", "80CF", "CF",
// ...), or null when the width has no list outside centre-frequency mode.
// `channels` (the band's "channels" object) is consulted only for the
// "40CF"/"80CF"/"160CF"/"320CF" lists, which fall back to "CF". The band and
// the extended-channels flag do not matter.
LIBVALIDATOR_EXPORT char const* get_ch_list_name(LocaleContext::RadioBand band,
                                                 LocaleContext::RadioBandwidth bandwidth,
                                                 char const* control_sideband,
                                                 bool extended_channels, bool center_frequency,
                                                 lcw_data_t* channels);
// "locales"/<country> object of a loaded limits file (inside `limits`), or null.
LIBVALIDATOR_EXPORT lcw_data_t* get_locale(lcw_data_t* limits, std::string const& country);
// "locales"/<context.country>/<band_key>/"channels" of `context.limits`, or
// null.
LIBVALIDATOR_EXPORT lcw_data_t* get_locale_channels(LocaleContext& context, char const* band_key);

// Centre channel of a primary channel under the context's band, width,
// sideband and centre-frequency mode; 0 when there is none.
LIBVALIDATOR_EXPORT int get_center_ch_from_pri_ch(LocaleContext const& context, int channel);
// The rules behind it, each giving 0 when the channel has no centre.
LIBVALIDATOR_EXPORT int get_center_channel_fixed_center(int channel);  // the channel itself
LIBVALIDATOR_EXPORT int get_center_channel_bw40_lower(int channel);    // channel + 2
LIBVALIDATOR_EXPORT int get_center_channel_bw40_upper(int channel);    // channel - 2
LIBVALIDATOR_EXPORT int get_center_channel_bw80_5g(int channel);
LIBVALIDATOR_EXPORT int get_center_channel_bw80_6g(int channel);
LIBVALIDATOR_EXPORT int get_center_channel_bw160_5g(int channel);
LIBVALIDATOR_EXPORT int get_center_channel_bw160_6g(int channel);
LIBVALIDATOR_EXPORT int get_center_channel_bw320_6g(int channel);

// Centre frequency in MHz of a channel; 0 when it has none (BAND_NONE, or a
// channel number so large that no frequency fits).
LIBVALIDATOR_EXPORT int get_freq_from_ch_2g(int channel);
LIBVALIDATOR_EXPORT int get_freq_from_ch_5g(int channel);
LIBVALIDATOR_EXPORT int get_freq_from_ch_6g(int channel);
LIBVALIDATOR_EXPORT int get_freq_from_ch(LocaleContext::RadioBand band, int channel);

// Width in MHz of the seven widths; 0 for any other value.
LIBVALIDATOR_EXPORT int channel_width_to_mhz(LocaleContext::RadioBandwidth bandwidth);
// Spectrum of a primary channel under the context: 0 with `range` filled, -1
// when the channel has no centre channel or no frequency.
LIBVALIDATOR_EXPORT int channel_to_freq_range(LocaleContext const& context, int channel,
                                              freq_range& range);
// True when the ranges share more than an edge.
LIBVALIDATOR_EXPORT bool is_range_overlap(freq_range const& a, freq_range const& b);
// True when the channel may not be used because it needs DFS and DFS is off
// (5 GHz band only).
LIBVALIDATOR_EXPORT bool is_blocked_dfs_channel(LocaleContext const& context, int channel);

// Reasons for a rejected plan or channel: "available channels: ..." when the
// plan has usable channels, else the texts of the band variants below.
LIBVALIDATOR_EXPORT void build_cause_reason_ctx(LocaleContext const& context, Cause& cause);
LIBVALIDATOR_EXPORT void build_cause_reason_ch(LocaleContext const& context, int channel,
                                               Cause& cause);
// "unsupported configuration: bw ..." / "invalid ...MHz channel ..." with
// `band_text` from band2str2.
LIBVALIDATOR_EXPORT void build_cause_reason_band_ctx(LocaleContext const& context, Cause& cause,
                                                     char const* band_text);
LIBVALIDATOR_EXPORT void build_cause_reason_band_ch(LocaleContext const& context, int channel,
                                                    Cause& cause, char const* band_text);

// channel_list_to_str of a context with a non-null `channels`.
LIBVALIDATOR_EXPORT std::string __libvalidator_channel_list_to_str(LocaleContext const& context);

}  // namespace libvalidator

#endif  // LIBVALIDATOR_LOCALE_H_
