// "owe-transition-interface": the partner VAP of an OWE VAP, on the same radio.

#include "libvalidator/owe.h"

#include <cstring>
#include "engine/type_record.h"

namespace libvalidator {

namespace {

constexpr int kVapsPerRadio = 16;

}  // namespace

lcw_data_t* __get_valid_values_for_owe_transition_interface(lcw_data_t* root, lcw_data_t* parent,
                                                            lcw_data_t* /*spec*/,
                                                            Cause& /*cause*/) {
  lcw_data_t* names = cfg_get_empty_array();
  if (!names) return nullptr;

  lcw_data_t* vap = get_vap_by_ap_security_ptr(root, parent);
  char const* mode = cfg_get_param(parent, "mode");
  if (vap && mode && *mode) {
    char const* own_name = cfg_get_param(vap, "name");
    char radio[32];
    if (get_radio_from_vap_name(own_name, radio, sizeof radio) &&
        cfg_get_subtree(root, "interface")) {
      for (int index = 0; index < kVapsPerRadio; ++index) {
        char candidate[128];
        build_vap_interface_name(radio, index, candidate, sizeof candidate);
        if (std::strcmp(candidate, own_name) == 0) continue;
        cfg_insert_child_string(names, nullptr, candidate);
      }
    }
  }
  cfg_insert_child_string(names, nullptr, "none");
  return names;
}

lcw_data_t* get_valid_values_for_owe_transition_interface(lcw_data_t* root, lcw_data_t* parent,
                                                          lcw_data_t* spec, Cause& cause) {
  lcw_data_t* answer = cfg_get_empty();
  if (!answer) return nullptr;
  lcw_data_t* names = __get_valid_values_for_owe_transition_interface(root, parent, spec, cause);
  if (!names) return answer;
  cfg_insert_child(answer, "range", names);
  cfg_release(names);
  return answer;
}

int validate_owe_transition_interface_iterator(void* element, void* context) {
  auto* search = static_cast<OweTransitionSearch*>(context);
  if (!search) return 0;
  char const* text = cfg_object_to_string(static_cast<lcw_data_t*>(element));
  if (!text || !search->text || std::strcmp(text, search->text) != 0) return 0;
  search->found = true;
  return 1;
}

void fill_owe_transition_error(Cause& cause, lcw_data_t* allowed) {
  bool has_none = false;
  bool has_other = false;
  int const count = cfg_get_array_length(allowed);
  for (int i = 0; i < count; ++i) {
    char const* text = cfg_object_to_string(cfg_get_array_element(allowed, i));
    if (text && std::strcmp(text, "none") == 0)
      has_none = true;
    else
      has_other = true;
  }
  if (has_none && !has_other) {
    cause.reason = "no available VAP interfaces for OWE transition mode";
    return;
  }
  char const* json = cfg_serialize_compact(allowed);
  cause.set_reason_fmt("must be vap on same radio interface: %s", json ? json : "[]");
}

bool validate_owe_transition_interface(lcw_data_t* value, lcw_data_t* spec, lcw_data_t* root,
                                       lcw_data_t* parent, char const* /*name*/, bool /*strong*/,
                                       Cause& cause) {
  lcw_data_t* allowed = __get_valid_values_for_owe_transition_interface(root, parent, spec, cause);
  if (!allowed) return true;
  OweTransitionSearch search{cfg_object_to_string(value), false};
  cfg_iterate_array(allowed, validate_owe_transition_interface_iterator, &search);
  if (!search.found) fill_owe_transition_error(cause, allowed);
  cfg_release(allowed);
  return search.found;
}

// The registry's records of this file's types.
extern TypeRecord const kOweTransitionInterfaceType;
TypeRecord const kOweTransitionInterfaceType = {
    {"owe-transition-interface", validate_owe_transition_interface, get_valid_values_for_owe_transition_interface, nullptr},
    /*surroundings=*/0, /*secret=*/false};

}  // namespace libvalidator
