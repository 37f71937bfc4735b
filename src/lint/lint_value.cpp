// Parameters: the type, and every attribute of a parameter's specification
// and of the fragments merged over it, by name, kind and meaning.

#include <cstring>

#include "lint/lint_context.h"
#include "lint/lint_names.h"
#include "lint/lint_paths.h"
#include "lint/lint_types.h"

namespace libvalidator {
namespace lint {
namespace {

// Covers plain types alone: the callers test "switch-type" beside it, since that name takes its
// types from cases.
bool registered(std::string const& type) { return find_type_info(type.c_str()) != nullptr; }

// Tells an attribute in the wrong place from a misspelt one: lint_member words its warning
// differently for a name that some other type or element reads.
bool known_anywhere(std::string const& name) {
  for (std::string const& known : known_attribute_names())
    if (known == name) return true;
  return false;
}

bool contains(std::vector<std::string> const& names, std::string const& name) {
  for (std::string const& known : names)
    if (known == name) return true;
  return false;
}

// The registered types the attributes of the view's last layer may serve.
std::vector<std::string> types_of(View const& view) {
  std::vector<std::string> types;
  // Skips unregistered and repeated types. names_here relies on the first: it dereferences
  // find_type_info for each entry without a null test.
  auto add = [&](lcw_data_t* fragment) {
    std::string const type = text_of(cfg_get_child(fragment, "type"));
    if (registered(type) && !contains(types, type)) types.push_back(type);
  };
  auto add_cases = [&](lcw_data_t* cases) {
    Lcw::cfg_iterate_objects(cases, [&](char const*, lcw_data_t* fragment) {
      add(fragment);
      return Lcw::Continue;
    });
  };
  // Looked up through all layers of the view, so a type set by a fragment counts as well as one
  // set by the parameter.
  std::string const type = text_of(lookup(view, "type").value);
  if (type == "switch-type")
    add_cases(lookup(view, "switch-type-cases").value);
  else if (registered(type))
    types.push_back(type);
  // A view of one layer is the parameter alone. If its type is A and a board fragment switches to
  // B, the result is A and B, so an attribute that only B reads is not reported as useless on the
  // parameter itself.
  if (view.size() == 1) {  // the parameter's own attributes serve its fragments' types too
    lcw_data_t* base = view[0].node;
    add_cases(cfg_get_subtree(base, "switch-board"));
    lcw_data_t* conditions = cfg_get_subtree(base, "conditions");
    for (int i = 0; i < cfg_get_array_length(conditions); ++i)
      add_cases(cfg_get_subtree(cfg_get_array_element(conditions, i), "condition-param-cases"));
  }
  // Stays empty when no registered type was found. lint_member then accepts any known attribute
  // name, as there is no type to judge it by.
  return types;
}

std::string types_phrase(std::vector<std::string> const& types) {
  std::vector<std::string> shown;
  for (std::string const& type : types) shown.push_back(quoted(type));
  return (types.size() == 1 ? "type " : "types ") + joined(shown);
}

// Candidates for a "did you mean" hint: what a value's specification may hold anyway, plus what
// the given types read. Without types it falls back to every known name, which makes this hint
// equal to the general one in lint_member.
std::vector<std::string> names_here(std::vector<std::string> const& types) {
  std::vector<std::string> names;
  for (ElementAttributeInfo const& element : element_attributes())
    if (element.scopes & scope_value) names.emplace_back(element.attribute.name);
  if (types.empty()) return known_attribute_names();
  for (std::string const& type : types)
    for (AttributeInfo const& attribute : find_type_info(type.c_str())->attributes)
      if (!contains(names, attribute.name)) names.emplace_back(attribute.name);
  return names;
}

// Placeholder-looking pieces of a text that the library shows as written.
std::string placeholder_in(std::string const& text) {
  // Stops one short of the end so that text[i + 1] exists; written as i + 1 < size() because
  // size() - 1 would wrap round on an empty text. The scan runs left to right and returns the
  // first hit.
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    char const c = text[i];
    char const next = text[i + 1];
    // "at least %d" gives "%d", while "100% sure" gives nothing because a space follows the
    // percent sign.
    if (c == '%' && (std::strchr("sdiuxXfczp", next) || (next >= '0' && next <= '9')))
      return text.substr(i, 2);
    // Takes a single digit, so "#p12" is shown as "#p1".
    if (c == '#' && next == 'p' && i + 2 < text.size() && text[i + 2] >= '0' && text[i + 2] <= '9')
      return text.substr(i, 3);
    // An unclosed "${name" yields just "${"; with a closing brace the whole "${name}" is returned.
    if (c == '$' && next == '{') return text.substr(i, text.find('}', i) == std::string::npos ? 2 : text.find('}', i) - i + 1);
    // A bare brace pair counts only if it looks like a name: at most 30 characters between the
    // braces, all letters, digits, "_" or "-". "{max}" is caught, but "{a b}" and a JSON sample
    // with quotes are not.
    if (c == '{' && next != '}') {
      size_t const close = text.find('}', i);
      if (close != std::string::npos && close - i < 32) {
        std::string const inner = text.substr(i + 1, close - i - 1);
        if (inner.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-") ==
            std::string::npos)
          return text.substr(i, close - i + 1);
      }
    }
  }
  return "";
}

// Splits the text into NAME and VALUE, finds the sibling NAME in the whole specification, then
// asks whether its domain can hold VALUE. Each step returns after its own finding, since the later
// ones need what it established.
void lint_strong_condition(Linter& linter, Param const& param, Found const& found) {
  std::string text = text_of(found.value);
  // Leading colons are skipped before the name: in "::mode:on" the name starts at 2 and the
  // separator is at 6, giving "mode" and "on". A text that is empty or all colons has no start,
  // and so no separator either.
  size_t start = text.find_first_not_of(':');
  size_t const colon = start == std::string::npos ? std::string::npos : text.find(':', start);
  if (colon == std::string::npos) {
    linter.about(Severity::warning, param, found, "never-true",
                 "\"strong-validation-only-if\" " + quoted(text) +
                     " never holds: expected NAME:VALUE, a sibling NAME that holds exactly VALUE");
    return;
  }
  std::string const name = text.substr(start, colon - start);
  // Only the first separator splits, so "a:b:c" compares a with "b:c".
  std::string value = text.substr(colon + 1);
  // Line breaks before the value are dropped and the rest is cut at the next one: "a:\nb\nc"
  // leaves "b". Spaces are kept and take part in the comparison.
  size_t const value_start = value.find_first_not_of("\r\n");
  value = value_start == std::string::npos ? "" : value.substr(value_start);
  value = value.substr(0, value.find_first_of("\r\n"));
  if (value.empty()) {
    linter.about(Severity::warning, param, found, "never-true",
                 "\"strong-validation-only-if\" " + quoted(text) + " never holds: the value after \":\" is empty");
    return;
  }
  // Tested before the path is built, because replacing the last component names a sibling only
  // when the parent is an object.
  if (param.parent != ParentKind::object) {
    linter.about(Severity::warning, param, found, "never-true",
                 "\"strong-validation-only-if\" never holds here: this value has no siblings");
    return;
  }
  // The parameter's own last component gives way to the sibling's name: server, port with the name
  // "mode" becomes server, mode.
  std::vector<std::string> sibling = param.config;
  if (!sibling.empty()) sibling.pop_back();
  sibling.push_back(name);
  Resolution const target = resolve_components(linter.root(), sibling);
  // A non-empty reason means that no text can be read at the sibling. The domain test below
  // depends on this, as it uses target.spec.
  std::string const why = why_no_text(target);
  if (!why.empty()) {
    linter.about(Severity::warning, param, found, "bad-path",
                 "\"strong-validation-only-if\" sibling " + quoted(name) + " " + why +
                     ": strong validation never applies");
    return;
  }
  // The sibling exists and holds a text; what remains is whether VALUE is among the texts its own
  // specification accepts.
  Domain const domain = domain_of(target.spec);
  if (!domain.contains(value))
    linter.about(Severity::warning, param, found, "never-true",
                 "\"strong-validation-only-if\" never holds: " + quoted(name) + " takes " +
                     domain.describe() + ", not " + quoted(value));
}

// Reports two separate things: problems met while the path was resolved, one finding each, and
// then the reason why the target gives no text. One bad path can produce both.
void lint_dependent(Linter& linter, Param const& param, Found const& found) {
  std::string const path = text_of(found.value);
  std::vector<std::string> problems;
  Resolution const target = resolve_dependent_path(linter.root(), param, path, problems);
  std::string why = why_no_text(target);
  // A path without a leading "/" is relative to the parent. Under a list or an alternative that
  // parent is no object, so this reason replaces whatever the resolution said. An empty path keeps
  // the resolution's own reason.
  if (param.parent != ParentKind::object && path.empty() == false && path[0] != '/')
    why = "is looked up inside the value's parent, which is no object here";
  for (std::string const& problem : problems)
    linter.about(Severity::error, param, found, "bad-path", "\"not-empty-when-true\": " + problem);
  if (!why.empty())
    linter.about(Severity::error, param, found, "bad-path",
                 "\"not-empty-when-true\" " + quoted(path) + " " + why +
                     ": a \"true\" value always fails with \"parameter " + path + " is empty\"");
}

void lint_alternatives(Linter& linter, Param const& param, Found const& found) {
  int const count = cfg_get_array_length(found.value);
  for (int i = 0; i < count; ++i) {
    lcw_data_t* alternative = cfg_get_array_element(found.value, i);
    // The JSON path counts from 0 and the message from 1: the first alternative is at oneOf, 0 and
    // is called "alternative 1".
    JsonPath at = child_path(child_path(found.layer->json, "oneOf"), std::to_string(i));
    std::string const context =
        found.layer->context + "in \"oneOf\" alternative " + std::to_string(i + 1) + ": ";
    // The copy keeps the configuration path and the list flag. The new parent kind makes sibling
    // lookups inside the alternative report that there are none, and the flag turns on the checks
    // for a whole specification in lint_parameter.
    Param inner = param;
    inner.parent = ParentKind::alternative;
    inner.alternative = true;
    lint_parameter(linter, alternative, inner, at, context);
  }
}

// One member of the view's last layer.
void lint_member(Linter& linter, View const& view, Param const& param,
                 std::vector<std::string> const& types, std::string const& name) {
  // Only this layer's members are judged; the earlier layers serve as background through lookup.
  // Found points into the view, so it must not outlive it.
  Layer const& layer = view.back();
  Found found;
  found.name = name;
  found.layer = &layer;
  found.value = cfg_get_child(layer.node, name.c_str());
  JsonPath const at = child_path(layer.json, name);
  if (linter.duplicate(at))
    linter.about(Severity::warning, param, found, "duplicate-member",
                 quoted(name) + " is written twice; the reader keeps the last one");

  // Two flags, because a name can be known while its kind is not: then the member is accepted but
  // check_kind is skipped. The starting kind is never used, as kind_known requires that one was
  // read.
  bool known = false;
  bool kind_known = false;
  AttributeKind kind = AttributeKind::presence;
  ElementAttributeInfo const* element = element_attribute(name);
  // An attribute that any value's specification may hold is settled here, before the types are
  // asked.
  if (element != nullptr && (element->scopes & scope_value)) {
    known = kind_known = true;
    kind = element->attribute.kind;
  } else {
    bool ambiguous = false;  // types that read it as different kinds
    for (std::string const& type : types) {
      AttributeInfo const* read = type_attribute(type, name);
      if (read == nullptr) continue;
      // If one type reads the name as an integer and another as a text, neither kind can be
      // demanded, so the value's kind goes unchecked.
      if (known && read->kind != kind) ambiguous = true;
      kind = read->kind;
      known = true;
    }
    kind_known = known && !ambiguous;
    // Without a usable type there is nothing to measure the name against, so a name known
    // somewhere passes, with its kind left open.
    if (!known && types.empty() && known_anywhere(name)) known = true;
  }
  if (!known) {
    if (name == "$ref") {
      linter.about(Severity::warning, param, found, "ignored-attribute",
                   "\"$ref\" is not read by the check of " + types_phrase(types) +
                       "; only the valid values list the names it refers to");
    } else if (element != nullptr || known_anywhere(name)) {
      // The ready message is kept from its ";" on and only its head is replaced by the types. It
      // must therefore contain a ";", since substr throws when find returns npos.
      std::string message = not_read_here(name, scope_value);
      if (element == nullptr) message = quoted(name) + " is not read by " + types_phrase(types) +
                                        message.substr(message.find(';'));
      linter.about(Severity::warning, param, found, "ignored-attribute", message);
    } else {
      std::string message = "unknown attribute " + quoted(name);
      if (!types.empty()) message += " for " + types_phrase(types);
      // A near miss of a structural name is an error and ends the matter: the part it was meant to
      // introduce goes unread, which weighs more than one lost attribute.
      std::string const structural = structural_near_miss(name);
      if (!structural.empty()) {
        linter.about(Severity::error, param, found, "unknown-attribute",
                     message + "; did you mean " + quoted(structural) +
                         "? Without it the parameter is not checked as written");
        return;
      }
      // The nearest name of all: one this type does not read is said so,
      // rather than a different attribute it does read.
      std::string const here = closest_name(name, names_here(types));
      // When both searches agree, the plain hint is given. They also agree when types is empty,
      // because both then use the same list, so the phrase about types is not built from nothing.
      std::string const anywhere = closest_name(name, known_attribute_names());
      if (!anywhere.empty() && anywhere != here)
        message += "; did you mean " + quoted(anywhere) + "? (" + types_phrase(types) +
                   " does not read it)";
      else if (!here.empty())
        message += "; did you mean " + quoted(here) + "?";
      linter.about(Severity::warning, param, found, "unknown-attribute", message);
    }
    // An unknown name gets no checks of its value.
    return;
  }
  // A wrong kind does not stop the member: the branches below that descend into a value test its
  // element type again for themselves.
  if (kind_known) check_kind(linter, param, found, kind);

  bool const fragment = layer.kind != Layer::base;
  // Board layers are left out: their fragment is merged early enough for
  // "strong-validation-only-if" to be read from it, unlike the two kinds of case.
  bool const before_cases = layer.kind == Layer::condition || layer.kind == Layer::switch_case;
  // The type in force after all layers, which may differ from the one written in this layer.
  std::string const type = text_of(lookup(view, "type").value);
  // Must come before the general fragment test below, which would match a board layer as well and
  // deny that the attribute is ever read.
  if ((name == "mode" || name == "do_not_validate") && layer.kind == Layer::board) {
    // The walk reads both before it merges the board's fragment, on the
    // parameter's first use in a check; later uses see the merged one.
    linter.about(Severity::warning, param, found, "ignored-attribute",
                 quoted(name) + " in a board fragment is read only after the parameter's first "
                                "value: a check takes that one as the parameter is written, later "
                                "ones (list elements, items) with the fragment");
  } else if ((name == "mode" || name == "do_not_validate") && fragment) {
    linter.about(Severity::warning, param, found, "ignored-attribute",
                 quoted(name) + " is not read in a fragment: it is taken before fragments apply");
  } else if (name == "type" && fragment) {
    // Only fragments are handled here; the parameter's own type is checked in lint_parameter, and
    // testing it again would report it twice.
    std::string const fragment_type = text_of(found.value);
    if (!registered(fragment_type) && fragment_type != "switch-type") {
      std::string message = "unknown type " + quoted(fragment_type);
      std::string const near = suggest_type_name(fragment_type.c_str());
      if (!near.empty()) message += "; did you mean " + quoted(near) + "?";
      linter.about(Severity::error, param, found, "unknown-type",
                   message + " (a check fails with \"invalid parameter type into spec.json\")");
    }
  } else if (name == "switch-board") {
    // Boards are merged first and once, so a "switch-board" has effect only in the parameter
    // itself; at the other layers it is reported instead of followed.
    if (layer.kind == Layer::base)
      lint_board(linter, view, found, param);
    else if (layer.kind == Layer::board)
      linter.about(Severity::error, param, found, "board-fragment",
                   "a board fragment holds a \"switch-board\" of its own: it is removed with the "
                   "outer one, so its fragments never apply");
    else
      linter.about(Severity::warning, param, found, "ignored-attribute",
                   "a case's \"switch-board\" is not read: board fragments apply before conditions "
                   "and switch-type cases");
  } else if (name == "conditions") {
    lint_conditions(linter, view, found, param);
  } else if (name == "strong-validation-only-if") {
    if (before_cases)
      linter.about(Severity::warning, param, found, "ignored-attribute",
                   "\"strong-validation-only-if\" is not read in a case: it is taken before "
                   "conditions and switch-type cases apply");
    else
      lint_strong_condition(linter, param, found);
  } else if (name == "encrypted") {
    int mark = 0;
    // A value that does not convert is passed over here, so the message about marks speaks only of
    // real integers, such as 3.
    if (cfg_object_to_int(found.value, &mark) && mark != 0 && mark != 1 && mark != 2)
      linter.about(Severity::warning, param, found, "bad-value",
                   "\"encrypted\": " + std::to_string(mark) +
                       " marks nothing: 1 and 2 mark a secret, 0 a value kept in clear");
    // Independent of the mark's value: a 3 inside a list gets both warnings.
    if (fragment || param.in_list || param.alternative)
      linter.about(Severity::warning, param, found, "ignored-attribute",
                   "\"encrypted\" is read only on a parameter's own specification in an object or an "
                   "object-list item: here the value stays in clear");
  } else if (name == "error-description") {
    // Looked up through the view, so an "alternative-type" from an earlier layer also puts this
    // description out of use.
    if (cfg_get_type(lookup(view, "alternative-type").value) == ELEMENT_OBJECT)
      linter.about(Severity::warning, param, found, "ignored-attribute",
                   "\"error-description\" is not used: when the type's check fails, "
                   "\"alternative-type\" is tried instead, and only its own \"error-description\" applies");
    std::string const piece = placeholder_in(text_of(found.value));
    if (!piece.empty())
      linter.about(Severity::warning, param, found, "description-placeholder",
                   "\"error-description\" replaces the failure text as written; it has no "
                   "placeholders, so " + quoted(piece) + " is shown as it stands");
  } else if (name == "immutable" && (param.in_list || param.alternative)) {
    linter.about(Severity::warning, param, found, "ignored-attribute",
                 "\"immutable\" never refuses here: value-list elements and alternatives have no "
                 "previous value");
  } else if (name == "forbidden" && (param.in_list || param.alternative)) {
    // An error where "immutable" gets a warning: without a previous value "immutable" has no
    // effect, while "forbidden" refuses every value.
    linter.about(Severity::error, param, found, "always-fails",
                 "\"forbidden\" always fails here: value-list elements and alternatives have no "
                 "previous value");
  } else if (name == "not-empty-when-true" && cfg_get_type(found.value) == ELEMENT_SIMPLE) {
    lint_dependent(linter, param, found);
  } else if (name == "alternative-type" && cfg_get_type(found.value) == ELEMENT_OBJECT) {
    // The parent kind is kept, unlike in lint_alternatives: this alternative stands in the
    // parameter's own place, so its siblings can still be resolved.
    Param inner = param;
    inner.alternative = true;
    lint_parameter(linter, found.value, inner, at, layer.context + "in \"alternative-type\": ");
  } else if (name == "oneOf" && cfg_get_type(found.value) == ELEMENT_ARRAY &&
             contains(types, "oneOf")) {
    lint_alternatives(linter, param, found);
  } else if ((name == "switch-type-param" || name == "switch-type-cases") && type != "switch-type") {
    // Tests the type in force, so a fragment may supply cases for a "switch-type" set by the
    // parameter, and the reverse.
    linter.about(Severity::warning, param, found, "ignored-attribute",
                 quoted(name) + " is read only with \"type\": \"switch-type\"");
  }
}

// Whether every board gets a "type": from the parameter or from its fragment.
bool boards_bring_type(lcw_data_t* spec) {
  // "$DEFAULT" is required because it serves boards that are not listed. With it, each fragment
  // must still bring its own type: one listed board with an empty fragment makes the answer false.
  lcw_data_t* boards = cfg_get_subtree(spec, "switch-board");
  if (cfg_get_type(boards) != ELEMENT_OBJECT || cfg_get_subtree(boards, "$DEFAULT") == nullptr) return false;
  bool all = true;
  Lcw::cfg_iterate_objects(boards, [&](char const*, lcw_data_t* fragment) {
    if (text_of(cfg_get_child(fragment, "type")).empty()) all = false;
    return Lcw::Continue;
  });
  return all;
}

// Weaker than boards_bring_type: it asks only that every board gets some fragment, whether or not
// that fragment sets a type.
bool board_default_applies(lcw_data_t* spec) {
  lcw_data_t* boards = cfg_get_subtree(spec, "switch-board");
  return cfg_get_type(cfg_get_child(boards, "$DEFAULT")) == ELEMENT_OBJECT;
}

}  // namespace

// The element type alone cannot tell 5 from "5", as both are simple. The first character of the
// value in the source settles it; when that is 0, the remarks about quoting are left out.
void check_kind(Linter& linter, Param const& param, Found const& found, AttributeKind kind) {
  char const lead = linter.lead(child_path(found.layer->json, found.name));
  element_type const type = cfg_get_type(found.value);
  std::string const attribute = quoted(found.name);
  std::string const seen = describe_kind(found.value, lead);
  switch (kind) {
    // A 5 where a text is expected works as the text "5" and gets a warning; an array or object
    // yields no text and gets an error.
    case AttributeKind::text:
      if (type != ELEMENT_SIMPLE)
        linter.about(Severity::error, param, found, "wrong-kind",
                     attribute + " must be a text, not " + seen + ": it is read as no text at all");
      else if (lead != 0 && lead != '"')
        linter.about(Severity::warning, param, found, "wrong-kind",
                     attribute + " is written as " + seen + "; it is read as the text " +
                         quoted(text_of(found.value)) + ": write it in quotes");
      return;
    // "12" in quotes converts to 12 and is only a warning. "abc" does not convert, so it is an
    // error and counts as 0.
    case AttributeKind::integer: {
      int number = 0;
      if (type != ELEMENT_SIMPLE || !cfg_object_to_int(found.value, &number))
        linter.about(Severity::error, param, found, "wrong-kind",
                     attribute + " must be an integer, not " + seen +
                         (type == ELEMENT_SIMPLE ? " " + quoted(text_of(found.value)) : std::string()) +
                         ": it is read as 0");
      else if (lead == '"')
        linter.about(Severity::warning, param, found, "wrong-kind",
                     attribute + " is written as a text; it is read as the integer " +
                         std::to_string(number) + ": write it as a number");
      return;
    }
    case AttributeKind::array:
      if (type != ELEMENT_ARRAY)
        linter.about(Severity::error, param, found, "wrong-kind", attribute + " must be an array, not " + seen);
      return;
    case AttributeKind::object:
      if (type != ELEMENT_OBJECT)
        linter.about(Severity::error, param, found, "wrong-kind", attribute + " must be an object, not " + seen);
      return;
    // Only whether the value converts matters; the result itself is dropped.
    case AttributeKind::boolean: {
      int truth = 0;
      if (!cfg_boolean_of(found.value, &truth))
        linter.about(Severity::error, param, found, "wrong-kind",
                     attribute + " must be true or false, not " + seen);
      return;
    }
    // Being present is the whole meaning, so no value is wrong.
    case AttributeKind::presence:
      return;
  }
}

void lint_layer(Linter& linter, View const& view, Param const& param) {
  Layer const& top = view.back();
  // Alternatives come back here through lint_parameter, so nesting in the specification becomes
  // recursion. The guard must live until the function returns, and when it refuses, the layer is
  // left unchecked.
  DepthGuard depth(linter, param.config, top.json);
  if (!depth) return;
  // Worked out once per layer, as all its members are judged against the same types.
  std::vector<std::string> const types = types_of(view);
  for (std::string const& name : member_names(top.node)) lint_member(linter, view, param, types, name);

  std::string const type = text_of(lookup(view, "type").value);
  if (type == "switch-type") {
    // A fragment that touches none of the three attributes would only repeat the findings already
    // made for the layer that set them.
    bool const introduces = top.kind == Layer::base || cfg_contain_param(top.node, "type") ||
                            cfg_contain_param(top.node, "switch-type-param") ||
                            cfg_contain_param(top.node, "switch-type-cases");
    if (introduces) lint_switch_type(linter, view, param);
    return;
  }
  // The unknown name itself was reported where it was written; there are no type rules to apply to
  // it.
  if (!registered(type)) return;
  // The parameter's own specification alone never applies when every board
  // gets a fragment.
  if (top.kind == Layer::base && board_default_applies(top.node)) return;
  lint_type_view(linter, view, param, type);
}

void lint_parameter(Linter& linter, lcw_data_t* spec, Param const& param, JsonPath const& json,
                    std::string const& context) {
  // An alternative is a whole specification in its own right, so its kind and mode are tested here
  // before anything is read from it.
  if (param.alternative) {
    if (cfg_get_type(spec) != ELEMENT_OBJECT) {
      linter.report(Severity::error, param.config, json, "wrong-kind",
                    context + "an alternative must be a parameter specification (an object), not " +
                        describe_kind(spec, linter.lead(json)));
      return;
    }
    // Does not return: the remaining members are still checked, so one run shows their mistakes
    // too.
    if (text_of(cfg_get_child(spec, "mode")) != "value")
      linter.report(Severity::error, param.config, json, "wrong-mode",
                    context + "an alternative is a whole parameter specification: it needs "
                              "\"mode\": \"value\" (a check fails with "
                              "\"invalid specification for parameter(mode)\")");
    // Presence alone counts, so even a false value ends the check of this alternative.
    if (cfg_contain_param(spec, "do_not_validate")) return;
  }
  // A view with just this layer is what makes types_of include the types of the fragments.
  Layer base;
  base.node = spec;
  base.json = json;
  base.context = context;
  base.kind = Layer::base;
  View const view = {base};

  if (!cfg_contain_param(spec, "type")) {
    // A parameter may leave its type to the boards, but only if none of them can end up without
    // one.
    if (!boards_bring_type(spec))
      linter.report(Severity::error, param.config, json, "missing-type",
                    context + "no \"type\"; expected a registered type or \"switch-type\" (a check "
                              "fails with \"invalid specification for parameter(type)\")");
  } else if (cfg_get_type(cfg_get_child(spec, "type")) == ELEMENT_SIMPLE) {
    std::string const type = text_of(cfg_get_child(spec, "type"));
    if (!registered(type) && type != "switch-type") {
      // "switch-type" is added to the candidates so that a slip in that name can be matched as
      // well.
      std::vector<std::string> names = registered_type_names();
      names.push_back("switch-type");
      std::string message = "unknown type " + quoted(type);
      std::string const near = closest_name(type, names);
      if (!near.empty()) message += "; did you mean " + quoted(near) + "?";
      linter.report(Severity::error, param.config, child_path(json, "type"), "unknown-type",
                    context + message + " (a check fails with \"invalid parameter type into spec.json\")");
    }
  }
  // Runs even after a missing or unknown type, since the members can be checked without it.
  lint_layer(linter, view, param);
}

}  // namespace lint
}  // namespace libvalidator
