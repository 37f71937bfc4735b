/*
 * Relates a cursor or path to the specification that governs it. For a configuration, the path is
 * looked up in the parsed specification to find a member map or one element, which element_kind
 * can put into words. For a specification's own text, spec_context follows the cursor's path name
 * by name to learn whether it stands in an element, and which attribute scopes fit there.
 */
#include "spec_places.h"

#include "libvalidator/services.h"
#include "libvalidator/type_info.h"

namespace validator_lsp {

namespace {

bool mode_is(lcw_data_t* node, char const* mode) { return text_of(node, "mode") == mode; }

std::string code(std::string const& text) { return "`" + text + "`"; }

constexpr unsigned kAnyScope = libvalidator::scope_value | libvalidator::scope_object |
                               libvalidator::scope_object_list | libvalidator::scope_value_list |
                               libvalidator::scope_list_item;

// Only "object" differs for an "$item". A missing or unknown mode gives every scope, so that no
// attribute is ruled out before the mode is written.
unsigned scopes_of_mode(std::string const& mode, bool item) {
  using namespace libvalidator;
  if (mode == "value") return scope_value;
  if (mode == "object") return item ? scope_list_item : scope_object;
  if (mode == "object-list") return scope_object_list;
  if (mode == "value-list") return scope_value_list;
  return kAnyScope;
}

}  // namespace

lcw_data_t* member_map_at(lcw_data_t* spec_root, std::vector<std::string> const& path) {
  lcw_data_t* map = libvalidator::get_spec_for_node(path, spec_root);
  // The lookup may end on an element instead of a map, which its "mode" gives away; these three
  // have no fixed member names to offer.
  if (mode_is(map, "object-list") || mode_is(map, "value-list") || mode_is(map, "value"))
    return nullptr;
  return map;
}

lcw_data_t* element_at(lcw_data_t* spec_root, std::vector<std::string> const& path) {
  // The root is no member of anything, and path.end() - 1 below needs at least one segment.
  if (path.empty()) return nullptr;
  std::vector<std::string> const parent(path.begin(), path.end() - 1);
  lcw_data_t* map = libvalidator::get_spec_for_node(parent, spec_root);
  // Item names are free, so the last segment is ignored: for {"servers", "a"} with "servers" an
  // object list, the answer is its "$item" whatever "a" is.
  if (mode_is(map, "object-list")) return cfg_get_subtree(map, "$item");
  if (cfg_get_type(map) != ELEMENT_OBJECT || mode_is(map, "value-list") || mode_is(map, "value"))
    return nullptr;
  lcw_data_t* element = cfg_get_subtree(map, path.back().c_str());
  // A map entry that is not an object cannot describe a member and counts as none.
  return cfg_get_type(element) == ELEMENT_OBJECT ? element : nullptr;
}

std::vector<std::string> member_path(Cursor const& cursor) {
  std::vector<std::string> path = cursor.path;
  if (!cursor.in_array) path.push_back(cursor.key);
  return path;
}

std::string joined(std::vector<std::string> const& path) {
  std::string out;
  for (std::string const& segment : path) out += (out.empty() ? "" : "/") + segment;
  return out;
}

std::string text_of(lcw_data_t* node, char const* member) {
  size_t length = 0;
  char const* text = cfg_string_of(cfg_get_child(node, member), &length);
  return text ? std::string(text, length) : "";
}

std::string element_kind(lcw_data_t* element) {
  std::string const mode = text_of(element, "mode");
  std::string const type = text_of(element, "type");
  if (mode == "value") {
    // Such a parameter has no fixed type, so the parameter that decides it is named instead.
    if (type == "switch-type")
      return "parameter whose type the value of " + code(text_of(element, "switch-type-param")) +
             " chooses";
    return "parameter of type " + code(type);
  }
  if (mode == "object") return type.empty() ? "object" : "object, checked as " + code(type);
  if (mode == "object-list") {
    std::string const key = text_of(cfg_get_subtree(element, "$item"), "key");
    return "object list" + (key.empty() ? "" : ", each item's " + code(key) + " holds its name");
  }
  if (mode == "value-list") {
    std::string const item = text_of(cfg_get_subtree(element, "$item"), "type");
    return "list of " + (item.empty() ? "values" : code(item) + " values");
  }
  return "element of mode " + code(mode);
}

std::vector<char const*> const& element_modes() {
  static std::vector<char const*> const modes = {"value", "object", "object-list", "value-list"};
  return modes;
}

// For the path "radio", "attributes", "channel" the state goes members, element, members, element,
// so the cursor is in an element. An empty path stays at members and gives SpecObject::other.
SpecContext spec_context(Cursor const& cursor) {
  // Walk the path from the root: which names lead into elements.
  enum class At { members, element, fragments, conditions, condition, other };
  At at = At::members;
  bool item = false;
  bool fragment = false;
  for (std::string const& segment : cursor.path) {
    switch (at) {
      // Names are free here: a segment such as "attributes" or "conditions" is an element's name
      // in this state and a keyword only in the element state.
      case At::members:
        at = At::element;
        item = false;
        fragment = false;
        break;
      case At::element:
        if (segment == "attributes") {
          at = At::members;
        } else if (segment == "$item" || segment == "alternative-type") {
          // Assigned rather than only set, so an "alternative-type" inside an "$item" is no longer
          // taken for an item.
          item = segment == "$item";
          fragment = false;
        } else if (segment == "switch-board" || segment == "switch-type-cases") {
          at = At::fragments;
        } else if (segment == "conditions") {
          at = At::conditions;
        } else {
          at = At::other;
        }
        break;
      case At::fragments:
        at = At::element;
        fragment = true;
        item = false;
        break;
      case At::conditions: at = At::condition; break;
      case At::condition:
        at = segment == "condition-param-cases" ? At::fragments : At::other;
        break;
      // Final: nothing below an unrecognized member leads back to an element.
      case At::other: break;
    }
  }
  SpecContext context;
  // Inside an array the cursor is on a list's entry, not among the element's own attributes.
  if (at != At::element || cursor.in_array) return context;
  context.object = SpecObject::element;
  std::string const mode = member_text(cursor, "mode");
  // A fragment without a mode is treated as a parameter's, so one holding only a "type" gets
  // scope_value, where an ordinary element without a mode gets kAnyScope.
  context.scopes =
      fragment && mode.empty() ? libvalidator::scope_value : scopes_of_mode(mode, item);
  context.type = member_text(cursor, "type");
  return context;
}

}  // namespace validator_lsp
