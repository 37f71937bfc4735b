#ifndef LIBVALIDATOR_TOOLS_VALIDATOR_JSON_OUT_H_
#define LIBVALIDATOR_TOOLS_VALIDATOR_JSON_OUT_H_

// The tool's one JSON writer. Every text it prints as JSON goes through
// json_quote, so the output stays valid JSON whatever bytes the input held.

#include <string>
#include <string_view>
#include <vector>

#include "libvalidator/config_tree.h"
#include "libvalidator/json_text.h"

namespace validator_tool {

// A JSON string literal of `text` as the tool writes them: well-formed
// UTF-8 only (libvalidator::JsonBytes::well_formed).
std::string json_quote(std::string_view text);

// For the other text formats the tool writes.
using libvalidator::well_formed_utf8;

// JSON of a tree (keys and texts through json_quote), indented by two blanks
// and ending with a line end; "null\n" for a null tree.
std::string to_json(lcw_data_t* node);
// The same on one line, without the line end.
std::string to_json_compact(lcw_data_t* node);

// Builds one JSON object member by member, in the order given.
class JsonObject {
 public:
  JsonObject& text(char const* key, std::string_view value);
  JsonObject& text_or_null(char const* key, std::string const& value);  // "" gives null
  JsonObject& number(char const* key, long long value);
  JsonObject& number(char const* key, double value, int decimals);
  JsonObject& boolean(char const* key, bool value);
  JsonObject& null(char const* key);
  JsonObject& raw(char const* key, std::string const& json);  // already JSON
  // "line" and "column", both null when `line` is 0 (no place).
  JsonObject& place(int line, int column);
  std::string str() const { return body_.empty() ? "{}" : "{" + body_ + "}"; }

 private:
  void key(char const* name);
  std::string body_;
};

// The version of the tool's JSON forms (docs/json-output.md): every document
// the tool composes begins with "version": kJsonVersion.
constexpr long long kJsonVersion = 1;

// A document's object, its "version" already written.
JsonObject json_document();

// A JSON array of the items, each already JSON, joined by `separator`.
std::string json_array(std::vector<std::string> const& items, char const* separator = ", ");

}  // namespace validator_tool

#endif  // LIBVALIDATOR_TOOLS_VALIDATOR_JSON_OUT_H_
