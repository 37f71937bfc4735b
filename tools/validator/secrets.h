#ifndef LIBVALIDATOR_TOOLS_VALIDATOR_SECRETS_H_
#define LIBVALIDATOR_TOOLS_VALIDATOR_SECRETS_H_

// Secrets are never shown: stored secrets ("encrypted:", "force_encrypted:")
// and values of parameters that the specification marks "encrypted" are
// printed as "***" in traces, findings and messages.

#include <string>
#include <vector>

#include "libvalidator/config_tree.h"

namespace validator_tool {

constexpr char kMasked[] = "***";

bool is_stored_secret(char const* text);
// The parameter specification marks its values as secrets.
bool marked_secret(lcw_data_t* param_spec);
// `text` as it may be shown for a parameter of that specification.
std::string shown_value(lcw_data_t* param_spec, char const* text);

// The configuration node at `segments` (object members and object-list items
// by key), or null.
lcw_data_t* node_at(lcw_data_t* config, std::vector<std::string> const& segments);
// Whether the node, or an element of it when it is a list, is a stored secret.
bool holds_stored_secret(lcw_data_t* node);

}  // namespace validator_tool

#endif  // LIBVALIDATOR_TOOLS_VALIDATOR_SECRETS_H_
