// How a specification names another parameter: absolute paths, paths
// relative to the element being checked, sibling names and "${...}"
// placeholders.

#include <cstdlib>
#include <cstring>
#include <string>

#include "libvalidator/helpers.h"
#include "libvalidator/spec.h"

namespace libvalidator {

namespace {

// "/" + path_string + "/../" + path, normalised; "" when that fails.
std::string relative_to_current(char const* path, Cause& cause) {
  // Must come before the next line, which reads path_string. With path_string "a/b/c", the path
  // "./d" becomes "/a/b/d" and "../d" becomes "/a/d".
  stack_print_to_cause(cause);
  return get_relative_path(cause.path_string.c_str(), path);
}

// The first character selects the lookup: "/" starts at the root, "." at the element being
// checked, and other names are members of `parent`. Placeholders inside the name are not expanded.
char const* resolve_placeholder(lcw_data_t* root, lcw_data_t* parent, std::string const& name, Cause& cause) {
  if (name[0] == '/') return cfg_get_param_from_path(root, name.c_str());
  if (name[0] == '.') {
    std::string const absolute = relative_to_current(name.c_str(), cause);
    return absolute.empty() ? nullptr : cfg_get_param_from_path(root, absolute.c_str());
  }
  return cfg_get_param(parent, name.c_str());
}

}  // namespace

// Makes the same three-way choice as resolve_placeholder, but absolute and relative paths go on to
// cfg_get_param_from_path_ex, which expands placeholders. A plain sibling name is looked up as
// written.
char const* cfg_get_param_from_path_helper(lcw_data_t* root, lcw_data_t* parent, char const* path, Cause& cause) {
  if (!path) return nullptr;
  if (path[0] == '/') return cfg_get_param_from_path_ex(root, parent, path, cause);
  if (path[0] == '.') {
    std::string const absolute = relative_to_current(path, cause);
    if (absolute.empty()) return nullptr;
    return cfg_get_param_from_path_ex(root, parent, absolute.c_str(), cause);
  }
  return cfg_get_param(parent, path);
}

char const* cfg_get_param_from_path_ex(lcw_data_t* start, lcw_data_t* parent, char const* path, Cause& cause) {
  if (!path) return nullptr;
  if (std::strstr(path, "${")) {
    if (char* copy = strdup(path)) {
      // The copy is needed because replace_placeholders takes a non-const text; it neither changes
      // nor frees it. Its result is a separate allocation that is freed below, after the lookup.
      char* final_path = replace_placeholders(start, parent, copy, cause);
      std::free(copy);
      if (final_path) {
        char const* text = cfg_get_param_from_path(start, final_path);
        std::free(final_path);
        return text;
      }
    }
  }
  // Also reached when replacement failed: the path is then looked up unexpanded, and the reason
  // set by replace_placeholders stays in `cause`.
  return cfg_get_param_from_path(start, path);
}

// Copies the text piece by piece, putting values in place of names: "/vap/${id}/name" with a
// sibling id of "3" gives "/vap/3/name". The caller frees the result. Null means null text, a name
// that was not found, or an empty result.
char* replace_placeholders(lcw_data_t* root, lcw_data_t* parent, char* text, Cause& cause) {
  if (!text) return nullptr;
  std::string output;
  char const* rest = text;
  while (char const* open = std::strstr(rest, "${")) {
    output.append(rest, static_cast<size_t>(open - rest));
    char const* name_start = open + 2;
    char const* close = std::strchr(name_start, '}');
    // Without a closing brace the whole remainder is the name, and `rest` then lands on the
    // terminator, which ends the loop.
    std::string const name = close ? std::string(name_start, static_cast<size_t>(close - name_start))
                                   : std::string(name_start);
    char const* value = resolve_placeholder(root, parent, name, cause);
    if (!value) {
      cause.set_reason_fmt("invalid condition parameter path in specification (referenced parameter %s not found)",
                           name.c_str());
      return nullptr;
    }
    output += value;  // inserted values are not scanned again
    rest = close ? close + 1 : name_start + name.size();
  }
  output += rest;
  if (output.empty()) return nullptr;
  return strdup(output.c_str());
}

}  // namespace libvalidator
