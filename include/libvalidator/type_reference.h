#ifndef LIBVALIDATOR_TYPE_REFERENCE_H_
#define LIBVALIDATOR_TYPE_REFERENCE_H_

// The vocabulary of the specification language as data: for each of the 40
// registered types what it reads from a parameter's specification, what it
// accepts, its failure texts and an example (libvalidator/type_info.h); and
// the attributes the engine itself reads on every element. Each type's
// record in the registry holds its entry, so the specification lint, `validator
// types` and the type sections of docs/spec-format.md, all printed from it,
// cannot disagree.
//
// Everything returned lives as long as the library stays loaded.

#include <string>
#include <vector>

#include "libvalidator/export.h"
#include "libvalidator/type_info.h"

namespace libvalidator {

// The 40 registered types, in the registry's order.
LIBVALIDATOR_EXPORT std::vector<TypeInfo> const& type_reference();
// The entry of a registered type, or null.
LIBVALIDATOR_EXPORT TypeInfo const* find_type_info(char const* name);
// The registered type name closest to `name` (a near miss by edit distance
// or a prefix), or "" when none is close.
LIBVALIDATOR_EXPORT std::string suggest_type_name(char const* name);
// The attributes the engine reads on elements, whatever their type.
LIBVALIDATOR_EXPORT std::vector<ElementAttributeInfo> const& element_attributes();
// "text", "integer", "array", "object", "present" or "boolean".
LIBVALIDATOR_EXPORT char const* attribute_kind_name(AttributeKind kind);

}  // namespace libvalidator

#endif  // LIBVALIDATOR_TYPE_REFERENCE_H_
