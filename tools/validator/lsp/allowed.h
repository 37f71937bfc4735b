#ifndef LIBVALIDATOR_TOOLS_VALIDATOR_LSP_ALLOWED_H_
#define LIBVALIDATOR_TOOLS_VALIDATOR_LSP_ALLOWED_H_

// The allowed values of a configuration member as they apply in the
// configuration, for hover and completion (report_text.h words them for
// people).

#include <string>
#include <vector>

#include "libvalidator/config_tree.h"
#include "sessions.h"

namespace validator_lsp {

// The session's valid values of the member at `path` (board fragment,
// conditions and switch-type cases applied); for a value list, those of its
// elements ("range", or the names at "$ref"). `element` is the member's
// specification; `config` may be null.
Tree allowed_values(Compiled const& compiled, std::vector<std::string> const& path,
                    lcw_data_t* element, lcw_data_t* config);

// The values an answer lists one by one: a "$ref"'s names, a "range"'s
// elements; none for a bound or a description.
std::vector<lcw_data_t*> listed_values(lcw_data_t* answer);

// A simple node's text ("5", "on", "true").
std::string node_text(lcw_data_t* node);

}  // namespace validator_lsp

#endif  // LIBVALIDATOR_TOOLS_VALIDATOR_LSP_ALLOWED_H_
