#ifndef LIBVALIDATOR_TOOLS_VALIDATOR_SVG_H_
#define LIBVALIDATOR_TOOLS_VALIDATOR_SVG_H_

// A channel plan as an SVG picture: the frequency axis in MHz, each allowed
// channel as a bar over its frequency range (channels over the same range
// stacked), DFS channels hatched, and on each bar its number, the plan's
// power limits (across the bar where they fit, else downwards) and, for
// bonded widths, its centre channel at its middle. Every bar carries its
// numbers as attributes for programs:
//   <rect class="channel" data-channel="36" data-center-channel="42"
//         data-low="5170" data-high="5250" data-dfs="false"
//         data-tx-power-max="23" data-eirp-max="30" .../>
//   <text class="center" data-center-channel="42" ...>centre 42</text>

#include <string>

#include "libvalidator/channel_plan.h"

namespace validator_tool {

std::string plan_svg(libvalidator::PlanRequest const& request,
                     libvalidator::ChannelPlan const& plan);

}  // namespace validator_tool

#endif  // LIBVALIDATOR_TOOLS_VALIDATOR_SVG_H_
