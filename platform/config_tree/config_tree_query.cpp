// Reading trees: kinds, members, paths, simple values and walks.

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>

#include "config_tree/tree_internal.h"

using libvalidator::tree::member;
using libvalidator::tree::to_json;
using libvalidator::tree::to_node;

namespace {

// Answers read-only questions about a json-c tree: what kind a node is, which node sits under a
// key, index or path, and what its scalar value is as text, integer, double or boolean. Public
// functions turn the opaque handle into a json_object with to_json, do one lookup or conversion,
// and hand child nodes back through to_node. The by-key and by-path getters find the node first
// and then share the converters, so both routes give the same text for the same node. json-c
// reports a null pointer as json_type_null, so a failed lookup falls into the default branches and
// comes out as "none", zero or a null pointer. Walks run through two templates that the C
// callbacks and the std::function overloads have in common.
element_type kind_of(json_object* object) {
  switch (json_object_get_type(object)) {
    case json_type_object:
      return ELEMENT_OBJECT;
    case json_type_array:
      return ELEMENT_ARRAY;
    case json_type_string:
    case json_type_int:
    case json_type_double:
    case json_type_boolean:
      return ELEMENT_SIMPLE;
    default:
      return ELEMENT_NONE;
  }
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Optional "-" then decimal digits, within the 32-bit range.
bool text_to_int(char const* text, size_t length, int* out) {
  size_t i = 0;
  bool const negative = length > 0 && text[0] == '-';
  if (negative) i = 1;
  // Catches both the empty text (0 == 0) and a lone "-" (1 == 1).
  if (i == length) return false;
  int64_t value = 0;
  // The magnitude is built as a positive number, so the negative limit is one larger:
  // "-2147483648" passes while "2147483648" fails. The cast comes before the minus because
  // 2147483648 does not fit in 32 bits.
  int64_t const limit = negative ? -static_cast<int64_t>(INT32_MIN) : INT32_MAX;
  for (; i < length; ++i) {
    if (!is_digit(text[i])) return false;
    value = value * 10 + (text[i] - '0');
    // Testing after each digit keeps `value` at or below 2147483648 before the next
    // multiplication, so the 64-bit arithmetic cannot overflow however long the text is.
    if (value > limit) return false;
  }
  *out = static_cast<int>(negative ? -value : value);
  return true;
}

// The text is a decimal number as a whole: -?D+(.D+)?([eE][+-]?D+)?
bool text_to_double(char const* text, double* out) {
  char const* p = text;
  if (*p == '-') ++p;
  if (!is_digit(*p)) return false;
  while (is_digit(*p)) ++p;
  if (*p == '.') {
    if (!is_digit(*++p)) return false;
    while (is_digit(*p)) ++p;
  }
  if (*p == 'e' || *p == 'E') {
    ++p;
    if (*p == '+' || *p == '-') ++p;
    if (!is_digit(*p)) return false;
    while (is_digit(*p)) ++p;
  }
  if (*p) return false;
  // from_chars ignores the locale, unlike strtod.
  double value = 0;
  // By now `p` stands at the terminating NUL, so the whole text is converted. A number outside the
  // range of a double, such as "1e999", sets an error and is refused.
  auto const result = std::from_chars(text, p, value);
  if (result.ec != std::errc()) return false;
  *out = value;
  return true;
}

// Node at a "/" separated path below `root`.
json_object* resolve(json_object* root, char const* path) {
  if (!root || !path) return nullptr;
  json_object* node = root;
  std::string component;
  try {
    char const* p = path;
    while (*p) {
      // Skipping every slash here makes leading, doubled and trailing ones harmless: "/a//b/"
      // resolves like "a/b". It also means that an empty key cannot be reached by path.
      if (*p == '/') {
        ++p;
        continue;
      }
      char const* end = std::strchr(p, '/');
      if (!end) end = p + std::strlen(p);
      // The component is copied because the member lookup takes a NUL-terminated key. The copy may
      // allocate, which is what the catch below turns into a null result.
      component.assign(p, end);
      p = end;
      if (json_object_is_type(node, json_type_object)) {
        node = member(node, component.c_str());
      } else if (json_object_is_type(node, json_type_array)) {
        size_t index = 0;
        auto const result =
            std::from_chars(component.data(), component.data() + component.size(), index);
        // The index must use up the whole component, so "1x" fails, as do "-1" and a number too
        // large for size_t. Leading zeros are accepted: "02" is element 2.
        if (result.ec != std::errc() || result.ptr != component.data() + component.size())
          return nullptr;
        node = index < json_object_array_length(node) ? json_object_array_get_idx(node, index)
                                                      : nullptr;
      } else {
        // A scalar has nothing below it, so a path that goes on past one finds nothing.
        return nullptr;
      }
      if (!node) return nullptr;
    }
  } catch (...) {
    return nullptr;
  }
  return node;
}

}  // namespace

element_type cfg_get_type(lcw_data_t const* node) { return kind_of(to_json(node)); }

element_type cfg_get_child_type(lcw_data_t const* node, char const* key) {
  return kind_of(member(to_json(node), key));
}

// Tests presence, not value: a member that holds JSON null still counts as contained.
int cfg_contain_param(lcw_data_t const* node, char const* key) {
  json_object* object = to_json(node);
  if (!key || !json_object_is_type(object, json_type_object)) return 0;
  return json_object_object_get_ex(object, key, nullptr) ? 1 : 0;
}

// The text belongs to the node, so the caller must not free it or use it after the node is gone.
// Containers give a null pointer.
char const* cfg_get_param(lcw_data_t* node, char const* key) {
  return cfg_object_to_string(to_node(member(to_json(node), key)));
}

// A result of 0 can mean a stored zero, a missing key or a value that does not convert. An integer
// 12 and the string "12" both give 12; the double 12.0 and the string "12.5" give 0.
int cfg_get_int_param(lcw_data_t* node, char const* key) {
  int value = 0;
  return cfg_object_to_int(to_node(member(to_json(node), key)), &value) ? value : 0;
}

// Strings count as true only when they are exactly "true"; "TRUE", "1" and the integer 1 all give
// 0.
int cfg_get_boolean_param(lcw_data_t* node, char const* key) {
  json_object* child = member(to_json(node), key);
  if (json_object_is_type(child, json_type_boolean)) return json_object_get_boolean(child) ? 1 : 0;
  if (json_object_is_type(child, json_type_string)) {
    return std::strcmp(json_object_get_string(child), "true") == 0 ? 1 : 0;
  }
  return 0;
}

double cfg_get_double_param(lcw_data_t* node, char const* key) {
  json_object* child = member(to_json(node), key);
  if (json_object_is_type(child, json_type_double) || json_object_is_type(child, json_type_int)) {
    return json_object_get_double(child);
  }
  double value = 0;
  if (json_object_is_type(child, json_type_string) &&
      text_to_double(json_object_get_string(child), &value)) {
    return value;
  }
  return 0;
}

// Unlike cfg_get_child, this returns objects and arrays only; a scalar under the key gives a null
// pointer.
lcw_data_t* cfg_get_subtree(lcw_data_t* node, char const* key) {
  json_object* child = member(to_json(node), key);
  return libvalidator::tree::is_container(child) ? to_node(child) : nullptr;
}

lcw_data_t* cfg_get_child(lcw_data_t* node, char const* key) {
  return to_node(member(to_json(node), key));
}

lcw_data_t* cfg_get_subtree_from_path(lcw_data_t* root, char const* path) {
  return to_node(resolve(to_json(root), path));
}

char const* cfg_get_param_from_path(lcw_data_t* root, char const* path) {
  return cfg_object_to_string(to_node(resolve(to_json(root), path)));
}

char const* cfg_object_to_string(lcw_data_t* node) {
  json_object* object = to_json(node);
  switch (json_object_get_type(object)) {
    case json_type_string:
    case json_type_int:
    case json_type_double:
    case json_type_boolean:
      // Numbers and booleans print into the node's own buffer; a parsed
      // double prints as written.
      return json_object_get_string(object);
    default:
      return nullptr;
  }
}

cfg_value_kind cfg_value_kind_of(lcw_data_t const* node) {
  switch (json_object_get_type(to_json(node))) {
    case json_type_string: return CFG_VALUE_STRING;
    case json_type_int: return CFG_VALUE_INTEGER;
    case json_type_double: return CFG_VALUE_DOUBLE;
    case json_type_boolean: return CFG_VALUE_BOOLEAN;
    default: return CFG_VALUE_NONE;
  }
}

// The length lets callers handle strings with embedded NUL bytes, which strlen would cut short.
// Numbers and booleans are not converted here, unlike in cfg_object_to_string.
char const* cfg_string_of(lcw_data_t const* node, size_t* length) {
  json_object* object = to_json(node);
  if (!json_object_is_type(object, json_type_string)) return nullptr;
  if (length) *length = static_cast<size_t>(json_object_get_string_len(object));
  return json_object_get_string(object);
}

int cfg_integer_of(lcw_data_t const* node, int64_t* out) {
  json_object* object = to_json(node);
  if (!json_object_is_type(object, json_type_int)) return 0;
  if (out) *out = json_object_get_int64(object);
  return 1;
}

int cfg_boolean_of(lcw_data_t const* node, int* out) {
  json_object* object = to_json(node);
  if (!json_object_is_type(object, json_type_boolean)) return 0;
  if (out) *out = json_object_get_boolean(object) ? 1 : 0;
  return 1;
}

// Returns 1 on success and leaves `out` untouched on failure. `out` may be null when the caller
// only wants to know whether the value converts.
int cfg_object_to_int(lcw_data_t* node, int* out) {
  json_object* object = to_json(node);
  int value = 0;
  if (json_object_is_type(object, json_type_int)) {
    int64_t const wide = json_object_get_int64(object);
    // json-c keeps integers in 64 bits, so the range is tested before narrowing; 3000000000 is
    // refused, not wrapped.
    if (wide < INT32_MIN || wide > INT32_MAX) return 0;
    value = static_cast<int>(wide);
  } else if (json_object_is_type(object, json_type_string)) {
    if (!text_to_int(json_object_get_string(object),
                     static_cast<size_t>(json_object_get_string_len(object)), &value)) {
      return 0;
    }
  } else {
    return 0;
  }
  if (out) *out = value;
  return 1;
}

// Anything but an array counts as length 0, so a loop bounded by this result simply does not run.
int cfg_get_array_length(lcw_data_t const* node) {
  json_object* array = to_json(node);
  if (!json_object_is_type(array, json_type_array)) return 0;
  return static_cast<int>(json_object_array_length(array));
}

lcw_data_t* cfg_get_array_element(lcw_data_t* node, int index) {
  json_object* array = to_json(node);
  if (index < 0 || !json_object_is_type(array, json_type_array)) return nullptr;
  if (static_cast<size_t>(index) >= json_object_array_length(array)) return nullptr;
  return to_node(json_object_array_get_idx(array, static_cast<size_t>(index)));
}

namespace {

// Calls `visit(key, child)` for each member in order until it asks to stop.
// The next member is taken before the call, so the callback may replace or
// delete the member it is given.
template <typename Visit>
int walk_members(json_object* object, Visit const& visit) {
  if (!json_object_is_type(object, json_type_object)) return 0;
  lh_entry* entry = lh_table_head(json_object_get_object(object));
  while (entry) {
    // The saved entry has to survive the call. A callback must therefore not delete the following
    // member, nor add members to this object, since a json-c table that grows moves its entries.
    lh_entry* next = lh_entry_next(entry);
    auto const* key = static_cast<char const*>(lh_entry_k(entry));
    auto* child = static_cast<json_object*>(lh_entry_v(entry));
    if (visit(key, to_node(child))) return 1;
    entry = next;
  }
  return 0;
}

// Elements by index; the length is read anew after each call.
template <typename Visit>
int walk_elements(json_object* array, Visit const& visit) {
  if (!json_object_is_type(array, json_type_array)) return 0;
  // The bound is tested before each access, so a callback that shortens the array ends the walk
  // early instead of reading past the end.
  for (size_t i = 0; i < json_object_array_length(array); ++i) {
    if (visit(to_node(json_object_array_get_idx(array, i)))) return 1;
  }
  return 0;
}

}  // namespace

// Returns 1 when the callback stopped the walk with a non-zero result, and 0 when it ran to the
// end or there was nothing to walk.
int cfg_iterate_objects(lcw_data_t* node, cfg_object_callback callback, void* context) {
  if (!callback) return 0;
  return walk_members(to_json(node), [&](char const* key, lcw_data_t* child) {
    return callback(key, child, context) != 0;
  });
}

int cfg_iterate_array(lcw_data_t* node, cfg_array_callback callback, void* context) {
  if (!callback) return 0;
  return walk_elements(to_json(node),
                       [&](lcw_data_t* element) { return callback(element, context) != 0; });
}

namespace Lcw {

int cfg_iterate_objects(lcw_data_t* node,
                        const std::function<IteratorAction(const char*, lcw_data_t*)>& callback) {
  if (!callback) return 0;
  return walk_members(to_json(node), [&](char const* key, lcw_data_t* child) {
    // Any action other than Continue ends the walk.
    return callback(key, child) != Continue;
  });
}

int cfg_iterate_array(lcw_data_t& node,
                      const std::function<IteratorAction(lcw_data_t&)>& callback) {
  if (!callback) return 0;
  return walk_elements(to_json(&node), [&](lcw_data_t* element) {
    // json-c stores a JSON null element as a null pointer, which cannot be passed as a reference.
    // The `&&` skips such an element without a call, and the walk goes on.
    return element && callback(*element) != Continue;
  });
}

}  // namespace Lcw
