#ifndef LIBVALIDATOR_TYPE_INFO_H_
#define LIBVALIDATOR_TYPE_INFO_H_

// What a registered type is, as data: the reference entry each type's record
// carries (libvalidator/type_reference.h looks them up).

#include <vector>

namespace libvalidator {

// The JSON kind an attribute's value must have.
enum class AttributeKind {
  text,      // a JSON string
  integer,   // a JSON integer in the 32-bit range
  array,
  object,
  presence,  // anything: only the attribute's presence counts
  boolean,   // a JSON true or false
};

struct AttributeInfo {
  char const* name;     // "minimal-length"
  AttributeKind kind;
  char const* meaning;  // a sentence or two, in markdown
};

// Kinds of element an element attribute belongs to.
enum ElementScope : unsigned {
  scope_value = 1u,          // "mode": "value" (a parameter)
  scope_object = 2u,         // "mode": "object"
  scope_object_list = 4u,    // "mode": "object-list"
  scope_value_list = 8u,     // "mode": "value-list"
  scope_list_item = 16u,     // the "$item" of an object list
};

struct ElementAttributeInfo {
  AttributeInfo attribute;
  unsigned scopes;  // ElementScope bits
};

// An example a test runs: a whole specification, configurations the check
// accepts, and configurations it refuses with the path and the failure text.
struct TypeExample {
  char const* specification;  // JSON object
  char const* accepted;       // JSON array of configurations
  char const* refused;        // JSON array of {"configuration", "path", "reason"}
};

// What a type's check reads beside the configuration and its specification
// (bits of TypeInfo::surroundings).
enum TypeSurroundings : unsigned {
  reads_limits_file = 1u,       // the limits file (channel plans, power, ports)
  reads_antenna_types = 2u,     // the antenna types file
  reads_route_tables = 4u,      // the route table names
  opens_stored_secrets = 8u,    // checks the plain text of "encrypted:" values: needs the cipher
};

struct TypeInfo {
  char const* name;      // the registered name, e.g. "inet:ip-address"
  char const* summary;   // one line: what a value of the type is
  char const* accepts;   // what the check accepts and what else it reads (markdown)
  std::vector<AttributeInfo> attributes;  // what the check reads from the specification
  std::vector<char const*> failures;      // the failure texts the check writes
  TypeExample example;
  unsigned surroundings = 0;  // TypeSurroundings bits
  bool secret = false;        // its values are secrets: shown as "***"
};

}  // namespace libvalidator

#endif  // LIBVALIDATOR_TYPE_INFO_H_
