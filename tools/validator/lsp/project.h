#ifndef LIBVALIDATOR_TOOLS_VALIDATOR_LSP_PROJECT_H_
#define LIBVALIDATOR_TOOLS_VALIDATOR_LSP_PROJECT_H_

// Which specification applies to a document, and how it is checked.
//
// The client's settings (initializationOptions, and the "settings" of
// workspace/didChangeConfiguration, either as they are or below a member
// "validator") and a project file have one form:
//
//   {"specification": "spec.json", "limits": "limits.json", "strict": false,
//    "antenna-types": "antenna_types.json", "route-tables": "rt_tables",
//    "files": ["configs/*.json"]}
//
// Paths are relative to the workspace's root folder (settings) or to the
// project file's folder; "files" are fnmatch(3) patterns of the documents
// the specification applies to ("*" matches "/" too), every JSON document
// when absent. Settings that name a specification decide for the documents
// they cover; any other document takes the nearest project file
// ".validator.json" in its folder or a parent.

#include <string>
#include <vector>

#include "libvalidator/config_tree.h"

namespace validator_lsp {

constexpr char kProjectFileName[] = ".validator.json";

struct Settings {
  std::string specification;  // absolute paths; "" when not given
  std::string limits;         // "": LIMIT_FILE, else the device's
  std::string antenna_types;  // "": the device's
  std::string route_tables;   // "": the device's
  bool strict = false;
  std::vector<std::string> files;  // absolute patterns; empty: every document
  std::string origin;              // "the client's settings" or the project file's path
};

struct SettingsProblem {
  std::string member;  // "" for the whole document
  std::string message;
  bool error = true;  // false: a warning
};

// Reads the settings form at `node`, paths relative to `base`. A member of
// the wrong kind is an error and an unknown member a warning in
// `problems`; the other members are taken.
Settings read_settings(lcw_data_t* node, std::string const& base,
                       std::vector<SettingsProblem>& problems);

// This server's part of a client's settings: the member "validator" when
// there is one, else the whole object when it has a "specification"; null
// when the settings hold nothing of this server's (they are another's).
lcw_data_t* client_settings(lcw_data_t* settings);

// Whether the settings' "files" take the document at `path`.
bool covers(Settings const& settings, std::string const& path);

// The nearest project file from `folder` up, or "".
std::string find_project_file(std::string const& folder);

enum class Role {
  configuration,  // checked against the specification that applies
  specification,  // linted
  project,        // a project file: its own mistakes
  surroundings,   // a limits, antenna types or route tables file in use
  unknown,        // no specification applies
};

struct Assignment {
  Role role = Role::unknown;
  Settings settings;  // what applies, when a specification does
  bool has_settings = false;
  std::string project_file;  // the project file that was read, or ""
  std::string problem;       // why that project file cannot be used
};

// What the document at `path` (may be "" for an unsaved one) is, given the
// client's settings (null: none) and its parsed text (null: not JSON).
Assignment assign(std::string const& path, Settings const* client, lcw_data_t* document);

// Whether a parsed document reads as a specification: a root object most of
// whose members are objects with a known "mode".
bool looks_like_specification(lcw_data_t* document);

// Reads a project file; false with `problem` when it cannot be used.
bool read_project_file(std::string const& path, Settings& settings, std::string& problem,
                       std::vector<SettingsProblem>* problems = nullptr);

}  // namespace validator_lsp

#endif  // LIBVALIDATOR_TOOLS_VALIDATOR_LSP_PROJECT_H_
