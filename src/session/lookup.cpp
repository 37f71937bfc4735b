/*
 * Looks up one parameter by its path in the lease's specification with board fragments merged,
 * working on a private copy of the configuration. The valid values come straight from
 * get_valid_values_list. A description takes more steps: locate finds the parameter, its
 * conditions and switch cases are resolved until none remain, and the result is described under a
 * made-up parent.
 */
#include "session/lookup.h"

#include <cstring>
#include <string>
#include <vector>

#include "libvalidator/helpers.h"
#include "libvalidator/services.h"
#include "libvalidator/spec.h"
#include "services/parameter_path.h"

namespace libvalidator {
namespace session {

namespace {

bool text_is(char const* text, char const* expected) {
  return text != nullptr && std::strcmp(text, expected) == 0;
}

// The parameter specification at `path` and the configuration object that
// holds the parameter, found as get_valid_values_list finds them; the path
// stack of `cause` names the parameter.
struct Place {
  lcw_data_t* spec = nullptr;
  lcw_data_t* parent = nullptr;
};

// If the walk reports nothing, both members stay null, which description answers with null.
Place locate(lcw_data_t* spec_root, lcw_data_t* config, std::string const& path, Cause& cause) {
  Place place;
  services::walk_parameter_path(spec_root, config, split_string(path.c_str(), '/'), cause,
                                [&place](lcw_data_t* spec, lcw_data_t* parent) {
                                  place = {spec, parent};
                                  return true;
                                });
  return place;
}

}  // namespace

lcw_data_t* valid_values(Lease& lease, std::string_view path, lcw_data_t const* config) {
  Tree copy(config ? cfg_deep_copy(config) : nullptr);
  // A string_view need not end in a zero, and the call below takes a C string.
  std::string const text(path);
  return get_valid_values_list(copy.get(), lease.lookup_spec(), text.c_str());
}

lcw_data_t* description(Lease& lease, std::string_view path, lcw_data_t const* config) {
  Tree copy(config ? cfg_deep_copy(config) : nullptr);
  Cause cause;
  Place const place = locate(lease.lookup_spec(), copy.get(), std::string(path), cause);
  if (place.spec == nullptr) return nullptr;

  // The specification that applies in this configuration.
  Tree effective(cfg_deep_copy(place.spec));
  // One derivation may yield a specification that has conditions or a switch of its own, hence the
  // loop. Conditions go first when both are present, and a failed derivation sets effective to
  // null, which ends it.
  while (effective.get() && (cfg_contain_param(effective.get(), "conditions") ||
                            text_is(cfg_get_param(effective.get(), "type"), "switch-type"))) {
    lcw_data_t* next = nullptr;
    if (cfg_contain_param(effective.get(), "conditions"))
      next = get_spec_by_conditions(effective.get(), place.parent, copy.get(), cause);
    else
      next = get_spec_by_param_value(effective.get(), place.parent, copy.get(), cause);
    // The old tree is released only now, after next has been derived from it.
    effective.reset(next);
  }
  if (effective.get() == nullptr) return nullptr;

  // Described as a failed check describes its parameter.
  Tree holder(cfg_get_empty());
  if (!holder.get() || cfg_insert_child(holder.get(), "parameter", effective.get()) != 0) return nullptr;
  // A fresh cause, since the path must be relative to holder and not the one locate left in the
  // other cause.
  Cause describe;
  describe.path.push_back("parameter");
  validator_build_description(holder.get(), describe);
  lcw_data_t* answer = describe.description;
  // The tree now belongs to the caller, so describe must not keep pointing to it when it is
  // destroyed.
  describe.description = nullptr;
  return answer;
}

}  // namespace session
}  // namespace libvalidator
