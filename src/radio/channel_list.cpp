// "channel-list" and "limit-channels": a radio's channels against its
// regulatory plan.

#include <bitset>
#include <cstring>
#include <memory>
#include <string>

#include "engine/surroundings.h"
#include "engine/type_record.h"
#include "libvalidator/channels.h"
#include "radio/locale_internal.h"
#include "radio/radio_common.h"

namespace libvalidator {

namespace {

using radio_internal::kAvailableChannels;
using radio_internal::kDfsBlocked;
using radio_internal::kInvalidChannel;
using radio_internal::kUnsupportedPlan;
using radio_internal::text_member;

// The failure texts of this file, written once for the checks and their
// reference.
constexpr char kBadChannel[] = "invalid channel value";
constexpr char kBadLimitList[] = "regex failed: string must appearance like this:'<c> <c> ... <c>'";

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

// Only a text can read "auto" or "forced": other values need not be printed.
bool dfs_enabled(lcw_data_t* radio) {
  char const* dfs = cfg_string_of(cfg_get_child(radio, "dfs"), nullptr);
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
    cause.reason = kBadChannel;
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
    cause.reason = kBadLimitList;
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

namespace {

// Compiled rules: the radio's members read without printing them, the plan
// looked up in the session's limits tree without making a context. A rule
// passes only a value the validator passes; every refusal, and every value
// whose reading would need a member printed, goes to the validator.

// The parts of a radio setting the plan is chosen by.
struct PlanQuery {
  LocaleContext::RadioBand band = LocaleContext::BAND_NONE;
  LocaleContext::RadioBandwidth bandwidth = LocaleContext::BW_20;
  char const* sideband = nullptr;
  bool center_frequency = false;
  bool dfs = false;
  char const* country = nullptr;

  lcw_data_t* list(lcw_data_t* limits) const {
    return radio_internal::plan_channels(limits, country, band, bandwidth, sideband, center_frequency);
  }
  radio_internal::DfsSetting dfs_setting() const {
    return {band, bandwidth, center_frequency, !std::strcmp(sideband, "lower"), dfs};
  }
};

class PlanRule : public CompiledRule {
 protected:
  // A "band" of the specification overrides the radio's.
  explicit PlanRule(lcw_data_t* spec)
      : spec_band_(cfg_contain_param(spec, "band") != 0), band_(cfg_get_int_param(spec, "band")) {}

  // What both types read alike; false when a member would need printing.
  bool read(lcw_data_t* radio, PlanQuery& query) const {
    int const band = spec_band_ ? band_ : __extract_band(nullptr, radio);
    query.band = LocaleContext::int2band(band);
    query.center_frequency = cfg_get_boolean_param(radio, "center-frequency") != 0;
    if (!text_member(radio, "control-sideband", &query.sideband) ||
        !text_member(radio, "country", &query.country))
      return false;
    if (!query.sideband) query.sideband = "lower";
    return true;
  }

 private:
  bool spec_band_;
  int band_;
};

// The session's limits tree; null outside a session's check.
lcw_data_t* session_limits() {
  surroundings::Set const* set = surroundings::current();
  return set ? set->limits.get() : nullptr;
}

class ChannelListRule final : public PlanRule {
 public:
  explicit ChannelListRule(lcw_data_t* spec) : PlanRule(spec) {}
  Verdict check(lcw_data_t* value, ValueContext const& context) const override {
    lcw_data_t* limits = session_limits();
    int channel = 0;
    PlanQuery query;
    if (!limits || !cfg_object_to_int(value, &channel) || !read(context.parent, query))
      return Verdict::unsure;
    if (!query.country || !*query.country) query.country = "RU";
    query.bandwidth = cfg_get_boolean_param(context.parent, "auto-channel")
                          ? LocaleContext::BW_20
                          : static_cast<LocaleContext::RadioBandwidth>(cfg_get_int_param(context.parent, "bandwidth"));
    query.dfs = dfs_enabled(context.parent);
    lcw_data_t* list = query.list(limits);
    if (!list || radio_internal::blocks_dfs(query.dfs_setting(), channel)) return Verdict::unsure;
    int const length = cfg_get_array_length(list);
    for (int i = 0; i < length; ++i) {
      int listed = 0;
      if (cfg_object_to_int(cfg_get_array_element(list, i), &listed) && listed == channel)
        return Verdict::passes;
    }
    return Verdict::unsure;
  }
};

class LimitChannelsRule final : public PlanRule {
 public:
  explicit LimitChannelsRule(lcw_data_t* spec) : PlanRule(spec) {}
  Verdict check(lcw_data_t* value, ValueContext const& context) const override {
    lcw_data_t* limits = session_limits();
    PlanQuery query;
    if (!limits || !read(context.parent, query)) return Verdict::unsure;
    if (!query.country) query.country = "ALL";
    bool const in_force = limit_list_in_force(context.parent);
    query.bandwidth = in_force ? static_cast<LocaleContext::RadioBandwidth>(
                                     cfg_get_int_param(context.parent, "bandwidth"))
                               : LocaleContext::BW_20;
    query.dfs = in_force ? dfs_enabled(context.parent) : true;

    // The value's text; a JSON integer prints as its digits.
    char const* text = cfg_string_of(value, nullptr);
    int64_t number = -1;
    if (!text && !(cfg_integer_of(value, &number) && number >= 0 && number < 1000))
      return Verdict::unsure;
    if (text && !has_limit_channel_form(reinterpret_cast<unsigned char const*>(text)))
      return Verdict::unsure;
    // Without a plan the validator passes the list only after writing the
    // plan's reason, which it leaves in the Cause.
    lcw_data_t* list = query.list(limits);
    if (!list) return Verdict::unsure;

    // The plan's channels below 1000, the most the form can name.
    std::bitset<1000> planned;
    int const length = cfg_get_array_length(list);
    for (int i = 0; i < length; ++i) {
      int listed = 0;
      if (cfg_object_to_int(cfg_get_array_element(list, i), &listed) && listed >= 0 && listed < 1000)
        planned[static_cast<size_t>(listed)] = true;
    }
    radio_internal::DfsSetting const setting = query.dfs_setting();
    auto usable = [&](int channel) {
      return planned[static_cast<size_t>(channel)] && !radio_internal::blocks_dfs(setting, channel);
    };
    if (!text) return usable(static_cast<int>(number)) ? Verdict::passes : Verdict::unsure;
    for (char const* p = text; *p;) {
      int channel = 0;
      while (*p >= '0' && *p <= '9') channel = channel * 10 + (*p++ - '0');
      if (*p == ' ') ++p;
      if (!usable(channel)) return Verdict::unsure;
    }
    return Verdict::passes;
  }
};

std::unique_ptr<CompiledRule const> compile_channel_list(CompileInput const& input) {
  return std::make_unique<ChannelListRule>(input.spec);
}

std::unique_ptr<CompiledRule const> compile_limit_channels(CompileInput const& input) {
  return std::make_unique<LimitChannelsRule>(input.spec);
}

// The reference of each type.

using K = AttributeKind;

AttributeInfo const kBand = {
    "band", K::integer,
    "2, 5 or 6: checks against that band's plan whatever the radio's own \"band\" says."};

char const kRadioSpec[] = R"json({"radio": {"mode": "object", "attributes": {
  "band": {"mode": "value", "type": "enum", "range": [2, 5, 6]},
  "bandwidth": {"mode": "value", "type": "integer"},
  "country": {"mode": "value", "type": "string"},
  "dfs": {"mode": "value", "type": "enum", "range": ["off", "auto", "forced"]},
  "channel": {"mode": "value", "type": "channel-list"},
  "limit-channels": {"mode": "value", "type": "limit-channels"}}}})json";

void describe_channel_list(TypeInfo& info) {
  info.summary = "the radio's channel, allowed by the regulatory plan of its setting";
  info.accepts =
      "A channel number in the limits file's plan for the radio's setting, read from the "
      "parameter's object: \"band\" (2, 5 or 6; 2 when absent), \"bandwidth\" (20 while "
      "\"auto-channel\" is on), \"control-sideband\" (\"lower\" when absent), "
      "\"center-frequency\", \"extended-channels\", \"dfs\" (\"auto\" or \"forced\" allow the "
      "5 GHz DFS channels) and \"country\" (\"RU\" when absent or empty).";
  info.attributes = {kBand};
  info.failures = {kBadChannel, kDfsBlocked, kAvailableChannels, kInvalidChannel, kUnsupportedPlan};
  info.example = {kRadioSpec, R"json([{"radio": {"band": 5, "bandwidth": 20, "country": "DE", "channel": 36}},
  {"radio": {"band": 5, "bandwidth": 20, "country": "DE", "dfs": "auto", "channel": 52}}])json",
       R"json([
  {"configuration": {"radio": {"band": 5, "bandwidth": 20, "country": "DE", "channel": 52}},
   "path": "radio/channel", "reason": "cannot setup DFS channel into non-DFS mode"},
  {"configuration": {"radio": {"band": 5, "bandwidth": 20, "country": "DE", "channel": 7}},
   "path": "radio/channel", "reason": "available channels: 36 40 44 48 "}
])json"};
}

void describe_limit_channels(TypeInfo& info) {
  info.summary = "channels that automatic channel selection is limited to";
  info.accepts =
      "Channel numbers of one to three digits separated by single blanks, or the empty text; "
      "each must be in the plan of the radio's setting (as for \"channel-list\", country "
      "\"ALL\" when absent). While \"use-limit-channels\" and \"auto-channel\" are both on, the "
      "radio's \"bandwidth\" and \"dfs\" apply and a missing plan fails; otherwise the 20 MHz "
      "plan with DFS channels applies and a missing plan passes.";
  info.attributes = {kBand};
  // The second text is listed from the time the form was a pattern; no
  // check writes it now.
  info.failures = {kBadLimitList, "can't compile regular expression", kDfsBlocked,
                   kAvailableChannels, kInvalidChannel, kUnsupportedPlan};
  info.example = {kRadioSpec, R"json([{"radio": {"band": 5, "country": "DE", "limit-channels": "36 40 52"}}])json",
       R"json([
  {"configuration": {"radio": {"band": 5, "country": "DE", "limit-channels": "36  40"}},
   "path": "radio/limit-channels",
   "reason": "regex failed: string must appearance like this:'<c> <c> ... <c>'"}
])json"};
}

}  // namespace

// What the JSON Schema export says of each type.
namespace {

void schema_channel_list(SchemaInput const& input, lcw_data_t* schema) {
  input.help.integer(schema, INT32_MIN, INT32_MAX);
  input.help.leave_out(schema, "plan", "the channel must be in the limits file's plan for the radio's setting");
}

void schema_limit_channels(SchemaInput const& input, lcw_data_t* schema) {
  input.help.add(schema, R"({"anyOf": [
    {"type": "string", "pattern": "^(?:[0-9]{1,3}(?: [0-9]{1,3})*)?$"},
    {"type": "integer", "minimum": 0, "maximum": 999}]})");
  input.help.leave_out(schema, "plan", "each channel must be in the limits file's plan for the radio's setting");
}

}  // namespace

// The registry's records of this file's types.
extern TypeRecord const kChannelListType;
TypeRecord const kChannelListType = {
    {"channel-list", validate_channel_list, get_valid_values_for_spec_chanlist, nullptr},
    /*surroundings=*/reads_limits_file, /*secret=*/false, compile_channel_list,
    /*path_free=*/true, describe_channel_list,
    schema_channel_list};
extern TypeRecord const kLimitChannelsType;
TypeRecord const kLimitChannelsType = {
    {"limit-channels", validate_limit_channels, get_valid_values_for_spec_limit_channels, nullptr},
    /*surroundings=*/reads_limits_file, /*secret=*/false, compile_limit_channels,
    /*path_free=*/true, describe_limit_channels,
    schema_limit_channels};

}  // namespace libvalidator
