// One check of a session: the walk and the pipeline of validate_config_json
// over the compiled specification, going on after a failure when every
// finding is asked for, with the strict rules on top.

#include <cstdlib>
#include <iterator>
#include <list>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "crypto/wipe.h"
#include "engine/check_index.h"
#include "engine/check_scope.h"
#include "engine/compiled_path.h"
#include "engine/pattern.h"
#include "engine/registry.h"
#include "engine/type_record.h"
#include "engine/value_rules.h"
#include "libvalidator/pipeline.h"
#include "libvalidator/services.h"
#include "libvalidator/spec.h"
#include "session/impl.h"

namespace libvalidator {
namespace session {

namespace {

constexpr char kForwarding[] = "/interface/management-vlan-forwarding";
constexpr char kTerminating[] = "/interface/management-vlan-terminating";

bool text_is(char const* text, char const* expected) {
  return text != nullptr && std::strcmp(text, expected) == 0;
}

bool is_switch_type(char const* type) { return text_is(type, "switch-type"); }

// The text of a simple node without printing into it (a number prints into
// its own node): the previous configuration may be shared by concurrent
// checks. Nothing for objects, arrays and null.
std::optional<std::string> quiet_text(lcw_data_t const* node) {
  if (cfg_get_type(node) != ELEMENT_SIMPLE) return std::nullopt;
  lcw_data_t* copy = cfg_deep_copy(node);
  std::optional<std::string> text;
  if (char const* printed = cfg_object_to_string(copy)) text = printed;
  cfg_release(copy);
  return text;
}

lcw_data_t* mutable_tree(lcw_data_t const* node) { return const_cast<lcw_data_t*>(node); }

// What the pipeline found about one value.
struct Outcome {
  std::string rule;       // of a failure
  bool secret = false;    // the value's specification marks it "encrypted"
  // Strict: the "$ref" that the accepting check looked for in vain.
  std::optional<std::string> missing_ref;
  std::string detail;     // of a failure, for Finding::detail
  // The registered type of the specification that applied; it lives as long
  // as that specification's node.
  char const* type = "";
};

class Checker {
 public:
  Checker(Validator::Impl const& session, Lease& lease, lcw_data_t* config,
          lcw_data_t const* previous, Report& report, std::vector<lcw_data_t const*>* offending)
      : offending_(offending),
        session_(session),
        lease_(lease),
        root_(config),
        previous_(previous),
        report_(report),
        all_(session.options.all_findings),
        strict_(session.options.strict),
        max_(session.options.max_findings) {}

  void run() {
    // What the check changes of the lease's specification, as the walk
    // changes the caller's, is put back for the next check.
    struct Restore {
      Lease& lease;
      ~Restore() { lease.restore(); }
    } restore{lease_};
    // The session's surroundings, and lookups across the configuration (the
    // VAP of a security object, busy ports, key ids) through tables made once
    // per check.
    CheckScope scope(root_, cause_, &lease_.set);
    pattern::UndecidedScope undecided(undecided_);
    cause_.init_attrs();
    if (!repair()) return;
    Node const& root = session_.master.compiled->root();
    if (members(root, root_, previous_)) required_members(root, root_);
  }

 private:
  // ---- findings ----------------------------------------------------------

  // Records a failure at the current path with cause_.reason; false when the
  // check ends here (first failure, or enough findings).
  bool fail(std::string const& rule, lcw_data_t* value = nullptr, bool secret = false,
            std::string detail = std::string(), std::string type = std::string()) {
    Finding finding;
    finding.detail = std::move(detail);
    finding.fault = fault_of(rule, type, value);
    finding.type = std::move(type);
    finding.segments.assign(cause_.path.begin(), cause_.path.end());
    finding.path = stack_print(cause_.path);
    finding.rule = rule;
    finding.reason = cause_.reason;
    finding.value = value_text(value, secret);
    if (!finding.value.empty() || cfg_value_kind_of(value) == CFG_VALUE_STRING)
      finding.value_kind = finding.value == "***" ? CFG_VALUE_STRING : cfg_value_kind_of(value);
    // The description reads the specification by the path, as the walk
    // has it now.
    lease_.unmerge_ready();
    validator_build_description(lease_.spec, cause_);
    if (cause_.description) {
      if (char const* text = cfg_serialize_compact(cause_.description)) finding.description = text;
    }
    report_.valid = false;
    report_.findings.push_back(std::move(finding));
    if (offending_) offending_->push_back(about_ ? about_ : value);
    about_ = nullptr;
    if (rule != "unknown" && rule != "null" && rule != "secret" && rule != "reference" &&
        rule != "missing")
      ++lenient_findings_;
    if (!all_) return false;
    // Each finding stands alone: nothing of its reason or description
    // carries over to the next one.
    if (cause_.description) {
      cfg_release(cause_.description);
      cause_.description = nullptr;
    }
    cause_.keep_reason = false;
    if (max_ == 0 || report_.findings.size() < max_) return true;
    report_.truncated = true;
    return false;
  }

  // Whom a finding faults: the specification for its own rule; the
  // surroundings where the value's type reads a file the session could not
  // read, or the value is a stored secret and the cipher cannot open it.
  Fault fault_of(std::string const& rule, std::string const& type, lcw_data_t* value) const {
    if (rule == "specification") return Fault::specification;
    Validator::Impl::Unusable const& unusable = session_.unusable_surroundings;
    if (TypeRecord const* record = find_type_record(type.c_str())) {
      unsigned const reads = record->surroundings;
      if (((reads & reads_limits_file) && unusable.limits_file) ||
          ((reads & reads_antenna_types) && unusable.antenna_types) ||
          ((reads & reads_route_tables) && unusable.route_tables))
        return Fault::surroundings;
    }
    if (unusable.cipher && (rule == "secret" || holds_stored_secret(value))) return Fault::surroundings;
    return Fault::configuration;
  }

  bool holds_stored_secret(lcw_data_t* value) const {
    crypto_provider const* cipher = session_.master.set.cipher;
    if (cfg_get_type(value) == ELEMENT_ARRAY) {
      int const count = cfg_get_array_length(value);
      for (int i = 0; i < count; ++i)
        if (holds_stored_secret(cfg_get_array_element(value, i))) return true;
      return false;
    }
    char const* text = cfg_get_type(value) == ELEMENT_SIMPLE ? cfg_object_to_string(value) : nullptr;
    return text && cipher->get_encrypted_value_mode(text) != crypt_none;
  }

  // A failure about `node` (an object-list item), which its path leaves out.
  bool fail_about(lcw_data_t const* node, std::string const& rule, lcw_data_t* value = nullptr,
                  std::string detail = std::string()) {
    about_ = node;
    return fail(rule, value, false, std::move(detail));
  }

  static std::string quoted(char const* text) {
    std::string out = "\"";
    out += text ? text : "";
    return out + "\"";
  }

  std::string value_text(lcw_data_t* value, bool secret) const {
    if (cfg_get_type(value) != ELEMENT_SIMPLE) return std::string();
    char const* text = cfg_object_to_string(value);
    if (!text) return std::string();
    if (secret || session_.master.set.cipher->get_encrypted_value_mode(text) != crypt_none)
      return "***";
    return text;
  }

  // The strict findings about a value that its checks accepted.
  bool strict_findings(lcw_data_t* value, Outcome const& outcome) {
    if (!strict_) return true;
    char const* text = cfg_object_to_string(value);
    crypto_provider const* cipher = session_.master.set.cipher;
    CryptMode const mode = text ? cipher->get_encrypted_value_mode(text) : crypt_none;
    if (mode != crypt_none) {
      char* plain = nullptr;
      int32_t const opened = cipher->decrypt_value(text, &plain, mode, crypt_force_encrypted);
      // A text that cannot be opened comes back as itself.
      bool const open = opened == 0 && plain && std::strcmp(plain, text) != 0;
      secret::wipe_free(plain);
      if (!open) {
        cause_.reason = "stored secret cannot be opened";
        if (!fail("secret", value, true)) return false;
      }
    }
    if (outcome.missing_ref) {
      cause_.set_reason_fmt("referenced node %s does not exist", outcome.missing_ref->c_str());
      if (!fail("reference", value, outcome.secret)) return false;
    }
    return true;
  }

  // ---- the walk ------------------------------------------------------------

  struct MemberWalk {
    Checker* checker;
    Node const* spec;
    lcw_data_t* object;
    lcw_data_t const* previous;
    size_t next = 0;  // the member the specification names after the last one met
  };

  static int member_callback(char const* key, void* child, void* context) {
    auto* walk = static_cast<MemberWalk*>(context);
    return walk->checker->member(*walk, key, static_cast<lcw_data_t*>(child)) ? 0 : 1;
  }

  // The members of an object against a member map; false when the check ends.
  bool members(Node const& spec, lcw_data_t* object, lcw_data_t const* previous) {
    MemberWalk walk{this, &spec, object, previous};
    return cfg_iterate_objects(object, member_callback, &walk) == 0;
  }

  // Strict: the members the specification requires that the object lacks,
  // each a finding at the object; false when the check ends.
  bool required_members(Node const& spec, lcw_data_t* object) {
    if (!strict_) return true;
    for (size_t i = 0; i < spec.member_names.size(); ++i) {
      std::string const& name = spec.member_names[i];
      Node const* member = spec.member_nodes[i];
      if (member == nullptr || !member->required || cfg_contain_param(object, name.c_str())) continue;
      cause_.reason = "required member \"" + name + "\" is missing";
      if (!fail("missing")) return false;
    }
    return true;
  }

  // A configuration mostly lists its members in the specification's order:
  // the one after the last met is tried before the table.
  static Node const* member_spec(MemberWalk& walk, char const* key) {
    Node const& spec = *walk.spec;
    if (walk.next < spec.member_names.size() && std::strcmp(spec.member_names[walk.next].c_str(), key) == 0)
      return spec.member_nodes[walk.next++];
    auto found = spec.members.find(std::string_view(key));
    if (found == spec.members.end()) return nullptr;
    walk.next = found->second + 1;
    return spec.member_nodes[found->second];
  }

  bool member(MemberWalk& walk, char const* key, lcw_data_t* child) {
    Node const* spec = member_spec(walk, key);
    lcw_data_t const* previous = walk.previous ? cfg_get_child(mutable_tree(walk.previous), key) : nullptr;
    element_type const kind = cfg_get_type(child);
    if (kind == ELEMENT_OBJECT || kind == ELEMENT_ARRAY)
      return element(key, child, previous, kind, walk.object, spec);
    if (kind == ELEMENT_SIMPLE) {
      if (spec && spec->path_free) return parameter_member(child, previous, spec, walk.object, key, key);
      push(key, child);
      bool const go = parameter_member(child, previous, spec, walk.object, key);
      pop();
      return go;
    }
    // A JSON null member: passed over, but strict asks for the value.
    if (strict_ && spec && !skipped(*spec)) {
      push(key, nullptr);
      cause_.reason = "value is null";
      bool const go = fail("null");
      pop();
      return go;
    }
    return true;
  }

  // A simple member of an object, or a value-list element (name null).
  // `unpushed` is the member's key when the walk left it off the path stack
  // (see Node::path_free); it is pushed for what there is to report.
  bool parameter_member(lcw_data_t* value, lcw_data_t const* previous, Node const* spec,
                        lcw_data_t* parent, char const* name, char const* unpushed = nullptr,
                        int index = -1) {
    Outcome outcome;
    unsigned long const undecided = undecided_;
    bool const valid = parameter(value, previous, spec, parent, name, outcome);
    if (valid && (!strict_ || !worth_a_strict_look(value, outcome))) return true;
    // The reason is the walk's; that the matcher never decided is said apart.
    if (!valid && undecided_ != undecided)
      outcome.detail = std::string("the pattern matcher gave up on this value (it stops after ") +
                       pattern::kMatcherBound + "), so the value is refused undecided";
    if (unpushed) push(unpushed, value);
    bool go;
    if (!valid) {
      if (name == nullptr) {
        // The list's reason is the walk's; the element's own is kept apart.
        std::string detail = "element " + std::to_string(index) + ": " + cause_.reason;
        if (!outcome.detail.empty()) detail += "; " + outcome.detail;
        outcome.detail = std::move(detail);
        cause_.reason = "invalid parameter into value list";
      }
      go = fail(outcome.rule, value, outcome.secret, std::move(outcome.detail), outcome.type);
    } else {
      go = strict_findings(value, outcome);
    }
    if (unpushed) pop();
    return go;
  }

  // Whether strict mode may have a finding about an accepted value.
  bool worth_a_strict_look(lcw_data_t* value, Outcome const& outcome) const {
    if (outcome.missing_ref) return true;
    char const* text = cfg_object_to_string(value);
    return text && session_.master.set.cipher->get_encrypted_value_mode(text) != crypt_none;
  }

  // An object or array member: validate_object.
  bool element(char const* key, lcw_data_t* node, lcw_data_t const* previous, element_type kind,
               lcw_data_t* parent, Node const* spec) {
    push(key ? key : "", node);
    bool const go = element_inside(key, node, previous, kind, parent, spec);
    pop();
    return go;
  }

  bool element_inside(char const* key, lcw_data_t* node, lcw_data_t const* previous,
                      element_type kind, lcw_data_t* parent, Node const* spec) {
    if (spec == nullptr) {
      if (!strict_) return true;
      cause_.reason = "no specification for object";
      return fail("unknown");
    }
    cause_.reason = "invalid object type";
    // Before the first use of its fragment, the walk sees the element as the
    // caller wrote it: a parameter to be validated.
    if (unmerged(*spec)) return fail("mode");
    if (spec->do_not_validate) return true;
    switch (spec->mode) {
      case spec_mode_value_list:
        if (kind != ELEMENT_ARRAY) return fail("mode");
        return value_list(node, *spec);
      case spec_mode_object_list:
        if (kind != ELEMENT_OBJECT) return fail("mode");
        return object_list(node, previous, *spec);
      case spec_mode_object: {
        if (kind != ELEMENT_OBJECT) return fail("mode");
        size_t const before = lenient_findings_;
        if (!members(*spec, node, previous) || !required_members(*spec, node)) return false;
        // An object's own rule is judged on members that passed (what
        // strict mode adds does not count, so it changes no other finding).
        if (lenient_findings_ != before) return true;
        ObjectTypeEntry const* type = spec->object_type;
        if (type && !type->rule(key, node, mutable_tree(previous), lease_.tree(*spec), root_,
                                parent, cause_))
          return fail(type->name);
        return true;
      }
      case spec_mode_value:
        return fail("mode");
      default:
        return fail("specification");
    }
  }

  bool object_list(lcw_data_t* list, lcw_data_t const* previous, Node const& spec) {
    Node const* item_spec = spec.item;
    if (item_spec == nullptr) {
      if (!strict_) return true;
      cause_.reason = "no specification for object list item";
      return fail("unknown");
    }
    if (skipped(*item_spec)) return true;
    struct ItemWalk {
      Checker* checker;
      Node const* item_spec;
      lcw_data_t* list;
      lcw_data_t const* previous;
      int64_t remaining;
    } walk{this, item_spec, list, previous, spec.max_elements};
    auto callback = [](char const* name, void* item, void* context) -> int {
      auto* w = static_cast<ItemWalk*>(context);
      return w->checker->list_item(*w->item_spec, name, static_cast<lcw_data_t*>(item), w->previous,
                                   w->remaining)
                 ? 0
                 : 1;
    };
    return cfg_iterate_objects(list, callback, &walk) == 0;
  }

  bool list_item(Node const& item_spec, char const* name, lcw_data_t* item,
                 lcw_data_t const* previous, int64_t& remaining) {
    // An item specification without "key" names no member, so no item has one.
    char const* key = item_spec.key.c_str();
    // One lookup for the key member, unless it is missing or null.
    lcw_data_t* held = key == nullptr ? nullptr : cfg_get_child(item, key);
    if (key == nullptr || (held == nullptr && !cfg_contain_param(item, key))) {
      cause_.reason = "no key value in element";
      return fail_about(item, "key", nullptr,
                        key == nullptr ? "the item specification names no \"key\" member"
                                       : "item " + quoted(name) + " has no member " + quoted(key));
    }
    if (!text_is(cfg_object_to_string(held), name)) {
      cause_.reason = "invalid key value (must be equal to name of item)";
      std::string const shown = cfg_get_type(held) == ELEMENT_SIMPLE ? value_text(held, false)
                                                                    : std::string("not a text");
      return fail_about(item, "key", held,
                        "item " + quoted(name) + " holds " +
                            (cfg_get_type(held) == ELEMENT_SIMPLE ? quoted(shown.c_str()) : shown) +
                            " in its key member " + quoted(key));
    }
    if (remaining != -1 && remaining-- == 0) {
      cause_.reason = "exceeded the maximum number of elements in the list";
      if (!fail_about(item, "elements")) return false;
    }
    lcw_data_t const* item_previous = cfg_get_child(mutable_tree(previous), name);
    return element(name, item, item_previous, cfg_get_type(item), root_, &item_spec);
  }

  bool value_list(lcw_data_t* array, Node const& spec) {
    Node const* item_spec = spec.item;
    if (item_spec == nullptr) {
      if (!strict_) return true;
      cause_.reason = "no specification for value list item";
      return fail("unknown");
    }
    if (skipped(*item_spec)) return true;
    int const count = cfg_get_array_length(array);
    for (int i = 0; i < count && i < cfg_get_array_length(array); ++i) {
      if (!parameter_member(cfg_get_array_element(array, i), nullptr, item_spec, array, nullptr,
                            nullptr, i))
        return false;
    }
    return true;
  }

  // ---- the pipeline ----------------------------------------------------------

  // One value against a compiled parameter specification (may be null): true
  // when valid; false with cause_.reason and outcome.rule.
  bool parameter(lcw_data_t* value, lcw_data_t const* previous, Node const* spec,
                 lcw_data_t* parent, char const* name, Outcome& outcome) {
    if (spec == nullptr) {
      if (!strict_) return true;
      cause_.reason = "no specification for parameter";
      outcome.rule = "unknown";
      return false;
    }
    lease_.touch(spec->unit);
    if (unmerged(*spec)) {
      // Where the walk merges the fragment: after its look at do_not_validate
      // and mode, which the element passed as the caller wrote it.
      lease_.merge(*spec);
    } else {
      if (spec->do_not_validate) return true;
      if (spec->mode != spec_mode_value) {
        cause_.reason = "invalid specification for parameter(mode)";
        outcome.rule = spec->mode == spec_mode_invalid ? "specification" : "mode";
        return false;
      }
    }
    if (!spec->type.present) {
      cause_.reason = "invalid specification for parameter(type)";
      outcome.rule = "specification";
      return false;
    }
    lcw_data_t* tree = lease_.tree(*spec);
    bool const strong = strong_flag(*spec, tree, parent);
    return resolved(value, previous, *spec, tree, parent, name, strong, true, outcome);
  }

  // The same for a specification tree that no compiled node stands for (the
  // alternative type of a derived specification, which the check owns).
  bool raw_parameter(lcw_data_t* value, lcw_data_t const* previous, lcw_data_t* spec,
                     lcw_data_t* parent, char const* name, Outcome& outcome) {
    if (cfg_contain_param(spec, "do_not_validate")) return true;
    if (get_spec_mode(spec) != spec_mode_value) {
      cause_.reason = "invalid specification for parameter(mode)";
      outcome.rule = get_spec_mode(spec) == spec_mode_invalid ? "specification" : "mode";
      return false;
    }
    // The walk merges into a fresh derivation each time; a remembered one
    // must stay as it was derived.
    Tree merged;
    if (cfg_get_subtree(spec, "switch-board")) {
      merged.reset(cfg_deep_copy(spec));
      if (!merged) throw std::bad_alloc();
      spec = merged.get();
      update_spec_by_board_type(spec, cfg_get_subtree(spec, "switch-board"));
    }
    Node node;
    read_value_rules(spec, node);
    if (!node.type.present) {
      cause_.reason = "invalid specification for parameter(type)";
      outcome.rule = "specification";
      return false;
    }
    bool const strong = strong_flag(node, spec, parent);
    return resolved(value, previous, node, spec, parent, name, strong, false, outcome);
  }

  bool strong_flag(Node const& spec, lcw_data_t* tree, lcw_data_t* parent) const {
    if (!spec.strong_condition.present) return true;
    return process_strong_validation_only_if_condition(spec.strong_condition.c_str(), tree, root_,
                                                       parent);
  }

  // From the effective specification on: `compiled` tells whether `node`'s
  // alternative is compiled too.
  bool resolved(lcw_data_t* value, lcw_data_t const* previous, Node const& node, lcw_data_t* tree,
                lcw_data_t* parent, char const* name, bool strong, bool compiled,
                Outcome& outcome) {
    DerivedRef held;  // the derivation in use, if any
    Node const* current = &node;
    lcw_data_t* spec = tree;
    if (node.derived) {
      // Each pass replaces the conditions or cases by one of their own
      // fragments, so the specification shrinks and the loop ends.
      std::string chain = compiled ? DerivedSpecs::chain_of(node) : std::string();
      char const* type = node.type.c_str();
      bool conditions = node.conditions;
      // What chooses among the cases of `spec`: the compiled node's, then
      // each derivation's own.
      ValueContext const where = context(spec, parent, name, strong);
      Choosers const* choosers = compiled ? node.choosers.get() : nullptr;
      auto step = [&] {
        spec = held->tree.get();
        conditions = held->conditions;
        type = held->type;
        choosers = conditions || is_switch_type(type) ? DerivedSpecs::choosers_of(*held) : nullptr;
      };
      while (conditions || is_switch_type(type)) {
        if (conditions) {
          held = lease_.derived.by_conditions(spec, parent, root_, cause_, chain, choosers, &where);
          if (!held) return fail_with(outcome, "condition");
          step();
        }
        if (is_switch_type(type)) {
          held = lease_.derived.by_param_value(spec, parent, root_, cause_, chain, choosers, &where);
          if (!held) return fail_with(outcome, "condition");
          step();
        }
      }
      if (held) current = &DerivedSpecs::rules_of(*held);
      compiled = false;
    }
    outcome.secret = current->secret;
    outcome.type = current->type.value.c_str();

    // The engine's order of rules, over the compiled ones.
    struct Checks {
      Checker& checker;
      Node const& node;
      lcw_data_t* value;
      lcw_data_t const* previous;
      lcw_data_t* spec;
      lcw_data_t* parent;
      char const* name;
      bool strong;
      bool compiled;
      Outcome& outcome;
      bool unchanged(char const* text, bool new_passes) {
        return checker.unchanged(value, previous, text, new_passes);
      }
      bool type(TypeEntry const&) {
        if (!checker.validator(node, value, spec, parent, name, strong)) return false;
        if (checker.strict_) outcome.missing_ref = checker.missing_reference(node, spec, value);
        return true;
      }
      bool has_alternative() {
        return compiled ? node.alternative != nullptr
                        : cfg_get_subtree(spec, "alternative-type") != nullptr;
      }
      bool alternative(RuleFailure&) {
        outcome = Outcome();
        return compiled ? checker.parameter(value, previous, node.alternative, parent, name, outcome)
                        : checker.raw_parameter(value, previous, cfg_get_subtree(spec, "alternative-type"),
                                                parent, name, outcome);
      }
    } checks{*this, *current, value, previous, spec, parent, name, strong, compiled, outcome};
    RuleFailure failed;
    if (apply_value_rules(current->rules, value, parent, root_, cause_, checks, failed)) return true;
    switch (failed) {
      case RuleFailure::none: break;  // the alternative's own outcome
      case RuleFailure::immutable: outcome.rule = "immutable"; break;
      case RuleFailure::forbidden: outcome.rule = "forbidden"; break;
      case RuleFailure::correction: outcome.rule = "validate-correction"; break;
      case RuleFailure::not_empty_when_true: outcome.rule = "not-empty-when-true"; break;
      case RuleFailure::specification: outcome.rule = "specification"; break;
      case RuleFailure::type: outcome.rule = current->type.value; break;
    }
    return false;
  }


  // The type's check: its compiled rule where it decides, else its validator.
  bool validator(Node const& node, lcw_data_t* value, lcw_data_t* spec, lcw_data_t* parent,
                 char const* name, bool strong) {
    return check_value(*node.record, node.rule.get(), value,
                       context(spec, parent, name, strong));
  }

  ValueContext context(lcw_data_t* spec, lcw_data_t* parent, char const* name, bool strong) {
    ValueContext out{spec, root_, parent, name, strong, cause_, path_nodes_.data(), path_nodes_.size(),
                     &memo_};
    out.plain_path = odd_keys_ == 0;
    return out;
  }

  // The path stack, with the node at each of its places beside it (for
  // relative paths) and whether its key is plain, and its list nodes kept
  // for the next push: a check pushes and pops a key for most members.
  void push(char const* key, lcw_data_t* node) {
    if (spare_.empty()) {
      cause_.path.emplace_back(key);
    } else {
      cause_.path.splice(cause_.path.end(), spare_, spare_.begin());
      cause_.path.back().assign(key);
    }
    path_nodes_.push_back(node);
    bool const odd = !plain_key(key);
    path_odd_.push_back(odd);
    odd_keys_ += odd;
  }
  void pop() {
    spare_.splice(spare_.begin(), cause_.path, std::prev(cause_.path.end()));
    path_nodes_.pop_back();
    odd_keys_ -= path_odd_.back();
    path_odd_.pop_back();
  }

  // A parameter whose fragment this check has not merged yet.
  bool unmerged(Node const& node) const { return node.fragment && !lease_.merged(node); }
  // do_not_validate as the walk sees the element now.
  bool skipped(Node const& node) const { return !unmerged(node) && node.do_not_validate; }

  static bool fail_with(Outcome& outcome, char const* rule) {
    outcome.rule = rule;
    return false;
  }

  // "immutable" (a new parameter passes) and "forbidden" (it may only be sent
  // again as it was).
  bool unchanged(lcw_data_t* value, lcw_data_t const* previous, std::string const& text,
                 bool new_passes) {
    if (previous == nullptr) {
      if (new_passes) return true;
      cause_.reason = text;
      return false;
    }
    char const* now = cfg_object_to_string(value);
    std::optional<std::string> const before = quiet_text(previous);
    if ((!now && !before) || (now && before && *before == now)) return true;
    cause_.reason = text;
    return false;
  }

  // The "$ref" that an accepted "enum" or "string" value was looked up in,
  // when that configuration node does not exist.
  std::optional<std::string> missing_reference(Node const& spec, lcw_data_t* tree,
                                               lcw_data_t* value) const {
    if (!spec.has_ref) return std::nullopt;
    char const* type = spec.type.c_str();
    char const* text = cfg_object_to_string(value);
    bool const empty = text && !*text;
    if (text_is(type, "enum")) {
      if (cfg_get_int_param(tree, "can-be-empty") != 0 && empty) return std::nullopt;
    } else if (text_is(type, "string")) {
      if (cfg_contain_param(tree, "can-be-empty") && empty) return std::nullopt;
      if (cfg_contain_param(tree, "fraction-digits")) return std::nullopt;
    } else {
      return std::nullopt;
    }
    char const* ref = spec.ref.c_str();
    if (ref && cfg_get_subtree_from_path(root_, ref)) return std::nullopt;
    return std::string(ref ? ref : "");
  }

  // ---- the repair ---------------------------------------------------------

  bool repair() {
    if (!all_) {
      if (__make_config_consistence(root_, lease_.spec, cause_) == 0) return true;
      fail("consistency");
      return false;
    }
    // Every interface is repaired on its own, so one that cannot be repaired
    // does not leave the other as it was.
    for (char const* path : {kForwarding, kTerminating}) {
      cause_.path = {"interface", path + std::strlen("/interface/")};
      bool const go = correct_vlan_interface(root_, path, cause_) == 0 || fail("consistency");
      cause_.path.clear();
      if (!go) return false;
    }
    return true;
  }

  std::vector<lcw_data_t const*>* offending_;  // beside the findings, when asked for
  lcw_data_t const* about_ = nullptr;          // of the next finding, set by fail_about
  Validator::Impl const& session_;
  Lease& lease_;
  lcw_data_t* root_;
  lcw_data_t const* previous_;
  Report& report_;
  bool const all_;
  bool const strict_;
  size_t const max_;
  Cause cause_;
  size_t lenient_findings_ = 0;  // findings of the rules that hold without strict mode
  std::list<std::string> spare_;
  RuleMemo memo_;
  std::vector<lcw_data_t*> path_nodes_;
  std::vector<unsigned char> path_odd_;  // beside them: the key is not plain_key
  size_t odd_keys_ = 0;
  unsigned long undecided_ = 0;   // matches the matcher gave up on, so far
};

}  // namespace

Report run_check(Validator::Impl const& session, Lease& lease, lcw_data_t* config,
                 lcw_data_t const* previous, std::vector<lcw_data_t const*>* offending) {
  Report report;
  Checker checker(session, lease, config, previous, report, offending);
  checker.run();
  return report;
}

}  // namespace session
}  // namespace libvalidator
