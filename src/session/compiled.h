#ifndef LIBVALIDATOR_SRC_SESSION_COMPILED_H_
#define LIBVALIDATOR_SRC_SESSION_COMPILED_H_

// A specification compiled for checking: one node per element
// specification, holding what the walk and the pipeline would otherwise read
// from the tree for every configuration member (mode, members, item
// specification, key, limits, type and validator, the type-independent rules).
// Validators still read their own keys from the tree; each check hands them
// its own copy of it (see lease.h), in the state the walk would have it.
// Internal: not exported.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/registry.h"
#include "engine/type_record.h"
#include "engine/value_rules.h"
#include "libvalidator/config_tree.h"
#include "libvalidator/spec.h"
#include "session/choosers.h"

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
// Member specifications by name: the place in Node::member_names.
using Members = std::unordered_map<std::string_view, uint32_t>;

struct Node {
  Node() = default;
  Node(Node const&) = delete;
  Node& operator=(Node const&) = delete;

  uint32_t index = 0;           // of the tree node in a check's copy (Lease::nodes)
  lcw_data_t* tree = nullptr;   // the tree node in the compiled master copy
  // The same place in the specification as the caller gave it, fragments
  // unmerged (what a check's copy starts from); null where only a merged
  // fragment makes the node.
  lcw_data_t* pristine = nullptr;

  int32_t mode = spec_mode_invalid;
  bool do_not_validate = false;
  bool required = false;  // strict: the object that specifies it must have it
  // The board's fragment was merged into this parameter specification. The
  // walk merges it on the parameter's first use in a check, after looking at
  // its do_not_validate and mode: until then a check sees the node unmerged
  // (a "value" element to be validated), afterwards as compiled here.
  bool fragment = false;
  // The unit (CompiledSpec::units) whose copy a check may change, or -1.
  int32_t unit = -1;

  // Containers: "attributes" of an object (the root's own members for the
  // root), "$item" of a list, the item key and the item limit of an object
  // list, the extra check of an object.
  Members members;
  std::vector<std::string> member_names;  // in the specification's order; keys of `members`
  std::vector<Node const*> member_nodes;  // beside them
  Node const* item = nullptr;
  Text key;                     // "key" of an object-list item specification
  int64_t max_elements = -1;    // -1: no limit
  ObjectTypeEntry const* object_type = nullptr;  // the object's own rule, if any

  // Values.
  Text type;
  TypeEntry const* row = nullptr;       // the registered validator of `type`, or null
  TypeRecord const* record = nullptr;   // its record
  std::unique_ptr<CompiledRule const> rule;  // its compiled rule, if the type has one
  // "conditions" or "switch-type": the effective specification is derived in
  // every check, and the rules below are read from it.
  bool derived = false;
  bool conditions = false;  // it holds "conditions"
  // What the derivation chooses by, for a node a check never changes (see
  // Unit): its tree in every check's copy is the compiled one.
  std::unique_ptr<Choosers const> choosers;
  Text strong_condition;        // non-empty "strong-validation-only-if"
  bool immutable = false;
  std::string immutable_text;
  bool forbidden = false;
  std::string forbidden_text;
  Text correction;              // "validate-correction"
  Text not_empty_when_true;
  Node const* alternative = nullptr;  // "alternative-type"
  Text error_description;
  // The rules above as the engine's order of rules takes them, pointing into
  // this node's own texts (a node is never copied).
  ValueRules rules;
  bool secret = false;          // "encrypted" marks a secret, or its type's values are
  // The value's checks never read the path stack (no derivation, no
  // alternative, no dependent parameter, a type checked by its limits): the
  // walk pushes its key only when it has something to report.
  bool path_free = false;
  Text ref;                     // "$ref", when present and a text
  bool has_ref = false;
};

// A parameter whose specification a check changes, as the walk changes the
// caller's: its subtree holds a "switch-board" (its own, an alternative's, a
// oneOf alternative's), which the walk merges on first use. A check restores
// what it changed of its copy before the next check.
struct Unit {
  Node const* top = nullptr;
  lcw_data_t* pristine = nullptr;  // the top's specification as the caller gave it
  // Merging the top's own fragment is all a check can change: the unit holds
  // no other "switch-board", and the fragment brings none. A lease may then
  // keep its copy merged from one check to the next (see Lease::restore).
  bool simple = false;
  // The compiled nodes inside, each with its path of keys from the top (the
  // top's own is empty), to find them again in a changed copy.
  std::vector<std::pair<uint32_t, std::vector<std::string>>> nodes;
};

// The parameter specifications (in the merged tree) whose board fragment
// was merged, for CompiledSpec.
using MergedFragments = std::unordered_set<lcw_data_t const*>;

// All nodes of one specification, owned together.
class CompiledSpec {
 public:
  // Compiles `root` (an object, with its board fragments merged into it by
  // merge_board_fragments, which returned `merged`), `pristine` the same
  // specification unmerged. Both are owned by the caller and kept alive, and
  // unchanged, as long as this.
  CompiledSpec(lcw_data_t* root, lcw_data_t* pristine, MergedFragments const& merged);
  CompiledSpec(CompiledSpec const&) = delete;
  CompiledSpec& operator=(CompiledSpec const&) = delete;

  Node const& root() const { return *root_; }
  size_t size() const { return nodes_.size(); }
  std::vector<std::unique_ptr<Node>> const& nodes() const { return nodes_; }
  std::vector<Unit> const& units() const { return units_; }

 private:
  // `pristine`: the same place unmerged; `path`: the keys from the root to
  // it; `unit`: the unit of what leads here, or -1.
  Node* element(lcw_data_t* spec, lcw_data_t* pristine, std::vector<std::string>& path,
                int32_t unit);
  Node* add(lcw_data_t* spec, lcw_data_t* pristine);

  std::vector<std::unique_ptr<Node>> nodes_;
  std::unordered_map<lcw_data_t const*, Node*> by_tree_;
  std::vector<Unit> units_;
  std::vector<size_t> unit_depth_;  // the length of each unit top's path
  MergedFragments const* merged_;   // while compiling
  Node* root_ = nullptr;
};

// Reads the value rules of `spec` into `node` (its type, derivation, rules,
// marks and the type's compiled rule; not its members), as the pipeline and
// the types read them from the tree. For nodes compiled once and for
// specifications derived during a check, with the surroundings installed
// then (their compiled patterns). `spec` must outlive the node.
void read_value_rules(lcw_data_t* spec, Node& node);

// Merges the board's fragment into every parameter specification below
// `spec_root` that the pipeline would merge on first use (a "value" element
// without "do_not_validate" holding "switch-board"; their "alternative-type"
// and "oneOf" alternatives likewise), through update_spec_by_board_type and
// so with the board type of the current surroundings. Returns the
// specifications merged.
MergedFragments merge_board_fragments(lcw_data_t* spec_root);

}  // namespace session
}  // namespace libvalidator

#endif  // LIBVALIDATOR_SRC_SESSION_COMPILED_H_
