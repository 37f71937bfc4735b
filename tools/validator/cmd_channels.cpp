// validator channels: the allowed channels of one regulatory plan.

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "commands.h"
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
    "  --limits FILE       limits file (default: $LIMIT_FILE, else the device's)\n"
    "  --json              machine-readable output\n"
    "\n"
    "Exit status: 0 plan found, 1 no plan for this setting, 2 usage or input error.\n";

struct Options {
  char const* country = nullptr;
  int band = 0;
  int bandwidth = 0;
  bool have_bandwidth = false;
  char const* sideband = "lower";
  bool center_frequency = false;
  bool dfs = false;
  bool extended = false;
  char const* limits = nullptr;
  bool json = false;
};

int usage_error(char const* message, char const* detail = nullptr) {
  if (detail)
    std::fprintf(stderr, "validator channels: %s '%s'\n", message, detail);
  else
    std::fprintf(stderr, "validator channels: %s\n", message);
  std::fprintf(stderr, "%s", kUsage);
  return 2;
}

bool parse_int(char const* text, int* out) {
  if (!text || !*text) return false;
  char* end = nullptr;
  errno = 0;
  long const value = std::strtol(text, &end, 10);
  if (errno || *end || value < INT_MIN || value > INT_MAX) return false;
  *out = static_cast<int>(value);
  return true;
}

// Fills `options`; returns -1 to go on, else the exit status.
int parse(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // "--name=value": the value points into argv, which outlives the options.
    char const* inline_value = nullptr;
    std::string::size_type const eq = arg.find('=');
    if (arg.compare(0, 2, "--") == 0 && eq != std::string::npos) {
      inline_value = argv[i] + eq + 1;
      arg.resize(eq);
    }
    bool const flag = arg == "--center-frequency" || arg == "--dfs" || arg == "--extended" ||
                      arg == "--json" || arg == "--help" || arg == "-h";
    if (flag && inline_value) return usage_error("option takes no value:", argv[i]);
    if (arg == "--help" || arg == "-h") {
      std::printf("%s", kUsage);
      return 0;
    }
    if (arg == "--center-frequency") { options.center_frequency = true; continue; }
    if (arg == "--dfs") { options.dfs = true; continue; }
    if (arg == "--extended") { options.extended = true; continue; }
    if (arg == "--json") { options.json = true; continue; }

    if (arg != "--country" && arg != "--band" && arg != "--bandwidth" && arg != "--sideband" &&
        arg != "--limits")
      return usage_error("unknown option", argv[i]);
    char const* value = inline_value;
    if (!value) {
      if (i + 1 >= argc) return usage_error("missing value for", arg.c_str());
      value = argv[++i];
    }
    if (arg == "--country") {
      options.country = value;
    } else if (arg == "--band") {
      if (!parse_int(value, &options.band) ||
          (options.band != 2 && options.band != 5 && options.band != 6))
        return usage_error("--band must be 2, 5 or 6, not", value);
    } else if (arg == "--bandwidth") {
      if (!parse_int(value, &options.bandwidth))
        return usage_error("--bandwidth must be a number of MHz, not", value);
      options.have_bandwidth = true;
    } else if (arg == "--sideband") {
      if (std::strcmp(value, "lower") && std::strcmp(value, "upper"))
        return usage_error("--sideband must be lower or upper, not", value);
      options.sideband = value;
    } else {
      options.limits = value;
    }
  }
  if (!options.country) return usage_error("--country is required");
  if (!options.band) return usage_error("--band is required");
  if (!options.have_bandwidth) return usage_error("--bandwidth is required");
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
  lcw_data_t* row_object = nullptr;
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
    row_object = cfg_get_empty();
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
    row_object = nullptr;
  }
  char const* text = ok ? cfg_serialize_pretty(out) : nullptr;
  if (text) std::printf("%s\n", text);
  cfg_release(out);
  if (!text) {
    std::fprintf(stderr, "validator channels: out of memory\n");
    return 2;
  }
  return 0;
}

}  // namespace

int cmd_channels(int argc, char** argv) {
  Options options;
  int const parsed = parse(argc, argv, options);
  if (parsed >= 0) return parsed;

  if (options.limits) setenv("LIMIT_FILE", options.limits, 1);
  // A file that cannot be read is an input error, not a missing plan.
  char const* limits_path = libvalidator::get_limit_filename();
  std::string const path = limits_path ? limits_path : "";
  lcw_data_t* limits = cfg_load_config_file(path.c_str());
  if (!limits) {
    std::fprintf(stderr, "validator channels: cannot read limits file '%s'\n", path.c_str());
    return 2;
  }
  cfg_release(limits);

  libvalidator::Cause cause;
  auto context = LocaleContext::create(
      LocaleContext::int2band(options.band),
      static_cast<LocaleContext::RadioBandwidth>(options.bandwidth), options.sideband,
      options.center_frequency, options.extended, options.country, options.dfs, cause);
  if (!context) {
    std::fprintf(stderr, "validator channels: %s\n", cause.reason.c_str());
    return 1;
  }
  lcw_data_t* channels = context->channel_list_raw();
  if (!channels) {
    std::fprintf(stderr, "validator channels: out of memory\n");
    return 2;
  }
  int status = 0;
  if (options.json)
    status = print_json(*context, options, channels);
  else
    print_text(*context, options, channels);
  cfg_release(channels);
  return status;
}

}  // namespace validator_tool
