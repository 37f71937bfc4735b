#ifndef LIBVALIDATOR_TYPE_REFERENCE_H_
#define LIBVALIDATOR_TYPE_REFERENCE_H_

// The vocabulary of the specification language as data: for each of the 40
// registered types what it reads from a parameter's specification, what it
// accepts, its failure texts and an example; and the attributes the engine
// itself reads on every element. This one table tells the specification
// lint which attributes a type reads, and `validator types` and the type
// sections of docs/spec-format.md are printed from it, so the three cannot
// disagree.
//
// Everything returned lives as long as the library stays loaded.

#include <string>
#include <vector>

#include "libvalidator/export.h"

namespace libvalidator {

// The JSON kind an attribute's value must have.
enum class AttributeKind {
  text,      // a JSON string
  integer,   // a JSON integer in the 32-bit range
  array,
  object,
  presence,  // anything: only the attribute's presence counts
};

struct AttributeInfo {
  char const* name;     // "minimal-length"
  AttributeKind kind;
  char const* meaning;  // a sentence or two, in markdown
};

// Kinds of element an element attribute belongs to.
enum ElementScope : unsigned {
  scope_value = 1u,          // "mode": "value" (a parameter)
  scope_object = 2u,         // "mode": "object"
  scope_object_list = 4u,    // "mode": "object-list"
  scope_value_list = 8u,     // "mode": "value-list"
  scope_list_item = 16u,     // the "$item" of an object list
};

struct ElementAttributeInfo {
  AttributeInfo attribute;
  unsigned scopes;  // ElementScope bits
};

// An example a test runs: a whole specification, configurations the check
// accepts, and configurations it refuses with the path and the failure text.
struct TypeExample {
  char const* specification;  // JSON object
  char const* accepted;       // JSON array of configurations
  char const* refused;        // JSON array of {"configuration", "path", "reason"}
};

struct TypeInfo {
  char const* name;      // the registered name, e.g. "inet:ip-address"
  char const* summary;   // one line: what a value of the type is
  char const* accepts;   // what the check accepts and what else it reads (markdown)
  std::vector<AttributeInfo> attributes;  // what the check reads from the specification
  std::vector<char const*> failures;      // the failure texts the check writes
  TypeExample example;
};

// The 40 registered types, in the registry's order.
LIBVALIDATOR_EXPORT std::vector<TypeInfo> const& type_reference();
// The entry of a registered type, or null.
LIBVALIDATOR_EXPORT TypeInfo const* find_type_info(char const* name);
// The registered type name closest to `name` (a near miss by edit distance
// or a prefix), or "" when none is close.
LIBVALIDATOR_EXPORT std::string suggest_type_name(char const* name);
// The attributes the engine reads on elements, whatever their type.
LIBVALIDATOR_EXPORT std::vector<ElementAttributeInfo> const& element_attributes();
// "text", "integer", "array", "object" or "present".
LIBVALIDATOR_EXPORT char const* attribute_kind_name(AttributeKind kind);

}  // namespace libvalidator

#endif  // LIBVALIDATOR_TYPE_REFERENCE_H_
