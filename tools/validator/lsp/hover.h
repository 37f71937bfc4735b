#ifndef LIBVALIDATOR_TOOLS_VALIDATOR_LSP_HOVER_H_
#define LIBVALIDATOR_TOOLS_VALIDATOR_LSP_HOVER_H_

// What hovering over a member says (markdown), "" for nothing.

#include <string>

#include "cursor.h"
#include "libvalidator/config_tree.h"
#include "sessions.h"

namespace validator_lsp {

// A configuration's member: its path, its kind and type, what the type is,
// its value (secrets as ***), its description and allowed values as they
// apply in `config` (may be null).
std::string configuration_hover(Cursor const& cursor, Compiled const& compiled, lcw_data_t* config);

// A specification's attribute (by its name) or type and mode (by their
// value): what it means, from the type records.
std::string specification_hover(Cursor const& cursor);

}  // namespace validator_lsp

#endif  // LIBVALIDATOR_TOOLS_VALIDATOR_LSP_HOVER_H_
