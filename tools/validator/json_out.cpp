#include "json_out.h"

#include <cstdio>

namespace validator_tool {

namespace {

// Length of the well-formed UTF-8 sequence at text[i], or 0 when the byte
// there starts none (stray continuation, overlong form, surrogate, beyond
// U+10FFFF, truncated).
size_t utf8_length(std::string_view text, size_t i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char const lead = byte(i);
  size_t length = 0;
  unsigned char low = 0x80, high = 0xbf;  // range of the second byte
  if (lead < 0x80) return 1;
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    if (lead == 0xe0) low = 0xa0;
    if (lead == 0xed) high = 0x9f;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    if (lead == 0xf0) low = 0x90;
    if (lead == 0xf4) high = 0x8f;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  if (byte(i + 1) < low || byte(i + 1) > high) return 0;
  for (size_t k = 2; k < length; ++k)
    if (byte(i + k) < 0x80 || byte(i + k) > 0xbf) return 0;
  return length;
}

// A simple node as JSON: numbers and booleans as json-c writes them, texts
// through json_quote.
std::string simple_json(lcw_data_t* node) {
  char const* compact = cfg_serialize_compact(node);
  if (compact == nullptr) return "null";
  if (compact[0] != '"') return compact;
  char const* text = cfg_object_to_string(node);
  return json_quote(text ? text : "");
}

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
  std::string out = "\"";
  out.reserve(text.size() + 2);
  for (size_t i = 0; i < text.size();) {
    unsigned char const c = static_cast<unsigned char>(text[i]);
    size_t const length = utf8_length(text, i);
    if (length == 0) {
      out += "\\ufffd";
      ++i;
      continue;
    }
    if (length > 1) {
      out.append(text.substr(i, length));
      i += length;
      continue;
    }
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
          out += escaped;
        } else {
          out += static_cast<char>(c);
        }
    }
    ++i;
  }
  return out + "\"";
}

std::string well_formed_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    size_t const length = utf8_length(text, i);
    if (length == 0) {
      out += "\xef\xbf\xbd";
      ++i;
    } else {
      out.append(text.substr(i, length));
      i += length;
    }
  }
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

JsonObject& JsonObject::raw(char const* name, std::string const& json) {
  key(name);
  body_ += json;
  return *this;
}

}  // namespace validator_tool
