#ifndef LIBVALIDATOR_VALIDATOR_H_
#define LIBVALIDATOR_VALIDATOR_H_

// A validator session: a specification compiled once, together with its
// surroundings (limits file, antenna types, route table names, board and
// cipher), then used for any number of checks, from any number of threads at
// once.
//
//   libvalidator::Options options;
//   options.limits_file = "limits.json";
//   options.all_findings = true;
//   libvalidator::Validator validator = libvalidator::Validator::compile_file("spec.json", options);
//   for (auto const& d : validator.diagnostics()) ...          // the specification's mistakes
//   libvalidator::Report report = validator.check(config);
//   for (auto const& f : report.findings) ... f.path, f.reason
//
// Compiling reads every file the checks need once, resolves per
// specification node what a check would otherwise look up again and again
// (mode, type, validator, rule keys, board fragments, patterns), and keeps
// everything in the session; a check reads no environment variable, no
// process-wide record and no file of the device (the "correction" command
// and "condition-file-exists" still ask the system, as they must).
//
// Agreement with the existing API: with all_findings and strict false, a
// check's one finding carries exactly the path, reason and description that
// validate_config_json gives for the same specification, configurations and
// surroundings (none for a valid configuration), given a fresh copy of the
// specification: validate_config_json merges a parameter's "switch-board"
// fragment into the caller's tree on the parameter's first use, after its
// look at "do_not_validate" and "mode", and later checks of the same tree see
// it merged; each check of a session starts from the specification as it was
// given. One difference is by design: a configuration root that is not an
// object, a null configuration and a specification that cannot be read are
// findings of their own instead of passing.
//
// Bounds: a specification tree nested deeper than CFG_MAX_DEPTH (what a file
// may hold) is refused (diagnostic "too-deep"); the specifications that
// conditions and switch-type cases derive are remembered by the values that
// chose them within a budget of 8 MiB per session, least recently used
// first out.
//
// Threads: a Validator is immutable once compiled; copies share its compiled
// state, and check, check_text, check_file, valid_values and description may
// run on any number of threads at once. Each concurrent check needs its own
// `config` tree (the check repairs it and reads its numbers as text, which
// json-c renders into the node itself); check_text and check_file parse their
// own. `previous` is only read, without rendering, so one previous
// configuration may serve concurrent checks.
//
// Which calls of the configuration tree API write into the nodes they read:
// cfg_get_param, cfg_object_to_string and cfg_get_param_from_path on a
// number or boolean (json-c prints it into the node), cfg_serialize_compact
// and cfg_serialize_pretty (they keep the text in the node). Every other
// query (kinds, members, paths to nodes, cfg_get_int_param,
// cfg_get_double_param, cfg_get_boolean_param, cfg_object_to_int, array
// access, the walks, cfg_deep_copy) only reads, so a tree that is not changed
// may be shared by threads that use only those. The existing entry points
// (validate_config_json, validate_param, get_valid_values_list, ...) use the
// writing calls on the specification and the configuration; give each
// thread its own trees there.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "libvalidator/config_tree.h"
#include "libvalidator/crypto.h"
#include "libvalidator/diagnostic.h"
#include "libvalidator/export.h"
#include "libvalidator/input.h"

namespace libvalidator {

// What a session is compiled with. Every member has the device's default.
struct Options {
  // Files; empty means the device's own: "/defaults/limits.json",
  // "/defaults/antenna_types.json", "/etc/iproute2/rt_tables". LIMIT_FILE is
  // not read here: a program that honours it (the tool does) puts it here.
  std::string limits_file;
  std::string antenna_types_file;
  std::string route_tables_file;
  // The board; unset means the board information record (filled by
  // init_global_config) at the time of compiling. An empty type selects the
  // "$DEFAULT" fragments.
  std::optional<std::string> board_type;
  std::optional<std::string> board_default_key;
  // One of crypto_aes and crypto_basic; null means the active provider
  // (get_crypto()) at the time of compiling.
  crypto_provider const* cipher = nullptr;
  // false: a check stops at its first finding. true: it goes on with the next
  // member, item and element, and reports every finding in document order.
  bool all_findings = false;
  // With all_findings, stop after this many findings; 0: no limit.
  size_t max_findings = 0;
  // The largest specification file compile_file reads, and the largest
  // configuration check_file reads (the surroundings files are bounded by
  // kDefaultMaxInputSize); larger is "unreadable".
  size_t max_input_size = kDefaultMaxInputSize;
  // Also report what the specification does not know (as validate_config_json
  // does with Cause::accept_unspecified false), JSON nulls where a value is
  // specified, stored secrets the cipher cannot open, and "$ref" references
  // to configuration nodes that do not exist. Strict findings are added to
  // the others; they never change them.
  bool strict = false;
};

// Whom a finding puts the fault on.
enum class Fault : int {
  configuration = 0,  // the configuration breaks a rule of the specification
  specification = 1,  // the specification cannot serve here (rule "specification")
  surroundings = 2,   // a file or device the check needed could not be used
};

// Its name in reports: "configuration", "specification" or "surroundings".
LIBVALIDATOR_EXPORT char const* fault_name(Fault fault);

// One failure of a check.
struct Finding {
  std::string path;                   // as Cause::path_string: segments joined by "/"
  std::vector<std::string> segments;  // the keys, each whole (a key may hold "/")
  // What failed: the registered type name ("integer", "channel-list", ...),
  // "rate-set" or "dhcp-server" for those object checks, or one of
  // "immutable", "forbidden", "not-empty-when-true", "validate-correction",
  // "condition" (conditions and switch-type cases), "key" (object-list item
  // keys), "elements" ("max-elements"), "mode" (a node of another kind than
  // its specification's mode), "consistency" (the management VLAN repair),
  // "specification" (the specification cannot serve: no mode, no type, a type
  // that is not registered, a specification that cannot be read), and in
  // strict mode "unknown", "null", "secret", "reference", "missing" (a member
  // whose specification says "required": true is absent; the finding stands
  // at the object that lacks it).
  std::string rule;
  std::string reason;       // as Cause::reason
  std::string description;  // compact JSON of the structured description, or ""
  // The offending value's text ("" for objects and lists); stored secrets,
  // values of parameters marked "encrypted" and values of types that hold
  // secrets ("strong-password") read "***".
  std::string value;
  // What `value` is in the configuration, so that writers can give numbers
  // and booleans as such: CFG_VALUE_STRING also for a masked secret,
  // CFG_VALUE_NONE where there is no value (an object, a list, none).
  cfg_value_kind value_kind = CFG_VALUE_NONE;
  // The registered type of the value's specification as it applied (board
  // fragment, conditions and switch-type cases resolved); "" when the
  // finding is about no typed value.
  std::string type;
  // surroundings: the value's type reads a file the session could not read
  // (its surroundings() name it), or the value is a stored secret that the
  // cipher cannot open; specification: rule "specification".
  Fault fault = Fault::configuration;
  // What the reason leaves out, for people: "" when nothing. The reason stays
  // the existing text; this never repeats it.
  std::string detail;
  // 1-based line and byte column, in the checked text, of the offending
  // value (of the member's key where the value is missing or unknown); 0
  // when the check did not start from text.
  int line = 0;
  int column = 0;
};

struct Report {
  bool valid = true;
  std::vector<Finding> findings;  // empty exactly when valid
  // max_findings ended the check: there may be more findings than these.
  bool truncated = false;

  // Whether the configuration was judged: a valid one was; an invalid one
  // when a finding faults the configuration itself. Findings that fault only
  // the specification or the surroundings leave it unjudged: it may be valid
  // once they are mended.
  bool judged() const {
    if (valid) return true;
    for (Finding const& finding : findings)
      if (finding.fault == Fault::configuration) return true;
    return false;
  }

  explicit operator bool() const { return valid; }
};

class LIBVALIDATOR_EXPORT Validator {
 public:
  // From a specification tree, which is copied: the caller may change or
  // release it afterwards. A null tree or one that is not an object gives a
  // session whose diagnostics say so and whose checks report it.
  static Validator compile(lcw_data_t const* spec, Options const& options = Options());
  // From JSON text, or from a file ("-" is not special). A text or file that
  // cannot be read gives a session with a "syntax" or "unreadable"
  // diagnostic (with line and column for syntax errors), and usable() false.
  static Validator compile_text(std::string_view text, Options const& options = Options());
  static Validator compile_file(std::string const& path, Options const& options = Options());

  // Copies share the compiled state. A moved-from Validator behaves as one
  // compiled from nothing: usable() is false, its one diagnostic has rule
  // "empty", and every check reports one finding of rule "specification".
  Validator(Validator const&) = default;
  Validator(Validator&& other) noexcept;
  Validator& operator=(Validator const&) = default;
  Validator& operator=(Validator&& other) noexcept;
  ~Validator();

  // False when there is no specification to check against (unreadable,
  // not JSON, not an object); every check then reports one finding of rule
  // "specification".
  bool usable() const;
  // The specification's mistakes, in document order. Compiling a
  // specification the existing walk accepts never fails; these say what in
  // it would make a check fail or misbehave (errors) or looks unintended
  // (warnings).
  std::vector<Diagnostic> const& diagnostics() const;
  // Problems of the surroundings that checks may run into: a limits file,
  // antenna types or route tables file that cannot be read although the
  // specification uses them, a cipher that cannot be used (rule "limits-file",
  // "antenna-types", "route-tables", "board-device"). Checks still run; the
  // existing failure texts then say what went wrong.
  std::vector<Diagnostic> const& surroundings() const;
  Options const& options() const;

  // Repairs the configuration first exactly as validate_config_json does (the
  // repair's changes land in `config`), then checks it against the
  // specification, with `previous` as the previous configuration (may be
  // null). Never throws; a check that runs out of memory reports it as a
  // finding of rule "specification".
  Report check(lcw_data_t* config, lcw_data_t const* previous = nullptr) const;

  // A check of JSON text: parses `config` once, noting where each node
  // stands, and `previous` (empty: there is none), then checks as check()
  // does. The findings are check()'s, each with the line and column in
  // `config` of the node it is about: the offending value (the element
  // itself in a value list, the item for an object-list key, the object for
  // an object's own rule), the member's key for an unknown member and for a
  // null one (strict mode); where the repair replaced that node, the nearest
  // ancestor the text holds; 0 for a finding about no place (an unusable
  // specification). Text that is not JSON (the document "null" included)
  // gives a report of one finding of rule "syntax", fault configuration,
  // whose reason is the reader's message ("unexpected character") and whose
  // line and column are where the reader stopped; for `previous` the reason
  // says so and where ("previous configuration, line 3, column 7: ..."), and
  // the line and column stay 0, as they count in `config`. Never throws.
  Report check_text(std::string_view config, std::string_view previous = {}) const;
  // The same for files, each read through the bounded reader (at most
  // Options::max_input_size bytes; no name is special, "-" is a file). A
  // file that cannot be read gives one finding of rule "unreadable", fault
  // configuration, whose reason names the file and why (InputError's
  // message). An empty `previous_path`: no previous configuration.
  Report check_file(std::string const& path, std::string const& previous_path = {}) const;

  // The valid values of the parameter at `path` (configuration keys, object
  // list items by key: "wlan/vaps/guest/vlan"), for the specification that
  // applies to it in `config` (board fragment, conditions and switch-type
  // cases applied), in the form of get_valid_values_for_spec. A new tree
  // owned by the caller (cfg_release), or null when there is none.
  lcw_data_t* valid_values(std::string_view path, lcw_data_t const* config = nullptr) const;
  // The structured description of that parameter (as a failed check would
  // give it), or null when it has none. Owned by the caller.
  lcw_data_t* description(std::string_view path, lcw_data_t const* config = nullptr) const;

  struct Impl;

 private:
  explicit Validator(std::shared_ptr<Impl const> impl);
  std::shared_ptr<Impl const> impl_;
};

}  // namespace libvalidator

#endif  // LIBVALIDATOR_VALIDATOR_H_
