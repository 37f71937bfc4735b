#ifndef LIBVALIDATOR_PLATFORM_CONFIG_TREE_TREE_INTERNAL_H_
#define LIBVALIDATOR_PLATFORM_CONFIG_TREE_TREE_INTERNAL_H_

// Shared pieces of the configuration tree layer. A tree node is a json-c
// object; a JSON null is json-c's null pointer.

#include <json-c/json.h>

#include "libvalidator/config_tree.h"

namespace libvalidator {
namespace tree {

inline json_object* to_json(lcw_data_t* node) { return reinterpret_cast<json_object*>(node); }
inline json_object* to_json(lcw_data_t const* node) {
  // json-c takes non-const pointers even for reads.
  return reinterpret_cast<json_object*>(const_cast<lcw_data_t*>(node));
}
inline lcw_data_t* to_node(json_object* object) { return reinterpret_cast<lcw_data_t*>(object); }

inline bool is_container(json_object* object) {
  return json_object_is_type(object, json_type_object) ||
         json_object_is_type(object, json_type_array);
}

// Member `key` of an object, or null (also for a JSON null member).
json_object* member(json_object* object, char const* key);

// Frees a tree of any depth without recursion. Every node must be held only
// by its parent (the layer never shares nodes between trees).
void release_tree(json_object* root);

// Deep copy without recursion; a parsed double keeps its text. Null for a
// null node or when memory runs out.
json_object* copy_tree(json_object* root);

}  // namespace tree
}  // namespace libvalidator

#endif  // LIBVALIDATOR_PLATFORM_CONFIG_TREE_TREE_INTERNAL_H_
