#ifndef LIBVALIDATOR_TOOLS_VALIDATOR_TYPE_SECTIONS_H_
#define LIBVALIDATOR_TOOLS_VALIDATOR_TYPE_SECTIONS_H_

// The registered types' sections of docs/spec-format.md, printed from the
// library's type reference: `validator types NAME` shows one, and the
// reference holds them all between two marker lines, which a test compares
// with `validator types --markdown`.

#include <string>

#include "libvalidator/type_reference.h"

namespace validator_tool {

constexpr char kTypesBegin[] =
    "<!-- The type sections below are generated: validator types --markdown -->";
constexpr char kTypesEnd[] = "<!-- End of the generated type sections -->";

// One type's section: heading, what it accepts, the attributes it reads,
// its failure texts and its example.
std::string type_section(libvalidator::TypeInfo const& type);

// Every type's section, in the registry's order, between the two markers.
std::string type_sections();

// One type as a JSON object; `whole` adds what it accepts and its example.
std::string type_json(libvalidator::TypeInfo const& type, bool whole);

}  // namespace validator_tool

#endif  // LIBVALIDATOR_TOOLS_VALIDATOR_TYPE_SECTIONS_H_
