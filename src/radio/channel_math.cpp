// Channel arithmetic: centre channels of wide channels, centre frequencies,
// occupied spectrum and DFS blocking.

#include <climits>
#include <cstdint>

#include "libvalidator/locale.h"
#include "radio/locale_internal.h"

namespace libvalidator {

namespace {

// Remainder with the sign of the dividend, so channels of 0 and below never
// match a rule that asks for remainder 0 or 1.
int rem4(int channel) { return channel % 4; }

// Both bounds are inclusive, and the centre is their midpoint, as 36 to 48 gives 42.
struct Block {
  int first;
  int last;
  int center;
};

// Tests the bounds only, so a caller that needs channels on a 4-channel step checks the remainder
// first. 0 stands for "no centre", which freq_range_of turns into a failure.
int center_in_blocks(int channel, Block const* blocks, int count) {
  for (int i = 0; i < count; ++i)
    if (channel >= blocks[i].first && channel <= blocks[i].last) return blocks[i].center;
  return 0;
}

// Frequency of `base` + 5 * channel, or 0 when it does not fit an int.
int freq_or_zero(int64_t base, int channel) {
  // The product is formed in 64 bits because 5 * channel can overflow an int for a large
  // configured channel.
  int64_t const freq = base + int64_t{5} * channel;
  if (freq > INT_MAX || freq < INT_MIN) return 0;
  return static_cast<int>(freq);
}

}  // namespace

int get_center_channel_fixed_center(int channel) { return channel; }

// The primary channel is the lower half, so the centre lies two above it: 36 gives 38. The bound
// keeps the addition from overflowing.
int get_center_channel_bw40_lower(int channel) { return channel > INT_MAX - 2 ? 0 : channel + 2; }

int get_center_channel_bw40_upper(int channel) { return channel < INT_MIN + 2 ? 0 : channel - 2; }

// The remainder picks the table because the numbering shifts by one from 149 on: 52 has remainder
// 0 and gives 58, 157 has remainder 1 and gives 155, and 50 has remainder 2 and gives 0.
int get_center_channel_bw80_5g(int channel) {
  static constexpr Block kOnFour[] = {{36, 48, 42},   {52, 64, 58},    {68, 80, 74},
                                      {84, 96, 90},   {100, 112, 106}, {116, 128, 122},
                                      {132, 144, 138}};
  static constexpr Block kOnFourPlusOne[] = {{149, 161, 155}, {165, 177, 171}, {181, 193, 187}};
  if (rem4(channel) == 0) return center_in_blocks(channel, kOnFour, 7);
  if (rem4(channel) == 1) return center_in_blocks(channel, kOnFourPlusOne, 3);
  return 0;
}

// Blocks start every 16 channels from 1, and only the first 13 numbers of each belong to it.
// Channel 37 has k = 2 and offset 4, so its centre is 39; channel 14 has offset 13, in the gap,
// and gives 0.
int get_center_channel_bw80_6g(int channel) {
  if (channel < 1 || channel > 16 * 15 + 13) return 0;
  int const k = (channel - 1) / 16;
  return (channel - 1) % 16 <= 12 ? 16 * k + 7 : 0;
}

int get_center_channel_bw160_5g(int channel) {
  static constexpr Block kOnFour[] = {{36, 64, 50}, {68, 96, 82}, {100, 128, 114}};
  static constexpr Block kOnFourPlusOne[] = {{149, 177, 163}};
  if (rem4(channel) == 0) return center_in_blocks(channel, kOnFour, 3);
  if (rem4(channel) == 1) return center_in_blocks(channel, kOnFourPlusOne, 1);
  return 0;
}

// The same scheme with a stride of 32 and 29 numbers used: channel 37 has k = 1 and offset 4, so
// its centre is 47.
int get_center_channel_bw160_6g(int channel) {
  if (channel < 1 || channel > 32 * 7 + 29) return 0;
  int const k = (channel - 1) / 32;
  return (channel - 1) % 32 <= 28 ? 32 * k + 15 : 0;
}

int get_center_channel_bw320_6g(int channel) {
  static constexpr Block kBlocks[] = {{1, 61, 31}, {65, 125, 95}, {129, 189, 159}, {193, 253, 223}};
  return center_in_blocks(channel, kBlocks, 4);
}

namespace radio_internal {

namespace {

int center_channel(DfsSetting const& setting, int channel) {
  // Here the channel is already the centre, so this comes before the width and sideband are
  // considered.
  if (setting.center_frequency) return get_center_channel_fixed_center(channel);
  bool const six = setting.band == LocaleContext::BAND_6G;
  switch (setting.bandwidth) {
    case LocaleContext::BW_5:
    case LocaleContext::BW_10:
    case LocaleContext::BW_20:
      return channel;
    case LocaleContext::BW_40:
      return setting.lower_sideband ? get_center_channel_bw40_lower(channel)
                                    : get_center_channel_bw40_upper(channel);
    case LocaleContext::BW_80:
      return six ? get_center_channel_bw80_6g(channel) : get_center_channel_bw80_5g(channel);
    case LocaleContext::BW_160:
      return six ? get_center_channel_bw160_6g(channel) : get_center_channel_bw160_5g(channel);
    case LocaleContext::BW_320:
      return six ? get_center_channel_bw320_6g(channel) : 0;
  }
  // Reached by a width that is no enumerator, which can happen because the radio's "bandwidth"
  // integer is cast to the enum unchecked.
  return 0;
}

// Returns 0 on success and -1 on failure, leaving `range` untouched then. Channel 52 at 80 MHz in
// the 5 GHz band has centre 58, hence 5290 MHz and the range 5250 to 5330.
int freq_range_of(DfsSetting const& setting, int channel, freq_range& range) {
  int const center = center_channel(setting, channel);
  if (center == 0) return -1;
  int const freq = get_freq_from_ch(setting.band, center);
  if (freq == 0) return -1;
  // 64-bit, so that adding or subtracting it cannot overflow near the limits of int.
  int64_t const half = channel_width_to_mhz(setting.bandwidth) / 2;
  // A range below 0 MHz cannot be stored and names no real spectrum.
  if (freq - half < 0) return -1;
  range.low = static_cast<uint32_t>(freq - half);
  range.high = static_cast<uint32_t>(freq + half);
  return 0;
}

}  // namespace

DfsSetting dfs_setting_of(LocaleContext const& context) {
  return {context.band, context.bandwidth, context.center_frequency,
          context.control_sideband == "lower", context.dfs};
}

// False means only "not blocked": a channel without a computable range also gets it, so the
// compiled rules look the channel up in the plan as well. The whole occupied width counts, not
// just the primary channel.
bool blocks_dfs(DfsSetting const& setting, int channel) {
  if (setting.dfs) return false;
  if (setting.band != LocaleContext::BAND_5G) return false;
  freq_range range{};
  if (freq_range_of(setting, channel, range) != 0) return false;
  return is_range_overlap(range, kDfsRange);
}

}  // namespace radio_internal

int get_center_ch_from_pri_ch(LocaleContext const& context, int channel) {
  return radio_internal::center_channel(radio_internal::dfs_setting_of(context), channel);
}

// Channel 14 is off the 5 MHz grid, where the formula would give 2477.
int get_freq_from_ch_2g(int channel) { return channel == 14 ? 2484 : freq_or_zero(2407, channel); }

int get_freq_from_ch_5g(int channel) { return freq_or_zero(5000, channel); }

int get_freq_from_ch_6g(int channel) { return freq_or_zero(5950, channel); }

int get_freq_from_ch(LocaleContext::RadioBand band, int channel) {
  switch (band) {
    case LocaleContext::BAND_2G:
      return get_freq_from_ch_2g(channel);
    case LocaleContext::BAND_5G:
      return get_freq_from_ch_5g(channel);
    case LocaleContext::BAND_6G:
      return get_freq_from_ch_6g(channel);
    case LocaleContext::BAND_NONE:
      break;
  }
  return 0;
}

// The enumerators' values are the widths in MHz; a value outside them gives 0.
int channel_width_to_mhz(LocaleContext::RadioBandwidth bandwidth) {
  switch (bandwidth) {
    case LocaleContext::BW_5:
    case LocaleContext::BW_10:
    case LocaleContext::BW_20:
    case LocaleContext::BW_40:
    case LocaleContext::BW_80:
    case LocaleContext::BW_160:
    case LocaleContext::BW_320:
      return bandwidth;
  }
  return 0;
}

int channel_to_freq_range(LocaleContext const& context, int channel, freq_range& range) {
  return radio_internal::freq_range_of(radio_internal::dfs_setting_of(context), channel, range);
}

// Strict comparisons, so ranges that only touch do not overlap: 5170 to 5250 and 5250 to 5330 stay
// apart.
bool is_range_overlap(freq_range const& a, freq_range const& b) {
  return a.high > b.low && a.low < b.high;
}

// Shares blocks_dfs with the compiled rules, so both reach the same answer for the same setting.
bool is_blocked_dfs_channel(LocaleContext const& context, int channel) {
  return radio_internal::blocks_dfs(radio_internal::dfs_setting_of(context), channel);
}

}  // namespace libvalidator
