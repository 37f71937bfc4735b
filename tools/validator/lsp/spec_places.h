#ifndef LIBVALIDATOR_TOOLS_VALIDATOR_LSP_SPEC_PLACES_H_
#define LIBVALIDATOR_TOOLS_VALIDATOR_LSP_SPEC_PLACES_H_

// Where a cursor stands in the specification's language: for a
// configuration, which element specification governs a member; for a
// specification's own text, what kind of object the cursor is in.

#include <string>
#include <vector>

#include "cursor.h"
#include "libvalidator/config_tree.h"

namespace validator_lsp {

// The member map (the root, or an object's "attributes", or an item's) of
// the configuration object at `path`; null when none, or when the path
// names an object list (whose members are items named freely).
lcw_data_t* member_map_at(lcw_data_t* spec_root, std::vector<std::string> const& path);

// The element specification of the configuration member at `path`
// (object-list items: the list's "$item"); null when none.
lcw_data_t* element_at(lcw_data_t* spec_root, std::vector<std::string> const& path);

// The configuration path the cursor is about: the member under it, or the
// list whose element is under it.
std::vector<std::string> member_path(Cursor const& cursor);

// "a/b/c".
std::string joined(std::vector<std::string> const& path);

// The text of a string member, or "".
std::string text_of(lcw_data_t* node, char const* member);

// What an element is, in a few words: "parameter of type `integer`",
// "object list, each item's `name` holds its name".
std::string element_kind(lcw_data_t* element);

// The four modes of an element.
std::vector<char const*> const& element_modes();

// In a specification's text, what the object that holds the cursor is.
enum class SpecObject {
  element,  // an element specification, an "$item", an "alternative-type", or a fragment
  other,    // the root, an "attributes" map, a condition, a value of an attribute
};

struct SpecContext {
  SpecObject object = SpecObject::other;
  unsigned scopes = 0;  // ElementScope bits of the attributes that apply there
  std::string type;     // its "type", when a text
};

SpecContext spec_context(Cursor const& cursor);

}  // namespace validator_lsp

#endif  // LIBVALIDATOR_TOOLS_VALIDATOR_LSP_SPEC_PLACES_H_
