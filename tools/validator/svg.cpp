/*
 * Draws a channel plan as one SVG text, from top to bottom. plan_svg first sorts the channels that
 * have a frequency range, rounds the axis to whole ticks and gives each bar a row. The number of
 * rows fixes the height, and the axis or the title, whichever needs more room, fixes the width.
 * Only then is text written: header, bars, axis, legend. The helpers format numbers, estimate text
 * widths and choose the tick spacing.
 */
#include "svg.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "markup.h"

namespace validator_tool {

namespace {

constexpr int kMargin = 40;
constexpr int kTop = 50;  // below the title
// Has to hold the label at 14 pixels, the power limits from 22 or 34 on, and the centre channel 5
// pixels above the foot.
constexpr int kBarHeight = 110;
// Leaves room for the 5 pixel centre mark that hangs below a bar.
constexpr int kRowGap = 8;
constexpr double kScale = 2.0;  // pixels per MHz
// Used by fits for the estimate; the power texts in plan_svg carry the same size as a literal "9",
// so change them together.
constexpr double kPowerSize = 9;  // font size of the power limits

std::string xml_text(std::string const& text) { return markup_text(text, false); }

// One decimal for every coordinate: 84 becomes "84.0".
std::string number(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1f", value);
  return buffer;
}

// The power limits, one line each: "tx ≤ 23 dBm", "EIRP ≤ 30 dBm".
std::vector<std::string> power_lines(libvalidator::ChannelPlan const& plan) {
  std::vector<std::string> lines;
  if (plan.has_tx_power) lines.push_back("tx \u2264 " + std::to_string(plan.tx_power_max) + " dBm");
  if (plan.has_eirp_max) lines.push_back("EIRP \u2264 " + std::to_string(plan.eirp_max) + " dBm");
  return lines;
}

// Whether a line of `text` in a font of `size` pixels fits into `width`
// pixels: sans-serif glyphs are at most about 0.6 em wide on average.
bool fits(std::string const& text, double size, double width) {
  size_t characters = 0;
  // Counts characters, not bytes, by skipping UTF-8 continuation bytes; "≤" is three bytes but one
  // glyph.
  for (unsigned char c : text) characters += (c & 0xc0) != 0x80;
  // The 4 is spare room. "EIRP ≤ 30 dBm" has 13 characters, so at size 9 it needs 0.6 * 9 * 13 + 4
  // = 74.2 pixels: it fits the 78 of a 40 MHz bar but not the 38 of a 20 MHz bar.
  return 0.6 * size * static_cast<double>(characters) + 4 <= width;
}

// Label spacing of the axis: the smallest of 20, 40, 80, ... MHz whose
// labels stand at least 60 pixels apart.
int tick_step() {
  // At 2 pixels per MHz, 20 MHz is 40 pixels and too tight, 40 MHz is 80, so the step is 40.
  int step = 20;
  while (step * kScale < 60) step *= 2;
  return step;
}

}  // namespace

std::string plan_svg(libvalidator::PlanRequest const& request,
                     libvalidator::ChannelPlan const& plan) {
  std::vector<libvalidator::PlanChannel> bars;
  for (libvalidator::PlanChannel const& channel : plan.channels)
    if (channel.has_range) bars.push_back(channel);
  // Stable, so channels that start at the same frequency keep the plan's order and stack in that
  // order. The row search below relies on the bars being sorted by their lower edge.
  std::stable_sort(bars.begin(), bars.end(),
                   [](auto const& a, auto const& b) { return a.range.low < b.range.low; });

  long low = 0, high = 0;
  for (size_t i = 0; i < bars.size(); ++i) {
    low = i == 0 ? bars[i].range.low : std::min<long>(low, bars[i].range.low);
    // Sorting is by the lower edge only, so the last bar need not reach highest and the maximum
    // has to be tracked.
    high = i == 0 ? bars[i].range.high : std::max<long>(high, bars[i].range.high);
  }
  int const step = tick_step();
  // Widens the axis to multiples of the step, so that both ends carry a tick: with step 40, 5170
  // to 5250 becomes 5160 to 5280.
  low = (low / step) * step;
  high = ((high + step - 1) / step) * step;
  // Without bars both ends are 0; one step of axis avoids an empty picture.
  if (high <= low) high = low + step;

  // Rows: a bar goes into the first row where it overlaps no other.
  std::vector<long> row_end;
  std::vector<size_t> row_of(bars.size());
  // Since lower edges never decrease, comparing with the end of a row's last bar is enough. Equal
  // edges do not overlap: four channels over 5170 to 5250 fill rows 0 to 3, and a bar starting at
  // 5250 goes back to row 0.
  for (size_t i = 0; i < bars.size(); ++i) {
    size_t row = 0;
    while (row < row_end.size() && row_end[row] > bars[i].range.low) ++row;
    if (row == row_end.size()) row_end.push_back(0);
    row_end[row] = bars[i].range.high;
    row_of[i] = row;
  }
  // At least one row, so an empty plan still leaves space between title and axis.
  size_t const rows = std::max<size_t>(row_end.size(), 1);

  // Captures `low` by reference and needs its rounded value: with low at 5160, 5170 MHz lies at 40
  // + 10 * 2 = 60 pixels.
  auto x_of = [&](double mhz) { return kMargin + (mhz - static_cast<double>(low)) * kScale; };
  int const axis_y = kTop + static_cast<int>(rows) * (kBarHeight + kRowGap);
  // The 70 pixels below the axis take the tick labels, the caption and the legend, which ends at
  // 58.
  double const height = axis_y + 70;

  std::string band = request.band == 2 ? "2.4" : std::to_string(request.band);
  // Counts all channels of the plan, including those without a range, so the number can exceed the
  // bars drawn.
  std::string title = request.country + ", " + band + " GHz, " + std::to_string(request.bandwidth) +
                      " MHz" + (request.dfs ? ", DFS on" : "") + ": " +
                      std::to_string(plan.channels.size()) + " channel" +
                      (plan.channels.size() == 1 ? "" : "s");
  std::vector<std::string> const power = power_lines(plan);
  for (size_t i = 0; i < power.size(); ++i) title += (i ? ", " : " (") + power[i];
  if (!power.empty()) title += ")";
  // Wide enough for the title as well as the band: a plan of one wide block
  // would cut it off (14 px sans-serif is at most about 8.5 px a character).
  size_t characters = 0;
  for (unsigned char c : title) characters += (c & 0xc0) != 0x80;
  // From 5160 to 5280 the band needs 80 + 240 = 320 pixels, while a title of 40 characters needs
  // 80 + 340 = 420, so the title decides.
  double const width = std::max(2 * kMargin + static_cast<double>(high - low) * kScale,
                                2 * kMargin + 8.5 * static_cast<double>(characters));

  // The viewBox equals the size, so one unit is one pixel. The "dfs" pattern defined here is
  // referred to by the bars and by the legend.
  std::string svg =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
      number(width) + "\" height=\"" + number(height) + "\" viewBox=\"0 0 " + number(width) + " " +
      number(height) +
      "\" font-family=\"sans-serif\" font-size=\"11\">\n"
      "<defs><pattern id=\"dfs\" width=\"6\" height=\"6\" patternUnits=\"userSpaceOnUse\" "
      "patternTransform=\"rotate(45)\"><rect width=\"6\" height=\"6\" fill=\"#f6d5b3\"/>"
      "<line x1=\"0\" y1=\"0\" x2=\"0\" y2=\"6\" stroke=\"#c0763a\" "
      "stroke-width=\"2\"/></pattern></defs>\n"
      "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n"
      "<text class=\"title\" x=\"" +
      number(kMargin) + "\" y=\"24\" font-size=\"14\">" + xml_text(title) + "</text>\n";

  for (size_t i = 0; i < bars.size(); ++i) {
    libvalidator::PlanChannel const& bar = bars[i];
    double const x = x_of(static_cast<double>(bar.range.low));
    double const w = static_cast<double>(bar.range.high - bar.range.low) * kScale;
    double const y = kTop + static_cast<double>(row_of[i]) * (kBarHeight + kRowGap);
    double const middle = x + w / 2;
    std::string const channel = std::to_string(bar.channel);
    // The data attributes give the exact range in MHz; the drawn rectangle below is a pixel
    // narrower on each side, so that neighbours in a row do not touch.
    svg += "<g>\n<rect class=\"channel\" data-channel=\"" + channel + "\" data-center-channel=\"" +
           std::to_string(bar.center_channel) + "\" data-low=\"" + std::to_string(bar.range.low) +
           "\" data-high=\"" + std::to_string(bar.range.high) + "\" data-dfs=\"" +
           (bar.dfs ? "true" : "false") + "\"";
    if (plan.has_tx_power)
      svg += " data-tx-power-max=\"" + std::to_string(plan.tx_power_max) + "\"";
    if (plan.has_eirp_max) svg += " data-eirp-max=\"" + std::to_string(plan.eirp_max) + "\"";
    svg += " x=\"" + number(x + 1) + "\" y=\"" + number(y) + "\" width=\"" + number(w - 2) +
           "\" height=\"" + number(kBarHeight) + "\" fill=\"" +
           (bar.dfs ? "url(#dfs)" : "#9dc3e6") + "\" stroke=\"#2f5597\"/>\n";
    svg += "<text class=\"label\" x=\"" + number(middle) + "\" y=\"" + number(y + 14) +
           "\" text-anchor=\"middle\" font-weight=\"bold\">" + channel + "</text>\n";
    // Across the bar, one line below the other, where every line fits;
    // written downwards, one line beside the other, on narrow bars.
    bool across = true;
    // One line that does not fit turns all of them, so the limits on a bar share one direction.
    for (std::string const& line : power) across = across && fits(line, kPowerSize, w - 2);
    for (size_t line = 0; line < power.size(); ++line) {
      // Centres the lines around the middle, 11 pixels apart: 0 for a single line, -5.5 and 5.5
      // for two. The loop runs only when there are lines, so size() - 1 cannot wrap around.
      double const offset =
          (static_cast<double>(line) - static_cast<double>(power.size() - 1) / 2) * 11;
      if (across)
        svg += "<text class=\"power\" font-size=\"9\" x=\"" + number(middle) + "\" y=\"" +
               number(y + 34 + 11 * static_cast<double>(line)) + "\" text-anchor=\"middle\">" +
               xml_text(power[line]) + "</text>\n";
      else
        svg += "<text class=\"power\" font-size=\"9\" transform=\"translate(" +
               number(middle + offset - 3) + " " + number(y + 22) + ") rotate(90)\">" +
               xml_text(power[line]) + "</text>\n";
    }
    // A bonded channel's centre: named at the foot of the bar, over a mark
    // below its middle, where the centre channel lies.
    if (request.bandwidth >= 40 && bar.center_channel != 0) {
      std::string const center = std::to_string(bar.center_channel);
      svg += "<line class=\"center-mark\" x1=\"" + number(middle) + "\" y1=\"" + number(y + kBarHeight) +
             "\" x2=\"" + number(middle) + "\" y2=\"" + number(y + kBarHeight + 5) +
             "\" stroke=\"#2f5597\" stroke-width=\"2\"/>\n";
      svg += "<text class=\"center\" data-center-channel=\"" + center + "\" x=\"" + number(middle) +
             "\" y=\"" + number(y + kBarHeight - 5) + "\" text-anchor=\"middle\" font-size=\"9\">centre " +
             center + "</text>\n";
    }
    svg += "</g>\n";
  }

  svg += "<line class=\"axis\" x1=\"" + number(kMargin) + "\" y1=\"" + std::to_string(axis_y) +
         "\" x2=\"" + number(x_of(static_cast<double>(high))) + "\" y2=\"" + std::to_string(axis_y) +
         "\" stroke=\"black\"/>\n";
  // Both ends are multiples of the step, so the last tick falls exactly on `high`: 5160, 5200,
  // 5240, 5280.
  for (long mhz = low; mhz <= high; mhz += step) {
    double const x = x_of(static_cast<double>(mhz));
    svg += "<line x1=\"" + number(x) + "\" y1=\"" + std::to_string(axis_y) + "\" x2=\"" +
           number(x) + "\" y2=\"" + std::to_string(axis_y + 6) + "\" stroke=\"black\"/>\n";
    svg += "<text class=\"tick\" x=\"" + number(x) + "\" y=\"" + std::to_string(axis_y + 20) +
           "\" text-anchor=\"middle\">" + std::to_string(mhz) + "</text>\n";
  }
  svg += "<text x=\"" + number(x_of(static_cast<double>(low + high) / 2)) + "\" y=\"" +
         std::to_string(axis_y + 40) +
         "\" text-anchor=\"middle\">frequency (MHz)</text>\n";
  // The legend is drawn for every plan, with or without DFS channels.
  svg += "<rect x=\"" + number(kMargin) + "\" y=\"" + std::to_string(axis_y + 48) +
         "\" width=\"14\" height=\"10\" fill=\"url(#dfs)\" stroke=\"#2f5597\"/>\n";
  svg += "<text x=\"" + number(kMargin + 20) + "\" y=\"" + std::to_string(axis_y + 57) +
         "\">DFS (radar detection)</text>\n";
  svg += "</svg>\n";
  return svg;
}

}  // namespace validator_tool
