/*
 * Writes JSON in two ways: from a tree, by a recursive walk that appends to one string, and member
 * by member through JsonObject, whose methods append to its body and return the object so that
 * calls can be chained. Keys and texts go through json_quote in both. The outer braces are added
 * only by str(), so an object can still be extended after it was read.
 */
#include "json_out.h"

#include <cstdio>

namespace validator_tool {

namespace {

// A simple node as JSON: numbers and booleans as json-c writes them, texts
// through json_quote.
std::string simple_json(lcw_data_t* node) {
  // The first character of the compact form tells a text from the rest: 5 and true are returned as
  // they are, while "on" begins with a quote and is fetched again as plain text for json_quote.
  char const* compact = cfg_serialize_compact(node);
  if (compact == nullptr) return "null";
  if (compact[0] != '"') return compact;
  char const* text = cfg_object_to_string(node);
  return json_quote(text ? text : "");
}

// `inner` goes before each child and `close` before the closing bracket. At indent 1 they are a
// line break with 4 blanks and one with 2; in compact form both are empty.
void write(lcw_data_t* node, int indent, bool pretty, std::string& out) {
  std::string const inner = pretty ? "\n" + std::string(2 * (indent + 1), ' ') : "";
  std::string const close = pretty ? "\n" + std::string(2 * indent, ' ') : "";
  switch (cfg_get_type(node)) {
    case ELEMENT_OBJECT: {
      bool first = true;
      out += '{';
      Lcw::cfg_iterate_objects(node, [&](char const* key, lcw_data_t* child) {
        out += first ? "" : ",";
        out += inner + json_quote(key ? key : "") + (pretty ? ": " : ":");
        write(child, indent + 1, pretty, out);
        first = false;
        return Lcw::Continue;
      });
      // `first` is still true when there was no member, so an empty object stays "{}" on one line.
      out += first ? "}" : close + "}";
      return;
    }
    case ELEMENT_ARRAY: {
      int const length = cfg_get_array_length(node);
      out += '[';
      for (int i = 0; i < length; ++i) {
        out += (i ? "," : "") + inner;
        write(cfg_get_array_element(node, i), indent + 1, pretty, out);
      }
      out += length ? close + "]" : "]";
      return;
    }
    case ELEMENT_SIMPLE: out += simple_json(node); return;
    default: out += "null";
  }
}

}  // namespace

std::string json_quote(std::string_view text) {
  std::string out;
  libvalidator::json_append_quoted(out, text, libvalidator::JsonBytes::well_formed);
  return out;
}

std::string to_json(lcw_data_t* node) {
  std::string out;
  write(node, 0, true, out);
  return out + "\n";
}

std::string to_json_compact(lcw_data_t* node) {
  std::string out;
  write(node, 0, false, out);
  return out;
}

// An empty body marks the first member, which gets no comma. Names are not compared, so a name
// given twice is written twice.
void JsonObject::key(char const* name) {
  if (!body_.empty()) body_ += ", ";
  body_ += json_quote(name) + ": ";
}

JsonObject& JsonObject::text(char const* name, std::string_view value) {
  key(name);
  body_ += json_quote(value);
  return *this;
}

JsonObject& JsonObject::text_or_null(char const* name, std::string const& value) {
  return value.empty() ? null(name) : text(name, value);
}

JsonObject& JsonObject::number(char const* name, long long value) {
  key(name);
  body_ += std::to_string(value);
  return *this;
}

JsonObject& JsonObject::number(char const* name, double value, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  key(name);
  body_ += buffer;
  return *this;
}

JsonObject& JsonObject::boolean(char const* name, bool value) {
  key(name);
  body_ += value ? "true" : "false";
  return *this;
}

JsonObject& JsonObject::null(char const* name) {
  key(name);
  body_ += "null";
  return *this;
}

// The fragment is not examined: it has to be one complete JSON value, or the whole document
// breaks.
JsonObject& JsonObject::raw(char const* name, std::string const& json) {
  key(name);
  body_ += json;
  return *this;
}

JsonObject& JsonObject::place(int line, int column) {
  if (line <= 0) return null("line").null("column");
  return number("line", static_cast<long long>(line)).number("column", static_cast<long long>(column));
}

JsonObject json_document() {
  JsonObject object;
  object.number("version", kJsonVersion);
  return object;
}

// No items give "[]".
std::string json_array(std::vector<std::string> const& items, char const* separator) {
  std::string out = "[";
  for (size_t i = 0; i < items.size(); ++i) out += (i ? separator : "") + items[i];
  return out + "]";
}

}  // namespace validator_tool
