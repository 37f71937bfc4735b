// JSON text of a tree, written iteratively (trees built through the API may
// nest deeper than a recursive writer could safely follow). The texts of
// objects, arrays and strings are kept with the node (json-c's user data
// slot, which json-c uses only for parsed doubles); numbers and booleans
// print into json-c's own buffer of the node.

#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

#include "config_tree/tree_internal.h"
#include "libvalidator/json_text.h"

using libvalidator::json_append_quoted;
using libvalidator::JsonBytes;
using libvalidator::tree::is_container;
using libvalidator::tree::to_json;

namespace {

struct Texts {
  std::string compact;
  std::string pretty;
};

void delete_texts(json_object*, void* userdata) { delete static_cast<Texts*>(userdata); }

Texts* texts_of(json_object* node) {
  if (auto* texts = static_cast<Texts*>(json_object_get_userdata(node))) return texts;
  auto* texts = new (std::nothrow) Texts;
  if (texts) json_object_set_userdata(node, texts, delete_texts);
  return texts;
}

void write_simple(std::string& out, json_object* value) {
  switch (json_object_get_type(value)) {
    case json_type_string:
      json_append_quoted(out,
                         std::string_view(json_object_get_string(value),
                                          static_cast<size_t>(json_object_get_string_len(value))),
                         JsonBytes::keep);
      break;
    case json_type_boolean:
      out += json_object_get_boolean(value) ? "true" : "false";
      break;
    case json_type_int: {
      char digits[24];
      auto const result =
          std::to_chars(digits, digits + sizeof digits, json_object_get_int64(value));
      out.append(digits, result.ptr);
      break;
    }
    case json_type_double:
      // A parsed double prints as written.
      out += json_object_get_string(value);
      break;
    default:
      out += "null";
  }
}

void write_tree(std::string& out, json_object* root, bool pretty) {
  struct Frame {
    json_object* node;
    lh_entry* entry;  // next member of an object
    size_t index;     // next element of an array
    bool first;
  };
  std::vector<Frame> stack;
  auto newline = [&out](size_t depth) {
    out.push_back('\n');
    out.append(2 * depth, ' ');
  };
  // Writes a value; a non-empty container is opened and left on the stack.
  auto emit = [&out, &stack](json_object* value) {
    if (!is_container(value)) {
      write_simple(out, value);
      return;
    }
    bool const object = json_object_is_type(value, json_type_object);
    out.push_back(object ? '{' : '[');
    bool const empty =
        object ? json_object_object_length(value) == 0 : json_object_array_length(value) == 0;
    if (empty) {
      out.push_back(object ? '}' : ']');
      return;
    }
    stack.push_back(
        {value, object ? lh_table_head(json_object_get_object(value)) : nullptr, 0, true});
  };
  emit(root);
  while (!stack.empty()) {
    Frame& top = stack.back();
    bool const object = json_object_is_type(top.node, json_type_object);
    bool const done =
        object ? top.entry == nullptr : top.index >= json_object_array_length(top.node);
    if (done) {
      if (pretty) newline(stack.size() - 1);
      out.push_back(object ? '}' : ']');
      stack.pop_back();
      continue;
    }
    if (!top.first) out.push_back(',');
    top.first = false;
    if (pretty) newline(stack.size());
    json_object* child;
    if (object) {
      auto const* key = static_cast<char const*>(lh_entry_k(top.entry));
      child = static_cast<json_object*>(lh_entry_v(top.entry));
      top.entry = lh_entry_next(top.entry);
      json_append_quoted(out, key, JsonBytes::keep);
      out += pretty ? ": " : ":";
    } else {
      child = json_object_array_get_idx(top.node, top.index++);
    }
    emit(child);  // may grow the stack; `top` is not used after this
  }
}

char const* serialize(lcw_data_t* node, bool pretty) {
  json_object* object = to_json(node);
  if (!object) return nullptr;
  if (!is_container(object) && !json_object_is_type(object, json_type_string)) {
    return json_object_get_string(object);
  }
  Texts* texts = texts_of(object);
  if (!texts) return nullptr;
  std::string& out = pretty ? texts->pretty : texts->compact;
  out.clear();
  try {
    write_tree(out, object, pretty);
  } catch (...) {
    return nullptr;
  }
  return out.c_str();
}

}  // namespace

char const* cfg_serialize_compact(lcw_data_t* node) { return serialize(node, false); }

char const* cfg_serialize_pretty(lcw_data_t* node) { return serialize(node, true); }
