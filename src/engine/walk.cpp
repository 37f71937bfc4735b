/*
 * Walks a configuration side by side with the previous configuration and the specification; one
 * element that breaks a rule fails the whole check. The walk starts only after the consistence
 * step has succeeded. Objects and arrays go through validate_object, which picks a routine by the
 * specification's mode and comes back here for nested members, while simple members go to
 * __validate_param. One Cause is shared throughout: its path gains a key on the way in and loses
 * it only on success, so after a failure it still names the failing place.
 */
#include "libvalidator/walk.h"

#include <cstring>

#include "engine/check_scope.h"
#include "engine/registry.h"
#include "libvalidator/pipeline.h"
#include "libvalidator/services.h"
#include "libvalidator/spec.h"

namespace libvalidator {

namespace {

void notify(Cause& cause, char const* name, lcw_data_t* node, lcw_data_t* spec) {
  if (cause.observer) cause.observer(name, node, spec, cause);
}

// Popping an empty path would be undefined, so an empty one is left alone.
void pop_key(Cause& cause) {
  if (!cause.path.empty()) cause.path.pop_back();
}

// A null text equals nothing, so an item whose key member yields no text fails the name check
// instead of reaching strcmp.
bool text_is(char const* text, char const* expected) {
  return text != nullptr && std::strcmp(text, expected) == 0;
}

}  // namespace

bool validate_config_json(lcw_data_t* config, lcw_data_t* previous, lcw_data_t* spec,
                          Cause& cause) {
  // Lookups that every parameter would repeat are answered from tables made
  // once for this check.
  CheckScope scope(config, cause);
  cause.init_attrs();
  bool valid = __make_config_consistence(config, spec, cause) == 0 &&
               __validate_config(config, previous, spec, config, cause);
  // This step and the next run after a failure as well as after a pass, and before the path is
  // cleared, while it still holds the keys of a failure.
  stack_print_to_cause(cause);
  validator_build_description(spec, cause);
  cause.path.clear();
  return valid;
}

bool __validate_config(lcw_data_t* object, lcw_data_t* previous, lcw_data_t* spec,
                       lcw_data_t* root, Cause& cause) {
  ValidateConfigContext context{object, previous, spec, root, &cause};
  return cfg_iterate_objects(object, __validate_config_iterator, &context) == 0;
}

int __validate_config_iterator(char const* key, void* child, void* context) {
  auto* walk = static_cast<ValidateConfigContext*>(context);
  if (walk == nullptr || walk->cause == nullptr) return 1;
  Cause& cause = *walk->cause;
  auto* node = static_cast<lcw_data_t*>(child);
  lcw_data_t* previous = cfg_get_child(walk->previous, key);
  lcw_data_t* spec = cfg_get_child(walk->spec, key);

  element_type kind = cfg_get_child_type(walk->object, key);
  if (kind == ELEMENT_OBJECT || kind == ELEMENT_ARRAY) {
    return validate_object(key, node, previous, kind, walk->object, spec, walk->root, cause) ? 0
                                                                                             : 1;
  }
  // What is neither a container nor a simple value, such as null, passes unchecked and puts no key
  // on the path.
  if (kind != ELEMENT_SIMPLE) return 0;

  cause.path.push_back(key);
  if (!__validate_param(node, previous, spec, walk->root, walk->object, key, cause)) return 1;
  pop_key(cause);
  return 0;
}

bool validate_object(char const* key, lcw_data_t* node, lcw_data_t* previous, element_type kind,
                     lcw_data_t* parent, lcw_data_t* spec, lcw_data_t* root, Cause& cause) {
  cause.path.push_back(key ? key : "");
  notify(cause, key, node, spec);

  if (spec == nullptr) {
    if (!cause.accept_unspecified) {
      cause.reason = "no specification for object";
      return false;
    }
    // With accept_unspecified the whole subtree passes, since nothing below this node is visited.
    pop_key(cause);
    return true;
  }
  // Presence alone decides; the attribute's value is not read. The key must come off on this early
  // pass too, or the paths of later siblings would keep it.
  if (cfg_contain_param(spec, "do_not_validate")) {
    pop_key(cause);
    return true;
  }

  // Every mismatch of mode and kind below fails with this text.
  cause.reason = "invalid object type";
  bool valid = false;
  switch (get_spec_mode(spec)) {
    case spec_mode_value_list:
      // The kind has to fit the mode: a value list is an array, the two other modes need an
      // object. A mismatch returns with the reason set above.
      if (kind != ELEMENT_ARRAY) return false;
      valid = __validate_value_list(key, node, previous, spec, root, cause);
      break;
    case spec_mode_object_list:
      if (kind != ELEMENT_OBJECT) return false;
      valid = __validate_object_list(key, node, previous, spec, root, cause);
      break;
    case spec_mode_object: {
      if (kind != ELEMENT_OBJECT) return false;
      // An object type's rule judges the whole object once its members passed.
      ObjectTypeEntry const* type = find_object_type(cfg_get_param(spec, "type"));
      // A type without an entry adds no rule, so the members alone decide. That differs from
      // apply_value_rules, which refuses a value whose type is not registered.
      valid = __validate_object(key, node, previous, spec, root, cause) &&
              (type == nullptr || type->rule(key, node, previous, spec, root, parent, cause));
      break;
    }
    default:
      return false;
  }
  if (!valid) return false;
  pop_key(cause);
  return true;
}

bool __validate_object(char const* /*key*/, lcw_data_t* node, lcw_data_t* previous,
                       lcw_data_t* spec, lcw_data_t* root, Cause& cause) {
  return __validate_config(node, previous, cfg_get_child(spec, "attributes"), root, cause);
}

bool __validate_object_list(char const* key, lcw_data_t* list, lcw_data_t* previous,
                            lcw_data_t* spec, lcw_data_t* root, Cause& cause) {
  lcw_data_t* item_spec = cfg_get_child(spec, "$item");
  // -1 stands for "no limit" and is what the iterator tests before it counts.
  int64_t remaining =
      cfg_contain_param(spec, "max-elements") ? cfg_get_int_param(spec, "max-elements") : -1;
  // An observer hears of a list twice when it comes through validate_object: once there, and once
  // more here.
  notify(cause, key, list, spec);

  if (item_spec == nullptr) {
    if (cause.accept_unspecified) return true;
    cause.reason = "no specification for object list item";
    return false;
  }
  if (cfg_contain_param(item_spec, "do_not_validate")) return true;

  ValidateObjectListContext context{item_spec, root, list, previous, remaining, &cause};
  return cfg_iterate_objects(list, __validate_object_list_iterator, &context) == 0;
}

int __validate_object_list_iterator(char const* item_name, void* item_node, void* context) {
  auto* walk = static_cast<ValidateObjectListContext*>(context);
  if (walk == nullptr || walk->cause == nullptr) return 1;
  Cause& cause = *walk->cause;
  auto* item = static_cast<lcw_data_t*>(item_node);

  // An item specification without "key" names no member, so no item has one.
  char const* key_name = cfg_get_param(walk->item_spec, "key");
  if (key_name == nullptr || !cfg_contain_param(item, key_name)) {
    cause.reason = "no key value in element";
    return 1;
  }
  // The key member must repeat the item's own name: with "key" set to "id", the item "eth0" needs
  // "id" to be "eth0".
  if (!text_is(cfg_get_param(item, key_name), item_name)) {
    cause.reason = "invalid key value (must be equal to name of item)";
    return 1;
  }
  // Counts down before the item itself is checked. With "max-elements" 2 the items meet 2, 1 and
  // 0, so the third one fails; with 0 the first one does.
  if (walk->remaining != -1) {
    if (walk->remaining-- == 0) {
      cause.reason = "exceeded the maximum number of elements in the list";
      return 1;
    }
  }
  element_type kind = cfg_get_child_type(walk->list, item_name);
  lcw_data_t* previous = cfg_get_child(walk->previous, item_name);
  return validate_object(item_name, item, previous, kind, walk->root, walk->item_spec, walk->root,
                         cause)
             ? 0
             : 1;
}

bool __validate_value_list(char const* key, lcw_data_t* array, lcw_data_t* previous,
                           lcw_data_t* spec, lcw_data_t* root, Cause& cause) {
  lcw_data_t* item_spec = cfg_get_child(spec, "$item");
  notify(cause, key, array, spec);

  if (item_spec == nullptr) {
    if (cause.accept_unspecified) return true;
    cause.reason = "no specification for value list item";
    return false;
  }
  if (cfg_contain_param(item_spec, "do_not_validate")) return true;

  ValidateValueListContext context{0, item_spec, root, array, previous, &cause};
  cfg_iterate_array(array, __validate_value_list_cb, &context);
  // The flag set by the callback decides, not the result of the iteration. The text replaces the
  // reason the element's own check wrote.
  if (context.failed) {
    cause.reason = "invalid parameter into value list";
    return false;
  }
  return true;
}

int __validate_value_list_cb(void* element, void* context) {
  auto* walk = static_cast<ValidateValueListContext*>(context);
  if (walk == nullptr || walk->cause == nullptr) return 1;
  // An element has no name and is not compared with a previous one, so both arguments are null;
  // its parent is the array.
  if (__validate_param(static_cast<lcw_data_t*>(element), nullptr, walk->item_spec, walk->root,
                       walk->array, nullptr, *walk->cause))
    return 0;
  walk->failed = 1;
  return 1;
}

// Returns 1 on a match and 0 after a miss, the reverse of the list callbacks. Only misses are
// counted, so `failures` equals the number of alternatives tried when none accepted the value.
int __validate_value_oneof_cb(void* alternative, void* context) {
  auto* oneof = static_cast<ValidateOneofContext*>(context);
  if (oneof == nullptr || oneof->cause == nullptr) return 0;
  if (__validate_param(oneof->value, nullptr, static_cast<lcw_data_t*>(alternative), oneof->root,
                       oneof->value, nullptr, *oneof->cause))
    return 1;
  ++oneof->failures;
  return 0;
}

}  // namespace libvalidator
