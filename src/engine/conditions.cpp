// A parameter's effective specification: the board's variant, conditional
// fragments and switch-type cases.

#include <sys/stat.h>

#include <cstring>
#include <map>
#include <string>

#include "engine/surroundings.h"
#include "libvalidator/helpers.h"
#include "libvalidator/spec.h"

namespace libvalidator {

namespace {

using CaseTable = std::map<std::string, lcw_data_t*>;

}  // namespace

// Changes spec in place. "$DEFAULT" serves both when the board type is unknown and when it has no
// entry; with neither fragment, the key is just removed.
void update_spec_by_board_type(lcw_data_t* spec, lcw_data_t* switch_board) {
  char const* board_type = surroundings::board_type();
  lcw_data_t* fragment = board_type ? cfg_get_child(switch_board, board_type) : nullptr;
  if (!fragment) fragment = cfg_get_child(switch_board, "$DEFAULT");
  if (fragment) {
    // The fragment lives inside `spec`; merge a copy so that a fragment which
    // itself names "switch-board" cannot free what is being merged.
    lcw_data_t* copy = cfg_deep_copy(fragment);
    int error = 0;
    cfg_merge(spec, copy, &error);
    cfg_release(copy);
  }
  // Comes last, because the fragment used above lies inside the member deleted here.
  cfg_del_child(spec, "switch-board");
}

// The opaque table pointer has to be a CaseTable. A case named "a,b" gives two entries for one
// fragment; if "b,c" follows, b keeps the first fragment and only c is added. The table borrows
// the fragments, so it must not outlive the specification.
int param_cases_iterator(char const* name, void* fragment, void* table) {
  if (!name || !fragment || !table) return 1;
  CaseTable& cases = *static_cast<CaseTable*>(table);
  for (std::string const& piece : split_string(name, ','))
    cases.emplace(piece, static_cast<lcw_data_t*>(fragment));  // the first fragment of a value wins
  return 0;
}

// Answers in text so that a file test selects its case by name, just as a parameter's value does.
// Any failure of stat counts as "false", not only a missing file.
char const* get_condition_file_exists_value(char const* path) {
  struct stat info;
  return path && stat(path, &info) == 0 ? "true" : "false";
}

// Returns a new tree for the caller to release, or null with cause.reason set. Conditions are
// merged in array order, each onto the result of those before it, and the first one that cannot be
// resolved ends the work.
lcw_data_t* get_spec_by_conditions(lcw_data_t* spec, lcw_data_t* parent, lcw_data_t* root, Cause& cause) {
  lcw_data_t* result = cfg_deep_copy(spec);
  cfg_del_child(result, "conditions");
  lcw_data_t* conditions = cfg_get_subtree(spec, "conditions");
  // A "conditions" member that is missing or not an array counts as no conditions, and the result
  // is then a copy of spec without that key.
  int const count = cfg_get_type(conditions) == ELEMENT_ARRAY ? cfg_get_array_length(conditions) : 0;
  for (int i = 0; i < count; ++i) {
    lcw_data_t* condition = cfg_get_array_element(conditions, i);
    lcw_data_t* cases = cfg_get_child(condition, "condition-param-cases");
    if (!cases) {
      cause.reason = "invalid condition in specification (condition-param-cases not set)";
      cfg_release(result);
      return nullptr;
    }
    CaseTable table;
    cfg_iterate_objects(cases, param_cases_iterator, &table);

    // Serves only the error messages, while value selects the case. If the condition names neither
    // a parameter nor a file, value stays null and the message shows an empty name.
    char const* referenced = "";
    char const* value = nullptr;
    if (cfg_contain_param(condition, "condition-param-path")) {
      char const* path = cfg_get_param(condition, "condition-param-path");
      referenced = path ? path : "";
      value = path ? cfg_get_param_from_path_helper(root, parent, path, cause) : nullptr;
    } else if (cfg_contain_param(condition, "condition-file-exists")) {
      char const* file = cfg_get_param(condition, "condition-file-exists");
      referenced = file ? file : "";
      value = file ? get_condition_file_exists_value(file) : nullptr;
    }
    if (!value) {
      cause.set_reason_fmt(
          "invalid condition parameter path in specification (referenced parameter '%s' not found)", referenced);
      cfg_release(result);
      return nullptr;
    }
    // With the cases "1,2" and "3", the value "2" finds the first fragment; the value "4" finds
    // none, and this condition adds nothing.
    auto selected = table.find(value);
    if (selected == table.end() || !selected->second) continue;  // conditions have no "$DEFAULT"
    int error = 0;
    cfg_merge_copy(result, selected->second, &error);
    if (error) {
      cause.set_reason_fmt("cannot merge conditional specification (case '%s' for param '%s')", value, referenced);
      cfg_release(result);
      return nullptr;
    }
  }
  return result;
}

// Here a choice has to be found: a missing parameter, value, case list or case gives null and a
// reason. The value is matched against whole case names, so "a,b" is not split as it is for
// conditions. On success the caller gets a new tree to release.
lcw_data_t* get_spec_by_param_value(lcw_data_t* spec, lcw_data_t* parent, lcw_data_t* root, Cause& cause) {
  char const* referenced = cfg_get_param(spec, "switch-type-param");
  if (!referenced) {
    cause.reason = "switch-type parameter not set in specification";
    return nullptr;
  }
  char const* value = cfg_get_param_from_path_helper(root, parent, referenced, cause);
  if (!value) {
    cause.reason = "invalid switch-type parameter value in specification (referenced parameter not found)";
    return nullptr;
  }
  lcw_data_t* cases = cfg_get_subtree(spec, "switch-type-cases");
  if (!cases) {
    cause.reason = "switch-type-cases list not set in specification";
    return nullptr;
  }
  lcw_data_t* fragment = cfg_get_child(cases, value);
  if (!fragment) fragment = cfg_get_child(cases, "$DEFAULT");
  if (!fragment) {
    cause.set_reason_fmt("invalid switch-type-cases list in specification (case %s for param %s not found)", value,
                         referenced);
    return nullptr;
  }
  lcw_data_t* result = cfg_deep_copy(spec);
  // The switch keys go before the merge, not after it, so that switch keys brought in by the
  // fragment itself are not deleted along with the old ones.
  cfg_del_child(result, "switch-type-param");
  cfg_del_child(result, "switch-type-cases");
  int error = 0;
  cfg_merge_copy(result, fragment, &error);
  if (error) {
    cause.set_reason_fmt("cannot merge switch-type specification (case %s for param %s)", value, referenced);
    cfg_release(result);
    return nullptr;
  }
  return result;
}

// Follows cause.path down the specification and returns a pointer into spec_root, not a copy. For
// the path "interface", "eth0", "mtu" with "interface" an object list, "eth0" is replaced by
// "$item", and "mtu" is then looked up in that item's "attributes". An empty path gives spec_root,
// an unknown key null.
lcw_data_t* validator_get_current_spec(lcw_data_t* spec_root, Cause& cause) {
  lcw_data_t* node = spec_root;
  for (std::string const& key : cause.path) {
    if (!node) break;
    node = get_spec_mode(node) == spec_mode_object_list ? cfg_get_child(node, "$item")
                                                        : cfg_get_child(node, key.c_str());
    // Steps into "attributes" at once, so the next key finds its member there. A path that ends at
    // an object therefore yields its map of attributes, not the object's own specification.
    if (node && get_spec_mode(node) == spec_mode_object) node = cfg_get_child(node, "attributes");
  }
  return node;
}

}  // namespace libvalidator
