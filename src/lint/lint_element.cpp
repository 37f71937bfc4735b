// Elements: their mode, and the structure of objects, object lists and
// value lists.

#include <cstring>

#include "lint/lint_context.h"
#include "lint/lint_names.h"
#include "lint/lint_types.h"

namespace libvalidator {
namespace lint {
namespace {

// Walks a specification from one element down to its parameters. lint_element settles the mode and
// hands the node to the handler for it. The object and list handlers call lint_element again for
// each member or for "$item", and "value" elements leave the walk through lint_parameter. Two
// paths travel along: Param holds the place in the configuration, JsonPath the place in the
// specification, and both are copied on the way down so that siblings do not disturb each other.
// Findings gather in the shared Linter, which also counts the nesting depth.
std::vector<std::string> const kModes = {"value", "object", "object-list", "value-list"};

// The candidates for a spelling hint. Only names read in `scope` are offered, so following a hint
// does not lead straight to an "ignored-attribute" warning.
std::vector<std::string> names_for(unsigned scope) {
  std::vector<std::string> names;
  for (ElementAttributeInfo const& element : element_attributes())
    if (element.scopes & scope) names.emplace_back(element.attribute.name);
  return names;
}

// The members of an object, list or item specification, by name and kind.
void check_element_attributes(Linter& linter, lcw_data_t* spec, Param const& param,
                              JsonPath const& json, unsigned scope) {
  // Each Found below points to this local layer, so it must live as long as the loop. Its empty
  // context leaves the messages without a prefix.
  Layer const layer{spec, json, "", Layer::base};
  for (std::string const& name : member_names(spec)) {
    Found found;
    found.name = name;
    found.layer = &layer;
    found.value = cfg_get_child(spec, name.c_str());
    JsonPath const at = child_path(json, name);
    if (linter.duplicate(at))
      linter.warning(param, at, "duplicate-member",
                     quoted(name) + " is written twice; the reader keeps the last one");
    // An object list's own "key" is said by the check of its item's key.
    if (name == "key" && scope == scope_object_list) continue;
    ElementAttributeInfo const* element = element_attribute(name);
    // One shared bit is enough: an "$item" is checked with two scopes at once, and an attribute
    // read in either of them belongs here.
    if (element != nullptr && (element->scopes & scope)) {
      check_kind(linter, param, found, element->attribute.kind);
      continue;
    }
    // A name is known if the element table has it for another scope or known_attribute_names()
    // lists it. Such a name is misplaced rather than misspelt, so it gets the reason it is not
    // read instead of a spelling hint.
    bool const known = element != nullptr || [&] {
      for (std::string const& any : known_attribute_names())
        if (any == name) return true;
      return false;
    }();
    if (known) {
      linter.about(Severity::warning, param, found, "ignored-attribute", not_read_here(name, scope));
      continue;
    }
    std::string message = "unknown attribute " + quoted(name);
    // Asked before the general hint because the severity differs: a near miss of a structural name
    // is an error, since the element then goes unchecked as written, while other unknown names
    // only earn a warning.
    std::string const structural = structural_near_miss(name);
    if (!structural.empty()) {
      linter.about(Severity::error, param, found, "unknown-attribute",
                   message + "; did you mean " + quoted(structural) +
                       "? Without it the element is not checked as written");
      continue;
    }
    std::string const near = closest_name(name, names_for(scope));
    if (!near.empty()) message += "; did you mean " + quoted(near) + "?";
    linter.about(Severity::warning, param, found, "unknown-attribute", message);
  }
}

// `item` widens the scope, so attributes read only on an object list's "$item" are accepted there
// and reported on a plain object.
void lint_object(Linter& linter, lcw_data_t* spec, Param const& param, JsonPath const& json,
                 bool item) {
  check_element_attributes(linter, spec, param, json,
                           scope_object | (item ? scope_list_item : 0u));
  if (cfg_contain_param(spec, "type")) {
    std::string const type = text_of(cfg_get_child(spec, "type"));
    if (type != "rate-set" && type != "dhcp-server") {
      JsonPath const at = child_path(json, "type");
      std::string message = "unknown object type " + quoted(type) +
                            "; an object's \"type\" is \"rate-set\" or \"dhcp-server\"";
      std::string const near = closest_name(type, {"rate-set", "dhcp-server"});
      if (!near.empty()) message += " (did you mean " + quoted(near) + "?)";
      linter.error(param, at, "unknown-type", message);
    }
  }
  lcw_data_t* attributes = cfg_get_child(spec, "attributes");
  if (cfg_get_type(attributes) != ELEMENT_OBJECT) return;
  JsonPath const members = child_path(json, "attributes");
  Lcw::cfg_iterate_objects(attributes, [&](char const* name, lcw_data_t* member) {
    // The member starts from a fresh copy with the flags reset, because it is neither a list
    // element nor an alternative whatever its object was. For "ssid" in an object "wifi" the
    // configuration path is wifi, ssid, while the specification path is wifi, attributes, ssid.
    Param child = param;
    child.config.push_back(name);
    child.parent = ParentKind::object;
    child.in_list = false;
    child.alternative = false;
    JsonPath const at = child_path(members, name);
    if (linter.duplicate(at))
      linter.warning(child, at, "duplicate-member",
                     quoted(name) + " is written twice in \"attributes\"; the reader keeps the last one");
    lint_element(linter, member, child, at, ElementPlace::member);
    return Lcw::Continue;
  });
}

// Lints the list's own attributes, then "$item" as an element, then the item's "key". The key
// checks come last and also run when lint_element has already refused the item, for example for
// its mode.
void lint_object_list(Linter& linter, lcw_data_t* spec, Param const& param, JsonPath const& json) {
  check_element_attributes(linter, spec, param, json, scope_object_list);
  JsonPath const at = child_path(json, "$item");
  lcw_data_t* item = cfg_get_child(spec, "$item");
  if (!cfg_contain_param(spec, "$item")) {
    linter.error(param, json, "missing-item",
                 "an object list without \"$item\": its items are accepted unchecked");
    return;
  }
  if (cfg_get_type(item) != ELEMENT_OBJECT) return;  // said by check_kind
  Param items = param;
  // Items have names of their own, so the path grows by one step that matches any name. The
  // elements of a value list get no such step.
  items.config.push_back(kAnyName);
  lint_element(linter, item, items, at, ElementPlace::list_item);
  // Only the presence counts. The contents of such an item are not linted, so its key is not asked
  // for either.
  if (cfg_contain_param(item, "do_not_validate")) return;

  // Every item must hold its own name in the member "key" names.
  if (!cfg_contain_param(item, "key")) {
    std::string message = "\"$item\" has no \"key\": every item fails with \"no key value in element\"";
    if (cfg_contain_param(spec, "key")) message += " (move the list's \"key\" into \"$item\")";
    linter.error(param, at, "missing-key", message);
    return;
  }
  if (cfg_contain_param(spec, "key"))
    linter.warning(param, child_path(json, "key"), "ignored-attribute",
                   "\"key\" is not read on the list itself: \"$item\"'s \"key\" counts");
  std::string const key = text_of(cfg_get_child(item, "key"));
  lcw_data_t* attributes = cfg_get_subtree(item, "attributes");
  // Nothing to say if the key has no text, if there are no members to compare it with, or if the
  // key member has its specification. With "key": "name" and only "nmae" in "attributes", the
  // warning follows.
  if (key.empty() || cfg_get_type(attributes) != ELEMENT_OBJECT ||
      cfg_contain_param(attributes, key.c_str()))
    return;
  JsonPath const key_at = child_path(at, "key");
  std::string message = "the key member " + quoted(key) +
                        " has no specification in \"attributes\": items must hold it, unchecked";
  std::string const near = closest_name(key, member_names(attributes));
  if (!near.empty()) message += "; did you mean " + quoted(near) + "?";
  linter.warning(param, key_at, "unknown-key", message);
}

void lint_value_list(Linter& linter, lcw_data_t* spec, Param const& param, JsonPath const& json) {
  check_element_attributes(linter, spec, param, json, scope_value_list);
  if (!cfg_contain_param(spec, "$item")) {
    linter.error(param, json, "missing-item",
                 "a value list without \"$item\": its elements are accepted unchecked");
    return;
  }
  lcw_data_t* item = cfg_get_child(spec, "$item");
  if (cfg_get_type(item) != ELEMENT_OBJECT) return;  // said by check_kind
  // The configuration path stays that of the list itself; parent and in_list are what mark the
  // parameter as one of its elements.
  Param elements = param;
  elements.parent = ParentKind::list;
  elements.in_list = true;
  JsonPath const at = child_path(json, "$item");
  lint_element(linter, item, elements, at, ElementPlace::value_item);
}

}  // namespace

// Each test relies on the ones before it: an object, not excluded, with a "mode", which is a text,
// known, and allowed at this place. The first failure is reported and ends the visit, so later
// tests add no follow-up errors.
void lint_element(Linter& linter, lcw_data_t* spec, Param const& param, JsonPath const& json,
                  ElementPlace place) {
  // The guard calls leave() on every return below, also when enter() refused, so enter() has to
  // count the level even when it returns false.
  DepthGuard depth(linter, param.config, json);
  if (!depth) return;
  if (cfg_get_type(spec) != ELEMENT_OBJECT) {
    std::string message = std::string("an element's specification must be an object, not ") +
                          describe_kind(spec, linter.lead(json));
    // With "mode": "object" written at the root, the walk meets "mode" as if it were a top-level
    // member with the one-step path "mode", and the hint explains why a text is refused there.
    if (json.size() == 1 && (json[0] == "mode" || json[0] == "attributes" || json[0] == "type"))
      message += " (the root is no element: its members are the configuration's top-level members)";
    linter.error(param, json, "wrong-kind", message);
    return;
  }
  // Tested before the mode, so an excluded element needs none. The value is not looked at.
  if (cfg_contain_param(spec, "do_not_validate")) return;

  char const* expected = place == ElementPlace::list_item    ? "\"object\""
                         : place == ElementPlace::value_item ? "\"value\""
                                                             : "\"value\", \"object\", \"object-list\" or \"value-list\"";
  JsonPath const mode_at = child_path(json, "mode");
  if (!cfg_contain_param(spec, "mode")) {
    linter.error(param, json, "missing-mode", std::string("no \"mode\"; expected ") + expected);
    return;
  }
  lcw_data_t* mode_node = cfg_get_child(spec, "mode");
  if (cfg_get_type(mode_node) != ELEMENT_SIMPLE) {
    linter.error(param, mode_at, "wrong-kind", std::string("\"mode\" must be a text: ") + expected);
    return;
  }
  std::string const mode = text_of(mode_node);
  // The same four names stand in kModes, which serves only the spelling hint, and in the dispatch
  // at the end; the three must agree.
  bool const known = mode == "value" || mode == "object" || mode == "object-list" || mode == "value-list";
  if (!known) {
    std::string message = "unknown mode " + quoted(mode) + "; expected " + expected;
    std::string const near = closest_name(mode, kModes);
    if (!near.empty()) message += " (did you mean " + quoted(near) + "?)";
    linter.error(param, mode_at, "unknown-mode", message);
    return;
  }
  if (place == ElementPlace::value_item && mode != "value") {
    linter.error(param, mode_at, "wrong-mode",
                 "the elements of a value list are values: \"$item\" needs \"mode\": \"value\", not " +
                     quoted(mode));
    return;
  }
  if (place == ElementPlace::list_item && mode != "object" && mode != "object-list") {
    linter.error(param, mode_at, "wrong-mode",
                 "the items of an object list are objects: \"$item\" needs \"mode\": \"object\", not " +
                     quoted(mode));
    return;
  }
  // Only the four known modes get this far, so the last call needs no test of its own.
  if (mode == "value") return lint_parameter(linter, spec, param, json, "");
  if (mode == "object") return lint_object(linter, spec, param, json, place == ElementPlace::list_item);
  if (mode == "object-list") return lint_object_list(linter, spec, param, json);
  lint_value_list(linter, spec, param, json);
}

// The two special cases come first because they can name the right place exactly. Then the element
// table gives the places that read the attribute, and the type table is searched only for names
// the element table lacks.
std::string not_read_here(std::string const& name, unsigned scope) {
  std::string const attribute = quoted(name);
  ElementAttributeInfo const* element = element_attribute(name);
  if (name == "attributes" && (scope & scope_object_list))
    return attribute + " is not read on an object list: the items' members go in \"$item\"'s \"attributes\"";
  if (name == "key" && (scope & scope_object_list))
    return attribute + " is not read on the list itself: it belongs in \"$item\"";
  if (element != nullptr) {
    std::vector<std::string> where;
    if (element->scopes & scope_value) where.push_back("parameters (\"mode\": \"value\")");
    if (element->scopes & scope_object) where.push_back("objects");
    if (element->scopes & scope_object_list) where.push_back("object lists");
    if (element->scopes & scope_value_list) where.push_back("value lists");
    // Compared for equality, unlike the lines above: "$item" is named only when it is the sole
    // reader.
    if (element->scopes == scope_list_item) where.push_back("an object list's \"$item\"");
    return attribute + " is not read here; it is read on " + joined(where);
  }
  std::vector<std::string> readers;
  for (TypeInfo const& type : type_reference())
    for (AttributeInfo const& read : type.attributes)
      if (name == read.name) readers.emplace_back(type.name);
  // On a parameter the place is right and the type is wrong; elsewhere the attribute stands on an
  // element that is no parameter.
  if (scope & scope_value) return attribute + " is not read by this type; types that read it: " + joined(readers);
  return attribute + " is not read here; it is read on parameters of the types " + joined(readers);
}

}  // namespace lint
}  // namespace libvalidator
