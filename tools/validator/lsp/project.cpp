/*
 * Decides which settings apply to a document and what role it plays. assign() takes the client's
 * settings when they cover the path, and otherwise looks for a project file in the document's
 * folder and those above it. read_settings() makes the paths and patterns absolute, against the
 * project file's folder in that case, because they are later compared with the document's path as
 * plain strings. The role then follows from those comparisons and from what the document's content
 * looks like.
 */
#include "project.h"

#include <fnmatch.h>
#include <sys/stat.h>

#include <cstring>

#include "jsonrpc.h"
#include "libvalidator/input.h"
#include "spec_places.h"
#include "uri.h"

namespace validator_lsp {

namespace {

// A project file is a few lines; this bounds what a wrong one costs.
constexpr size_t kMaxProjectFile = 1 << 20;

// Ties a member's name to the field it fills, so one loop in read_settings() handles all the path
// settings. A new one needs just a row in the table below.
struct PathMember {
  char const* name;
  std::string Settings::*field;
};

PathMember const kPathMembers[] = {
    {"specification", &Settings::specification},
    {"limits", &Settings::limits},
    {"antenna-types", &Settings::antenna_types},
    {"route-tables", &Settings::route_tables},
};

bool known_mode(char const* mode) {
  if (mode == nullptr) return false;
  for (char const* known : element_modes())
    if (std::strcmp(mode, known) == 0) return true;
  return false;
}

}  // namespace

// A bad member is noted and reading goes on, so one pass collects all the problems. The last field
// of a problem is true for a value of the wrong kind and false for an unknown name.
Settings read_settings(lcw_data_t* node, std::string const& base,
                       std::vector<SettingsProblem>& problems) {
  Settings settings;
  Lcw::cfg_iterate_objects(node, [&](char const* key, lcw_data_t* value) {
    std::string const name = key ? key : "";
    for (PathMember const& member : kPathMembers) {
      if (name != member.name) continue;
      size_t length = 0;
      char const* text = cfg_string_of(value, &length);
      if (text == nullptr || length == 0)
        problems.push_back({name, "\"" + name + "\" must be a path (a string)", true});
      else
        settings.*member.field = absolute_path(std::string(text, length), base);
      // Ends the work on this member, not the iteration; without it a path setting would go on to
      // be reported as unknown.
      return Lcw::Continue;
    }
    if (name == "strict") {
      int strict = 0;
      if (cfg_boolean_of(value, &strict))
        settings.strict = strict != 0;
      else
        problems.push_back({name, "\"strict\" must be true or false", true});
    } else if (name == "files") {
      // One bad entry rejects the whole list: a pattern followed by the number 5 leaves `files`
      // empty, which covers() reads as no restriction.
      bool fine = cfg_get_type(value) == ELEMENT_ARRAY;
      for (int i = 0; fine && i < cfg_get_array_length(value); ++i) {
        size_t length = 0;
        char const* pattern = cfg_string_of(cfg_get_array_element(value, i), &length);
        fine = pattern != nullptr && length > 0;
        if (fine) settings.files.push_back(absolute_path(std::string(pattern, length), base));
      }
      if (!fine) {
        settings.files.clear();
        problems.push_back({name, "\"files\" must be an array of patterns (strings)", true});
      }
    } else {
      problems.push_back({name, "unknown member \"" + name + "\"", false});
    }
    return Lcw::Continue;
  });
  return settings;
}

// Accepts the settings either nested under "validator" or bare. The bare form is recognised by its
// "specification"; anything else gives null.
lcw_data_t* client_settings(lcw_data_t* settings) {
  if (lcw_data_t* nested = object_member(settings, "validator")) return nested;
  if (cfg_get_type(settings) != ELEMENT_OBJECT || !cfg_contain_param(settings, "specification"))
    return nullptr;
  return settings;
}

bool covers(Settings const& settings, std::string const& path) {
  if (settings.files.empty()) return true;
  for (std::string const& pattern : settings.files)
    if (fnmatch(pattern.c_str(), path.c_str(), 0) == 0) return true;
  return false;
}

std::string find_project_file(std::string const& folder) {
  std::string at = folder;
  for (;;) {
    // From /a/b the search tries /a/b, /a and then the root. The root is turned into "" so that
    // the candidate does not begin with two slashes.
    std::string const candidate = (at == "/" ? "" : at) + "/" + kProjectFileName;
    struct stat status {};
    // A folder that happens to have the project file's name is passed over.
    if (::stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode)) return candidate;
    if (at == "/" || at.empty()) return "";
    at = parent_folder(at);
  }
}

bool read_project_file(std::string const& path, Settings& settings, std::string& problem,
                       std::vector<SettingsProblem>* problems) {
  std::string text;
  libvalidator::InputError error;
  if (!libvalidator::read_input(path, text, error, kMaxProjectFile,
                                libvalidator::InputOrigin::listed)) {
    problem = error.message;
    return false;
  }
  cfg_parse_error parse_error{};
  Tree tree(cfg_parse_buffer_ex(text.data(), text.size(), &parse_error));
  // This test also catches a failed parse, where the tree is null; the message then gives the
  // place of the error.
  if (cfg_get_type(tree.get()) != ELEMENT_OBJECT) {
    problem = tree == nullptr ? "line " + std::to_string(parse_error.line) + ", column " +
                                    std::to_string(parse_error.column) + ": " + parse_error.message
                              : std::string("not a JSON object");
    return false;
  }
  std::vector<SettingsProblem> found;
  settings = read_settings(tree.get(), parent_folder(path), found);
  settings.origin = path;
  if (problems != nullptr) *problems = found;
  // `settings` and `problems` are already filled in at this point, so a caller that gets false for
  // this reason can still use them.
  if (settings.specification.empty()) {
    problem = "it names no \"specification\"";
    return false;
  }
  return true;
}

// Judges by content alone: at least half of the members that are objects must have a known "mode".
// Two of three pass, since 4 >= 3, and two of five do not, since 4 < 5. Members of other kinds are
// not counted.
bool looks_like_specification(lcw_data_t* document) {
  if (cfg_get_type(document) != ELEMENT_OBJECT) return false;
  int objects = 0;
  int elements = 0;
  Lcw::cfg_iterate_objects(document, [&](char const*, lcw_data_t* member) {
    if (cfg_get_type(member) != ELEMENT_OBJECT) return Lcw::Continue;
    ++objects;
    size_t length = 0;
    char const* mode = cfg_string_of(cfg_get_child(member, "mode"), &length);
    if (known_mode(mode)) ++elements;
    return Lcw::Continue;
  });
  return elements > 0 && elements * 2 >= objects;
}

Assignment assign(std::string const& path, Settings const* client, lcw_data_t* document) {
  Assignment out;
  char const* base = std::strrchr(path.c_str(), '/');
  if (base != nullptr && std::strcmp(base + 1, kProjectFileName) == 0) {
    out.role = Role::project;
    return out;
  }
  if (client != nullptr && covers(*client, path)) {
    out.settings = *client;
    out.has_settings = true;
  } else if (!path.empty()) {
    out.project_file = find_project_file(parent_folder(path));
    if (!out.project_file.empty()) {
      Settings found;
      if (!read_project_file(out.project_file, found, out.problem)) {
        // A project file that cannot be used leaves has_settings false, and its path is put before
        // the problem so the user knows which file is meant.
        out.problem = out.project_file + ": " + out.problem;
      } else if (covers(found, path)) {
        out.settings = found;
        out.has_settings = true;
      }
    }
  }
  Settings const& settings = out.settings;
  // The named specification is recognised by its path first, so it keeps its role even while its
  // text is not valid. Requiring has_settings keeps an empty path from matching an empty setting.
  if (out.has_settings && path == settings.specification) {
    out.role = Role::specification;
  } else if (looks_like_specification(document)) {
    // Tested before the configuration case, so another specification that the patterns happen to
    // cover is not taken for a configuration.
    out.role = Role::specification;
  } else if (out.has_settings && (path == settings.limits || path == settings.antenna_types ||
                                  path == settings.route_tables)) {
    out.role = Role::surroundings;
  } else if (out.has_settings) {
    // Whatever the settings cover and no earlier case has claimed is a configuration.
    out.role = Role::configuration;
  }
  return out;
}

}  // namespace validator_lsp
