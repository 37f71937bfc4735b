#ifndef LIBVALIDATOR_OWE_H_
#define LIBVALIDATOR_OWE_H_

// The OWE transition partner of a VAP ("owe-transition-interface"), and the
// helpers that relate radios, VAPs and interface names.
//
// Interfaces are the members of the configuration's "interface" object. A
// radio is named "wlan<n>" and holds "/wlan/radio" with an integer "band"; a
// VAP of it is named "wlan<n>-vap<i>" (i from 0 to 15) and holds its security
// object at "/vap/ap-security".

#include <cstddef>

#include "libvalidator/cause.h"
#include "libvalidator/config_tree.h"
#include "libvalidator/export.h"

namespace libvalidator {

// Context of validate_owe_transition_interface_iterator.
struct OweTransitionSearch {
  char const* text;  // the name sought; null never matches
  bool found;
};

// Context of __get_current_vap_iterator.
struct CurrentVapSearch {
  lcw_data_t* security;  // the security object sought (by identity)
  lcw_data_t* vap;       // the interface found, or null
};

// Validator; `parent` is the VAP's security object. True when the value is
// "none" or another VAP name of the same radio (whether or not that VAP
// exists); false after writing cause.reason.
LIBVALIDATOR_EXPORT bool validate_owe_transition_interface(lcw_data_t* value, lcw_data_t* spec,
                                                           lcw_data_t* root, lcw_data_t* parent,
                                                           char const* name, bool strong,
                                                           Cause& cause);
// New object {"range": allowed names} owned by the caller; an empty object
// when the names cannot be listed, null when memory runs out.
LIBVALIDATOR_EXPORT lcw_data_t* get_valid_values_for_owe_transition_interface(lcw_data_t* root,
                                                                              lcw_data_t* parent,
                                                                              lcw_data_t* spec,
                                                                              Cause& cause);
// New array owned by the caller: the names "<radio>-vap0" ... "<radio>-vap15"
// of the radio of the VAP that owns the security object `parent` (only when
// that object has a non-empty "mode"), without the VAP's own name, then
// "none". Null when the array cannot be made. `spec` and `cause` are unused.
LIBVALIDATOR_EXPORT lcw_data_t* __get_valid_values_for_owe_transition_interface(lcw_data_t* root,
                                                                                lcw_data_t* parent,
                                                                                lcw_data_t* spec,
                                                                                Cause& cause);
// Element callback for cfg_iterate_array with an OweTransitionSearch: 1 and
// `found` set when the element's text equals `text`, else 0.
LIBVALIDATOR_EXPORT int validate_owe_transition_interface_iterator(void* element, void* context);
// Sets cause.reason for a value missing from `allowed`: the "no available
// VAP" text when "none" is the only name, else the allowed names as JSON.
LIBVALIDATOR_EXPORT void fill_owe_transition_error(Cause& cause, lcw_data_t* allowed);

// The interface object whose "/vap/ap-security" is the very node `security`
// (an equal copy does not count); null when there is none.
LIBVALIDATOR_EXPORT lcw_data_t* get_vap_by_ap_security_ptr(lcw_data_t* root, lcw_data_t* security);
// Member callback for cfg_iterate_objects over the interfaces with a
// CurrentVapSearch: 1 and `vap` set on the interface that owns `security`.
LIBVALIDATOR_EXPORT int __get_current_vap_iterator(char const* key, void* interface, void* context);

// Writes "<radio>-vap<index>" into `buffer` (cut to `size` bytes, always
// terminated when size > 0) and returns `buffer`.
LIBVALIDATOR_EXPORT char* build_vap_interface_name(char const* radio, int index, char* buffer,
                                                   size_t size);
// Writes "wlan<n>" for an interface name beginning with "wlan" and a number
// (read as "%d" reads it, so "wlan01-vap2" gives "wlan1") into `buffer` and
// returns it; null when the name does not begin so, the number does not fit
// an int, or the buffer is too small.
LIBVALIDATOR_EXPORT char* get_radio_from_vap_name(char const* name, char* buffer, size_t size);
// "name" of the first interface whose "/wlan/radio" has the integer "band"
// equal to `band` (2, 5 or 6); the text belongs to the tree. Null when none.
LIBVALIDATOR_EXPORT char const* get_radio_name_by_band(lcw_data_t* root, int band);

}  // namespace libvalidator

#endif  // LIBVALIDATOR_OWE_H_
