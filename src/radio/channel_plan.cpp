/*
 * Answers direct questions about a limits file: which channels a radio setting may use, with their
 * spectrum and power limits, and which countries are listed. channel_plan makes the loaded file
 * the current surroundings and then asks LocaleContext, the code the validators use too. The flags
 * limits_readable and found show how far it got, and reason tells why it stopped early.
 */
#include "libvalidator/channel_plan.h"

#include <memory>

#include "device_paths.h"
#include "engine/shared_tree.h"
#include "engine/surroundings.h"

namespace libvalidator {

namespace {

std::string file_or_device(std::string const& limits_file) {
  return limits_file.empty() ? device::path(device::kLimitsFile) : limits_file;
}

}  // namespace

ChannelPlan channel_plan(std::string const& limits_file, PlanRequest const& request) {
  ChannelPlan plan;
  surroundings::Set set;
  set.limits_path = file_or_device(limits_file);
  set.limits = load_shared_tree(set.limits_path.c_str());
  set.cipher = get_crypto();
  if (!set.limits) {
    plan.reason = "cannot read limits file " + set.limits_path;
    return plan;
  }
  plan.limits_readable = true;
  // LocaleContext reads its limits from the surroundings, so the scope must open before create and
  // last through the power lookups at the end.
  surroundings::Scope scope(set);

  LocaleContext::RadioBand const band = LocaleContext::int2band(request.band);
  Cause cause;
  std::shared_ptr<LocaleContext> context = LocaleContext::create(
      band, static_cast<LocaleContext::RadioBandwidth>(request.bandwidth), request.sideband.c_str(),
      request.center_frequency, request.extended_channels, request.country.c_str(), request.dfs,
      cause);
  if (!context) {
    plan.reason = cause.reason;
    return plan;
  }
  plan.found = true;
  lcw_data_t* list = context->channel_list_raw();
  int const count = cfg_get_array_length(list);
  for (int i = 0; i < count; ++i) {
    PlanChannel row;
    if (!cfg_object_to_int(cfg_get_array_element(list, i), &row.channel)) continue;
    row.center_channel = get_center_ch_from_pri_ch(*context, row.channel);
    row.has_range = channel_to_freq_range(*context, row.channel, row.range) == 0;
    // With request.dfs off, channel_list_raw has already left out such channels, so the flag can
    // be true only when it is on.
    row.dfs = row.has_range && band == LocaleContext::BAND_5G && is_range_overlap(row.range, kDfsRange);
    plan.channels.push_back(row);
  }
  // The list was made for this call and is released here.
  cfg_release(list);
  // Missing power limits do not undo found; only their own flags stay false.
  plan.has_tx_power = LocaleContext::fill_min_max_tx_power(request.country.c_str(), &plan.tx_power_min,
                                                           &plan.tx_power_max, band) == 0;
  std::pair<bool, int> const eirp = LocaleContext::get_country_eirp_max(request.country.c_str(), band);
  plan.has_eirp_max = eirp.first;
  plan.eirp_max = eirp.second;
  return plan;
}

// False means the file could not be loaded. Names are appended, so earlier contents of countries
// stay.
bool plan_countries(std::string const& limits_file, std::vector<std::string>& countries) {
  std::shared_ptr<lcw_data_t> const tree = load_shared_tree(file_or_device(limits_file).c_str());
  if (!tree) return false;
  lcw_data_t* locales = cfg_get_child_type(tree.get(), "locales") == ELEMENT_OBJECT
                            ? cfg_get_child(tree.get(), "locales")
                            : nullptr;
  Lcw::cfg_iterate_objects(locales, [&](char const* name, lcw_data_t*) {
    countries.emplace_back(name);
    return Lcw::Continue;
  });
  return true;
}

}  // namespace libvalidator
