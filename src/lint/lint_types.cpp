// The type reference assembled in the registry's order, the element
// attributes, and the lookups the lint makes in them.

#include <string>
#include <unordered_map>

#include "engine/type_record.h"
#include "libvalidator/spec.h"
#include "lint/lint_names.h"
#include "lint/lint_types.h"

namespace libvalidator {
namespace lint {
namespace {

using K = AttributeKind;

// Builds one index of the registered value types and the element attributes and answers lookups by
// name from it. The first call to index() copies the registry's records in order, takes the fixed
// table of element attributes and derives the name lists; later calls read the same constant
// object. References and pointers handed out lead into that object, so they hold until static
// objects are destroyed. The name map stores positions in the type vector, so the two must be
// filled together.
constexpr unsigned kAnyElement =
    scope_value | scope_object | scope_object_list | scope_value_list | scope_list_item;

// Each row pairs an attribute with a mask of the scopes it belongs to: "key" carries
// scope_list_item alone, "mode" all five. element_attribute() returns the first row of a name, so
// a second row with the same name would never be found; several scopes go into one mask.
std::vector<ElementAttributeInfo> make_element_attributes() {
  return {
      {{"mode", K::text,
        "What the element is: \"value\" (a parameter), \"object\", \"object-list\" (an object "
        "whose members are items named by their key) or \"value-list\" (an array of values)."},
       kAnyElement},
      {{"do_not_validate", K::presence,
        "The element and everything below it are accepted unchecked."},
       kAnyElement},
      {{"required", K::boolean,
        "true: in strict mode, an object whose specification names this member must have it "
        "(rule \"missing\", at the object). validate_config_json does not read it."},
       scope_value | scope_object | scope_object_list | scope_value_list},
      {{"type", K::text,
        "For a value: a registered type, or \"switch-type\". For an object: \"rate-set\" or "
        "\"dhcp-server\", an additional check of the whole object."},
       scope_value | scope_object | scope_list_item},
      {{"attributes", K::object, "The specifications of the object's members, by name."},
       scope_object | scope_list_item},
      {{"$item", K::object,
        "The specification of every item (an object specification) or element (a value "
        "specification)."},
       scope_object_list | scope_value_list},
      {{"key", K::text,
        "In an object list's \"$item\": the member of each item that must hold the item's own "
        "name."},
       scope_list_item},
      {{"max-elements", K::integer, "The most items the list may have; negative: no limit."},
       scope_object_list},
      {{"switch-board", K::object,
        "Fragments by board type, and \"$DEFAULT\" for other boards; the board's fragment is "
        "merged into the parameter's specification before anything else."},
       scope_value},
      {{"conditions", K::array,
        "Condition objects, applied in order; each merges the fragment of the case that the "
        "referenced parameter's value (or a file's existence) selects."},
       scope_value},
      {{"switch-type-param", K::text,
        "With \"type\" \"switch-type\": the path of the parameter whose value selects the case."},
       scope_value},
      {{"switch-type-cases", K::object,
        "With \"type\" \"switch-type\": specification fragments by value, and \"$DEFAULT\"; each "
        "brings its own \"type\"."},
       scope_value},
      {{"immutable", K::text,
        "The value may not differ from the previous configuration's; the text is the failure "
        "reason."},
       scope_value},
      {{"forbidden", K::text,
        "The parameter must exist in the previous configuration with the same value; the text "
        "is the failure reason."},
       scope_value},
      {{"validate-correction", K::text,
        "The value must equal the device's correction value of this name, when there is one."},
       scope_value},
      {{"not-empty-when-true", K::text,
        "When the value is \"true\", the parameter at this path (from the parameter's object, "
        "or absolute) must not be blank."},
       scope_value},
      {{"alternative-type", K::object,
        "A whole parameter specification tried when the type's check fails."},
       scope_value},
      {{"error-description", K::text,
        "Replaces the failure text of the type's check, as written (no placeholders)."},
       scope_value},
      {{"encrypted", K::integer,
        "1: the value is stored as \"encrypted:\" secret, 2: as \"force_encrypted:\"; 0 or "
        "absent: in clear."},
       scope_value},
      {{"clish-format-description", K::text,
        "The text the valid-values service answers for this parameter."},
       scope_value},
  };
}

struct Index {
  std::vector<TypeInfo> types;
  // The initializer runs before the constructor's body, which reads these rows for
  // attribute_names.
  std::vector<ElementAttributeInfo> elements = make_element_attributes();
  // Type name to position in types. A position stays right while the vector reallocates as it
  // grows; a pointer would not.
  std::unordered_map<std::string, size_t> by_name;
  std::vector<std::string> names;
  std::vector<std::string> attribute_names;

  Index() {
    // Each record's own reference, in the registry's order.
    size_t count = 0;
    TypeRecord const* const* records = type_records(&count);
    for (size_t i = 0; i < count; ++i) {
      TypeRecord const& record = *records[i];
      TypeInfo info{};
      info.name = record.entry.name;
      if (record.describe) record.describe(info);
      // Set after describe, so the record's own surroundings and secret win over whatever describe
      // wrote there.
      info.surroundings = record.surroundings;
      info.secret = record.secret;
      // types.size() is the position that push_back below gives this row: 0 for the first record,
      // 1 for the second. Taken after push_back it would be one too high. If a name came twice,
      // emplace would keep the first position, while names and types would take both.
      by_name.emplace(info.name, types.size());
      names.emplace_back(info.name);
      // The row is moved away here, so the map and the name list have to take its name first.
      types.push_back(std::move(info));
    }
    std::unordered_map<std::string, bool> seen;
    auto add = [&](char const* name) {
      // The second part of emplace's result is true only for a new name, so "range", which several
      // types read, is listed once, at its first appearance.
      if (seen.emplace(name, true).second) attribute_names.emplace_back(name);
    };
    for (ElementAttributeInfo const& element : elements) add(element.attribute.name);
    for (TypeInfo const& type : types)
      for (AttributeInfo const& attribute : type.attributes) add(attribute.name);
  }
};

Index const& index() {
  // Built on first use; since C++11, concurrent first calls wait until the one that builds it is
  // done.
  static Index const instance;
  return instance;
}

}  // namespace

// Finds the type through the map, then scans its attributes in order. Null means either an
// unregistered type or an attribute the type does not read; a caller that must tell them apart has
// to look up the type itself.
AttributeInfo const* type_attribute(std::string_view type, std::string_view name) {
  Index const& all = index();
  auto found = all.by_name.find(std::string(type));
  if (found == all.by_name.end()) return nullptr;
  for (AttributeInfo const& attribute : all.types[found->second].attributes)
    if (name == attribute.name) return &attribute;
  return nullptr;
}

// The scope mask is not compared here: "key" is found whatever element it was written on, so the
// caller has to test the returned row's mask.
ElementAttributeInfo const* element_attribute(std::string_view name) {
  for (ElementAttributeInfo const& element : index().elements)
    if (name == element.attribute.name) return &element;
  return nullptr;
}

std::vector<std::string> const& known_attribute_names() { return index().attribute_names; }
std::vector<std::string> const& registered_type_names() { return index().names; }

}  // namespace lint

std::vector<TypeInfo> const& type_reference() { return lint::index().types; }

TypeInfo const* find_type_info(char const* name) {
  // Must come before find, which would build a std::string from the pointer; that is undefined for
  // null.
  if (name == nullptr) return nullptr;
  lint::Index const& all = lint::index();
  auto found = all.by_name.find(name);
  return found == all.by_name.end() ? nullptr : &all.types[found->second];
}

std::string suggest_type_name(char const* name) {
  if (name == nullptr) return "";
  return lint::closest_name(name, lint::index().names);
}

std::vector<ElementAttributeInfo> const& element_attributes() { return lint::index().elements; }

// The presence kind gives "present", unlike its enumerator's name. With no default case, a
// compiler that checks enum switches can report a new kind left out here; the last return covers
// values outside the named ones.
char const* attribute_kind_name(AttributeKind kind) {
  switch (kind) {
    case AttributeKind::text: return "text";
    case AttributeKind::integer: return "integer";
    case AttributeKind::array: return "array";
    case AttributeKind::object: return "object";
    case AttributeKind::presence: return "present";
    case AttributeKind::boolean: return "boolean";
  }
  return "";
}

}  // namespace libvalidator
