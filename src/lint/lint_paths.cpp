/*
 * Follows configuration paths through the specification tree to tell what they would name, and
 * derives the values a parameter may take. The path functions turn a written path into a list of
 * components, after swapping placeholders for kAnyName, and leave the walk itself to
 * resolve_components. Target::unknown means the specification cannot tell, and why_no_text gives
 * no message for it. Domain works on the specification of a single element and follows no paths.
 */
#include "lint/lint_paths.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "libvalidator/helpers.h"
#include "libvalidator/scalar_types.h"
#include "libvalidator/spec.h"

namespace libvalidator {
namespace lint {
namespace {

// Searches inside the component because a placeholder may fill only part of it: "srv${n}" becomes
// "srv" followed by kAnyName and is still an unknown name.
bool is_any(std::string const& component) {
  return component.find(kAnyName) != std::string::npos;
}

bool is_index(std::string const& component) {
  if (component.empty()) return false;
  for (char c : component)
    if (c < '0' || c > '9') return false;
  return true;
}

char const* mode_of(lcw_data_t* spec) {
  return cfg_get_type(spec) == ELEMENT_OBJECT ? cfg_get_param(spec, "mode") : nullptr;
}

bool mode_is(lcw_data_t* spec, char const* mode) {
  char const* text = mode_of(spec);
  return text != nullptr && std::strcmp(text, mode) == 0;
}

// A missing or unrecognised mode gives unknown rather than missing: the element is there, only its
// shape cannot be told.
Target target_of(lcw_data_t* spec) {
  char const* mode = mode_of(spec);
  if (mode == nullptr) return Target::unknown;
  if (!std::strcmp(mode, "value")) return Target::value;
  if (!std::strcmp(mode, "value-list")) return Target::value_list;
  if (!std::strcmp(mode, "object")) return Target::object;
  if (!std::strcmp(mode, "object-list")) return Target::object_list;
  return Target::unknown;
}

// "." dropped, ".." removes the previous component and never goes above the
// root, empty components skipped.
std::vector<std::string> normalised(std::vector<std::string> const& components) {
  // For example a, b, "..", c becomes a, c, and a leading ".." has nothing to remove and is
  // dropped.
  std::vector<std::string> out;
  for (std::string const& component : components) {
    if (component.empty() || component == ".") continue;
    if (component == "..") {
      if (!out.empty()) out.pop_back();
      continue;
    }
    out.push_back(component);
  }
  return out;
}

// The text with each "${...}" replaced by kAnyName; the placeholders' names
// go to `names`.
std::string without_placeholders(std::string const& text, std::vector<std::string>& names) {
  // Replacement works on the whole text before it is split at "/", so a placeholder such as
  // "${/a/b}" stays within one component.
  std::string out;
  size_t at = 0;
  for (;;) {
    size_t const open = text.find("${", at);
    if (open == std::string::npos) break;
    out.append(text, at, open - at);
    // Without a closing brace the rest of the text is taken as the name, and `at` moves to the
    // end, so the next search ends the loop.
    size_t const close = text.find('}', open + 2);
    names.push_back(text.substr(open + 2, close == std::string::npos ? std::string::npos
                                                                     : close - open - 2));
    out += kAnyName;
    at = close == std::string::npos ? text.size() : close + 1;
  }
  out.append(text, at, std::string::npos);
  return out;
}

std::vector<std::string> components_of(std::string const& path) {
  return split_string(path.c_str(), '/');
}

// `base` is the path of the element itself, so the ".." added first steps up to what contains it.
// From a/b, "./c" gives a/c and "../c" gives c.
std::vector<std::string> relative_to(std::vector<std::string> const& base, std::string const& path) {
  std::vector<std::string> joined = base;
  joined.push_back("..");
  for (std::string& component : components_of(path)) joined.push_back(std::move(component));
  return normalised(joined);
}

// A placeholder's own path: "/absolute", ".relative" or a sibling name.
Resolution resolve_placeholder(lcw_data_t* root, Param const& param, std::string const& name) {
  if (!name.empty() && name[0] == '/') return resolve_components(root, components_of(name));
  if (!name.empty() && name[0] == '.') return resolve_components(root, relative_to(param.config, name));
  // A bare name means a member next to the parameter, which exists only when the parent is an
  // object. Elsewhere the name is reported missing, without choices to offer.
  if (param.parent != ParentKind::object) {
    Resolution none;
    none.target = Target::missing;
    none.missing = name;
    return none;
  }
  std::vector<std::string> sibling = param.config;
  if (!sibling.empty()) sibling.pop_back();
  sibling.push_back(name);
  return resolve_components(root, sibling);
}

// Placeholders are resolved from the same parameter as the path that holds them. A bad one only
// adds a message, and the caller still resolves the path.
void check_placeholders(lcw_data_t* root, Param const& param, std::vector<std::string> const& names,
                        std::vector<std::string>& problems) {
  for (std::string const& name : names) {
    Resolution const found = resolve_placeholder(root, param, name);
    std::string const why = why_no_text(found);
    if (!why.empty()) problems.push_back("placeholder \"${" + name + "}\" " + why);
  }
}

}  // namespace

char const kAnyName[] = "\x01*";

// Each component either selects a member of a map or steps into the element found before it, and
// at_members tells which. An early return leaves the target at its default, unknown, unless it was
// set just before.
Resolution resolve_components(lcw_data_t* root, std::vector<std::string> const& components) {
  Resolution result;
  lcw_data_t* node = root;
  bool at_members = true;  // node is a map of element specifications
  for (size_t i = 0; i < components.size(); ++i) {
    std::string const& component = components[i];
    if (!at_members) {
      if (cfg_contain_param(node, "do_not_validate")) return result;
      // Any item name fits, so the component is used up here and the walk goes on from "$item". In
      // "/list/${x}/port" the placeholder is passed over this way and "port" is still checked.
      if (mode_is(node, "object-list")) {  // the component is an item's name
        node = cfg_get_subtree(node, "$item");
        if (cfg_get_type(node) != ELEMENT_OBJECT) return result;
        continue;
      }
      if (mode_is(node, "value-list")) {
        if (!is_index(component)) break;
        node = cfg_get_subtree(node, "$item");
        if (cfg_get_type(node) != ELEMENT_OBJECT) return result;
        continue;
      }
      if (mode_is(node, "value")) {
        result.target = Target::missing;
        result.missing = component;
        result.beyond_value = true;
        return result;
      }
      if (!mode_is(node, "object")) return result;
      // Unlike the list modes, this step uses up no component: it moves to the map of members, and
      // the same component is looked up there below.
      node = cfg_get_subtree(node, "attributes");
      if (cfg_get_type(node) != ELEMENT_OBJECT) return result;
      at_members = true;
    }
    // Any member could be meant, so nothing after this point can be checked.
    if (is_any(component)) return result;
    lcw_data_t* child = cfg_get_subtree(node, component.c_str());
    if (child == nullptr || cfg_get_type(child) != ELEMENT_OBJECT) {
      if (cfg_contain_param(node, component.c_str())) return result;  // a broken element: said elsewhere
      result.target = Target::missing;
      result.missing = component;
      result.choices = member_names(node);
      return result;
    }
    node = child;
    at_members = false;
  }
  // Each component that is looked up clears at_members, so only an empty list of components gets
  // here. The path is then the root, and `spec` stays null.
  if (at_members) {
    result.target = Target::object;
    return result;
  }
  // An element excluded from validation counts as unknown even when it has a mode, and its `spec`
  // is not handed out.
  if (cfg_contain_param(node, "do_not_validate")) return result;
  result.target = target_of(node);
  result.spec = node;
  return result;
}

Resolution resolve_reference(lcw_data_t* root, std::string const& path) {
  return resolve_components(root, components_of(path));
}

Resolution resolve_parameter_path(lcw_data_t* root, Param const& param, std::string const& path,
                                  std::vector<std::string>& problems) {
  // An empty path takes this branch too, which keeps the path[0] test in range. `plain` cannot be
  // empty below, since its leading "/" or "." comes before any placeholder.
  if (path.empty() || (path[0] != '/' && path[0] != '.')) return resolve_placeholder(root, param, path);
  std::vector<std::string> names;
  std::string const plain = without_placeholders(path, names);
  check_placeholders(root, param, names, problems);
  if (plain[0] == '/') return resolve_components(root, components_of(plain));
  return resolve_components(root, relative_to(param.config, plain));
}

Resolution resolve_dependent_path(lcw_data_t* root, Param const& param, std::string const& path,
                                  std::vector<std::string>& problems) {
  if (!path.empty() && path[0] == '/') return resolve_parameter_path(root, param, path, problems);
  if (param.parent != ParentKind::object) {
    Resolution none;
    none.target = Target::missing;
    none.missing = path;
    return none;
  }
  std::vector<std::string> names;
  std::string const plain = without_placeholders(path, names);
  // The parameter's own name is replaced by the path: for server/tls, "cert/file" is looked up as
  // server/cert/file. The emptiness test matters because pop_back on an empty vector is undefined.
  std::vector<std::string> inside = param.config;
  if (!inside.empty()) inside.pop_back();
  for (std::string& component : components_of(plain)) inside.push_back(std::move(component));
  return resolve_components(root, inside);
}

// Both value and unknown give "", so an empty result does not prove that the path names a
// parameter, only that there is nothing to complain about.
std::string why_no_text(Resolution const& resolution) {
  switch (resolution.target) {
    case Target::value:
    case Target::unknown:
      return "";
    case Target::value_list:
      return "names a value list, which has no text";
    case Target::object:
    case Target::object_list:
      return "names an object, not a parameter";
    case Target::missing:
      break;
  }
  if (resolution.beyond_value) return "goes on below a parameter at \"" + resolution.missing + "\"";
  std::string why = "names nothing: the specification has no \"" + resolution.missing + "\" there";
  if (!resolution.choices.empty()) why += " (it has " + joined(resolution.choices) + ")";
  return why;
}

bool Domain::contains(std::string const& value) const {
  switch (kind) {
    case any:
      return true;
    case finite:
      for (std::string const& known : values)
        if (known == value) return true;
      return false;
    case integers: {
      if (value.empty()) return false;
      char const* text = value.c_str();
      // Only the digit check skips the sign. The conversion below starts from the whole value, so
      // "-5" is compared as -5, while "-" alone is refused here.
      if (*text == '-') ++text;
      if (*text == '\0' || !is_digit_string(text, 0)) return false;
      // strtoll clamps on overflow and reports it through errno, which it never resets. Clearing
      // it first keeps an older error from rejecting a good number, and the check afterwards keeps
      // a clamped one from passing as in range.
      errno = 0;
      long long const number = std::strtoll(value.c_str(), nullptr, 10);
      return errno == 0 && number >= minimum && number <= maximum;
    }
  }
  return true;
}

// Kind `any` has no values to list, so the text is useful only for the other two kinds.
std::string Domain::describe() const {
  if (kind == integers)
    return "integers from " + std::to_string(minimum) + " to " + std::to_string(maximum);
  std::vector<std::string> shown;
  for (std::string const& value : values) shown.push_back(quoted(value));
  return joined(shown, 8);
}

Domain domain_of(lcw_data_t* spec) {
  Domain domain;
  if (spec == nullptr) return domain;
  // Any of these keys leaves the domain at `any`, even when "type" and "range" are present, so
  // contains() then accepts every value.
  for (char const* key : {"conditions", "switch-board", "alternative-type", "do_not_validate", "$ref"})
    if (cfg_contain_param(spec, key)) return domain;
  char const* type = cfg_get_param(spec, "type");
  if (type == nullptr) return domain;
  if (!std::strcmp(type, "boolean")) {
    domain.kind = Domain::finite;
    domain.values = {"true", "false"};
    return domain;
  }
  lcw_data_t* range = cfg_get_subtree(spec, "range");
  if (cfg_get_type(range) != ELEMENT_ARRAY) return domain;
  int const count = cfg_get_array_length(range);
  if (!std::strcmp(type, "enum")) {
    for (int i = 0; i < count; ++i) {
      char const* text = cfg_object_to_string(cfg_get_array_element(range, i));
      // One element without text discards the values gathered so far, since a partial list would
      // make contains() refuse values that the enum may allow.
      if (text == nullptr) return Domain();
      domain.values.emplace_back(text);
    }
    domain.kind = Domain::finite;
    return domain;
  }
  int minimum = 0;
  int maximum = 0;
  // Both bounds must be readable, otherwise the domain stays `any`. A range of 1 and 10 accepts
  // "10" and refuses "11", as both ends are included.
  if (!std::strcmp(type, "integer") && count >= 2 &&
      cfg_object_to_int(cfg_get_array_element(range, 0), &minimum) &&
      cfg_object_to_int(cfg_get_array_element(range, 1), &maximum)) {
    domain.kind = Domain::integers;
    domain.minimum = minimum;
    domain.maximum = maximum;
  }
  return domain;
}

}  // namespace lint
}  // namespace libvalidator
