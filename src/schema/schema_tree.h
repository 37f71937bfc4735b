#ifndef LIBVALIDATOR_SRC_SCHEMA_SCHEMA_TREE_H_
#define LIBVALIDATOR_SRC_SCHEMA_SCHEMA_TREE_H_

// Small builders of JSON Schema fragments as configuration trees.
// Internal: not exported.

#include <string>

#include "libvalidator/config_tree.h"

namespace libvalidator {
namespace schema {

// A new empty object.
inline Tree object() { return Tree(cfg_get_empty()); }

// The JSON value written as `json` ("true", "[1, 2]", "{}"); null when it is
// not JSON.
inline Tree json(std::string const& json) { return Tree(cfg_parse_buffer(json.c_str())); }

// Inserts a copy of `value` as `key` of `node` (appends it to an array for a
// null key).
inline void put(lcw_data_t* node, char const* key, lcw_data_t const* value) {
  cfg_insert_child(node, key, value);
}
inline void put_json(lcw_data_t* node, char const* key, std::string const& text) {
  Tree const value = json(text);
  if (value) cfg_insert_child(node, key, value.get());
}
inline void put_text(lcw_data_t* node, char const* key, std::string const& text) {
  cfg_set_param(node, key, text.c_str());
}
inline void put_number(lcw_data_t* node, char const* key, long long number) {
  put_json(node, key, std::to_string(number));
}

// `node` has no member at all: the schema that accepts everything.
inline bool is_empty(lcw_data_t* node) {
  bool any = false;
  Lcw::cfg_iterate_objects(node, [&](char const*, lcw_data_t*) {
    any = true;
    return Lcw::Stop;
  });
  return !any;
}

// "anyOf" of the schemas, or the one schema when there is one; an empty
// list is the schema that accepts nothing.
Tree any_of(std::vector<Tree>& schemas);

}  // namespace schema
}  // namespace libvalidator

#endif  // LIBVALIDATOR_SRC_SCHEMA_SCHEMA_TREE_H_
