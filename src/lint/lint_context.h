#ifndef LIBVALIDATOR_SRC_LINT_LINT_CONTEXT_H_
#define LIBVALIDATOR_SRC_LINT_LINT_CONTEXT_H_

// What the pieces of the specification lint share: where a node stands,
// the layers a parameter's effective specification is made of, and the
// collector of diagnostics. Internal: not exported.

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "libvalidator/config_tree.h"
#include "libvalidator/type_reference.h"
#include "libvalidator/diagnostic.h"
#include "lint/lint_pattern.h"
#include "lint/positions.h"

namespace libvalidator {
namespace lint {

using JsonPath = std::vector<std::string>;

// The path of the member `name` of the node at `json`.
inline JsonPath child_path(JsonPath json, std::string const& name) {
  json.push_back(name);
  return json;
}

// Stands in a configuration path for the name of an object-list item, and
// for a placeholder: any name.
extern char const kAnyName[];

// How a parameter is reached by a check: its value's parent, and the path
// of its element, which is also the path stack while it is checked (a value
// list's elements are not on the stack; an alternative stands where its
// parameter does), so relative paths start from it.
enum class ParentKind {
  object,       // a member of an object: siblings are the object's members
  list,         // an element of a value list: the parent is the array
  alternative,  // a "oneOf" alternative: the value is its own parent
};

struct Param {
  std::vector<std::string> config;  // configuration path of the element, kAnyName for items
  ParentKind parent = ParentKind::object;
  bool in_list = false;             // the element of a value list (no previous value)
  bool alternative = false;         // a "oneOf" alternative or an "alternative-type"
};

// One piece of a parameter's effective specification: the parameter's own
// specification, or a fragment merged over it.
struct Layer {
  enum Kind { base, board, condition, switch_case };
  lcw_data_t* node = nullptr;
  JsonPath json;        // where the piece stands in the specification
  std::string context;  // prefix of messages about its attributes
  Kind kind = base;
};

using View = std::vector<Layer>;  // lower layers first; the last one wins

// An attribute found in a view, with the layer that holds it.
struct Found {
  lcw_data_t* value = nullptr;
  Layer const* layer = nullptr;
  std::string name;
  bool present() const { return layer != nullptr; }
};

Found lookup(View const& view, char const* name);

class Linter {
 public:
  Linter(lcw_data_t* root, TextPositions const* positions) : root_(root), positions_(positions) {}

  lcw_data_t* root() const { return root_; }
  TextPositions const* positions() const { return positions_; }
  PatternLint& patterns() { return patterns_; }

  // A diagnostic about the element at `config` (its spec_path), placed at
  // the node `json`; `context` goes in front of the message.
  void report(Severity severity, std::vector<std::string> const& config, JsonPath const& json,
              char const* rule, std::string message);
  void error(Param const& param, JsonPath const& json, char const* rule, std::string message) {
    report(Severity::error, param.config, json, rule, std::move(message));
  }
  void warning(Param const& param, JsonPath const& json, char const* rule, std::string message) {
    report(Severity::warning, param.config, json, rule, std::move(message));
  }
  // About the attribute `found`, in the words of its layer.
  void about(Severity severity, Param const& param, Found const& found, char const* rule,
             std::string const& message);

  // The first character of the JSON value at `json` in the text, or 0.
  char lead(JsonPath const& json) const;

  // Nesting guard: false (after one diagnostic) once the lint is too deep;
  // every enter is followed by a leave.
  bool enter(std::vector<std::string> const& config, JsonPath const& json);
  void leave() { --depth_; }

  // Members the text holds twice: true once for each, when the walk meets it.
  void load_duplicates();
  bool duplicate(JsonPath const& json);

  // The diagnostics in document order.
  std::vector<Diagnostic> finish();

 private:
  lcw_data_t* root_;
  TextPositions const* positions_;
  PatternLint patterns_;
  std::vector<Diagnostic> out_;
  std::set<std::tuple<std::string, std::string, std::string>> seen_;
  std::map<std::string, JsonPath> duplicates_;
  int depth_ = 0;
  bool too_deep_reported_ = false;
};

class DepthGuard {
 public:
  DepthGuard(Linter& linter, std::vector<std::string> const& config, JsonPath const& json)
      : linter_(linter), ok_(linter.enter(config, json)) {}
  ~DepthGuard() { linter_.leave(); }
  DepthGuard(DepthGuard const&) = delete;
  DepthGuard& operator=(DepthGuard const&) = delete;
  explicit operator bool() const { return ok_; }

 private:
  Linter& linter_;
  bool ok_;
};

// Where an element specification stands.
enum class ElementPlace {
  member,      // a member of the root or of "attributes": any mode
  list_item,   // an object list's "$item": an object
  value_item,  // a value list's "$item": a value
};
constexpr ElementPlace kAnyPlace = ElementPlace::member;

// Pieces of the lint, one file each.
void lint_element(Linter& linter, lcw_data_t* spec, Param const& param, JsonPath const& json,
                  ElementPlace place);
void lint_parameter(Linter& linter, lcw_data_t* spec, Param const& param, JsonPath const& json,
                    std::string const& context);
// The last layer of `view`: the parameter's own specification or a fragment
// merged over the layers below it.
void lint_layer(Linter& linter, View const& view, Param const& param);
void lint_board(Linter& linter, View const& view, Found const& board, Param const& param);
void lint_conditions(Linter& linter, View const& view, Found const& conditions, Param const& param);
void lint_switch_type(Linter& linter, View const& view, Param const& param);
// The checks a registered type makes of the attributes the view gives it.
void lint_type_view(Linter& linter, View const& view, Param const& param, std::string const& type);
// A "pattern" attribute.
void lint_pattern_attribute(Linter& linter, Param const& param, Found const& pattern);
// Is the attribute's value of the JSON kind it must have? Errors where the
// engine would misread it, warnings where it reads it as meant.
void check_kind(Linter& linter, Param const& param, Found const& found, AttributeKind kind);
// An attribute that no element of this kind reads: why, in a message.
std::string not_read_here(std::string const& name, unsigned scope);

// Text helpers for messages.
std::string quoted(std::string const& text);  // "text", cut when long
std::string spec_path_of(std::vector<std::string> const& config);
// The text form of a simple node, or "" (also for objects and arrays).
std::string text_of(lcw_data_t* node);
// The registered type names among `types`, joined for a message.
std::string joined(std::vector<std::string> const& names, size_t most = 6);
// "an object", "a text", "a number", ... for a message about a value.
char const* describe_kind(lcw_data_t* node, char lead);
// The member names of an object, in order.
std::vector<std::string> member_names(lcw_data_t* object);

}  // namespace lint
}  // namespace libvalidator

#endif  // LIBVALIDATOR_SRC_LINT_LINT_CONTEXT_H_
