#ifndef LIBVALIDATOR_SERVICES_H_
#define LIBVALIDATOR_SERVICES_H_

// Services around the walk: specification lookup by path, the node walk,
// valid values, failure descriptions, the consistency repair of management
// VLAN interfaces, boolean conversion and monitoring documents.

#include <string>
#include <vector>

#include "libvalidator/cause.h"
#include "libvalidator/config_tree.h"
#include "libvalidator/export.h"

namespace libvalidator {

// ---- Specification lookup ------------------------------------------------
// Paths are keys separated by "/"; empty components do not count, so "/" and
// "" name the specification root. After an "object-list" element the next
// component is an item key (any text). A "value-list" element ends the lookup
// with null. Every node returned belongs to the specification tree.

// `member_map` false: the element specification at the path; true: the map
// of member specifications ("attributes") of the element.
LIBVALIDATOR_EXPORT lcw_data_t* __get_spec_for_node(std::vector<std::string> const& components,
                                                    lcw_data_t* spec_root, bool member_map);
// Element specification (spec root first).
LIBVALIDATOR_EXPORT lcw_data_t* get_spec_for_node(lcw_data_t* spec_root,
                                                  std::vector<std::string> const& components);
// Member map (components first).
LIBVALIDATOR_EXPORT lcw_data_t* get_spec_for_node(std::vector<std::string> const& components,
                                                  lcw_data_t* spec_root);
// Element specification of the path text.
LIBVALIDATOR_EXPORT lcw_data_t* get_spec_for_path(lcw_data_t* spec_root, char const* path);
// Member map of the path text.
LIBVALIDATOR_EXPORT lcw_data_t* get_spec_for_path(char const* path, lcw_data_t* spec_root);

// ---- Node walk ------------------------------------------------------------
// Walks the configuration subtree `node` (an lcw_data_t*) found at `path`
// against its specification: every element must have a specification whose
// mode fits its kind; values are not checked. Keeps the path stack and calls
// the observer on every element. True when the subtree fits; on false,
// cause.reason says why and the path stack names the failing element.
// iterate_node(config root, "/", spec root, ELEMENT_OBJECT, cause) walks a
// whole configuration.
LIBVALIDATOR_EXPORT bool iterate_node(void const* node, char const* path, lcw_data_t* spec_root,
                                      element_type kind, Cause& cause);
// One element: (name or null for value-list elements, node, kind, its
// specification or null, cause).
LIBVALIDATOR_EXPORT bool _iterate_node(char const* name, lcw_data_t* node, element_type kind,
                                       lcw_data_t* spec, Cause& cause);
// An object against its member map; an object list / an array against "$item".
LIBVALIDATOR_EXPORT bool _iterate_object(lcw_data_t* node, lcw_data_t* member_map, Cause& cause);
LIBVALIDATOR_EXPORT bool _iterate_object_list(lcw_data_t* node, lcw_data_t* item_spec, Cause& cause);
LIBVALIDATOR_EXPORT bool _iterate_value_list(lcw_data_t* node, lcw_data_t* item_spec, Cause& cause);

// Context of the node walk's callbacks.
struct IterateNodeContext {
  lcw_data_t* spec;  // member map or "$item"
  Cause* cause;
  int index;         // next value-list element's index
};
// Callbacks over IterateNodeContext; 0 goes on, 1 stops (also for a null
// context).
LIBVALIDATOR_EXPORT int _iterate_object_iterator(char const* name, void* node, void* context);
LIBVALIDATOR_EXPORT int _iterate_object_list_iterator(char const* name, void* node, void* context);
LIBVALIDATOR_EXPORT int _iterate_value_list_iterator(void* node, void* context);

// ---- Valid values ---------------------------------------------------------
// Valid values of one parameter: (configuration root, the object that holds
// the parameter, its specification, cause). Conditions and switch-type cases
// are resolved as during validation (reasons land in `cause`). The answer is
// a new tree owned by the caller (cfg_release), or null when there is none.
// `spec` is not changed.
LIBVALIDATOR_EXPORT lcw_data_t* get_valid_values_for_spec(lcw_data_t* root, lcw_data_t* parent,
                                                          lcw_data_t* spec, Cause& cause);
// The same for a parameter named by its path in the configuration (object
// list items included): (configuration root or null, spec root, path).
LIBVALIDATOR_EXPORT lcw_data_t* get_valid_values_list(lcw_data_t* root, lcw_data_t* spec_root,
                                                      char const* path);
// Array of the member names of the configuration node at the spec's "$ref";
// null when there is no such node. Owned by the caller.
LIBVALIDATOR_EXPORT lcw_data_t* get_valid_values_for_spec_reference(lcw_data_t* root,
                                                                    lcw_data_t* spec);
// Member callback appending the member's name to the array passed as context.
LIBVALIDATOR_EXPORT int get_valid_values_for_spec_reference_iterator(char const* name, void* node,
                                                                     void* array);

// ---- Descriptions ---------------------------------------------------------
// Builds cause.description for the element named by the path stack when its
// specification is an "integer" with a two-element "range" or an "enum":
// {"params": {"#p0": ..., ...}, "key": "You should enter value from ..."}.
// Otherwise leaves cause.description as it was. Reports nothing.
LIBVALIDATOR_EXPORT void validator_build_description(lcw_data_t* spec_root, Cause& cause);
// New object {"description": text} (a null text gives ""), owned by the
// caller; null when no tree can be made.
LIBVALIDATOR_EXPORT lcw_data_t* make_simple_description(char const* text);

// ---- Consistency repair ---------------------------------------------------
// Writes "basic" and "vlan-id" of the management VLAN interfaces
// ("/interface/management-vlan-forwarding", then
// "/interface/management-vlan-terminating") from their "real-name" into
// their "vlan" object, in place. Failures are not reported.
LIBVALIDATOR_EXPORT void make_config_consistence(lcw_data_t* config, lcw_data_t* spec);
// The same with the caller's Cause: 0 when both interfaces are consistent;
// otherwise nonzero with cause.reason and cause.path_string set and the path
// stack naming the interface. `spec` is not read.
LIBVALIDATOR_EXPORT int32_t __make_config_consistence(lcw_data_t* config, lcw_data_t* spec,
                                                      Cause& cause);
// One interface at the absolute `path`: 0 on success (also when there is no
// such interface), -1 after setting reason and path_string.
LIBVALIDATOR_EXPORT int32_t correct_vlan_interface(lcw_data_t* config, char const* path,
                                                   Cause& cause);

// ---- Boolean conversion ---------------------------------------------------
// Rewrite every valid "boolean" parameter that the validation walk reaches
// (objects and object-list items; not value-list elements) as a JSON boolean
// / as the text "true" or "false", in place. The walk stops at the first
// invalid parameter, so later booleans stay as they were.
LIBVALIDATOR_EXPORT void convert_strings_to_boolean(lcw_data_t* config, lcw_data_t* spec);
LIBVALIDATOR_EXPORT void convert_booleans_to_string(lcw_data_t* config, lcw_data_t* spec);

// ---- Monitoring documents -------------------------------------------------
// Checks a piece of a monitoring document: (node, its path in the document,
// "/" for the whole document; spec root; node kind; cause). Members without a
// specification are accepted and there is no configuration root. True when
// valid; afterwards cause.path_string names the failing element, and
// cause.description may describe it. The kind 3 fails without a reason; a
// kind that does not fit the node's specification fails as in the walk.
LIBVALIDATOR_EXPORT bool validate_monitoring_json(lcw_data_t* node, char const* path,
                                                  lcw_data_t* spec, element_type kind,
                                                  Cause& cause);

}  // namespace libvalidator

#endif  // LIBVALIDATOR_SERVICES_H_
