// Regulatory plans from the limits file: the locale context, the power
// limits and the texts that explain a rejected channel.

#include "libvalidator/locale.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/surroundings.h"
#include "radio/locale_internal.h"

namespace libvalidator {

using radio_internal::object_member;

namespace {

// The limits file for one read-only question.
struct LimitsFile {
  // Declaration order matters: members initialise in the order they are declared, and `tree` is
  // read from `shared`. Holding the shared pointer keeps `tree` valid as long as this object
  // lives.
  std::shared_ptr<lcw_data_t> const shared = surroundings::limits();
  lcw_data_t* const tree = shared.get();
};

// Open SharedLimitsScope objects of this thread.
thread_local int shared_limits_scopes = 0;

// Calls `visit(channel)` for every integer element of the list that is not
// DFS-blocked, in list order.
template <typename Visit>
void for_each_usable_channel(LocaleContext const& context, Visit visit) {
  // LocaleContext::create reaches this loop with a null channel list when the plan lookup failed,
  // on its way to the failure text.
  int const length = cfg_get_array_length(context.channels);
  for (int i = 0; i < length; ++i) {
    int channel = 0;
    // An element that does not convert to an integer is skipped and the walk goes on, so one bad
    // entry does not hide the channels after it.
    if (!cfg_object_to_int(cfg_get_array_element(context.channels, i), &channel)) continue;
    if (is_blocked_dfs_channel(context, channel)) continue;
    visit(channel);
  }
}

// Only 40 MHz plans get a sideband in the failure texts. Any sideband other than "lower", the
// empty one included, prints as "(upper)".
char const* sideband_text(LocaleContext const& context) {
  if (context.bandwidth != LocaleContext::BW_40) return "";
  return context.control_sideband == "lower" ? "(lower)" : "(upper)";
}

// The DFS state is printed for 5 GHz only; the other bands get an empty text, which still fills
// its "%s" in the formats.
char const* dfs_text(LocaleContext const& context) {
  if (context.band != LocaleContext::BAND_5G) return "";
  return context.dfs ? "(DFS On)" : "(DFS Off)";
}

}  // namespace

char const* get_limit_filename() { return surroundings::limits_path(); }

// The band's key in the limits file. BAND_NONE falls through to "2g", so a caller that must tell
// "no band" apart has to test for it first, as get_country_eirp_max does.
char const* band2str(LocaleContext::RadioBand band) {
  if (band == LocaleContext::BAND_5G) return "5g";
  if (band == LocaleContext::BAND_6G) return "6g";
  return "2g";
}

// The band as the failure texts print it before "GHz"; these are not keys of the limits file.
// BAND_NONE reads as "2.4".
char const* band2str2(LocaleContext::RadioBand band) {
  if (band == LocaleContext::BAND_5G) return "5";
  if (band == LocaleContext::BAND_6G) return "6";
  return "2.4";
}

// Takes the whole GHz number: 2, 5 or 6. Any other number, 24 for example, becomes BAND_NONE.
LocaleContext::RadioBand LocaleContext::int2band(int band) {
  switch (band) {
    case 2:
      return BAND_2G;
    case 5:
      return BAND_5G;
    case 6:
      return BAND_6G;
    default:
      return BAND_NONE;
  }
}

// `channels` points into the `limits` tree, so it is only cleared and never released by itself. A
// context that borrows its tree must have `limits` set to null before it gets here, as the deleter
// in create does.
LocaleContext::~LocaleContext() {
  channels = nullptr;
  if (limits) cfg_release(limits);
  limits = nullptr;
}

// Chooses the key under a band's "channels". The band and the first flag have no influence. Only
// "upper" selects an upper list, so a null sideband at 40 MHz gives "40L"; the sideband matters at
// 40 and 320 MHz alone, and not for centre frequencies.
char const* get_ch_list_name(LocaleContext::RadioBand, LocaleContext::RadioBandwidth bandwidth,
                             char const* control_sideband, bool, bool center_frequency,
                             lcw_data_t* channels) {
  bool const upper = control_sideband && !std::strcmp(control_sideband, "upper");
  if (center_frequency) {
    char const* candidate = nullptr;
    switch (bandwidth) {
      case LocaleContext::BW_40:
        candidate = "40CF";
        break;
      case LocaleContext::BW_80:
        candidate = "80CF";
        break;
      case LocaleContext::BW_160:
        candidate = "160CF";
        break;
      case LocaleContext::BW_320:
        candidate = "320CF";
        break;
      default:
        return "CF";
    }
    // A list for the exact width wins over the general one: at 80 MHz "80CF" is used if the band
    // has it, otherwise "CF". The caller still has to check that "CF" exists.
    return cfg_contain_param(channels, candidate) ? candidate : "CF";
  }
  switch (bandwidth) {
    case LocaleContext::BW_5:
      return "5";
    case LocaleContext::BW_10:
      return "10";
    case LocaleContext::BW_20:
      return "20";
    case LocaleContext::BW_40:
      return upper ? "40U" : "40L";
    case LocaleContext::BW_80:
      return "80";
    case LocaleContext::BW_160:
      return "160";
    case LocaleContext::BW_320:
      return upper ? "320U" : "320L";
  }
  // Reached for a bandwidth outside the cases above; plan_channels treats the null name as a
  // missing list.
  return nullptr;
}

lcw_data_t* radio_internal::locale_object(lcw_data_t* limits, char const* country) {
  return object_member(object_member(limits, "locales"), country);
}

lcw_data_t* get_locale(lcw_data_t* limits, std::string const& country) {
  return radio_internal::locale_object(limits, country.c_str());
}

// The result points into `context.limits` and lives only as long as that tree.
lcw_data_t* get_locale_channels(LocaleContext& context, char const* band_key) {
  if (!band_key) return nullptr;
  lcw_data_t* band = object_member(get_locale(context.limits, context.country), band_key);
  return object_member(band, "channels");
}

// A count rather than a flag, so scopes may nest: when an inner one ends, the count drops from 2
// to 1 and sharing stays on. The counter is per thread, so a scope must end on the thread that
// opened it.
SharedLimitsScope::SharedLimitsScope() { ++shared_limits_scopes; }
SharedLimitsScope::~SharedLimitsScope() { --shared_limits_scopes; }

lcw_data_t* radio_internal::plan_channels(lcw_data_t* limits, char const* country,
                                          LocaleContext::RadioBand band,
                                          LocaleContext::RadioBandwidth bandwidth,
                                          char const* control_sideband, bool center_frequency) {
  lcw_data_t* lists = object_member(locale_band(limits, country, band), "channels");
  char const* name = lists ? get_ch_list_name(band, bandwidth, control_sideband, false,
                                              center_frequency, lists)
                           : nullptr;
  // Only an array is a channel list; anything else counts as missing.
  if (!name || cfg_get_child_type(lists, name) != ELEMENT_ARRAY) return nullptr;
  // A pointer into `limits`, not a new list: the tree has to outlive it, and the caller does not
  // release it.
  return cfg_get_child(lists, name);
}

// Does the work for the two overloads below: picks a tree, fills in the context, then looks up its
// channel list. A context is returned only with a channel list; otherwise the result is null and
// `cause`, when given, gets the reason.
std::shared_ptr<LocaleContext> LocaleContext::create(RadioBand band, RadioBandwidth bandwidth,
                                                     char const* control_sideband,
                                                     bool center_frequency, bool extended_channels,
                                                     char const* country, bool dfs, Cause* cause) {
  std::shared_ptr<lcw_data_t> const file = surroundings::limits();
  // Without a limits file the second branch is taken even inside a scope, leaving `limits` null so
  // that the call ends in the failure text.
  bool const shared = shared_limits_scopes > 0 && file;
  std::shared_ptr<LocaleContext> context;
  if (shared) {
    // The context reads the cached tree and keeps it alive; it releases
    // nothing of it.
    context.reset(new LocaleContext(), [file](LocaleContext* plan) {
      // The destructor would release the tree, which belongs to `file`. Clearing both pointers
      // first prevents that; the captured `file` then drops its share when the deleter is
      // destroyed.
      plan->channels = nullptr;
      plan->limits = nullptr;
      delete plan;
    });
    context->limits = file.get();
  } else {
    // The caller's context owns its tree, as a freshly read one.
    context.reset(new LocaleContext());
    context->limits = file ? cfg_deep_copy(file.get()) : nullptr;
  }
  // Everything the failure text prints is set before the lookup, because build_cause_reason_ctx
  // reads it from the context.
  context->band = band;
  context->bandwidth = bandwidth;
  context->center_frequency = center_frequency;
  context->extended_channels = extended_channels;
  context->dfs = dfs;
  // A std::string cannot be built from a null pointer, so null texts become empty ones.
  context->country = country ? country : "";
  context->control_sideband = control_sideband ? control_sideband : "";

  if (context->limits) {
    context->channels = radio_internal::plan_channels(context->limits, context->country.c_str(), band,
                                                      bandwidth, control_sideband, center_frequency);
    if (context->channels) return context;
    // Only the private copy is released here. Clearing `limits` afterwards keeps the destructor
    // from releasing it a second time.
    if (!shared) cfg_release(context->limits);
    context->limits = nullptr;
  }
  if (cause) build_cause_reason_ctx(*context, *cause);
  return nullptr;
}

std::shared_ptr<LocaleContext> LocaleContext::create(RadioBand band, RadioBandwidth bandwidth,
                                                     char const* control_sideband,
                                                     bool center_frequency, bool extended_channels,
                                                     char const* country, bool dfs) {
  // A null cause means that no reason is built; the caller learns of the failure from the null
  // result alone.
  return create(band, bandwidth, control_sideband, center_frequency, extended_channels, country,
                dfs, static_cast<Cause*>(nullptr));
}

std::shared_ptr<LocaleContext> LocaleContext::create(RadioBand band, RadioBandwidth bandwidth,
                                                     char const* control_sideband,
                                                     bool center_frequency, bool extended_channels,
                                                     char const* country, bool dfs, Cause& cause) {
  return create(band, bandwidth, control_sideband, center_frequency, extended_channels, country,
                dfs, &cause);
}

// The DFS test comes first, so a channel that is in the list but blocked gets the DFS reason
// rather than a list of alternatives. `cause` is left alone when the channel is accepted.
bool LocaleContext::validate_channel_for_locale(int channel, Cause& cause) const {
  if (is_blocked_dfs_channel(*this, channel)) {
    cause.reason = radio_internal::kDfsBlocked;
    return false;
  }
  int const length = cfg_get_array_length(channels);
  for (int i = 0; i < length; ++i) {
    int listed = 0;
    if (cfg_object_to_int(cfg_get_array_element(channels, i), &listed) && listed == channel)
      return true;
  }
  build_cause_reason_ch(*this, channel, cause);
  return false;
}

// Makes a new array on each call, which the caller has to release.
lcw_data_t* LocaleContext::channel_list_raw() const {
  lcw_data_t* list = cfg_get_empty_array();
  if (!list) return nullptr;
  for_each_usable_channel(*this,
                          [list](int channel) { cfg_insert_child_int(list, nullptr, channel); });
  return list;
}

// Every number is followed by a blank, the last one too: channels 36 and 40 give "36 40 ". An
// empty text means that no channel is usable, which the reason builders below test for.
std::string LocaleContext::channel_list_to_str() const {
  std::string text;
  for_each_usable_channel(*this, [&text](int channel) {
    text += std::to_string(channel);
    text += ' ';
  });
  return text;
}

std::string __libvalidator_channel_list_to_str(LocaleContext const& context) {
  return context.channel_list_to_str();
}

// Returns 0 on success and -1 on failure. With a null output pointer nothing is written; on other
// failures both outputs are 0.
int LocaleContext::fill_min_max_tx_power(char const* country, int* minimum, int* maximum,
                                         RadioBand band) {
  if (!minimum || !maximum) return -1;
  LimitsFile file;
  return radio_internal::tx_power_range(file.tree, country, band, minimum, maximum);
}

int radio_internal::tx_power_range(lcw_data_t* limits, char const* country,
                                   LocaleContext::RadioBand band, int* minimum, int* maximum) {
  *minimum = 0;
  *maximum = 0;
  if (!limits || !country) return -1;
  lcw_data_t* locale = locale_object(limits, country);
  if (!locale) return -1;
  lcw_data_t* band_object = object_member(locale, band2str(band));
  // The band's object replaces the locale as a whole and the two are not merged. If "5g" exists
  // with only "tx-power-min", the answer is -1 even when the locale itself has both limits.
  lcw_data_t* source = band_object ? band_object : locale;
  if (!cfg_contain_param(source, "tx-power-min") || !cfg_contain_param(source, "tx-power-max"))
    return -1;
  *minimum = cfg_get_int_param(source, "tx-power-min");
  *maximum = cfg_get_int_param(source, "tx-power-max");
  return 0;
}

// The flag tells a limit of 0 apart from no limit: {true, 0} against {false, 0}. Unlike the
// transmit power range, this never falls back to the locale's own members.
std::pair<bool, int> LocaleContext::get_country_eirp_max(char const* country, RadioBand band) {
  if (!country || band == BAND_NONE) return {false, 0};
  LimitsFile file;
  lcw_data_t* band_object = radio_internal::locale_band(file.tree, country, band);
  if (!cfg_contain_param(band_object, "eirp-max")) return {false, 0};
  return {true, cfg_get_int_param(band_object, "eirp-max")};
}

void build_cause_reason_band_ctx(LocaleContext const& context, Cause& cause,
                                 char const* band_text) {
  // The arguments must follow the format's order and be plain C strings. For 5 GHz in "US" with
  // DFS off and no other flag, the text ends in "band 5 GHz locale US (DFS Off)".
  cause.set_reason_fmt(radio_internal::kUnsupportedPlan,
                       static_cast<int>(context.bandwidth), sideband_text(context),
                       band_text ? band_text : "", context.country.c_str(),
                       context.center_frequency ? "(CF)" : "",
                       context.extended_channels ? "(Ext.Ch.)" : "", dfs_text(context));
}

void build_cause_reason_band_ch(LocaleContext const& context, int channel, Cause& cause,
                                char const* band_text) {
  // Here the channel comes between the sideband and the band, unlike in the plan text above.
  cause.set_reason_fmt(radio_internal::kInvalidChannel,
                       static_cast<int>(context.bandwidth), sideband_text(context), channel,
                       band_text ? band_text : "", context.country.c_str(),
                       context.center_frequency ? "(CF)" : "",
                       context.extended_channels ? "(Ext.Ch.)" : "", dfs_text(context));
}

// Prefers naming the usable channels; the plan itself is described only when there are none.
void build_cause_reason_ctx(LocaleContext const& context, Cause& cause) {
  std::string const list = context.channel_list_to_str();
  if (!list.empty()) {
    cause.set_reason_fmt(radio_internal::kAvailableChannels, list.c_str());
    return;
  }
  build_cause_reason_band_ctx(context, cause, band2str2(context.band));
}

void build_cause_reason_ch(LocaleContext const& context, int channel, Cause& cause) {
  std::string const list = context.channel_list_to_str();
  if (!list.empty()) {
    cause.set_reason_fmt(radio_internal::kAvailableChannels, list.c_str());
    return;
  }
  build_cause_reason_band_ch(context, channel, cause, band2str2(context.band));
}

}  // namespace libvalidator
