#ifndef LIBVALIDATOR_CHANNELS_H_
#define LIBVALIDATOR_CHANNELS_H_

// "channel-list" (a radio's channel) and "limit-channels" (the blank-separated
// channels automatic selection is limited to). Both check against the
// regulatory plan of the radio object that holds the parameter: its "band"
// (a "band" in the specification overrides it), "bandwidth",
// "control-sideband", "extended-channels" (forced on by the Cause's
// force_extended_channels), "center-frequency", "dfs" ("auto" or "forced"
// enable DFS) and "country".

#include "libvalidator/cause.h"
#include "libvalidator/config_tree.h"
#include "libvalidator/export.h"
#include "libvalidator/locale.h"

namespace libvalidator {

// The channel must be in the plan and not DFS-blocked. Without "country" (or
// with an empty one) the plan of "RU" applies, without "control-sideband"
// "lower"; with "auto-channel" on the radio is checked at 20 MHz. Reasons:
// "invalid channel value", the plan's texts (see locale.h).
LIBVALIDATOR_EXPORT bool validate_channel_list(lcw_data_t* value, lcw_data_t* spec, lcw_data_t* root,
                                               lcw_data_t* parent, char const* name, bool strong,
                                               Cause& cause);
// New object {"range": [allowed channels]} (caller releases it), or null when
// the radio setting has no plan (reason written) or memory runs out.
LIBVALIDATOR_EXPORT lcw_data_t* get_valid_values_for_spec_chanlist(lcw_data_t* root, lcw_data_t* parent,
                                                                   lcw_data_t* spec, Cause& cause);

// Every channel of the string must be in the plan. The radio's own width and
// DFS mode apply only while the list is in force ("use-limit-channels" and
// "auto-channel" both on); otherwise 20 MHz with DFS allowed, and a missing
// plan is then no failure. Without "country" the plan of "ALL" applies.
LIBVALIDATOR_EXPORT bool validate_limit_channels(lcw_data_t* value, lcw_data_t* spec, lcw_data_t* root,
                                                 lcw_data_t* parent, char const* name, bool strong,
                                                 Cause& cause);
// New object {"description": "list of channels separated by whitespaces,
// channels is in [...]"} (caller releases it), or null when there is no plan.
LIBVALIDATOR_EXPORT lcw_data_t* get_valid_values_for_spec_limit_channels(lcw_data_t* root,
                                                                         lcw_data_t* parent,
                                                                         lcw_data_t* spec,
                                                                         Cause& cause);

// True when `value` is empty or one- to three-digit numbers separated by
// single blanks; else false with reason "regex failed: string must
// appearance like this:'<c> <c> ... <c>'" (a null value fails the same way).
LIBVALIDATOR_EXPORT bool is_limit_channels(unsigned char const* value, Cause& cause);

// Integer "band" of `first` when it has one, else of `second`, else 2.
LIBVALIDATOR_EXPORT int __extract_band(lcw_data_t* first, lcw_data_t* second);
// __extract_band mapped by LocaleContext::int2band.
LIBVALIDATOR_EXPORT LocaleContext::RadioBand extract_band(lcw_data_t* first, lcw_data_t* second);
// "country" of `second` (text inside that tree, possibly empty) when it has
// one, else "ALL". `first` is not consulted.
LIBVALIDATOR_EXPORT char const* extract_locale(lcw_data_t* first, lcw_data_t* second);

}  // namespace libvalidator

#endif  // LIBVALIDATOR_CHANNELS_H_
