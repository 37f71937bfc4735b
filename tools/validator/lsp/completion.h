#ifndef LIBVALIDATOR_TOOLS_VALIDATOR_LSP_COMPLETION_H_
#define LIBVALIDATOR_TOOLS_VALIDATOR_LSP_COMPLETION_H_

// What may be typed at the cursor: in a configuration, the member names the
// specification allows there and that are not yet present, and the values
// of enums, booleans and "$ref" members; in a specification, attribute
// names for the element, type names and modes.

#include <string>
#include <vector>

#include "cursor.h"
#include "libvalidator/config_tree.h"
#include "sessions.h"
#include "text.h"

namespace validator_lsp {

struct CompletionItem {
  std::string label;
  int kind = 0;  // the protocol's CompletionItemKind
  std::string detail;
  std::string documentation;  // markdown
  std::string text;           // replaces the token under the cursor
};

std::vector<CompletionItem> configuration_completion(Cursor const& cursor, Compiled const& compiled,
                                                     lcw_data_t* config);
std::vector<CompletionItem> specification_completion(Cursor const& cursor);

// A CompletionList whose items replace `replaced`.
std::string completion_list(std::vector<CompletionItem> const& items, Range const& replaced);

}  // namespace validator_lsp

#endif  // LIBVALIDATOR_TOOLS_VALIDATOR_LSP_COMPLETION_H_
