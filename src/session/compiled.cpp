/*
 * Compiles a specification tree into linked nodes that a check can read without going back to the
 * tree. merge_board_fragments runs first, changing the tree in place and returning the set of
 * specifications it merged; the CompiledSpec constructor takes that set and walks the merged tree
 * and its unmerged twin side by side. Each element gets its node through element(), which reads
 * the rules, assigns the node to a unit where a check may change it, and recurses into members,
 * items and alternatives. read_value_rules depends on none of that walk and can fill a node on its
 * own.
 */
#include "session/compiled.h"

#include <cstring>
#include <new>

#include "engine/surroundings.h"
#include "session/members.h"

namespace libvalidator {
namespace session {

namespace {

bool text_is(char const* text, char const* expected) {
  return text != nullptr && std::strcmp(text, expected) == 0;
}

// Leaves the text absent when cfg_get_param yields null, so c_str() gives null for it, while an
// empty string is present.
Text text_of(lcw_data_t* spec, char const* key) {
  Text text;
  if (char const* value = cfg_get_param(spec, key)) {
    text.present = true;
    text.value = value;
  }
  return text;
}

bool is_parameter_spec(lcw_data_t* spec) {
  return spec != nullptr && !cfg_contain_param(spec, "do_not_validate") &&
         get_spec_mode(spec) == spec_mode_value;
}

bool is_derived(lcw_data_t* spec) {
  return cfg_contain_param(spec, "conditions") || text_is(cfg_get_param(spec, "type"), "switch-type");
}

void merge_parameter(lcw_data_t* spec, MergedFragments& merged);

void merge_element(lcw_data_t* spec, MergedFragments& merged) {
  if (spec == nullptr) return;
  if (is_parameter_spec(spec)) merge_parameter(spec, merged);
  // The mode is read again here because merge_parameter may just have changed the specification: a
  // value whose fragment turns it into an object now has its attributes visited too.
  switch (get_spec_mode(spec)) {
    case spec_mode_object:
      Lcw::cfg_iterate_objects(cfg_get_child(spec, "attributes"),
                               [&merged](char const*, lcw_data_t* member) {
                                 merge_element(member, merged);
                                 return Lcw::Continue;
                               });
      break;
    case spec_mode_object_list:
    case spec_mode_value_list:
      merge_element(cfg_get_child(spec, "$item"), merged);
      break;
    default:
      break;
  }
}

// The own fragment goes in first, so everything after it sees the merged state: a fragment that
// brings "conditions" makes the specification derived and stops the descent into its alternatives.
void merge_parameter(lcw_data_t* spec, MergedFragments& merged) {
  if (lcw_data_t* switch_board = cfg_get_subtree(spec, "switch-board")) {
    update_spec_by_board_type(spec, switch_board);
    merged.insert(spec);
  }
  // What the pipeline hands on from a specification that is not derived is
  // part of the same tree, so it is merged on its first use as well.
  if (is_derived(spec)) return;
  lcw_data_t* alternative = cfg_get_subtree(spec, "alternative-type");
  if (is_parameter_spec(alternative)) merge_parameter(alternative, merged);
  if (text_is(cfg_get_param(spec, "type"), "oneOf")) {
    lcw_data_t* alternatives = cfg_get_subtree(spec, "oneOf");
    int const count = cfg_get_array_length(alternatives);
    for (int i = 0; i < count; ++i) {
      lcw_data_t* one = cfg_get_array_element(alternatives, i);
      if (is_parameter_spec(one)) merge_parameter(one, merged);
    }
  }
}

// Whether the only "switch-board" of a parameter specification is its own,
// and merging it for the current board leaves none (see Unit::simple).
bool merges_simply(lcw_data_t* pristine) {
  // The merge is tried on a deep copy, because it edits the tree and `pristine` has to stay
  // unmerged.
  Tree trial(cfg_deep_copy(pristine));
  if (!trial) throw std::bad_alloc();
  lcw_data_t* board = cfg_get_subtree(trial.get(), "switch-board");
  // The caller has found a "switch-board" somewhere in the subtree; if it is not the top's own, it
  // sits deeper, in an alternative for instance, and the unit is not simple.
  if (board == nullptr) return false;
  update_spec_by_board_type(trial.get(), board);
  return !holds_member_named(trial.get(), "switch-board");
}

}  // namespace

MergedFragments merge_board_fragments(lcw_data_t* spec_root) {
  MergedFragments merged;
  Lcw::cfg_iterate_objects(spec_root, [&merged](char const*, lcw_data_t* member) {
    merge_element(member, merged);
    return Lcw::Continue;
  });
  return merged;
}

// Fills the node's texts first and the `rules` view last, since the view holds raw pointers into
// those texts. Changing one of the strings afterwards would leave `rules` pointing at stale
// memory.
void read_value_rules(lcw_data_t* spec, Node& node) {
  node.type = text_of(spec, "type");
  node.row = find_type_validator(node.type.c_str());
  node.derived = is_derived(spec);
  node.conditions = cfg_contain_param(spec, "conditions") != 0;
  node.strong_condition = text_of(spec, "strong-validation-only-if");
  // An empty condition is treated as if it were not given.
  if (node.strong_condition.present && node.strong_condition.value.empty())
    node.strong_condition.present = false;
  // A rule whose value is not a text still applies, with a generic reason.
  node.immutable = cfg_contain_param(spec, "immutable") != 0;
  if (node.immutable) {
    char const* text = cfg_get_param(spec, "immutable");
    node.immutable_text = text ? text : "parameter is immutable";
  }
  node.forbidden = cfg_contain_param(spec, "forbidden") != 0;
  if (node.forbidden) {
    char const* text = cfg_get_param(spec, "forbidden");
    node.forbidden_text = text ? text : "parameter is forbidden";
  }
  node.correction = text_of(spec, "validate-correction");
  node.not_empty_when_true = text_of(spec, "not-empty-when-true");
  node.error_description = text_of(spec, "error-description");
  node.secret = cfg_contain_param(spec, "encrypted") != 0;
  // Kept apart from `ref` so that a "$ref" that is present but not a text can be told from a
  // missing one.
  node.has_ref = cfg_contain_param(spec, "$ref") != 0;
  node.ref = text_of(spec, "$ref");
  // The immutable and forbidden texts are plain strings, so their pointers are never null and only
  // the flags tell whether the rule applies. The Text members below give null when absent.
  node.rules.immutable = node.immutable;
  node.rules.immutable_text = node.immutable_text.c_str();
  node.rules.forbidden = node.forbidden;
  node.rules.forbidden_text = node.forbidden_text.c_str();
  node.rules.correction = node.correction.c_str();
  node.rules.not_empty_when_true = node.not_empty_when_true.c_str();
  node.rules.error_description = node.error_description.c_str();
  node.rules.row = node.row;

  // A type without a registered validator leaves `record` and `rule` null; the secret mark then
  // rests on "encrypted" alone.
  if (node.row == nullptr) return;
  node.record = &record_of(*node.row);
  node.secret = node.secret || node.record->secret;
  if (node.record->compile) {
    // Stands in when no surroundings are installed. Being static, it outlives this call.
    static surroundings::Set const kNone;
    surroundings::Set const* set = surroundings::current();
    node.rule = node.record->compile(CompileInput{spec, set ? *set : kNone});
  }
}

CompiledSpec::CompiledSpec(lcw_data_t* root, lcw_data_t* pristine, MergedFragments const& merged)
    : merged_(&merged) {
  // The root is added directly instead of through element(), because its members are its own
  // children and not held under "attributes".
  root_ = add(root, pristine);
  root_->mode = spec_mode_object;
  Lcw::cfg_iterate_objects(root, [this](char const* name, lcw_data_t* member) {
    if (member == nullptr) return Lcw::Continue;  // a JSON null member specifies nothing
    root_->member_names.emplace_back(name);
    return Lcw::Continue;
  });
  std::vector<std::string> path;
  // Starts only once all names are collected: the keys of `members` are views into the strings of
  // `member_names`, and growing that vector later could move them.
  for (std::string const& name : root_->member_names) {
    path.assign(1, name);
    // The place is taken before the push, so the first member gets 0 and the second 1, matching
    // `member_names`. A null result of element() is pushed as well, which keeps the two lists
    // aligned.
    root_->members.emplace(name, static_cast<uint32_t>(root_->member_nodes.size()));
    root_->member_nodes.push_back(element(cfg_get_child(root, name.c_str()),
                                          cfg_get_child(pristine, name.c_str()), path, -1));
  }
  // The set belongs to the caller and is needed only while compiling, so no pointer to it is kept.
  // element() reads it and must not run after this.
  merged_ = nullptr;
}

// Nodes are held by pointer, so their addresses survive growth of `nodes_`; members, items, units
// and `by_tree_` all rely on that. The index equals the position in `nodes_`.
Node* CompiledSpec::add(lcw_data_t* spec, lcw_data_t* pristine) {
  nodes_.push_back(std::make_unique<Node>());
  Node* node = nodes_.back().get();
  node->index = static_cast<uint32_t>(nodes_.size() - 1);
  node->tree = spec;
  node->pristine = pristine;
  by_tree_.emplace(spec, node);
  return node;
}

Node* CompiledSpec::element(lcw_data_t* spec, lcw_data_t* pristine, std::vector<std::string>& path,
                            int32_t unit) {
  if (spec == nullptr) return nullptr;
  // One tree node may stand in several places (never in a parsed tree, but
  // a tree built by a program may share nothing either); one node serves all.
  auto known = by_tree_.find(spec);
  // A node reached again keeps the unit and relative path of its first visit.
  if (known != by_tree_.end()) return known->second;

  Node* node = add(spec, pristine);
  node->mode = get_spec_mode(spec);
  node->do_not_validate = cfg_contain_param(spec, "do_not_validate") != 0;
  int required = 0;
  node->required = cfg_boolean_of(cfg_get_child(spec, "required"), &required) && required;
  node->fragment = merged_->count(spec) != 0;
  read_value_rules(spec, *node);
  node->key = text_of(spec, "key");

  // A parameter that a check may change starts a unit; what is compiled
  // below it belongs to the same.
  if (unit < 0 && get_spec_mode(pristine) == spec_mode_value &&
      holds_member_named(pristine, "switch-board")) {
    // The number is the place the new unit is about to take, 0 for the first. `unit_depth_` grows
    // in step with `units_`, so one number serves both.
    unit = static_cast<int32_t>(units_.size());
    units_.emplace_back();
    units_.back().top = node;
    units_.back().pristine = pristine;
    units_.back().simple = merges_simply(pristine);
    unit_depth_.push_back(path.size());
  }
  if (unit >= 0) {
    node->unit = unit;
    // Cuts off the keys leading to the unit's top. With the top at {"server", "attributes",
    // "port"} the depth is 3: the top itself gets an empty path, and its alternative gets
    // {"alternative-type"}.
    std::vector<std::string> relative(
        path.begin() + static_cast<std::ptrdiff_t>(unit_depth_[static_cast<size_t>(unit)]), path.end());
    units_[static_cast<size_t>(unit)].nodes.emplace_back(node->index, std::move(relative));
  }

  // Extends the shared path for one recursive call and then cuts it back, so siblings start from
  // the same prefix. It captures `unit` by reference and so passes on a unit opened just above.
  auto child = [&](lcw_data_t* tree, lcw_data_t* unmerged, std::initializer_list<char const*> keys) {
    for (char const* key : keys) path.emplace_back(key);
    Node* compiled = element(tree, unmerged, path, unit);
    path.resize(path.size() - keys.size());
    return compiled;
  };
  switch (node->mode) {
    case spec_mode_object: {
      char const* type = node->type.c_str();
      node->object_type = find_object_type(type);
      lcw_data_t* attributes = cfg_get_child(spec, "attributes");
      lcw_data_t* pristine_attributes = cfg_get_child(pristine, "attributes");
      Lcw::cfg_iterate_objects(attributes, [node](char const* name, lcw_data_t* member) {
        if (member != nullptr) node->member_names.emplace_back(name);
        return Lcw::Continue;
      });
      // Names are gathered before this loop for the same reason as at the root: the map's keys
      // view strings that must no longer move.
      for (std::string const& name : node->member_names) {
        node->members.emplace(name, static_cast<uint32_t>(node->member_nodes.size()));
        node->member_nodes.push_back(child(cfg_get_child(attributes, name.c_str()),
                                           cfg_get_child(pristine_attributes, name.c_str()),
                                           {"attributes", name.c_str()}));
      }
      break;
    }
    case spec_mode_object_list:
      node->max_elements =
          cfg_contain_param(spec, "max-elements") ? cfg_get_int_param(spec, "max-elements") : -1;
      node->item = child(cfg_get_child(spec, "$item"), cfg_get_child(pristine, "$item"), {"$item"});
      break;
    case spec_mode_value_list:
      node->item = child(cfg_get_child(spec, "$item"), cfg_get_child(pristine, "$item"), {"$item"});
      break;
    default:
      break;
  }
  // The pipeline hands a value on to its alternative; a merged fragment may
  // give any element one, which its first use (as a value) reaches.
  if (!node->derived && (node->mode == spec_mode_value || node->fragment))
    node->alternative = child(cfg_get_subtree(spec, "alternative-type"),
                              cfg_get_subtree(pristine, "alternative-type"), {"alternative-type"});
  // Inside a unit the choosers stay null, because a check may change that part of its copy and
  // paths read here could stop matching it.
  if (node->derived && node->unit < 0) node->choosers = Choosers::read(spec);
  // Computed last, as it needs the alternative and the type's record. A merged fragment rules it
  // out too, since a check meets that node unmerged before its first use.
  if (node->mode == spec_mode_value)
    node->path_free = !node->do_not_validate && !node->derived && node->alternative == nullptr &&
                      !node->not_empty_when_true.present && node->record != nullptr &&
                      node->record->path_free && !node->fragment;
  return node;
}

}  // namespace session
}  // namespace libvalidator
