// validator channels: the allowed channels of one regulatory plan.

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "commands.h"
#include "tool_common.h"
#include "libvalidator/config_tree.h"
#include "libvalidator/locale.h"

namespace validator_tool {

namespace {

using libvalidator::LocaleContext;

constexpr char kUsage[] =
    "usage: validator channels --country CC --band 2|5|6 --bandwidth MHZ\n"
    "                          [--sideband lower|upper] [--center-frequency] [--dfs]\n"
    "                          [--extended] [--limits FILE] [--json]\n"
    "\n"
    "Prints the channels that the regulatory plan of the limits file allows for\n"
    "one radio setting, with each channel's centre channel and frequency range.\n"
    "Channels in the 5 GHz DFS range are marked; without --dfs they are left out.\n"
    "\n"
    "  --country CC        country code, the key under \"locales\" (e.g. DE, US, ALL)\n"
    "  --band B            2 (2.4 GHz), 5 or 6\n"
    "  --bandwidth MHZ     channel width: 5, 10, 20, 40, 80, 160 or 320\n"
    "  --sideband S        control sideband at 40 and 320 MHz (default lower)\n"
    "  --center-frequency  channels are given as centre channels (the CF lists)\n"
    "  --dfs               DFS enabled: radar-range channels may be used\n"
    "  --extended          extended-channels mode (shown in messages only)\n"
    "  --limits FILE       limits file (default: $LIMIT_FILE, else /defaults/limits.json)\n"
    "  --json              machine-readable output\n"
    "\n"
    "Exit status: 0 plan found, 1 no plan for this setting, 2 usage errors and an\n"
    "unreadable limits file.\n";

struct Options {
  char const* country = nullptr;
  int band = 0;
  int bandwidth = 0;
  char const* sideband = "lower";
  bool center_frequency = false;
  bool dfs = false;
  bool extended = false;
  bool json = false;
};

bool parse_int(std::string const& text, int* out) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  long const value = std::strtol(text.c_str(), &end, 10);
  if (errno || *end || value < INT_MIN || value > INT_MAX) return false;
  *out = static_cast<int>(value);
  return true;
}

// Fills `options` (its texts point into `args`); returns -1 to go on, else
// the exit status.
int parse(int argc, char** argv, Args& args, Options& options) {
  std::string error;
  if (!parse_args(argc, argv,
                  {{"--country", true}, {"--band", true}, {"--bandwidth", true}, {"--sideband", true},
                   {"--center-frequency", false}, {"--dfs", false}, {"--extended", false},
                   {"--limits", true}, {"--json", false}},
                  args, error))
    return usage_error("channels", error);
  if (args.help) {
    std::fputs(kUsage, stdout);
    return kExitValid;
  }
  if (!args.positional.empty())
    return usage_error("channels", "unexpected argument '" + args.positional[0] + "'");
  if (!args.has("--country")) return usage_error("channels", "--country CC is required");
  if (!args.has("--band")) return usage_error("channels", "--band 2|5|6 is required");
  if (!args.has("--bandwidth")) return usage_error("channels", "--bandwidth MHZ is required");

  options.country = args.values["--country"].c_str();
  std::string const band = args.value("--band");
  if (!parse_int(band, &options.band) || (options.band != 2 && options.band != 5 && options.band != 6))
    return usage_error("channels", "--band must be 2, 5 or 6, not '" + band + "'");
  std::string const bandwidth = args.value("--bandwidth");
  if (!parse_int(bandwidth, &options.bandwidth))
    return usage_error("channels", "--bandwidth must be a number of MHz, not '" + bandwidth + "'");
  if (args.has("--sideband")) {
    std::string const& sideband = args.values["--sideband"];
    if (sideband != "lower" && sideband != "upper")
      return usage_error("channels", "--sideband must be lower or upper, not '" + sideband + "'");
    options.sideband = sideband.c_str();
  }
  options.center_frequency = args.has("--center-frequency");
  options.dfs = args.has("--dfs");
  options.extended = args.has("--extended");
  options.json = args.has("--json");
  return -1;
}

struct ChannelRow {
  int channel;
  int center;
  bool has_range;
  libvalidator::freq_range range;
  bool dfs;
};

ChannelRow describe(LocaleContext const& context, int channel) {
  ChannelRow row{channel, libvalidator::get_center_ch_from_pri_ch(context, channel), false, {0, 0},
                 false};
  row.has_range = libvalidator::channel_to_freq_range(context, channel, row.range) == 0;
  row.dfs = row.has_range && context.band == LocaleContext::BAND_5G &&
            libvalidator::is_range_overlap(row.range, libvalidator::kDfsRange);
  return row;
}

void print_text(LocaleContext const& context, Options const& options, lcw_data_t* channels) {
  int const count = cfg_get_array_length(channels);
  std::printf("%s, %s GHz, %d MHz%s%s%s%s: %d channel%s\n", options.country,
              libvalidator::band2str2(context.band), options.bandwidth,
              options.bandwidth == 40 || options.bandwidth == 320
                  ? (options.sideband[0] == 'u' ? ", upper sideband" : ", lower sideband")
                  : "",
              options.center_frequency ? ", centre-frequency channels" : "",
              context.band == LocaleContext::BAND_5G ? (options.dfs ? ", DFS on" : ", DFS off") : "",
              options.extended ? ", extended channels" : "", count, count == 1 ? "" : "s");
  if (count == 0) return;
  std::printf("channel  centre  frequency (MHz)\n");
  for (int i = 0; i < count; ++i) {
    int channel = 0;
    if (!cfg_object_to_int(cfg_get_array_element(channels, i), &channel)) continue;
    ChannelRow const row = describe(context, channel);
    std::string const center = row.center ? std::to_string(row.center) : "-";
    std::string const range =
        row.has_range ? std::to_string(row.range.low) + "-" + std::to_string(row.range.high) : "-";
    char line[128];
    std::snprintf(line, sizeof line, "%7d  %6s  %-11s%s", row.channel, center.c_str(), range.c_str(),
                  row.dfs ? "  DFS" : "");
    std::string text = line;
    text.erase(text.find_last_not_of(' ') + 1);
    std::printf("%s\n", text.c_str());
  }
}

int print_json(LocaleContext const& context, Options const& options, lcw_data_t* channels) {
  lcw_data_t* out = cfg_get_empty();
  bool ok = out != nullptr;
  ok = ok && cfg_set_param(out, "country", options.country) == 0;
  ok = ok && cfg_set_int_param(out, "band", options.band) == 0;
  ok = ok && cfg_set_int_param(out, "bandwidth", options.bandwidth) == 0;
  ok = ok && cfg_set_param(out, "control-sideband", options.sideband) == 0;
  ok = ok && cfg_set_boolean_param(out, "center-frequency", options.center_frequency) == 0;
  ok = ok && cfg_set_boolean_param(out, "dfs", options.dfs) == 0;
  ok = ok && cfg_set_boolean_param(out, "extended-channels", options.extended) == 0;
  lcw_data_t* list = ok ? cfg_insert_empty_array(out, "channels") : nullptr;
  ok = ok && list != nullptr;
  int const count = cfg_get_array_length(channels);
  for (int i = 0; ok && i < count; ++i) {
    int channel = 0;
    if (!cfg_object_to_int(cfg_get_array_element(channels, i), &channel)) continue;
    ChannelRow const row = describe(context, channel);
    lcw_data_t* row_object = cfg_get_empty();
    ok = row_object != nullptr;
    ok = ok && cfg_set_int_param(row_object, "channel", row.channel) == 0;
    ok = ok && cfg_set_int_param(row_object, "center-channel", row.center) == 0;
    if (row.has_range) {
      ok = ok && cfg_set_int_param(row_object, "low", static_cast<int>(row.range.low)) == 0;
      ok = ok && cfg_set_int_param(row_object, "high", static_cast<int>(row.range.high)) == 0;
    }
    ok = ok && cfg_set_boolean_param(row_object, "dfs", row.dfs) == 0;
    ok = ok && cfg_insert_child(list, nullptr, row_object) == 0;
    cfg_release(row_object);
  }
  std::string const text = ok ? to_json(out) : std::string();
  cfg_release(out);
  if (!ok) {
    std::fprintf(stderr, "validator channels: out of memory\n");
    return kExitUsage;
  }
  std::fputs(text.c_str(), stdout);
  return kExitValid;
}

}  // namespace

int cmd_channels(int argc, char** argv) {
  Args args;
  Options options;
  int const parsed = parse(argc, argv, args, options);
  if (parsed >= 0) return parsed;

  // A limits file that cannot be read is an input error, not a missing plan.
  if (args.has("--limits")) {
    if (!use_limits_file(args.value("--limits"))) return kExitUsage;
  } else if (!load_json_object(libvalidator::get_limit_filename(), "limits file")) {
    return kExitUsage;
  }

  libvalidator::Cause cause;
  auto context = LocaleContext::create(
      LocaleContext::int2band(options.band),
      static_cast<LocaleContext::RadioBandwidth>(options.bandwidth), options.sideband,
      options.center_frequency, options.extended, options.country, options.dfs, cause);
  if (!context) {
    std::fprintf(stderr, "validator channels: %s\n", cause.reason.c_str());
    return kExitInvalid;
  }
  Tree channels(context->channel_list_raw());
  if (!channels) {
    std::fprintf(stderr, "validator channels: out of memory\n");
    return kExitUsage;
  }
  if (options.json) return print_json(*context, options, channels.get());
  print_text(*context, options, channels.get());
  return kExitValid;
}

}  // namespace validator_tool
