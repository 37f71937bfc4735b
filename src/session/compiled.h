#ifndef LIBVALIDATOR_SRC_SESSION_COMPILED_H_
#define LIBVALIDATOR_SRC_SESSION_COMPILED_H_

// A specification compiled for checking: one node per element
// specification, holding what the walk and the pipeline would otherwise read
// from the tree for every configuration member (mode, members, item
// specification, key, limits, type and validator, the type-independent rules).
// Validators still read their own keys from the tree; each check hands them
// its own copy of it (see lease.h). Internal: not exported.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/registry.h"
#include "engine/type_limits.h"
#include "libvalidator/config_tree.h"
#include "libvalidator/spec.h"

namespace libvalidator {
namespace session {

// An optional text of the specification.
struct Text {
  bool present = false;
  std::string value;
  char const* c_str() const { return present ? value.c_str() : nullptr; }
};

struct Node;

// Member specifications by name.
using Members = std::unordered_map<std::string_view, Node const*>;

// The types whose limits are read once, and checked without the tree.
enum class Limits : uint8_t { none, integer, enumeration, string };

struct Node {
  uint32_t index = 0;           // of the tree node in a check's copy (Lease::nodes)
  lcw_data_t* tree = nullptr;   // the tree node in the compiled master copy

  int32_t mode = spec_mode_invalid;
  bool do_not_validate = false;

  // Containers: "attributes" of an object (the root's own members for the
  // root), "$item" of a list, the item key and the item limit of an object
  // list, the extra check of an object.
  Members members;
  std::vector<std::string> member_names;  // storage for the keys of `members`
  Node const* item = nullptr;
  Text key;                     // "key" of an object-list item specification
  int64_t max_elements = -1;    // -1: no limit
  ObjectTypeEntry const* object_type = nullptr;  // the object's own rule, if any

  // Values.
  Text type;
  TypeEntry const* row = nullptr;  // the registered validator of `type`, or null
  Limits limits = Limits::none;    // for these, the limits below stand for the validator
  type_limits::Integer integer;
  type_limits::Enum enumeration;
  type_limits::String string;
  // "conditions" or "switch-type": the effective specification is derived in
  // every check, and the rules below are read from it.
  bool derived = false;
  Text strong_condition;        // non-empty "strong-validation-only-if"
  bool immutable = false;
  std::string immutable_text;
  bool forbidden = false;
  std::string forbidden_text;
  Text correction;              // "validate-correction"
  Text not_empty_when_true;
  Node const* alternative = nullptr;  // "alternative-type"
  Text error_description;
  bool secret = false;          // "encrypted" marks a secret
  // The value's checks never read the path stack (no derivation, no
  // alternative, no dependent parameter, a type checked by its limits): the
  // walk pushes its key only when it has something to report.
  bool path_free = false;
  Text ref;                     // "$ref", when present and a text
  bool has_ref = false;
};

// All nodes of one specification, owned together.
class CompiledSpec {
 public:
  // Compiles `root` (an object, owned by the caller and kept alive as long as
  // this). Board fragments must already be merged.
  explicit CompiledSpec(lcw_data_t* root);
  CompiledSpec(CompiledSpec const&) = delete;
  CompiledSpec& operator=(CompiledSpec const&) = delete;

  Node const& root() const { return *root_; }
  size_t size() const { return nodes_.size(); }
  std::vector<std::unique_ptr<Node>> const& nodes() const { return nodes_; }

 private:
  Node* element(lcw_data_t* spec);
  Node* add(lcw_data_t* spec);

  std::vector<std::unique_ptr<Node>> nodes_;
  std::unordered_map<lcw_data_t const*, Node*> by_tree_;
  Node* root_ = nullptr;
};

// Reads the value rules of `spec` into `node` (its type, derivation, rules,
// marks and type limits; not its members), as the pipeline and the types
// read them from the tree. For nodes compiled once and for specifications
// derived during a check; patterns come compiled from the surroundings
// installed then.
void read_value_rules(lcw_data_t* spec, Node& node);

// Merges the board's fragment into every parameter specification below
// `spec_root` that the pipeline would merge on first use (a "value" element
// without "do_not_validate" holding "switch-board"; their "alternative-type"
// and "oneOf" alternatives likewise), through update_spec_by_board_type and
// so with the board type of the current surroundings.
void merge_board_fragments(lcw_data_t* spec_root);
// The same for one parameter specification and what it leads to.
void merge_board_fragments_of_parameter(lcw_data_t* spec);

}  // namespace session
}  // namespace libvalidator

#endif  // LIBVALIDATOR_SRC_SESSION_COMPILED_H_
