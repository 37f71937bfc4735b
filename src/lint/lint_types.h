#ifndef LIBVALIDATOR_SRC_LINT_LINT_TYPES_H_
#define LIBVALIDATOR_SRC_LINT_LINT_TYPES_H_

// What the lint asks of the type reference, made from the types' records.
// Internal: not exported.

#include <string>
#include <string_view>
#include <vector>

#include "libvalidator/type_reference.h"

namespace libvalidator {
namespace lint {

// The attribute `name` as the registered type `type` reads it, or null.
AttributeInfo const* type_attribute(std::string_view type, std::string_view name);
// The element attribute `name`, or null.
ElementAttributeInfo const* element_attribute(std::string_view name);
// Every attribute name the reference knows, of elements and of types, once.
std::vector<std::string> const& known_attribute_names();
// The registered type names, in the registry's order.
std::vector<std::string> const& registered_type_names();

}  // namespace lint
}  // namespace libvalidator

#endif  // LIBVALIDATOR_SRC_LINT_LINT_TYPES_H_
