#ifndef LIBVALIDATOR_SRC_ENGINE_TYPE_RECORD_H_
#define LIBVALIDATOR_SRC_ENGINE_TYPE_RECORD_H_

// One record per registered type: everything the program knows about the
// type, defined beside the type's code and listed once in the registry
// (src/engine/registry.cpp). The session, the lint, the reference and the
// tools ask the record; no other list of types exists.
//
// A record's compile step turns one parameter specification into a
// CompiledRule, read once; a session then checks every value of that
// parameter with it. A compiled rule answers only what the type's validator
// would answer, with the same effect on the check (ports and key ids taken)
// and, for a refusal, the same text; where it is unsure, the validator
// decides. So texts are built only for values that fail, and a rule that is
// unsure costs time, never an answer. Internal: not exported.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>

#include "engine/surroundings.h"
#include "libvalidator/cause.h"
#include "libvalidator/config_tree.h"
#include "libvalidator/spec.h"
#include "libvalidator/type_info.h"

namespace libvalidator {

// What compiled rules remember within one check, by what they ask (a rule,
// or something rules of one kind share) and a container of the configuration (a walk adds, removes and replaces no container once
// it began): an answer that many values share, such as a radio's whole MCS
// series, is worked out once per check instead of once per value.
class RuleMemo {
 public:
  // What was kept under `rule` for `node`, or null.
  int const* find(void const* rule, lcw_data_t const* node) const {
    auto found = kept_.find(Key{rule, node});
    return found == kept_.end() ? nullptr : &found->second;
  }
  void keep(void const* rule, lcw_data_t const* node, int answer) { kept_[Key{rule, node}] = answer; }

 private:
  struct Key {
    void const* rule;
    lcw_data_t const* node;
    bool operator==(Key const& other) const { return rule == other.rule && node == other.node; }
  };
  struct Hash {
    size_t operator()(Key const& key) const {
      return std::hash<void const*>()(key.rule) * 31 + std::hash<void const*>()(key.node);
    }
  };
  std::unordered_map<Key, int, Hash> kept_;
};

// What one value's check may ask, beside the value: the same as a
// validator's arguments.
struct ValueContext {
  lcw_data_t* spec;    // the effective specification, as the validator reads it
  lcw_data_t* root;    // the configuration
  lcw_data_t* parent;  // the object or list holding the value
  char const* name;    // the member's name; null for a value-list element
  bool strong;
  Cause& cause;        // the path stack and the ports and key ids taken
  // The node at each place of the path stack (path_nodes[i] is reached by
  // the keys up to cause.path's i-th), when the check keeps them: relative
  // paths then start from the node instead of walking from the root. Null,
  // or a depth other than the path stack's, when it does not.
  lcw_data_t* const* path_nodes = nullptr;
  size_t path_depth = 0;
  // The check's memo, when it keeps one (a session's does); may be null.
  RuleMemo* memo = nullptr;
  // The check knows that no key of the path stack is empty, "." or "..",
  // or holds "/" or "${" (keys a path text would drop or split).
  bool plain_path = false;
};

// What a compiled rule says of a value.
enum class Verdict {
  passes,  // the validator would pass it, and what it does then is done
  fails,   // the validator would refuse it: cause.reason holds its text
  unsure,  // the validator decides
};

class CompiledRule {
 public:
  virtual ~CompiledRule() = default;
  virtual Verdict check(lcw_data_t* value, ValueContext const& context) const = 0;
};

// What a compile step reads: the parameter's effective specification (board
// fragment merged, not derived), and the session's surroundings.
struct CompileInput {
  lcw_data_t* spec;
  surroundings::Set const& set;
};

// Null: nothing to compile for this specification (the validator checks
// every value).
using CompileFn = std::unique_ptr<CompiledRule const> (*)(CompileInput const& input);
// Fills the reference of the type: summary, accepts, attributes, failures
// and example (the name and the facts below come from the record).
using DescribeFn = void (*)(TypeInfo& info);

// The JSON Schema export (src/schema) asks each record what one parameter's
// values may be. A schema function writes JSON Schema keywords into an empty
// object that accept every value the type's check may accept (never fewer:
// the export is an over-approximation), and names each rule it leaves out
// under an "x-libvalidator-..." key; an empty schema with such a key is a
// type it cannot express at all.
class SchemaHelp {
 public:
  // Merges the members of the JSON object `literal` into `schema`.
  virtual void add(lcw_data_t* schema, char const* literal) const = 0;
  // Records a rule the schema leaves out: "x-libvalidator-KEY": why.
  virtual void leave_out(lcw_data_t* schema, char const* key, char const* why) const = 0;
  // A text checked as the string rules check one: the empty text passes
  // when `empty_passes`, any other the byte lengths (0: none) and then the
  // XML Schema `pattern` (null or "": none). Numbers and booleans are written as the
  // texts the check reads; a pattern is exported where it translates exactly.
  struct Text {
    char const* pattern = nullptr;
    size_t minimum = 0;
    size_t maximum = 0;
    bool empty_passes = false;
    // A stored secret ("encrypted:..."), whose plain text is checked, passes
    // (and is named where the specification marks the value a secret).
    bool secrets = false;
    bool secret_marked = false;
    // False where no number's text can pass (a form with three dots).
    bool numbers = true;
    // The pattern's language written as an ECMA-262 pattern by the type,
    // exported in place of a translation (null: translate `pattern`, which
    // still decides for the texts "true" and "false").
    char const* ecma = nullptr;
  };
  virtual void text(lcw_data_t* schema, Text const& rules) const = 0;
  // A value whose text is a 32-bit integer within [minimum, maximum], as a
  // JSON integer or a text of an optional "-" and decimal digits.
  virtual void integer(lcw_data_t* schema, int64_t minimum, int64_t maximum) const = 0;
  // The whole schema of a parameter specification, as for a member (an
  // alternative of "oneOf"): a new tree owned by the caller.
  virtual lcw_data_t* parameter(lcw_data_t* spec) const = 0;

 protected:
  ~SchemaHelp() = default;
};

// What a schema function reads: the parameter's effective specification
// (board fragment and cases merged), the member's name (null for value-list
// elements and alternatives), the limits file's tree (null when none was
// given) and the export's helpers.
struct SchemaInput {
  lcw_data_t* spec;
  char const* name;
  lcw_data_t* limits;
  SchemaHelp const& help;
};
using SchemaFn = void (*)(SchemaInput const& input, lcw_data_t* schema);

struct TypeRecord {
  TypeEntry entry;              // name, validator, valid values, description
  unsigned surroundings = 0;    // TypeSurroundings bits
  bool secret = false;          // its values are secrets
  CompileFn compile = nullptr;  // null: the validator checks every value
  // Neither the validator nor the compiled rule reads the path stack
  // (Cause::path): a session pushes a value's key only to report it.
  bool path_free = false;
  DescribeFn describe = nullptr;
  SchemaFn schema = nullptr;    // its JSON Schema; null: the export accepts every value
};

// The 40 records, in registry order.
TypeRecord const* const* type_records(size_t* count);
// The record of the type named `type` exactly; null for none and for null.
TypeRecord const* find_type_record(char const* type);
// The record a public registry row belongs to.
TypeRecord const& record_of(TypeEntry const& row);

// A value checked as a session checks it: by the compiled rule where it
// decides, else by the record's validator, which writes the reason.
inline bool check_value(TypeRecord const& record, CompiledRule const* rule, lcw_data_t* value,
                        ValueContext const& context) {
  if (rule != nullptr) {
    Verdict const verdict = rule->check(value, context);
    if (verdict != Verdict::unsure) return verdict == Verdict::passes;
  }
  return record.entry.validator(value, context.spec, context.root, context.parent, context.name,
                                context.strong, context.cause);
}

}  // namespace libvalidator

#endif  // LIBVALIDATOR_SRC_ENGINE_TYPE_RECORD_H_
