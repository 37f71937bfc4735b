// Making, copying, changing and releasing trees. Copy, merge and release are
// iterative: trees built through the API may nest deeper than the parser's
// bound, and the library runs on small stacks.

#include <utility>
#include <vector>

#include "config_tree/tree_internal.h"

namespace libvalidator {
namespace tree {

json_object* member(json_object* object, char const* key) {
  json_object* child = nullptr;
  if (!key || !json_object_is_type(object, json_type_object)) return nullptr;
  if (!json_object_object_get_ex(object, key, &child)) return nullptr;
  return child;
}

void release_tree(json_object* root) {
  if (!root) return;
  std::vector<json_object*> pending;
  try {
    pending.push_back(root);
    while (!pending.empty()) {
      json_object* node = pending.back();
      pending.pop_back();
      // Detach the child containers so that freeing this node recurses one
      // level at most; the detached ones are freed in later rounds.
      if (json_object_is_type(node, json_type_object)) {
        lh_entry* entry;
        lh_foreach(json_object_get_object(node), entry) {
          auto* child = static_cast<json_object*>(lh_entry_v(entry));
          if (!is_container(child)) continue;
          pending.push_back(child);
          lh_entry_set_val(entry, nullptr);
        }
      } else if (json_object_is_type(node, json_type_array)) {
        size_t const length = json_object_array_length(node);
        for (size_t i = 0; i < length; ++i) {
          json_object* child = json_object_array_get_idx(node, i);
          if (!is_container(child)) continue;
          pending.push_back(child);
          json_object_get(child);
          json_object_array_put_idx(node, i, nullptr);
        }
      }
      json_object_put(node);
    }
  } catch (...) {
    // Out of memory for the work list: json-c's own (recursive) release.
    for (json_object* node : pending) json_object_put(node);
  }
}

namespace {

// Copy of a simple value; null for a container or when memory runs out.
json_object* copy_simple(json_object* source) {
  switch (json_object_get_type(source)) {
    case json_type_string:
      return json_object_new_string_len(json_object_get_string(source),
                                        json_object_get_string_len(source));
    case json_type_int:
      return json_object_new_int64(json_object_get_int64(source));
    case json_type_double: {
      // The text form of a parsed double is the text as written, kept as the
      // node's user data; reading it there leaves the source untouched
      // (printing would write into its buffer), so trees that threads share
      // may be copied.
      auto const* written = static_cast<char const*>(json_object_get_userdata(source));
      return written ? json_object_new_double_s(json_object_get_double(source), written)
                     : json_object_new_double(json_object_get_double(source));
    }
    case json_type_boolean:
      return json_object_new_boolean(json_object_get_boolean(source));
    default:
      return nullptr;
  }
}

json_object* new_like(json_object* source) {
  if (json_object_is_type(source, json_type_object)) return json_object_new_object();
  if (json_object_is_type(source, json_type_array)) return json_object_new_array();
  return copy_simple(source);
}

}  // namespace

json_object* copy_tree(json_object* root) {
  if (!root) return nullptr;
  json_object* result = new_like(root);
  if (!result) return nullptr;
  // Pairs of (source, copy) whose children are still to be copied.
  std::vector<std::pair<json_object*, json_object*>> pending;
  bool ok = true;
  try {
    if (is_container(root)) pending.emplace_back(root, result);
    // Adds a copy of `child` (null key: array element) and queues its children.
    auto attach = [&pending](json_object* target, char const* key, json_object* child) {
      json_object* copy = nullptr;
      if (child && !(copy = new_like(child))) return false;
      int const added =
          key ? json_object_object_add(target, key, copy) : json_object_array_add(target, copy);
      if (added != 0) {
        json_object_put(copy);
        return false;
      }
      if (is_container(child)) pending.emplace_back(child, copy);
      return true;
    };
    while (ok && !pending.empty()) {
      auto [source, target] = pending.back();
      pending.pop_back();
      if (json_object_is_type(source, json_type_object)) {
        json_object_object_foreach(source, key, child) {
          if (!(ok = attach(target, key, child))) break;
        }
      } else {
        size_t const length = json_object_array_length(source);
        for (size_t i = 0; ok && i < length; ++i)
          ok = attach(target, nullptr, json_object_array_get_idx(source, i));
      }
    }
  } catch (...) {
    ok = false;
  }
  if (ok) return result;
  release_tree(result);
  return nullptr;
}

namespace {

// Sets member `key` of an object to `value` (taken over; may be a JSON null),
// keeping the position of a member it replaces. The old member is freed
// (iteratively), or handed to `retired` when given. 0 on success, -1 on
// failure (`value` is then freed).
int set_member(json_object* object, char const* key, json_object* value,
               std::vector<json_object*>* retired = nullptr) {
  json_object* old = nullptr;
  json_object_object_get_ex(object, key, &old);
  if (old) {
    if (retired) retired->push_back(old);
    json_object_get(old);
  }
  if (json_object_object_add(object, key, value) != 0) {
    if (old) {
      json_object_put(old);
      if (retired) retired->pop_back();
    }
    release_tree(value);
    return -1;
  }
  if (!retired) release_tree(old);
  return 0;
}

// Stores a new node under `key` of an object, or appends it to an array when
// `key` is null. `value` is taken over in every case.
int put(lcw_data_t* parent, char const* key, json_object* value) {
  json_object* target = to_json(parent);
  if (json_object_is_type(target, json_type_object) && key) return set_member(target, key, value);
  if (json_object_is_type(target, json_type_array) && !key) {
    if (json_object_array_add(target, value) == 0) return 0;
  }
  release_tree(value);
  return -1;
}

// A new simple node goes in; a null one means memory ran out.
int put_new(lcw_data_t* parent, char const* key, json_object* value) {
  if (!value) return -1;
  return put(parent, key, value);
}

bool can_take(lcw_data_t* parent, char const* key) {
  json_object* target = to_json(parent);
  return (json_object_is_type(target, json_type_object) && key) ||
         (json_object_is_type(target, json_type_array) && !key);
}

void merge(lcw_data_t* destination, lcw_data_t const* source, int* error) {
  int failed = 0;
  json_object* root_target = to_json(destination);
  json_object* root_source = to_json(source);
  if (!json_object_is_type(root_target, json_type_object) ||
      !json_object_is_type(root_source, json_type_object)) {
    if (error) *error = 1;
    return;
  }
  // Replaced members are freed only at the end: the source may sit inside
  // the destination, even inside a member that the merge replaces.
  std::vector<json_object*> retired;
  try {
    std::vector<std::pair<json_object*, json_object*>> pending{{root_target, root_source}};
    while (!pending.empty()) {
      auto [target, from] = pending.back();
      pending.pop_back();
      json_object_object_foreach(from, key, value) {
        json_object* present = member(target, key);
        if (json_object_is_type(present, json_type_object) &&
            json_object_is_type(value, json_type_object)) {
          pending.emplace_back(present, value);
          continue;
        }
        json_object* copy = copy_tree(value);
        if ((value && !copy) || set_member(target, key, copy, &retired) != 0) failed = 1;
      }
    }
  } catch (...) {
    failed = 1;
  }
  for (json_object* old : retired) release_tree(old);
  if (error) *error = failed;
}

}  // namespace
}  // namespace tree
}  // namespace libvalidator

using libvalidator::tree::to_json;
using libvalidator::tree::to_node;

void cfg_release(lcw_data_t* node) { libvalidator::tree::release_tree(to_json(node)); }

lcw_data_t* cfg_get_empty() { return to_node(json_object_new_object()); }

lcw_data_t* cfg_get_empty_array() { return to_node(json_object_new_array()); }

lcw_data_t* cfg_deep_copy(lcw_data_t const* node) {
  return to_node(libvalidator::tree::copy_tree(to_json(node)));
}

int cfg_insert_child(lcw_data_t* parent, char const* key, lcw_data_t const* child) {
  if (!child || !libvalidator::tree::can_take(parent, key)) return -1;
  // Copy first: the child may be the member it replaces, or an ancestor.
  return libvalidator::tree::put_new(parent, key, libvalidator::tree::copy_tree(to_json(child)));
}

int cfg_insert_child_string(lcw_data_t* parent, char const* key, char const* text) {
  if (!text || !libvalidator::tree::can_take(parent, key)) return -1;
  return libvalidator::tree::put_new(parent, key, json_object_new_string(text));
}

int cfg_insert_child_int(lcw_data_t* parent, char const* key, int value) {
  if (!libvalidator::tree::can_take(parent, key)) return -1;
  return libvalidator::tree::put_new(parent, key, json_object_new_int(value));
}

lcw_data_t* cfg_insert_empty_subtree(lcw_data_t* parent, char const* key) {
  if (!libvalidator::tree::can_take(parent, key)) return nullptr;
  json_object* child = json_object_new_object();
  if (!child || libvalidator::tree::put(parent, key, child) != 0) return nullptr;
  return to_node(child);
}

lcw_data_t* cfg_insert_empty_array(lcw_data_t* parent, char const* key) {
  if (!libvalidator::tree::can_take(parent, key)) return nullptr;
  json_object* child = json_object_new_array();
  if (!child || libvalidator::tree::put(parent, key, child) != 0) return nullptr;
  return to_node(child);
}

int cfg_set_param(lcw_data_t* node, char const* key, char const* text) {
  return cfg_insert_child_string(node, key, text);
}

int cfg_set_int_param(lcw_data_t* node, char const* key, int value) {
  return cfg_insert_child_int(node, key, value);
}

int cfg_set_boolean_param(lcw_data_t* node, char const* key, int value) {
  if (!libvalidator::tree::can_take(node, key)) return -1;
  return libvalidator::tree::put_new(node, key, json_object_new_boolean(value != 0));
}

int cfg_del_child(lcw_data_t* node, char const* key) {
  json_object* object = to_json(node);
  json_object* old = nullptr;
  if (!key || !json_object_is_type(object, json_type_object)) return -1;
  if (!json_object_object_get_ex(object, key, &old)) return -1;
  if (old) json_object_get(old);
  json_object_object_del(object, key);
  libvalidator::tree::release_tree(old);
  return 0;
}

void cfg_merge(lcw_data_t* destination, lcw_data_t const* source, int* error) {
  libvalidator::tree::merge(destination, source, error);
}

void cfg_merge_copy(lcw_data_t* destination, lcw_data_t const* source, int* error) {
  libvalidator::tree::merge(destination, source, error);
}
