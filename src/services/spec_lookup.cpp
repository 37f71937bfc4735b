// Specification lookup by configuration path, and the node walk that checks
// that a configuration subtree fits the modes of its specification.

#include <cstring>
#include <string>
#include <vector>

#include "libvalidator/helpers.h"
#include "libvalidator/services.h"
#include "libvalidator/spec.h"

namespace libvalidator {

namespace {

// Finds the specification node for a configuration path, and walks a configuration subtree
// alongside its specification. The walk is recursive: an element whose kind suits its mode is
// handed to the object, object-list or value-list function, whose iterator callback brings each
// child back to the element step. Specification, cause and element index travel in
// IterateNodeContext. The path stack in the cause grows on entry and shrinks only on success, so
// after a failure it still leads to the element that failed.
bool text_is(char const* text, char const* expected) {
  return text != nullptr && std::strcmp(text, expected) == 0;
}

void pop_key(Cause& cause) {
  if (!cause.path.empty()) cause.path.pop_back();
}

// _iterate_node with the key that stands for the element on the path stack;
// value-list elements have no name and stand there by their index.
bool iterate_element(char const* name, std::string const& stack_key, lcw_data_t* node,
                     element_type kind, lcw_data_t* spec, Cause& cause) {
  // Pushed before the observer runs, so that the observer sees the path including this element.
  cause.path.push_back(stack_key);
  if (cause.observer) cause.observer(name, node, spec, cause);

  if (spec == nullptr) {
    if (!cause.accept_unspecified) {
      cause.reason = "no specification for object";
      return false;
    }
    pop_key(cause);
    return true;
  }

  bool fits = true;
  int32_t mode = get_spec_mode(spec);
  if (mode == spec_mode_object && kind == ELEMENT_OBJECT) {
    fits = _iterate_object(node, cfg_get_subtree(spec, "attributes"), cause);
  } else if (mode == spec_mode_value_list && kind == ELEMENT_ARRAY) {
    fits = _iterate_value_list(node, cfg_get_subtree(spec, "$item"), cause);
  } else if (mode == spec_mode_object_list && kind == ELEMENT_OBJECT) {
    fits = _iterate_object_list(node, cfg_get_subtree(spec, "$item"), cause);
  } else if (mode == spec_mode_invalid && kind == ELEMENT_OBJECT && name != nullptr &&
             (name[0] == '\0' || std::strcmp(name, "/") == 0) && cause.path.size() == 1) {
    // The configuration root: the specification root is its member map.
    fits = _iterate_object(node, spec, cause);
  }
  // The key stays on the stack here on purpose; popping it would lose the place of the failure.
  if (!fits) return false;
  pop_key(cause);
  return true;
}

}  // namespace

// Follows the components down the specification, stepping over the "attributes" and "$item" levels
// that a configuration path does not name. With member_map the result for an object or a list item
// is its "attributes" map, otherwise the node that carries the mode. No components give spec_root
// itself, and an unknown member gives null.
lcw_data_t* __get_spec_for_node(std::vector<std::string> const& components, lcw_data_t* spec_root,
                                bool member_map) {
  lcw_data_t* node = spec_root;
  size_t const count = components.size();
  for (size_t i = 0; i < count; ++i) {
    bool const last = i + 1 == count;
    node = cfg_get_subtree(node, components[i].c_str());
    if (node == nullptr) return nullptr;

    char const* mode = cfg_get_param(node, "mode");
    if (text_is(mode, "object-list")) {
      // A path that ends at the list gives the list node for both values of member_map.
      if (last) return node;
      node = cfg_get_subtree(node, "$item");
      if (node == nullptr) return nullptr;
      // The path ends at an item key. For "vaps/guest" with "vaps" an object-list, i is 0 and
      // count is 2, so the "$item" node answers; the key "guest" itself is never looked up, as all
      // items share one specification.
      if (!member_map && i + 2 == count) return node;
      node = cfg_get_subtree(node, "attributes");
      if (node == nullptr) return nullptr;
      ++i;  // the item key
    } else if (text_is(mode, "object")) {
      if (!member_map && last) return node;
      node = cfg_get_subtree(node, "attributes");
      if (node == nullptr) return nullptr;
    } else if (text_is(mode, "value-list")) {
      // Elements of a value list have no names to follow, so a path that ends at or passes through
      // one finds nothing.
      return nullptr;
    }
    // "value", no mode or any other mode: the next component is a member of
    // this very node.
  }
  return node;
}

// The two overloads differ in argument order and also in result: root first gives the node itself,
// components first gives the member map. Swapping the arguments still compiles but changes the
// answer.
lcw_data_t* get_spec_for_node(lcw_data_t* spec_root, std::vector<std::string> const& components) {
  return __get_spec_for_node(components, spec_root, false);
}

lcw_data_t* get_spec_for_node(std::vector<std::string> const& components, lcw_data_t* spec_root) {
  return __get_spec_for_node(components, spec_root, true);
}

lcw_data_t* get_spec_for_path(lcw_data_t* spec_root, char const* path) {
  return get_spec_for_node(spec_root, split_string(path ? path : "", '/'));
}

lcw_data_t* get_spec_for_path(char const* path, lcw_data_t* spec_root) {
  return get_spec_for_node(split_string(path ? path : "", '/'), spec_root);
}

bool iterate_node(void const* node, char const* path, lcw_data_t* spec_root, element_type kind,
                  Cause& cause) {
  if (spec_root == nullptr) {
    if (cause.accept_unspecified) return true;
    cause.reason = "spec is empty";
    return false;
  }
  // Set in advance for the kind test below; a failure in the walk replaces it.
  cause.reason = "value has invalid type";
  if (path == nullptr) path = "";
  char const* name = path;
  // "/" is kept whole as the name, because the element step recognises the configuration root by
  // it. Other paths are cut to the text after the last slash.
  if (std::strcmp(path, "/") != 0) {
    char const* slash = std::strrchr(path, '/');
    if (slash != nullptr) name = slash + 1;
  }
  if (kind > ELEMENT_SIMPLE) return false;

  lcw_data_t* spec = __get_spec_for_node(split_string(path, '/'), spec_root, false);
  return _iterate_node(name, static_cast<lcw_data_t*>(const_cast<void*>(node)), kind, spec, cause);
}

bool _iterate_node(char const* name, lcw_data_t* node, element_type kind, lcw_data_t* spec,
                   Cause& cause) {
  return iterate_element(name, name ? name : "", node, kind, spec, cause);
}

bool _iterate_object(lcw_data_t* node, lcw_data_t* member_map, Cause& cause) {
  if (member_map == nullptr) {
    if (cause.accept_unspecified) return true;
    cause.reason = "no specification for object attributes";
    return false;
  }
  IterateNodeContext context{member_map, &cause, 0};
  // The callback returns 1 at the first child that fails, which ends the iteration. The reason set
  // here replaces the child's own, so after a deep failure the text comes from the outermost
  // container while the path stack still names the child.
  if (cfg_iterate_objects(node, _iterate_object_iterator, &context) != 0) {
    cause.reason = "invalid parameter in object";
    return false;
  }
  return true;
}

bool _iterate_object_list(lcw_data_t* node, lcw_data_t* item_spec, Cause& cause) {
  if (item_spec == nullptr) {
    if (cause.accept_unspecified) return true;
    cause.reason = "no specification for object list item";
    return false;
  }
  IterateNodeContext context{item_spec, &cause, 0};
  if (cfg_iterate_objects(node, _iterate_object_list_iterator, &context) != 0) {
    cause.reason = "invalid parameter in object list";
    return false;
  }
  return true;
}

bool _iterate_value_list(lcw_data_t* node, lcw_data_t* item_spec, Cause& cause) {
  if (item_spec == nullptr) {
    if (cause.accept_unspecified) return true;
    cause.reason = "no specification for value list item";
    return false;
  }
  IterateNodeContext context{item_spec, &cause, 0};
  if (cfg_iterate_array(node, _iterate_value_list_iterator, &context) != 0) {
    cause.reason = "invalid parameter in value list";
    return false;
  }
  return true;
}

int _iterate_object_iterator(char const* name, void* node, void* context) {
  auto* walk = static_cast<IterateNodeContext*>(context);
  if (walk == nullptr || walk->cause == nullptr) return 1;
  auto* member = static_cast<lcw_data_t*>(node);
  // An unknown name gives a null specification, which the element step accepts or rejects by
  // accept_unspecified.
  lcw_data_t* spec = cfg_get_subtree(walk->spec, name);
  return _iterate_node(name, member, cfg_get_type(member), spec, *walk->cause) ? 0 : 1;
}

int _iterate_object_list_iterator(char const* name, void* node, void* context) {
  auto* walk = static_cast<IterateNodeContext*>(context);
  if (walk == nullptr || walk->cause == nullptr) return 1;
  auto* item = static_cast<lcw_data_t*>(node);
  return _iterate_node(name, item, cfg_get_type(item), walk->spec, *walk->cause) ? 0 : 1;
}

int _iterate_value_list_iterator(void* node, void* context) {
  auto* walk = static_cast<IterateNodeContext*>(context);
  if (walk == nullptr || walk->cause == nullptr) return 1;
  auto* element = static_cast<lcw_data_t*>(node);
  // Counts from 0, so the third element stands on the path stack as "2".
  std::string index = std::to_string(walk->index++);
  return iterate_element(nullptr, index, element, cfg_get_type(element), walk->spec, *walk->cause)
             ? 0
             : 1;
}

}  // namespace libvalidator
