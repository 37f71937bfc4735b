#ifndef LIBVALIDATOR_CONFIG_TREE_H_
#define LIBVALIDATOR_CONFIG_TREE_H_

// Configuration tree API: the JSON-like trees that hold configurations,
// specifications and the device's data files.
//
// Ownership: trees returned by cfg_load_config_file, cfg_parse_buffer,
// cfg_get_empty, cfg_get_empty_array and cfg_deep_copy belong to the caller
// and end with cfg_release. Every other node or text reached through a query
// belongs to its tree and lives as long as the node it came from.
//
// Every query accepts a null node and then answers null, 0 or false.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "libvalidator/export.h"

// Opaque tree node. A query returns the node inside the tree, never a copy,
// so two queries for the same member give the same pointer.
typedef struct lcw_data lcw_data_t;

// Kind of a node. A null node, a missing member and a JSON null are none of
// the three and report ELEMENT_NONE.
enum element_type {
  ELEMENT_NONE = -1,
  ELEMENT_OBJECT = 0,
  ELEMENT_ARRAY = 1,
  ELEMENT_SIMPLE = 2,
};

// Member callback: (key, child node, context). Element callback: (element,
// context). A nonzero result stops the walk.
typedef int (*cfg_object_callback)(char const* key, void* child, void* context);
typedef int (*cfg_array_callback)(void* element, void* context);

// Deepest nesting of objects and arrays that the parsers accept; a deeper
// document is refused like a syntax error.
#define CFG_MAX_DEPTH 128

// Where a parse failed, for messages that point into the text.
struct cfg_parse_error {
  int line;    // 1-based; 0 when the failure has no position (e.g. I/O)
  int column;  // 1-based
  char message[128];
};

// Loading and releasing.
// Whole JSON document from a file; null when the file is missing, unreadable,
// not JSON, has text after the document or nests deeper than CFG_MAX_DEPTH.
// The reader is strict JSON: no comments, single quotes, NaN/Infinity, "1.",
// trailing commas or raw control characters in strings; a "\u0000" escape is
// refused too, so that every text reads whole. A document that is a single
// value ("5", "\"x\"") gives a simple node; the document "null" gives null.
LIBVALIDATOR_EXPORT lcw_data_t* cfg_load_config_file(char const* path);
// The same for a NUL-terminated text.
LIBVALIDATOR_EXPORT lcw_data_t* cfg_parse_buffer(char const* text);
// The same for a text of `length` bytes, which must hold no NUL byte; fills
// `error` (may be null) on failure with the 1-based line and byte column of
// the offending character and a short message.
LIBVALIDATOR_EXPORT lcw_data_t* cfg_parse_buffer_ex(char const* text, size_t length,
                                                    cfg_parse_error* error);
LIBVALIDATOR_EXPORT lcw_data_t* cfg_load_config_file_ex(char const* path, cfg_parse_error* error);

// Positions. A place in a text: `offset` counts bytes from the start (0-based);
// `line` and `column` are 1-based, a line ends at "\n" (so "\r\n" ends one
// too, the "\r" being its last column), and columns count bytes (a tab or a
// byte of a multi-byte UTF-8 character is one column).
struct cfg_text_place {
  size_t offset;
  int line;
  int column;
};

// Where one node of a parsed tree stands in its text.
struct cfg_position {
  // The node made: an object, array or simple node of the tree being built;
  // null for a JSON null, which has no node.
  lcw_data_t const* node;
  // The object or array that holds it; null for the document's root.
  lcw_data_t const* parent;
  // An object member's name, decoded (escapes resolved); null for array
  // elements and the root. It belongs to the reader and lasts for the call.
  char const* key;
  // An array element's index; -1 for members and the root.
  int index;
  // Nonzero when this member replaces an earlier member of the same name in
  // the same object (the name is written twice; the reader keeps the last).
  int replaces;
  cfg_text_place start;      // the value's first byte
  cfg_text_place end;        // just past the value's last byte (a half-open range)
  cfg_text_place key_start;  // the opening quote of the member's name; all 0 otherwise
};

// Told of each node as the reader finishes it; a nonzero result stops the
// parse (it then fails, with the message "stopped by the position callback"
// at the node's start).
typedef int (*cfg_position_callback)(cfg_position const* position, void* context);

// cfg_parse_buffer_ex that also tells `callback` (may be null: then it is
// cfg_parse_buffer_ex, at the same cost) where every node stands, passing
// `context` through.
//
// When: once per node, as soon as its value ends, so a simple value right
// after it is read and an object or array at its closing bracket, after all
// of its members. Children thus come before their parent, siblings in text
// order, and the root last; starts and ends never go backwards in the text.
// A JSON null member or element is told too, with a null node.
//
// A member written twice: every occurrence is told, in text order; each later
// one with `replaces` set. The tree keeps the last occurrence, in the member
// order of the first; the nodes of the earlier ones stay alive until the
// parse returns, so during one parse no two reports share a node pointer.
//
// What the pointers mean: the tree is being built during the call; compare
// and store `node` and `parent`, but do not query or change the tree from the
// callback. After a successful parse a stored pointer names its node for as
// long as the node stays in the tree. Once the tree is released, or the node
// is replaced or deleted (and for the earlier occurrences of a member written
// twice, once the parse returns), the address may be given to any new node,
// so a kept pointer says nothing about a node made later: to trust it after
// the tree was changed, confirm that its parent still holds it at its key or
// index. When the parse fails, every node told of so far is released before
// the call returns.
LIBVALIDATOR_EXPORT lcw_data_t* cfg_parse_buffer_positions(char const* text, size_t length,
                                                           cfg_parse_error* error,
                                                           cfg_position_callback callback,
                                                           void* context);

LIBVALIDATOR_EXPORT void cfg_release(lcw_data_t* node);
LIBVALIDATOR_EXPORT lcw_data_t* cfg_get_empty();        // new empty object
LIBVALIDATOR_EXPORT lcw_data_t* cfg_get_empty_array();  // new empty array
LIBVALIDATOR_EXPORT lcw_data_t* cfg_deep_copy(lcw_data_t const* node);

// Kinds.
LIBVALIDATOR_EXPORT element_type cfg_get_type(lcw_data_t const* node);
LIBVALIDATOR_EXPORT element_type cfg_get_child_type(lcw_data_t const* node, char const* key);

// Queries by key on an object.
// Nonzero when the object has a member `key` (a JSON null member counts).
LIBVALIDATOR_EXPORT int cfg_contain_param(lcw_data_t const* node, char const* key);
// Text of a simple member, or null for a missing, object, array or null member.
LIBVALIDATOR_EXPORT char const* cfg_get_param(lcw_data_t* node, char const* key);
// The member converted as cfg_object_to_int does; 0 when missing or not convertible.
LIBVALIDATOR_EXPORT int cfg_get_int_param(lcw_data_t* node, char const* key);
// 1 for a JSON true or the text "true", else 0.
LIBVALIDATOR_EXPORT int cfg_get_boolean_param(lcw_data_t* node, char const* key);
// A JSON number, or a text that is wholly a decimal number in JSON form
// ("2.5", "-3", "1e3"); else 0.
LIBVALIDATOR_EXPORT double cfg_get_double_param(lcw_data_t* node, char const* key);
// Member that is an object or an array; null for a simple or missing member.
LIBVALIDATOR_EXPORT lcw_data_t* cfg_get_subtree(lcw_data_t* node, char const* key);
// Member of any kind; null when missing or JSON null.
LIBVALIDATOR_EXPORT lcw_data_t* cfg_get_child(lcw_data_t* node, char const* key);

// Queries by absolute path: "/" separated member names from `root`; empty
// components are skipped, "/" alone names the root, and a component that is a
// decimal number indexes an array.
// Node at the path, of any kind; null when a component is missing or a JSON null.
LIBVALIDATOR_EXPORT lcw_data_t* cfg_get_subtree_from_path(lcw_data_t* root, char const* path);
// Text of the simple node at the path, or null.
LIBVALIDATOR_EXPORT char const* cfg_get_param_from_path(lcw_data_t* root, char const* path);

// Simple values.
// Text of a string, integer, double or boolean node ("true"/"false"); null for
// objects, arrays and null nodes. The text belongs to the node.
LIBVALIDATOR_EXPORT char const* cfg_object_to_string(lcw_data_t* node);
// Nonzero on success: a JSON integer in the 32-bit range, or a text of an
// optional "-" followed by decimal digits whose value is in that range.
// Doubles, booleans, blanks, "+" and overflow fail.
LIBVALIDATOR_EXPORT int cfg_object_to_int(lcw_data_t* node, int* out);

// Simple values read without printing: cfg_object_to_string renders numbers
// and booleans into the node itself, these never write, so a tree read only
// through them (and the other reading queries) may be shared by threads.
enum cfg_value_kind {
  CFG_VALUE_NONE = 0,  // an object, an array, a JSON null or no node
  CFG_VALUE_STRING,
  CFG_VALUE_INTEGER,   // a JSON integer (64-bit)
  CFG_VALUE_DOUBLE,    // a JSON number with a fraction or an exponent
  CFG_VALUE_BOOLEAN,
};
LIBVALIDATOR_EXPORT enum cfg_value_kind cfg_value_kind_of(lcw_data_t const* node);
// A string node's own text (it may hold no NUL) and its length in bytes
// (`length` may be null); null for any other kind.
LIBVALIDATOR_EXPORT char const* cfg_string_of(lcw_data_t const* node, size_t* length);
// A JSON integer: nonzero with *out set; 0 for any other kind, texts of
// digits included.
LIBVALIDATOR_EXPORT int cfg_integer_of(lcw_data_t const* node, int64_t* out);
// A JSON boolean: nonzero with *out 1 for true, 0 for false; 0 for any other
// kind.
LIBVALIDATOR_EXPORT int cfg_boolean_of(lcw_data_t const* node, int* out);

// Arrays. Length 0 for anything that is not an array.
LIBVALIDATOR_EXPORT int cfg_get_array_length(lcw_data_t const* node);
LIBVALIDATOR_EXPORT lcw_data_t* cfg_get_array_element(lcw_data_t* node, int index);

// Walks in the tree's order (object members in insertion order). The result is
// nonzero when a callback stopped the walk. A JSON null member or element is
// passed as a null node. A callback may replace or delete the member it is
// given, but no other member of the walked object.
LIBVALIDATOR_EXPORT int cfg_iterate_objects(lcw_data_t* node, cfg_object_callback callback,
                                            void* context);
LIBVALIDATOR_EXPORT int cfg_iterate_array(lcw_data_t* node, cfg_array_callback callback,
                                          void* context);

// Changes. Inserting replaces a member of the same name in place (its position
// is kept; the old member is released); on an array a null key appends. A key
// on an array, a null key on an object, a simple or null parent, or a null
// text fail. Results: 0 on success, -1 on failure. The cfg_set_* functions
// follow the same rules.
// cfg_insert_child inserts a deep copy of `child` (which may even be the
// parent or the member it replaces); the caller keeps `child`.
LIBVALIDATOR_EXPORT int cfg_insert_child(lcw_data_t* parent, char const* key, lcw_data_t const* child);
LIBVALIDATOR_EXPORT int cfg_insert_child_string(lcw_data_t* parent, char const* key, char const* text);
LIBVALIDATOR_EXPORT int cfg_insert_child_int(lcw_data_t* parent, char const* key, int value);
// New empty object / array member; returns it, or null.
LIBVALIDATOR_EXPORT lcw_data_t* cfg_insert_empty_subtree(lcw_data_t* parent, char const* key);
LIBVALIDATOR_EXPORT lcw_data_t* cfg_insert_empty_array(lcw_data_t* parent, char const* key);
LIBVALIDATOR_EXPORT int cfg_set_param(lcw_data_t* node, char const* key, char const* text);
LIBVALIDATOR_EXPORT int cfg_set_int_param(lcw_data_t* node, char const* key, int value);
LIBVALIDATOR_EXPORT int cfg_set_boolean_param(lcw_data_t* node, char const* key, int value);
// Removes and releases a member; -1 when the object has no such member.
LIBVALIDATOR_EXPORT int cfg_del_child(lcw_data_t* node, char const* key);

// Merging the members of `source` (an object) into `destination` (an object):
// a member that is an object on both sides is merged recursively; any other
// member of the source replaces the destination's member of the same name, or
// is appended. The source is left as it was. `error` (may be null) becomes
// nonzero when either side is not an object or memory runs out. The two
// functions behave alike; both names are kept for their callers.
LIBVALIDATOR_EXPORT void cfg_merge(lcw_data_t* destination, lcw_data_t const* source, int* error);
LIBVALIDATOR_EXPORT void cfg_merge_copy(lcw_data_t* destination, lcw_data_t const* source, int* error);

// Compact JSON text of the node ("/" is not escaped); it belongs to the node
// and stays valid until the same form is asked of that node again or the node
// is released. Null for a null node.
LIBVALIDATOR_EXPORT char const* cfg_serialize_compact(lcw_data_t* node);
// JSON text indented by two spaces, for people; same ownership, kept apart
// from the compact text.
LIBVALIDATOR_EXPORT char const* cfg_serialize_pretty(lcw_data_t* node);

namespace libvalidator {

struct TreeRelease {
  void operator()(lcw_data_t* node) const { cfg_release(node); }
};
// Owns a tree (or nothing) and releases it with cfg_release when it goes.
using Tree = std::unique_ptr<lcw_data_t, TreeRelease>;

}  // namespace libvalidator

namespace Lcw {

enum IteratorAction { Continue = 0, Stop = 1 };

// The same walks with closures; JSON null elements of an array are passed over.
LIBVALIDATOR_EXPORT int cfg_iterate_objects(
    lcw_data_t* node, const std::function<IteratorAction(const char*, lcw_data_t*)>& callback);
LIBVALIDATOR_EXPORT int cfg_iterate_array(lcw_data_t& node,
                                          const std::function<IteratorAction(lcw_data_t&)>& callback);

}  // namespace Lcw

#endif  // LIBVALIDATOR_CONFIG_TREE_H_
