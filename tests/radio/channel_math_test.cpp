// Channel arithmetic: every rule's block edges and the channels just outside.

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "libvalidator/locale.h"

namespace libvalidator {
namespace {

// An expected 0 mostly stands for "no result", as the centre and frequency rules return it for
// input they refuse.
struct Case {
  int channel;
  int expected;
};

// Takes any rule from int to int, so all the tables below share it. The trace adds the channel to
// a failure message.
void ExpectRule(int (*rule)(int), std::vector<Case> const& cases) {
  for (Case const& c : cases) {
    SCOPED_TRACE(c.channel);
    EXPECT_EQ(rule(c.channel), c.expected);
  }
}

// The lower half adds 2 and the upper half subtracts 2, so the pair 36 and 40 meets at 38. The
// channel itself is not checked: 0 gives 2 and -1 gives 1.
TEST(CenterChannel, Bw40MovesTwoChannelsTowardsTheOtherHalf) {
  // INT_MAX - 2 is the last input whose sum still fits an int.
  ExpectRule(get_center_channel_bw40_lower,
             {{36, 38}, {1, 3}, {0, 2}, {-1, 1}, {INT_MAX - 2, INT_MAX}});
  ExpectRule(get_center_channel_bw40_upper, {{40, 38}, {5, 3}, {0, -2}, {INT_MIN + 2, INT_MIN}});
  // No centre channel exists past the end of the integers.
  ExpectRule(get_center_channel_bw40_lower, {{INT_MAX - 1, 0}, {INT_MAX, 0}});
  ExpectRule(get_center_channel_bw40_upper, {{INT_MIN + 1, 0}, {INT_MIN, 0}});
  // Here the channel already is the centre and comes back unchanged, even when negative.
  ExpectRule(get_center_channel_fixed_center, {{0, 0}, {-7, -7}, {INT_MAX, INT_MAX}});
}

// Seven blocks start at 36, 52, 68, 84, 100, 116 and 132, and three more at 149, 165 and 181. A
// block has four primaries in steps of 4, and its centre is the first one plus 6: 36 gives 42 and
// 149 gives 155.
TEST(CenterChannel, Bw80In5GHzCoversTheTenBlocks) {
  // Both the range and the remainder count. 148 is a multiple of 4 but past 144, 145 has the right
  // remainder but lies before 149, and 38 is inside a block but is no primary. The negative rows
  // matter because -36 is also divisible by 4.
  ExpectRule(get_center_channel_bw80_5g,
             {
                 // blocks on multiples of 4: first and last primary, and just outside
                 {32, 0},
                 {36, 42},
                 {48, 42},
                 {52, 58},
                 {64, 58},
                 {68, 74},
                 {80, 74},
                 {84, 90},
                 {96, 90},
                 {100, 106},
                 {112, 106},
                 {116, 122},
                 {128, 122},
                 {132, 138},
                 {144, 138},
                 {148, 0},
                 // blocks on 4k+1
                 {145, 0},
                 {149, 155},
                 {161, 155},
                 {165, 171},
                 {177, 171},
                 {181, 187},
                 {193, 187},
                 {197, 0},
                 // a channel of the wrong remainder inside a block
                 {38, 0},
                 {150, 0},
                 {151, 0},
                 // nothing at or below 0
                 {0, 0},
                 {-36, 0},
                 {-149, 0},
                 {INT_MAX, 0},
                 {INT_MIN, 0},
             });
}

// Blocks start at 1 and repeat every 16 channels up to 241, with the centre again 6 above the
// start: 1 gives 7 and 241 gives 247. 257 would start a seventeenth block and gives 0.
TEST(CenterChannel, Bw80In6GHzCoversSixteenBlocks) {
  ExpectRule(
      get_center_channel_bw80_6g,
      {
          {0, 0},   {1, 7},     {13, 7},    {14, 0},      {16, 0},      {17, 23},   {29, 23},
          {30, 0},  {225, 231}, {237, 231}, {238, 0},     {240, 0},     {241, 247}, {253, 247},
          {254, 0}, {257, 0},   {-1, 0},    {INT_MAX, 0}, {INT_MIN, 0},
      });
}

// A block now has eight primaries and its centre is the first plus 14, so 36 to 64 give 50 and 149
// to 177 give 163. 132 and 181 start 80 MHz blocks but have no 160 MHz block, hence 0.
TEST(CenterChannel, Bw160In5GHzCoversTheFourBlocks) {
  ExpectRule(get_center_channel_bw160_5g, {
                                              {32, 0},
                                              {36, 50},
                                              {64, 50},
                                              {68, 82},
                                              {96, 82},
                                              {100, 114},
                                              {128, 114},
                                              {132, 0},
                                              {145, 0},
                                              {149, 163},
                                              {177, 163},
                                              {181, 0},
                                              {150, 0},
                                              {0, 0},
                                              {-35, 0},
                                          });
}

// Starts repeat every 32 channels from 1 to 225, and the centre is the start plus 14: 225 gives
// 239. -31 is one step of 32 below the first start and must not count as a block.
TEST(CenterChannel, Bw160In6GHzCoversEightBlocks) {
  ExpectRule(get_center_channel_bw160_6g, {
                                              {0, 0},
                                              {1, 15},
                                              {29, 15},
                                              {30, 0},
                                              {32, 0},
                                              {33, 47},
                                              {61, 47},
                                              {62, 0},
                                              {225, 239},
                                              {253, 239},
                                              {254, 0},
                                              {257, 0},
                                              {-31, 0},
                                          });
}

// Starts are 1, 65, 129 and 193, and the centre is the start plus 30. The last primary is the
// start plus 60, so 61 still gives 31 while 62 gives 0.
TEST(CenterChannel, Bw320In6GHzCoversFourBlocks) {
  ExpectRule(get_center_channel_bw320_6g, {
                                              {0, 0},
                                              {1, 31},
                                              {61, 31},
                                              {62, 0},
                                              {64, 0},
                                              {65, 95},
                                              {125, 95},
                                              {126, 0},
                                              {129, 159},
                                              {189, 159},
                                              {190, 0},
                                              {193, 223},
                                              {253, 223},
                                              {254, 0},
                                              {-1, 0},
                                          });
}

// Each band adds 5 MHz per channel to its own base: 2407, 5000 or 5950. Channel 36 thus gives 5000
// + 180 = 5180.
TEST(Frequency, FollowsEachBandsFormula) {
  // Channel 14 is the one exception, 2484 in place of 2477; 15 follows the formula again. Channel
  // numbers are not checked against the band, so 0 gives the base itself.
  ExpectRule(get_freq_from_ch_2g, {{1, 2412}, {13, 2472}, {14, 2484}, {15, 2482}, {0, 2407}});
  ExpectRule(get_freq_from_ch_5g, {{36, 5180}, {165, 5825}, {0, 5000}, {-1, 4995}});
  ExpectRule(get_freq_from_ch_6g, {{1, 5955}, {233, 7115}, {0, 5950}});
  // No frequency fits an int for the largest channel numbers.
  ExpectRule(get_freq_from_ch_5g, {{INT_MAX, 0}, {INT_MIN, 0}});
  ExpectRule(get_freq_from_ch_2g, {{INT_MAX, 0}});

  EXPECT_EQ(get_freq_from_ch(LocaleContext::BAND_2G, 14), 2484);
  EXPECT_EQ(get_freq_from_ch(LocaleContext::BAND_5G, 36), 5180);
  EXPECT_EQ(get_freq_from_ch(LocaleContext::BAND_6G, 1), 5955);
  // Without a known band there is no base to add to, and the result is 0.
  EXPECT_EQ(get_freq_from_ch(LocaleContext::BAND_NONE, 36), 0);
  EXPECT_EQ(get_freq_from_ch(static_cast<LocaleContext::RadioBand>(9), 36), 0);
}

// A known width comes back as the same number and anything else as 0, so callers can use 0 to
// detect an unknown width.
TEST(ChannelWidth, KnowsOnlyTheSevenWidths) {
  struct {
    int width;
    int mhz;
  } const cases[] = {{5, 5},     {10, 10}, {20, 20}, {40, 40}, {80, 80}, {160, 160},
                     {320, 320}, {0, 0},   {7, 0},   {640, 0}, {-20, 0}, {INT_MAX, 0}};
  for (auto const& c : cases) {
    SCOPED_TRACE(c.width);
    EXPECT_EQ(channel_width_to_mhz(static_cast<LocaleContext::RadioBandwidth>(c.width)), c.mhz);
  }
}

// Both ends are exclusive: 5230-5250 and 5250-5730 share only the edge and do not overlap, while
// moving an edge by 1 MHz, as in 5710-5731, is no obstacle to an overlap.
TEST(RangeOverlap, TouchingRangesDoNotOverlap) {
  struct {
    freq_range a;
    freq_range b;
    bool overlap;
  } const cases[] = {
      {{5230, 5250}, {5250, 5730}, false},  // touches the low edge
      {{5730, 5750}, {5250, 5730}, false},  // touches the high edge
      {{5240, 5260}, {5250, 5730}, true},  {{5710, 5731}, {5250, 5730}, true},
      {{5170, 5330}, {5250, 5730}, true},  {{5300, 5310}, {5250, 5730}, true},  // inside
      {{5000, 6000}, {5250, 5730}, true},                                       // around
      {{2401, 2423}, {5250, 5730}, false},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(std::to_string(c.a.low) + "-" + std::to_string(c.a.high));
    EXPECT_EQ(is_range_overlap(c.a, c.b), c.overlap);
    // The order of the two ranges must not matter, so each pair is tried both ways.
    EXPECT_EQ(is_range_overlap(c.b, c.a), c.overlap);
  }
}

}  // namespace
}  // namespace libvalidator
