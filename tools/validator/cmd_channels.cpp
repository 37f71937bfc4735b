// validator channels: the allowed channels of one regulatory plan, as text,
// JSON or a picture; or the plans a limits file holds.

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "commands.h"
#include "libvalidator/channel_plan.h"
#include "setup.h"
#include "svg.h"
#include "tool_common.h"

namespace validator_tool {

namespace {

using libvalidator::ChannelPlan;
using libvalidator::PlanChannel;
using libvalidator::PlanRequest;

// Kept apart from kExitHelp because cmd_channels puts the shared kInputsHelp between the two.
constexpr char kUsage[] =
    "usage: validator channels --country CC --band 2|5|6 --bandwidth MHZ\n"
    "                          [--sideband lower|upper] [--center-frequency] [--dfs]\n"
    "                          [--extended] [--limits FILE] [--json] [--svg FILE]\n"
    "                          [--max-input-size SIZE]\n"
    "       validator channels --countries [--limits FILE] [--json]\n"
    "                          [--max-input-size SIZE]\n"
    "\n"
    "Prints the channels that the regulatory plan of the limits file allows for\n"
    "one radio setting, with each channel's centre channel, frequency range and\n"
    "the plan's power limits (transmit power from and to, the largest EIRP).\n"
    "Channels in the 5 GHz DFS range are marked; without --dfs they are left out.\n"
    "--countries lists the plans (countries) the limits file holds.\n"
    "\n"
    "  --country CC        country code, the key under \"locales\" (e.g. DE, US, ALL)\n"
    "  --band B            2 (2.4 GHz), 5 or 6\n"
    "  --bandwidth MHZ     channel width: 5, 10, 20, 40, 80, 160 or 320\n"
    "  --sideband S        control sideband at 40 and 320 MHz: lower (default) or\n"
    "                      upper\n"
    "  --center-frequency  channels are given as centre channels (the CF lists)\n"
    "  --dfs               DFS enabled: radar-range channels may be used\n"
    "  --extended          extended-channels mode (shown in messages only)\n"
    "  --limits FILE       limits file (default: $LIMIT_FILE, else /defaults/limits.json)\n"
    "  --json              machine-readable output\n"
    "  --svg FILE          also draw the plan into FILE: the frequency axis, a bar\n"
    "                      per channel over its range, DFS channels hatched, the\n"
    "                      power limits on each bar, the centre channel of\n"
    "                      bonded widths (40 MHz and wider)\n"
    "  --countries         list the countries of the limits file\n";

// Opens with an empty line, which separates it from the options printed before it.
constexpr char kExitHelp[] =
    "\n"
    "Exit status: 0 plan found, 1 no plan for this setting, 2 usage errors or a\n"
    "picture that cannot be written, 4 no limits file or one that cannot be read.\n";

// The help text and the error message in parse_request spell out the same widths; a new one has to
// be added in all three places.
constexpr int kBandwidths[] = {5, 10, 20, 40, 80, 160, 320};

// Takes the text only if strtol uses it up to its end: "20" gives 20, "20x" stops at the x and
// fails. On failure `out` keeps its value.
bool parse_int(std::string const& text, int* out) {
  if (text.empty()) return false;
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it on success, so an old value would make a
  // good number look bad.
  errno = 0;
  long const value = std::strtol(text.c_str(), &end, 10);
  // The range test matters where long is wider than int: 4294967301 fits a 64-bit long, and a bare
  // cast could turn it into 5.
  if (errno || *end || value < INT_MIN || value > INT_MAX) return false;
  *out = static_cast<int>(value);
  return true;
}

// Looks at the width alone, not at the band: 320 MHz with band 2 passes here, and the answer to
// that pair is left to channel_plan.
bool allowed_bandwidth(int bandwidth) {
  for (int allowed : kBandwidths)
    if (bandwidth == allowed) return true;
  return false;
}

// Fills `request` from `args`; returns -1 to go on, else the exit status.
int parse_request(Args const& args, PlanRequest& request) {
  // Missing options are reported before any value is looked at, and the first problem ends the
  // parsing, so a user sees one message at a time.
  if (!args.positional.empty())
    return usage_error("channels", "unexpected argument '" + args.positional[0] + "'");
  if (!args.has("--country")) return usage_error("channels", "--country CC is required");
  if (!args.has("--band")) return usage_error("channels", "--band 2|5|6 is required");
  if (!args.has("--bandwidth")) return usage_error("channels", "--bandwidth MHZ is required");

  request.country = args.value("--country");
  std::string const band = args.value("--band");
  // The number is stored before its value is judged, so `request` may hold a refused band when
  // this returns; the caller must drop it on any status but -1.
  if (!parse_int(band, &request.band) ||
      (request.band != 2 && request.band != 5 && request.band != 6))
    return usage_error("channels", "--band must be 2, 5 or 6, not '" + band + "'");
  std::string const bandwidth = args.value("--bandwidth");
  if (!parse_int(bandwidth, &request.bandwidth) || !allowed_bandwidth(request.bandwidth))
    return usage_error(
        "channels", "--bandwidth must be 5, 10, 20, 40, 80, 160 or 320, not '" + bandwidth + "'");
  // Without the option the request keeps the sideband that PlanRequest starts with.
  if (args.has("--sideband")) {
    std::string const sideband = args.value("--sideband");
    if (sideband != "lower" && sideband != "upper")
      return usage_error("channels", "--sideband must be lower or upper, not '" + sideband + "'");
    request.sideband = sideband;
  }
  request.center_frequency = args.has("--center-frequency");
  request.dfs = args.has("--dfs");
  request.extended_channels = args.has("--extended");
  // Found out here, before the limits file is touched, rather than after the plan has been worked
  // out.
  if (args.has("--svg") && args.value("--svg").empty())
    return usage_error("channels", "--svg needs a FILE");
  // Exit statuses are not negative, so -1 cannot be mistaken for one.
  return -1;
}

// Names just the settings that matter to the plan at hand: the sideband at 40 and 320 MHz, DFS in
// the 5 GHz band. DE, band 5, 80 MHz with DFS and four channels gives "DE, 5 GHz, 80 MHz, DFS on:
// 4 channels".
std::string heading(PlanRequest const& request, size_t count) {
  std::string text = request.country + ", " +
                     (request.band == 2 ? "2.4" : std::to_string(request.band)) + " GHz, " +
                     std::to_string(request.bandwidth) + " MHz";
  if (request.bandwidth == 40 || request.bandwidth == 320)
    text += request.sideband == "upper" ? ", upper sideband" : ", lower sideband";
  if (request.center_frequency) text += ", centre-frequency channels";
  if (request.band == 5) text += request.dfs ? ", DFS on" : ", DFS off";
  if (request.extended_channels) text += ", extended channels";
  return text + ": " + std::to_string(count) + " channel" + (count == 1 ? "" : "s");
}

void print_text(PlanRequest const& request, ChannelPlan const& plan) {
  std::printf("%s\n", heading(request, plan.channels.size()).c_str());
  // A plan can be found and still have no channels; the heading then says "0 channels" and the
  // table's head would stand over nothing.
  if (plan.channels.empty()) return;
  std::printf("channel  centre  frequency (MHz)  tx power (dBm)  EIRP max (dBm)\n");
  // The plan's power limits, as the picture writes them on every bar.
  std::string const tx_power =
      plan.has_tx_power ? std::to_string(plan.tx_power_min) + "-" + std::to_string(plan.tx_power_max) : "-";
  // Limits belong to the plan, not to a channel, so these texts are made once and repeated in each
  // row; "-" marks a limit that the plan does not set.
  std::string const eirp = plan.has_eirp_max ? std::to_string(plan.eirp_max) : "-";
  for (PlanChannel const& row : plan.channels) {
    // A centre channel of 0 stands for none.
    std::string const center = row.center_channel ? std::to_string(row.center_channel) : "-";
    std::string const range =
        row.has_range ? std::to_string(row.range.low) + "-" + std::to_string(row.range.high) : "-";
    // The column widths are minimums that add up to 69 characters with the DFS mark, so there is
    // room for longer values; snprintf would cut a line at 159 characters and still end it
    // properly.
    char line[160];
    std::snprintf(line, sizeof line, "%7d  %6s  %-15s  %-14s  %-14s%s", row.channel, center.c_str(),
                  range.c_str(), tx_power.c_str(), eirp.c_str(), row.dfs ? "  DFS" : "");
    std::string text = line;
    // The last column is padded to 14 characters, which leaves blanks at the end of a row without
    // the DFS mark. The channel number is in every row, so there is a character to stop at.
    text.erase(text.find_last_not_of(' ') + 1);
    std::printf("%s\n", text.c_str());
  }
}

// Serves both outcomes: a plan that was not found has `found` false and a `reason`. The settings
// are echoed as the request holds them, the sideband also at widths where the heading leaves it
// out.
std::string plan_json(PlanRequest const& request, ChannelPlan const& plan) {
  JsonObject out;
  out.text("country", request.country).number("band", static_cast<long long>(request.band));
  out.number("bandwidth", static_cast<long long>(request.bandwidth));
  out.text("control-sideband", request.sideband)
      .boolean("center-frequency", request.center_frequency);
  out.boolean("dfs", request.dfs).boolean("extended-channels", request.extended_channels);
  out.boolean("found", plan.found);
  if (!plan.found) out.text("reason", plan.reason);
  // Limits that the plan does not set are left out, so a reader can tell "no limit" from a limit
  // of 0.
  if (plan.has_tx_power)
    out.number("tx-power-min", static_cast<long long>(plan.tx_power_min))
        .number("tx-power-max", static_cast<long long>(plan.tx_power_max));
  if (plan.has_eirp_max) out.number("eirp-max", static_cast<long long>(plan.eirp_max));
  std::string channels = "[";
  for (PlanChannel const& row : plan.channels) {
    JsonObject item;
    item.number("channel", static_cast<long long>(row.channel));
    // Written even when it is 0, where the text output prints "-".
    item.number("center-channel", static_cast<long long>(row.center_channel));
    if (row.has_range)
      item.number("low", static_cast<long long>(row.range.low))
          .number("high", static_cast<long long>(row.range.high));
    item.boolean("dfs", row.dfs);
    // The string starts as "[", so a size above 1 means that an item is already there and a comma
    // is due.
    channels += (channels.size() > 1 ? ", " : "") + item.str();
  }
  out.raw("channels", channels + "]");
  return out.str() + "\n";
}

// An empty list is a good answer: it prints nothing as text, {"countries": []} as JSON, and ends
// with status 0.
int list_countries(Setup const& setup) {
  std::vector<std::string> countries;
  if (!libvalidator::plan_countries(setup.limits_path, countries)) {
    ToolError error;
    // A limits file that cannot be read is a fault of the surroundings, not of the command line,
    // and the error's kind carries that to the exit status.
    error.kind = ErrorKind::surroundings;
    error.file = setup.limits_path;
    error.message = "the limits file cannot be read";
    return report_error("channels", error);
  }
  if (json_output()) {
    std::string list = "[";
    for (std::string const& country : countries)
      list += (list.size() > 1 ? ", " : "") + json_quote(country);
    std::printf("{\"countries\": %s]}\n", list.c_str());
  } else {
    // The names are keys from the file, so they pass through well_formed_utf8 before they are
    // printed.
    for (std::string const& country : countries)
      std::printf("%s\n", well_formed_utf8(country).c_str());
  }
  return kExitValid;
}

}  // namespace

// Goes from the cheapest check to the dearest: command line, radio setting, limits file, plan,
// then output. Each step returns its own status at the first failure, so nothing has gone to
// standard output when an early one fails.
int cmd_channels(int argc, char** argv) {
  Args args;
  // The flag beside each option says whether it takes a value. A status of 0 or more ends the
  // command here; a negative one means go on.
  if (int const status = CommandLine("channels",
                                     {{"--country", true},
                                      {"--band", true},
                                      {"--bandwidth", true},
                                      {"--sideband", true},
                                      {"--center-frequency", false},
                                      {"--dfs", false},
                                      {"--extended", false},
                                      {"--limits", true},
                                      {"--json", false},
                                      {"--svg", true},
                                      {"--countries", false}},
                                     std::string(kUsage) + kInputsHelp + kExitHelp)
                             .inputs()
                             .parse(argc, argv, args);
      status >= 0)
    return status;
  PlanRequest request;
  // With --countries the radio options are neither required nor checked, and `request` stays
  // unused.
  if (!args.has("--countries")) {
    int const parsed = parse_request(args, request);
    if (parsed >= 0) return parsed;
  } else if (!args.positional.empty()) {
    return usage_error("channels", "unexpected argument '" + args.positional[0] + "'");
  }

  // Every answer needs the limits file.
  Setup setup;
  int status = kExitUsage;
  if (!prepare_setup(args, "channels", setup, status)) return status;
  // Any problem with the setup ends the command, and the first one is reported.
  if (!setup.problems.empty()) return report_error("channels", setup.problems.front());
  if (args.has("--countries")) return list_countries(setup);

  ChannelPlan const plan = libvalidator::channel_plan(setup.limits_path, request);
  // Tested before `found`, since both leave the plan without channels but mean different things:
  // here the file is at fault, below the setting merely has no plan.
  if (!plan.limits_readable) {
    ToolError unreadable;
    unreadable.kind = ErrorKind::surroundings;
    unreadable.message = plan.reason;
    return report_error("channels", unreadable);
  }
  // The reason goes to standard error in either format, and JSON readers still get a document on
  // standard output. No picture is drawn, even with --svg.
  if (!plan.found) {
    std::fprintf(stderr, "validator channels: %s\n", plan.reason.c_str());
    if (json_output()) std::fputs(plan_json(request, plan).c_str(), stdout);
    return kExitInvalid;
  }
  // The picture is written before the plan is printed, so a failed write ends with its error and
  // no plan on standard output that would look like success.
  if (args.has("--svg")) {
    std::string const file = args.value("--svg");
    std::string error;
    OutputOptions output;
    output.command = "channels";
    if (!write_output(file, plan_svg(request, plan), error, output))
      return output_error("channels", file, error);
  }
  if (json_output())
    std::fputs(plan_json(request, plan).c_str(), stdout);
  else
    print_text(request, plan);
  return kExitValid;
}

}  // namespace validator_tool
