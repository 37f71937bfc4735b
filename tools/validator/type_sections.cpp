/*
 * Builds the type reference as text in two forms, Markdown and JSON, from the same TypeInfo
 * records. The Markdown document is an index table followed by one section per type, both looped
 * over type_reference(), so rows and sections share one order. Everything is appended to a
 * returned string; nothing is printed and no state is kept between calls.
 */
#include "type_sections.h"

#include <cctype>
#include <cstring>

#include "tool_common.h"

namespace validator_tool {

namespace {

// Escapes each pipe so that it can't end a table cell early: "a|b" becomes "a\|b".
std::string cell(char const* text) {
  std::string out;
  for (char const* c = text; *c; ++c) {
    if (*c == '|') out += '\\';
    out += *c;
  }
  return out;
}

// The closing fence must start its own line, so a newline is added only when `text` doesn't end
// with one. The blank line after it separates the next paragraph.
std::string block(char const* info, char const* text) {
  std::string out = "```json ";
  out += info;
  out += "\n";
  out += text;
  if (out.back() != '\n') out += '\n';
  return out + "```\n\n";
}

// Ignores spaces and newlines, so "[ ]\n" counts as empty; a tab would make it differ.
bool empty_array(char const* text) {
  std::string compact;
  for (char const* c = text; *c; ++c)
    if (*c != ' ' && *c != '\n') compact += *c;
  return compact == "[]";
}

}  // namespace

std::string type_section(libvalidator::TypeInfo const& type) {
  std::string out = "### `" + std::string(type.name) + "`\n\n";
  std::string summary = type.summary;
  if (!summary.empty()) summary[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(summary[0])));
  out += "*" + summary + ".*\n\n";
  out += std::string(type.accepts) + "\n\n";
  if (type.attributes.empty()) {
    out += "Reads no attribute of its own.\n\n";
  } else {
    out += "| attribute | kind | meaning |\n|---|---|---|\n";
    for (libvalidator::AttributeInfo const& attribute : type.attributes)
      out += "| `" + std::string(attribute.name) + "` | " + attribute_kind_name(attribute.kind) + " | " +
             cell(attribute.meaning) + " |\n";
    out += "\n";
  }
  if (type.failures.empty()) {
    out += "Writes no failure text of its own.\n\n";
  } else {
    out += "Failure texts:\n\n";
    for (char const* failure : type.failures) {
      if (std::strchr(failure, '\n') == nullptr) {
        out += "- `" + std::string(failure) + "`\n";
        continue;
      }
      // The two-space indent keeps the fenced text inside its list item.
      out += "- the lines\n\n  ```text\n";
      for (char const* line = failure; *line;) {
        char const* end = std::strchr(line, '\n');
        size_t const length = end ? static_cast<size_t>(end - line) : std::strlen(line);
        out += "  " + std::string(line, length) + "\n";
        // Steps over the newline only if one was found. For "ab\ncd" the steps are 3 and 2, ending
        // exactly on the terminator.
        line += length + (end ? 1 : 0);
      }
      out += "  ```\n";
    }
    out += "\n";
  }
  out += "Example:\n\n";
  out += block("specification", type.example.specification);
  out += block("accepted", type.example.accepted);
  if (!empty_array(type.example.refused)) out += block("refused", type.example.refused);
  return out;
}

std::string type_sections() {
  std::string out = std::string(kTypesBegin) + "\n\n| type | a value of it is |\n|---|---|\n";
  for (libvalidator::TypeInfo const& type : libvalidator::type_reference()) {
    // Has to match the anchor a Markdown renderer derives from the section's heading, or the link
    // leads nowhere: lower case, other punctuation dropped, so "A.b-C" gives "ab-c".
    std::string anchor;
    for (char const* c = type.name; *c; ++c)
      if (std::isalnum(static_cast<unsigned char>(*c)) || *c == '-' || *c == '_')
        anchor += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    out += "| [`" + std::string(type.name) + "`](#" + anchor + ") | " + cell(type.summary) + " |\n";
  }
  out += "\n";
  for (libvalidator::TypeInfo const& type : libvalidator::type_reference()) out += type_section(type);
  return out + kTypesEnd + "\n";
}

std::string type_json(libvalidator::TypeInfo const& type, bool whole) {
  std::string out = "{\"name\": " + json_quote(type.name) + ", \"summary\": " + json_quote(type.summary);
  if (whole) out += ", \"accepts\": " + json_quote(type.accepts);
  out += ", \"attributes\": [";
  for (size_t i = 0; i < type.attributes.size(); ++i) {
    libvalidator::AttributeInfo const& attribute = type.attributes[i];
    out += std::string(i ? ", " : "") + "{\"name\": " + json_quote(attribute.name) + ", \"kind\": \"" +
           attribute_kind_name(attribute.kind) + "\", \"meaning\": " + json_quote(attribute.meaning) + "}";
  }
  out += "], \"failures\": [";
  for (size_t i = 0; i < type.failures.size(); ++i)
    out += std::string(i ? ", " : "") + json_quote(type.failures[i]);
  out += "]";
  if (whole) {
    // The examples are already JSON and go in unquoted, so malformed example text would break the
    // whole object. Unlike the Markdown section, an empty "refused" array is still written.
    out += ", \"example\": {\"specification\": " + std::string(type.example.specification) +
           ", \"accepted\": " + type.example.accepted + ", \"refused\": " + type.example.refused + "}";
  }
  return out + "}";
}

}  // namespace validator_tool
