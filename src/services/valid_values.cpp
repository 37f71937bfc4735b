// Valid values of a parameter, for user interfaces that offer a list or a
// hint: the type's own valid-values function, a "$ref" to configuration
// member names, or a ready-made description.

#include <cstring>
#include <string>
#include <vector>

#include "libvalidator/helpers.h"
#include "libvalidator/services.h"
#include "libvalidator/spec.h"
#include "services/parameter_path.h"

namespace libvalidator {

namespace {

// Answers which values a parameter may take. The path is walked through specification and
// configuration together; each value specification reached is copied, reduced to a plain one by
// resolving its conditions and switch types against the configuration, and then asked for its
// values. The result is a tree that the caller must release, or null when there is nothing to
// offer. Specifications derived on the way are owned and released here.
bool text_is(char const* text, char const* expected) {
  return text != nullptr && std::strcmp(text, expected) == 0;
}

bool needs_resolution(lcw_data_t* spec) {
  return cfg_contain_param(spec, "conditions") ||
         text_is(cfg_get_param(spec, "type"), "switch-type");
}

// Replaces the derived specification `*derived` by `next`, releasing the old
// one; the caller's own specification is never released.
lcw_data_t* replace_derived(lcw_data_t** derived, lcw_data_t* next) {
  // The argument `next` was computed before this call, so the old specification was still alive
  // while the new one was derived from it. Passing null just releases.
  if (*derived != nullptr) cfg_release(*derived);
  *derived = next;
  return next;
}

lcw_data_t* valid_values_of_resolved(lcw_data_t* root, lcw_data_t* parent, lcw_data_t* spec,
                                     Cause& cause) {
  char const* type = cfg_get_param(spec, "type");
  if (type == nullptr) return nullptr;
  // The order decides: a "$ref" wins over a ready-made description, and both win over what the
  // type's table row offers.
  if (cfg_contain_param(spec, "$ref")) return get_valid_values_for_spec_reference(root, spec);
  if (cfg_contain_param(spec, "clish-format-description"))
    return make_simple_description(cfg_get_param(spec, "clish-format-description"));

  TypeEntry const* row = find_type_row(type);
  if (row == nullptr) return nullptr;
  if (row->valid_values != nullptr) return row->valid_values(root, parent, spec, cause);
  if (row->description != nullptr) return make_simple_description(row->description);
  return nullptr;
}

}  // namespace

lcw_data_t* get_valid_values_for_spec(lcw_data_t* root, lcw_data_t* parent, lcw_data_t* spec,
                                      Cause& cause) {
  if (cfg_get_param(spec, "type") == nullptr) return nullptr;

  // Holds only what was derived here; while it is null, `current` is still the caller's
  // specification.
  lcw_data_t* derived = nullptr;
  lcw_data_t* current = spec;
  // Every pass consumes one level of nested fragments, so this ends.
  while (needs_resolution(current)) {
    if (cfg_contain_param(current, "conditions")) {
      current = replace_derived(&derived, get_spec_by_conditions(current, parent, root, cause));
      // Nothing leaks on this return: replace_derived has already released the previous
      // specification.
      if (current == nullptr) return nullptr;
    }
    if (text_is(cfg_get_param(current, "type"), "switch-type")) {
      current = replace_derived(&derived, get_spec_by_param_value(current, parent, root, cause));
      if (current == nullptr) return nullptr;
    }
  }

  lcw_data_t* answer = valid_values_of_resolved(root, parent, current, cause);
  // Released only after the answer has been made from it.
  replace_derived(&derived, nullptr);
  return answer;
}

lcw_data_t* get_valid_values_for_spec_reference(lcw_data_t* root, lcw_data_t* spec) {
  char const* ref = cfg_get_param(spec, "$ref");
  if (ref == nullptr) return nullptr;
  lcw_data_t* target = cfg_get_subtree_from_path(root, ref);
  if (target == nullptr) return nullptr;
  lcw_data_t* names = cfg_get_empty_array();
  if (names == nullptr) return nullptr;
  // The member names of the target become the list, so a reference to an object with members "lan"
  // and "guest" offers these two texts.
  cfg_iterate_objects(target, get_valid_values_for_spec_reference_iterator, names);
  return names;
}

int get_valid_values_for_spec_reference_iterator(char const* name, void* /*node*/, void* array) {
  cfg_insert_child_string(static_cast<lcw_data_t*>(array), nullptr, name);
  // Zero keeps the iteration going to the last member.
  return 0;
}

namespace services {

void walk_parameter_path(lcw_data_t* spec_root, lcw_data_t* config,
                         std::vector<std::string> const& components, Cause& cause,
                         std::function<bool(lcw_data_t* spec, lcw_data_t* parent)> const& at_value) {
  lcw_data_t* spec = spec_root;
  for (size_t i = 0; i < components.size(); ++i) {
    char const* component = components[i].c_str();
    cause.path.push_back(components[i]);
    spec = cfg_get_subtree(spec, component);
    // The unknown component stays on the path stack, and at_value is not called for it.
    if (spec == nullptr) return;

    char const* mode = cfg_get_param(spec, "mode");
    if (text_is(mode, "object")) {
      spec = cfg_get_subtree(spec, "attributes");
      // A member absent from the configuration makes `config` null; the walk then goes on through
      // the specification alone.
      if (config != nullptr) config = cfg_get_child(config, component);
    } else if (text_is(mode, "object-list")) {
      if (config != nullptr) config = cfg_get_child(config, component);
      if (i + 1 == components.size()) return;
      // The item key uses up a second component: in "vaps/guest/vlan" with "vaps" an object-list,
      // i moves from 0 to 1 here and the loop goes on with "vlan".
      char const* item_key = components[++i].c_str();
      cause.path.push_back(item_key);
      spec = cfg_get_subtree(cfg_get_subtree(spec, "$item"), "attributes");
      if (config != nullptr) config = cfg_get_child(config, item_key);
    } else if (text_is(mode, "value")) {
      // `config` is not moved, so at_value gets the object around the value, which conditions on
      // sibling members need.
      if (!at_value(spec, config)) return;
    }
  }
}

}  // namespace services

lcw_data_t* get_valid_values_list(lcw_data_t* root, lcw_data_t* spec_root, char const* path) {
  if (path == nullptr) return nullptr;
  std::vector<std::string> components = split_string(path, '/');
  if (components.empty()) return nullptr;

  Cause cause;
  lcw_data_t* answer = nullptr;
  services::walk_parameter_path(
      spec_root, root, components, cause, [&](lcw_data_t* spec, lcw_data_t* parent) {
        // Works on a copy, so that whatever is done to the specification during resolution stays
        // out of the caller's tree.
        lcw_data_t* copy = cfg_get_empty();
        if (copy == nullptr) return false;
        cfg_merge_copy(copy, spec, nullptr);
        lcw_data_t* values = get_valid_values_for_spec(root, parent, copy, cause);
        cfg_release(copy);
        // A value followed by further components: the last value reached answers.
        if (answer != nullptr) cfg_release(answer);
        // Assigned even when null, so a later value without a list also discards an earlier
        // answer.
        answer = values;
        return true;
      });
  return answer;
}

}  // namespace libvalidator
