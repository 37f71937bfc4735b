// Board fragments, conditions and switch-type cases: their structure, the
// parameters they refer to, and the cases that can never be chosen.

#include <map>

#include "libvalidator/helpers.h"
#include "lint/lint_context.h"
#include "lint/lint_names.h"
#include "lint/lint_paths.h"

namespace libvalidator {
namespace lint {
namespace {

// Takes the view by value and returns the copy with the fragment on top. The caller's view stays
// as it was, so fragments side by side never see each other's attributes.
View with(View view, lcw_data_t* fragment, JsonPath json, std::string context, Layer::Kind kind) {
  Layer layer;
  layer.node = fragment;
  layer.json = std::move(json);
  layer.context = std::move(context);
  layer.kind = kind;
  view.push_back(std::move(layer));
  return view;
}

// The values the referenced parameter can take, and what to call it.
struct Reference {
  // Stays default-constructed when the path could not be resolved; the cases are then still gone
  // through.
  Domain domain;
  std::string name;  // for messages
};

// Resolves a condition's or a switch-type's parameter path; reports it when
// it names no parameter. `where` is the attribute holding the path.
Reference resolve_reference_param(Linter& linter, Param const& param, Found const& where,
                                  std::string const& what) {
  Reference reference;
  std::string const path = text_of(where.value);
  reference.name = quoted(path);
  std::vector<std::string> problems;
  Resolution const target = resolve_parameter_path(linter.root(), param, path, problems);
  for (std::string const& problem : problems)
    linter.about(Severity::error, param, where, "bad-path", what + ": " + problem);
  // The two tests below replace this answer when they apply. Emptiness is tested first because the
  // next test looks at the first character.
  std::string why = why_no_text(target);
  if (path.empty())
    why = "is empty";
  else if (path[0] != '/' && path[0] != '.' && param.parent != ParentKind::object)
    why = "names a sibling, and this value has none: its parent is the value list, or the value itself";
  if (!why.empty()) {
    std::string message = what + " " + quoted(path) + " " + why;
    // Only a name missing among known choices gets a suggestion. Past a value there is nothing to
    // choose from.
    if (target.target == Target::missing && !target.beyond_value) {
      std::string const near = closest_name(target.missing, target.choices);
      if (!near.empty()) message += "; did you mean " + quoted(near) + "?";
    }
    // Returns with the name set but without a domain, so later messages can still name the
    // parameter.
    linter.about(Severity::error, param, where, "bad-path", message + ": every check of it fails");
    return reference;
  }
  // The domain comes from the specification of the referenced parameter, not from any
  // configuration: it holds what the parameter may be, and cases are measured against that.
  reference.domain = domain_of(target.spec);
  return reference;
}

// Callers skip the fragment on false, as there is nothing in it to lint. `consequence` ends the
// message with what a check does when this fragment is chosen, which differs between conditions
// and switch-type.
bool fragment_is_object(Linter& linter, Param const& param, lcw_data_t* cases, std::string const& name,
                        JsonPath const& json, std::string const& context, char const* rule,
                        std::string const& consequence) {
  lcw_data_t* fragment = cfg_get_child(cases, name.c_str());
  if (cfg_get_type(fragment) == ELEMENT_OBJECT) return true;
  linter.report(Severity::error, param.config, json, rule,
                context + "the fragment of " + quoted(name) + " is " +
                    describe_kind(fragment, linter.lead(json)) + ", not an object: " + consequence);
  return false;
}

// `number` counts from 1 for the message, while the index in `json` counts from 0: "condition 1"
// sits at path component "0".
void lint_condition(Linter& linter, View const& view, Param const& param, lcw_data_t* condition,
                    JsonPath const& json, int number) {
  std::string const context = view.back().context + "condition " + std::to_string(number) + ": ";
  if (cfg_get_type(condition) != ELEMENT_OBJECT) {
    linter.report(Severity::error, param.config, json, "condition",
                  context + "a condition must be an object, not " +
                      describe_kind(condition, linter.lead(json)));
    return;
  }
  // A layer for messages only. It is never pushed onto the view, so the condition's own attributes
  // cannot be mistaken for attributes of the parameter.
  Layer const holder{condition, json, context, Layer::condition};
  // Unlike lookup, this sets `layer` even for an absent attribute, so that presence has to be
  // tested with cfg_contain_param before the result is used. The result points at `holder` and
  // must not leave this function.
  auto found = [&](char const* name) {
    Found f;
    f.name = name;
    f.layer = &holder;
    f.value = cfg_get_child(condition, name);
    return f;
  };
  // The known names stand twice, in this test and in the list for suggestions; a new attribute has
  // to be added to both.
  for (std::string const& name : member_names(condition)) {
    if (name == "condition-param-path" || name == "condition-file-exists" || name == "condition-param-cases")
      continue;
    std::string message = "unknown attribute " + quoted(name) + " in a condition";
    std::string const near =
        closest_name(name, {"condition-param-path", "condition-file-exists", "condition-param-cases"});
    if (!near.empty()) message += "; did you mean " + quoted(near) + "?";
    linter.report(Severity::warning, param.config, child_path(json, name), "unknown-attribute",
                  context + message);
  }

  // An error in the reference does not end the function: the cases below are linted all the same,
  // so that one run shows both kinds of mistakes.
  Reference reference;
  bool const by_path = cfg_contain_param(condition, "condition-param-path");
  bool const by_file = cfg_contain_param(condition, "condition-file-exists");
  if (by_path) {
    Found const path = found("condition-param-path");
    check_kind(linter, param, path, AttributeKind::text);
    // check_kind has already dealt with a wrong kind; resolving a path that is an object or array
    // would only add a second, misleading message about an empty path.
    if (cfg_get_type(path.value) == ELEMENT_SIMPLE)
      reference = resolve_reference_param(linter, param, path, "\"condition-param-path\"");
    // The path wins when both are given, so the file attribute has no effect on which case is
    // chosen.
    if (by_file)
      linter.about(Severity::warning, param, found("condition-file-exists"), "ignored-attribute",
                   "\"condition-file-exists\" is not read: \"condition-param-path\" is given");
  } else if (by_file) {
    Found const file = found("condition-file-exists");
    check_kind(linter, param, file, AttributeKind::text);
    reference.name = "the file test";
    // A file test has just two outcomes, so a case named "yes" is reported below as one that can
    // never be chosen.
    reference.domain.kind = Domain::finite;
    reference.domain.values = {"true", "false"};
  } else {
    linter.report(Severity::error, param.config, json, "condition",
                  context + "names neither \"condition-param-path\" nor \"condition-file-exists\": "
                            "every check fails with \"invalid condition parameter path in "
                            "specification (referenced parameter '' not found)\"");
  }

  if (!cfg_contain_param(condition, "condition-param-cases")) {
    linter.report(Severity::error, param.config, json, "condition",
                  context + "no \"condition-param-cases\": every check of the parameter fails");
    return;
  }
  Found const cases = found("condition-param-cases");
  check_kind(linter, param, cases, AttributeKind::object);
  // The wrong kind was reported by the line above, and without an object there are no cases to go
  // through.
  if (cfg_get_type(cases.value) != ELEMENT_OBJECT) return;
  std::vector<std::string> const names = member_names(cases.value);
  JsonPath const cases_at = child_path(json, "condition-param-cases");
  if (names.empty()) {
    linter.about(Severity::error, param, cases, "condition",
                 "\"condition-param-cases\" has no cases: the condition never changes anything");
    return;
  }
  // Filled in the order the cases are written. emplace does not overwrite, so the first case to
  // name a value keeps it: with "a,b" before "b,c", the second case is warned about b and still
  // gets c.
  std::map<std::string, std::string> chosen_by;  // case value -> the case name that takes it
  for (std::string const& name : names) {
    JsonPath const at = child_path(cases_at, name);
    std::string const case_context = context + "case " + quoted(name) + ": ";
    // Null is handled apart from other wrong kinds because it ends the reading of the cases.
    // Linting stops here as well, since nothing after it can take effect; a fragment of another
    // wrong kind is merely skipped.
    if (cfg_get_child(cases.value, name.c_str()) == nullptr) {
      linter.report(Severity::error, param.config, at, "condition",
                    context + "the fragment of " + quoted(name) +
                        " is null: the reading of the cases stops there, and the later cases are never chosen");
      return;
    }
    if (!fragment_is_object(linter, param, cases.value, name, at, context, "condition",
                            "choosing it fails every check with \"cannot merge conditional "
                            "specification\""))
      continue;
    // One case may serve several values: "a,b" stands for a and for b. Each is judged on its own,
    // so a case can be partly reachable.
    std::vector<std::string> const values = split_string(name.c_str(), ',');
    if (values.empty())
      linter.report(Severity::warning, param.config, at, "unreachable-case",
                    case_context + "names no value (case names are split at \",\"), so it is never chosen");
    // A value already taken gets that message alone; the domain is consulted only for values seen
    // for the first time.
    for (std::string const& value : values) {
      auto const taken = chosen_by.emplace(value, name);
      if (!taken.second) {
        linter.report(Severity::warning, param.config, at, "unreachable-case",
                      case_context + "the value " + quoted(value) + " is already taken by case " +
                          quoted(taken.first->second) + ", which wins");
      } else if (!reference.domain.contains(value)) {
        std::string message = case_context + "can never be chosen for " + quoted(value) + ": " +
                              reference.name + " takes " + reference.domain.describe();
        // Replaces the general message, because the listed values would not explain the mistake:
        // the name has a meaning in switch-type and none here.
        if (value == "$DEFAULT") message = case_context + "conditions have no \"$DEFAULT\" (only switch-type has)";
        else if (value[0] == ' ' || value.back() == ' ')
          message += " (blanks around \",\" stay part of the case value)";
        linter.report(Severity::warning, param.config, at, "unreachable-case", message);
      }
    }
    // Unreachable cases are linted too. The fragment lies on top of the whole view, so its
    // attributes hide those of the parameter while the others still show through.
    lint_layer(linter,
               with(view, cfg_get_child(cases.value, name.c_str()), at, case_context, Layer::condition),
               param);
  }
}

}  // namespace

// `board` must come from a lookup that found it, as its layer is used for the path and the
// context. The type test comes first and turns away an absent value before that.
void lint_board(Linter& linter, View const& view, Found const& board, Param const& param) {
  if (cfg_get_type(board.value) != ELEMENT_OBJECT) return;  // said by check_kind
  std::vector<std::string> const names = member_names(board.value);
  // Built from the layer that holds the attribute, which need not be the top of the view.
  JsonPath const json = child_path(board.layer->json, board.name);
  if (names.empty())
    linter.about(Severity::warning, param, board, "board-fragment",
                 "\"switch-board\" has no fragments: it is removed and changes nothing");
  // Each board is linted on its own copy of the view, as if it were the only one chosen.
  for (std::string const& name : names) {
    JsonPath const at = child_path(json, name);
    std::string const context = board.layer->context + "board fragment " + quoted(name) + ": ";
    lcw_data_t* fragment = cfg_get_child(board.value, name.c_str());
    // An ignored fragment changes no check, so the message speaks of no failure, and the other
    // boards are still linted.
    if (cfg_get_type(fragment) != ELEMENT_OBJECT) {
      linter.report(Severity::error, param.config, at, "board-fragment",
                    board.layer->context + "the board fragment " + quoted(name) + " is " +
                        describe_kind(fragment, linter.lead(at)) + ", not an object: it is ignored");
      continue;
    }
    lint_layer(linter, with(view, fragment, at, context, Layer::board), param);
  }
}

// Each condition is linted against the same view. What one condition's fragment sets is therefore
// not visible while the next one is linted.
void lint_conditions(Linter& linter, View const& view, Found const& conditions, Param const& param) {
  if (cfg_get_type(conditions.value) != ELEMENT_ARRAY) return;  // said by check_kind
  JsonPath const json = child_path(conditions.layer->json, conditions.name);
  int const count = cfg_get_array_length(conditions.value);
  for (int i = 0; i < count; ++i)
    lint_condition(linter, view, param, cfg_get_array_element(conditions.value, i),
                   child_path(json, std::to_string(i)), i + 1);
}

// The parameter and the cases are looked up separately and may come from different layers, for
// example the cases from a fragment and the parameter from the element below it. An absence is
// reported at the top layer, since no layer holds the attribute.
void lint_switch_type(Linter& linter, View const& view, Param const& param) {
  // A reference into the view, not a copy: comparing its address with the layer of the cases is
  // what tells whether they are written in the top layer itself.
  Layer const& top = view.back();
  Found const selector = lookup(view, "switch-type-param");
  Found const cases = lookup(view, "switch-type-cases");
  Reference reference;
  if (!selector.present()) {
    linter.report(Severity::error, param.config, top.json, "switch-type",
                  top.context + "no \"switch-type-param\": every check fails with \"switch-type "
                                "parameter not set in specification\"");
  } else if (cfg_get_type(selector.value) == ELEMENT_SIMPLE) {
    // This can run again for each fragment that inherits the attribute. The finding names the
    // layer holding it, so the repeats have the same place and text and Linter::report drops them.
    reference = resolve_reference_param(linter, param, selector, "\"switch-type-param\"");
  }
  if (!cases.present()) {
    linter.report(Severity::error, param.config, top.json, "switch-type",
                  top.context + "no \"switch-type-cases\": every check fails with \"switch-type-cases "
                                "list not set in specification\"");
    return;
  }
  // Without an object there are no names to compare with the domain.
  if (cfg_get_type(cases.value) != ELEMENT_OBJECT) return;  // said by check_kind
  // A fragment below the one holding the cases would lint them again.
  if (cases.layer != &top) return;
  std::vector<std::string> const names = member_names(cases.value);
  JsonPath const json = child_path(cases.layer->json, cases.name);
  if (names.empty()) {
    linter.about(Severity::error, param, cases, "switch-type",
                 "\"switch-type-cases\" has no cases: every check fails with \"invalid "
                 "switch-type-cases list in specification\"");
    return;
  }
  bool has_default = false;
  for (std::string const& name : names) {
    JsonPath const at = child_path(json, name);
    std::string const context = top.context + "switch-type case " + quoted(name) + ": ";
    // Noted before the fragment is examined, so a "$DEFAULT" whose fragment is not an object still
    // turns off the coverage test at the end.
    if (name == "$DEFAULT") has_default = true;
    if (!fragment_is_object(linter, param, cases.value, name, at, top.context, "switch-type",
                            "choosing it fails every check"))
      continue;
    lcw_data_t* fragment = cfg_get_child(cases.value, name.c_str());
    // Asks the fragment itself instead of using lookup: a "type" in a layer below does not count.
    // The fragment is linted further either way.
    if (!cfg_contain_param(fragment, "type"))
      linter.report(Severity::error, param.config, at, "switch-type",
                    context + "no \"type\": choosing it fails every check with \"switch-type "
                              "parameter not set in specification\"");
    // The whole name is compared, without splitting: a case "a,b" fits only a value spelled "a,b",
    // unlike in conditions. "$DEFAULT" is exempt, as it is no value of the parameter.
    if (name != "$DEFAULT" && !reference.domain.contains(name)) {
      std::string message = context + "can never be chosen: " + reference.name + " takes " +
                            reference.domain.describe();
      if (name.find(',') != std::string::npos) message += " (switch-type case names are not split at \",\")";
      linter.report(Severity::warning, param.config, at, "unreachable-case", message);
    }
    lint_layer(linter, with(view, fragment, at, context, Layer::switch_case), param);
  }
  // Only a finite domain can be listed value by value, and a default case takes whatever the
  // others leave.
  if (has_default || reference.domain.kind != Domain::finite) return;
  // With the values "dhcp" and "static" and a single case "dhcp", one warning names "static".
  // Cases with a faulty fragment count as covering their value, as they have been reported
  // already.
  for (std::string const& value : reference.domain.values) {
    bool covered = false;
    for (std::string const& name : names) covered = covered || name == value;
    if (!covered)
      linter.about(Severity::warning, param, cases, "uncovered-case",
                   "no case for " + quoted(value) + " of " + reference.name +
                       " and no \"$DEFAULT\": a check of that value fails");
  }
}

}  // namespace lint
}  // namespace libvalidator
