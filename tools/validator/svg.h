#ifndef LIBVALIDATOR_TOOLS_VALIDATOR_SVG_H_
#define LIBVALIDATOR_TOOLS_VALIDATOR_SVG_H_

// A channel plan as an SVG picture: the frequency axis in MHz, each allowed
// channel as a bar over its frequency range (channels over the same range
// stacked), DFS channels hatched, and on each bar its number and the plan's
// power limits. Every bar carries its numbers as attributes for programs:
//   <rect class="channel" data-channel="36" data-low="5170" data-high="5190"
//         data-dfs="false" data-tx-power-max="23" data-eirp-max="30" .../>

#include <string>

#include "libvalidator/channel_plan.h"

namespace validator_tool {

std::string plan_svg(libvalidator::PlanRequest const& request,
                     libvalidator::ChannelPlan const& plan);

}  // namespace validator_tool

#endif  // LIBVALIDATOR_TOOLS_VALIDATOR_SVG_H_
