#ifndef LIBVALIDATOR_CHANNEL_PLAN_H_
#define LIBVALIDATOR_CHANNEL_PLAN_H_

// The channel plan of one radio setting as plain data, read from a limits
// file named by the caller (not through LIMIT_FILE), for tools and bindings
// that show plans.

#include <string>
#include <vector>

#include "libvalidator/export.h"
#include "libvalidator/locale.h"

namespace libvalidator {

struct PlanRequest {
  std::string country;             // key under "locales"
  int band = 0;                    // 2 (2.4 GHz), 5 or 6
  int bandwidth = 20;              // MHz
  std::string sideband = "lower";  // "lower" or "upper", at 40 and 320 MHz
  bool center_frequency = false;
  bool dfs = false;                // radar-range channels may be used
  bool extended_channels = false;
};

struct PlanChannel {
  int channel = 0;
  int center_channel = 0;  // 0 when there is none
  bool has_range = false;
  freq_range range{0, 0};  // MHz, when has_range
  bool dfs = false;        // lies in the 5 GHz radar range
};

struct ChannelPlan {
  bool found = false;
  // Without a plan: the "unsupported configuration: ..." text of the checks,
  // or "cannot read limits file PATH".
  std::string reason;
  bool limits_readable = false;
  std::vector<PlanChannel> channels;  // allowed, DFS-blocked ones left out, in list order
  bool has_tx_power = false;
  int tx_power_min = 0;
  int tx_power_max = 0;
  bool has_eirp_max = false;
  int eirp_max = 0;
};

// The plan of `request` in the limits file `limits_file` (empty: the
// device's "/defaults/limits.json").
LIBVALIDATOR_EXPORT ChannelPlan channel_plan(std::string const& limits_file,
                                             PlanRequest const& request);

// The countries (keys under "locales") of a limits file, in file order.
// False when the file cannot be read.
LIBVALIDATOR_EXPORT bool plan_countries(std::string const& limits_file,
                                        std::vector<std::string>& countries);

}  // namespace libvalidator

#endif  // LIBVALIDATOR_CHANNEL_PLAN_H_
