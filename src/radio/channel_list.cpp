// "channel-list" and "limit-channels": a radio's channels against its
// regulatory plan.

#include <bitset>
#include <cstring>
#include <string>

#include "libvalidator/channels.h"
#include "radio/locale_internal.h"
#include "engine/type_record.h"

namespace libvalidator {

namespace {

// The limit-channel form, the pattern "((([0-9]?[0-9]?[0-9] )*[0-9]?[0-9]?[0-9])|())":
// empty, or numbers of one to three ASCII digits separated by single blanks.
// Read once from left to right. libxml2's matcher backtracks through every
// way of cutting a run of digits into the optional ones, so a refused list
// of a few dozen entries took it half a second, and past its step limit it
// gave up undecided, which counted as a refusal. It gives up only on texts
// the form refuses (no cut of their digit runs makes a list of one- to
// three-digit numbers), so this reading answers "no" there too: the pattern
// is a regular language, and that answer is its meaning.
bool has_limit_channel_form(unsigned char const* text) {
  if (*text == '\0') return true;
  int digits = 0;
  for (; *text; ++text) {
    if (*text >= '0' && *text <= '9') {
      if (++digits > 3) return false;
    } else if (*text == ' ' && digits > 0) {
      digits = 0;
    } else {
      return false;
    }
  }
  return digits > 0;
}

// The radio settings a plan is chosen by, as read from the radio object.
struct RadioSetting {
  LocaleContext::RadioBand band;
  LocaleContext::RadioBandwidth bandwidth;
  char const* control_sideband;  // null when missing
  bool extended_channels;
  bool center_frequency;
  bool dfs;
  char const* country;  // null when missing
};

bool dfs_enabled(lcw_data_t* radio) {
  char const* dfs = cfg_get_param(radio, "dfs");
  return dfs && (!std::strcmp(dfs, "auto") || !std::strcmp(dfs, "forced"));
}

bool extended_channels(lcw_data_t* radio, Cause const& cause) {
  return cause.force_extended_channels || cfg_get_boolean_param(radio, "extended-channels");
}

RadioSetting read_channel_radio(lcw_data_t* spec, lcw_data_t* radio, Cause const& cause) {
  return {extract_band(spec, radio),
          static_cast<LocaleContext::RadioBandwidth>(cfg_get_int_param(radio, "bandwidth")),
          cfg_get_param(radio, "control-sideband"),
          extended_channels(radio, cause),
          cfg_get_boolean_param(radio, "center-frequency") != 0,
          dfs_enabled(radio),
          cfg_get_param(radio, "country")};
}

// The limit list is checked with the radio's width and DFS mode only while
// automatic selection is limited to it.
bool limit_list_in_force(lcw_data_t* radio) {
  return cfg_get_boolean_param(radio, "use-limit-channels") &&
         cfg_get_boolean_param(radio, "auto-channel");
}

RadioSetting read_limit_radio(lcw_data_t* spec, lcw_data_t* radio, Cause const& cause) {
  bool const in_force = limit_list_in_force(radio);
  return {extract_band(spec, radio),
          in_force ? static_cast<LocaleContext::RadioBandwidth>(cfg_get_int_param(radio, "bandwidth"))
                   : LocaleContext::BW_20,
          cfg_get_param(radio, "control-sideband"),
          extended_channels(radio, cause),
          cfg_get_boolean_param(radio, "center-frequency") != 0,
          in_force ? dfs_enabled(radio) : true,
          extract_locale(spec, radio)};
}

std::shared_ptr<LocaleContext> create_context(RadioSetting const& radio, Cause& cause) {
  // A radio object without a sideband is treated as "lower".
  char const* sideband = radio.control_sideband ? radio.control_sideband : "lower";
  SharedLimitsScope shared;  // the context stays inside this check
  return LocaleContext::create(radio.band, radio.bandwidth, sideband, radio.center_frequency,
                               radio.extended_channels, radio.country ? radio.country : "RU",
                               radio.dfs, cause);
}

}  // namespace

int __extract_band(lcw_data_t* first, lcw_data_t* second) {
  if (first && cfg_contain_param(first, "band")) return cfg_get_int_param(first, "band");
  if (second && cfg_contain_param(second, "band")) return cfg_get_int_param(second, "band");
  return 2;
}

LocaleContext::RadioBand extract_band(lcw_data_t* first, lcw_data_t* second) {
  return LocaleContext::int2band(__extract_band(first, second));
}

char const* extract_locale(lcw_data_t*, lcw_data_t* second) {
  char const* country = cfg_get_param(second, "country");
  return country ? country : "ALL";
}

bool validate_channel_list(lcw_data_t* value, lcw_data_t* spec, lcw_data_t*, lcw_data_t* parent,
                           char const*, bool, Cause& cause) {
  RadioSetting radio = read_channel_radio(spec, parent, cause);
  if (!radio.control_sideband) radio.control_sideband = "lower";
  if (!radio.country || !*radio.country) radio.country = "RU";

  int channel = 0;
  if (!cfg_object_to_int(value, &channel)) {
    cause.reason = "invalid channel value";
    return false;
  }
  if (cfg_get_boolean_param(parent, "auto-channel")) radio.bandwidth = LocaleContext::BW_20;

  auto context = create_context(radio, cause);
  if (!context) return false;
  return context->validate_channel_for_locale(channel, cause);
}

lcw_data_t* get_valid_values_for_spec_chanlist(lcw_data_t*, lcw_data_t* parent, lcw_data_t* spec,
                                               Cause& cause) {
  auto context = create_context(read_channel_radio(spec, parent, cause), cause);
  if (!context) return nullptr;

  lcw_data_t* result = cfg_get_empty();
  lcw_data_t* range = context->channel_list_raw();
  if (!result || !range || cfg_insert_child(result, "range", range) != 0) {
    cfg_release(result);
    cfg_release(range);
    return nullptr;
  }
  cfg_release(range);
  return result;
}

bool is_limit_channels(unsigned char const* value, Cause& cause) {
  // Any byte outside ASCII is refused, so malformed UTF-8 is too.
  if (!value || !has_limit_channel_form(value)) {
    cause.reason = "regex failed: string must appearance like this:'<c> <c> ... <c>'";
    return false;
  }
  return true;
}

bool validate_limit_channels(lcw_data_t* value, lcw_data_t* spec, lcw_data_t*, lcw_data_t* parent,
                             char const*, bool, Cause& cause) {
  RadioSetting const radio = read_limit_radio(spec, parent, cause);
  char const* text = cfg_object_to_string(value);
  if (!is_limit_channels(reinterpret_cast<unsigned char const*>(text), cause)) return false;

  auto context = create_context(radio, cause);
  // Without a plan the list only fails while it is in force.
  if (!context) return !limit_list_in_force(parent);

  // The form holds numbers below 1000 between single blanks. Each number is
  // looked up in the plan once: one that passed passes again, and the first
  // to fail still decides the reason, so a long list costs what its reading does.
  std::bitset<1000> passed;
  for (char const* p = text; *p;) {
    int channel = 0;
    while (*p >= '0' && *p <= '9') channel = channel * 10 + (*p++ - '0');
    if (*p == ' ') ++p;
    if (passed[static_cast<size_t>(channel)]) continue;
    if (!context->validate_channel_for_locale(channel, cause)) return false;
    passed[static_cast<size_t>(channel)] = true;
  }
  return true;
}

lcw_data_t* get_valid_values_for_spec_limit_channels(lcw_data_t*, lcw_data_t* parent,
                                                     lcw_data_t* spec, Cause& cause) {
  auto context = create_context(read_limit_radio(spec, parent, cause), cause);
  if (!context) return nullptr;

  lcw_data_t* channels = context->channel_list_raw();
  if (!channels) return nullptr;
  // A list that cannot be written out is no answer, rather than "[]".
  char const* serialized = cfg_serialize_compact(channels);
  if (!serialized) {
    cfg_release(channels);
    return nullptr;
  }
  std::string const text =
      std::string("list of channels separated by whitespaces, channels is in ") + serialized;
  cfg_release(channels);

  lcw_data_t* result = cfg_get_empty();
  if (result && cfg_set_param(result, "description", text.c_str()) != 0) {
    cfg_release(result);
    return nullptr;
  }
  return result;
}

// The registry's records of this file's types.
extern TypeRecord const kChannelListType;
TypeRecord const kChannelListType = {
    {"channel-list", validate_channel_list, get_valid_values_for_spec_chanlist, nullptr},
    /*surroundings=*/reads_limits_file, /*secret=*/false};
extern TypeRecord const kLimitChannelsType;
TypeRecord const kLimitChannelsType = {
    {"limit-channels", validate_limit_channels, get_valid_values_for_spec_limit_channels, nullptr},
    /*surroundings=*/reads_limits_file, /*secret=*/false};

}  // namespace libvalidator
