/*
 * Turns the library's results into the protocol's diagnostics. Lint, findings and syntax errors
 * carry a line and byte column, which place_range widens to the token or member name there;
 * messages about a whole document keep the default range. A project file is parsed here with the
 * positions of its members noted, so that problems known only by member name can be put under that
 * name or its value. publish_params finally writes any such list as one notification's parameters.
 */
#include "diagnostics.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "../json_out.h"
#include "../report_text.h"
#include "cursor.h"
#include "project.h"

namespace validator_lsp {

namespace {

using libvalidator::Tree;
using validator_tool::JsonObject;

std::string position_json(Position const& position) {
  return JsonObject().number("line", position.line).number("character", position.character).str();
}

std::string range_json(Range const& range) {
  return JsonObject()
      .raw("start", position_json(range.start))
      .raw("end", position_json(range.end))
      .str();
}

Range offsets_range(LineIndex const& index, size_t start, size_t end) {
  return Range{index.position(start), index.position(end)};
}

// Where the members of a project file's root stand: name and value.
struct MemberPlaces {
  struct Place {
    lcw_data_t const* parent;
    std::string key;
    size_t key_start;
    size_t value_start;
  };
  // Holds the members of nested objects too; `find` picks out those of the root.
  std::vector<Place> places;
  lcw_data_t const* root = nullptr;

  // The parser's callback, with the MemberPlaces as its context. The node pointers kept here are
  // only compared, never followed.
  static int note(cfg_position const* position, void* context) {
    auto* self = static_cast<MemberPlaces*>(context);
    if (position->parent == nullptr) self->root = position->node;
    if (position->key != nullptr)
      self->places.push_back(
          {position->parent, position->key, position->key_start.offset, position->start.offset});
    return 0;
  }

  Place const* find(std::string const& key) const {
    // The parent must be the root, so a nested member with the same name is not mistaken for the
    // setting. Testing this at lookup also makes the order in which nodes were reported
    // irrelevant.
    for (Place const& place : places)
      if (place.parent == root && place.key == key) return &place;
    return nullptr;
  }
};

}  // namespace

Range place_range(LineIndex const& index, int line, int column) {
  if (line <= 0) return Range{};
  std::string_view const text = index.text();
  size_t const offset = index.offset(line, column);
  // Marking a whole object or array could cover most of the document, so its name is marked
  // instead. For {"a": [1]} a place on the bracket gives the range of "a" with its quotes; without
  // a name before it, the one bracket is marked.
  if (offset < text.size() && (text[offset] == '{' || text[offset] == '[')) {
    size_t start = 0;
    size_t end = 0;
    if (member_name_before(text, offset, start, end)) return offsets_range(index, start, end);
    return offsets_range(index, offset, offset + 1);
  }
  return offsets_range(index, offset, token_end(text, offset));
}

Diagnostic placed(LineIndex const& index, int line, int column, Severity severity, std::string code,
                  std::string message) {
  Diagnostic diagnostic;
  diagnostic.range = place_range(index, line, column);
  diagnostic.severity = severity;
  diagnostic.code = std::move(code);
  diagnostic.message = std::move(message);
  return diagnostic;
}

Diagnostic syntax_diagnostic(LineIndex const& index, cfg_parse_error const& error) {
  // An error without text still needs a message to show.
  return placed(index, error.line, error.column, Severity::error, "syntax",
                error.message[0] ? error.message : "not a JSON document");
}

std::vector<Diagnostic> lint_diagnostics(std::vector<libvalidator::Diagnostic> const& lint,
                                         LineIndex const& index) {
  std::vector<Diagnostic> out;
  for (libvalidator::Diagnostic const& d : lint)
    out.push_back(
        placed(index, d.line, d.column,
               d.severity == libvalidator::Severity::error ? Severity::error : Severity::warning,
               d.rule, d.message));
  return out;
}

std::vector<Diagnostic> finding_diagnostics(validator_tool::FileResult const& result,
                                            LineIndex const& index) {
  libvalidator::Report const& report = result.report;
  std::vector<Diagnostic> out;
  // `allowed` runs parallel to the findings: it must have an entry, perhaps empty, for each of
  // them.
  for (size_t i = 0; i < report.findings.size(); ++i) {
    libvalidator::Finding const& finding = report.findings[i];
    std::string message = finding.reason;
    if (!finding.detail.empty()) message += "\n" + finding.detail;
    std::string description = validator_tool::description_text(finding.description);
    // The allowed values stand in only when the specification gives no description. Reason r,
    // detail d and allowed values "a, b" then make three lines: r, d and "allowed: a, b".
    if (description.empty() && !result.allowed[i].empty())
      description = "allowed: " + result.allowed[i];
    if (!description.empty()) message += "\n" + description;
    // A fault of the configuration is an error; a finding with any other fault is shown as a
    // warning.
    bool const configuration = finding.fault == libvalidator::Fault::configuration;
    out.push_back(placed(index, finding.line, finding.column,
                         configuration ? Severity::error : Severity::warning, finding.rule,
                         std::move(message)));
  }
  // Tells the user that the list is cut, so that fixing everything shown is not taken for a
  // finished job.
  if (report.truncated)
    out.push_back(document_diagnostic(
        Severity::information, "truncated",
        "only the first " + std::to_string(report.findings.size()) + " findings are shown"));
  return out;
}

std::vector<Diagnostic> project_diagnostics(LineIndex const& index, std::string const& folder) {
  std::string_view const text = index.text();
  MemberPlaces places;
  cfg_parse_error error{};
  // `places` is filled during this call, and `find` relies on it from here on.
  Tree tree(
      cfg_parse_buffer_positions(text.data(), text.size(), &error, &MemberPlaces::note, &places));
  std::vector<Diagnostic> out;
  // Without a tree there are no settings to check, so the syntax error is the only diagnostic.
  if (tree == nullptr) {
    out.push_back(syntax_diagnostic(index, error));
    return out;
  }
  if (cfg_get_type(tree.get()) != ELEMENT_OBJECT) {
    out.push_back(
        document_diagnostic(Severity::error, "project", "a project file is a JSON object"));
    return out;
  }
  // The range of a root member's name, or of its value's first token. A member that is not in the
  // file gives the default range, at the document's start.
  auto at_member = [&](std::string const& member, bool value) {
    MemberPlaces::Place const* place = places.find(member);
    if (place == nullptr) return Range{};
    size_t const start = value ? place->value_start : place->key_start;
    return offsets_range(index, start, token_end(text, start));
  };
  std::vector<SettingsProblem> problems;
  Settings const settings = read_settings(tree.get(), folder, problems);
  for (SettingsProblem const& problem : problems) {
    Diagnostic diagnostic;
    diagnostic.range = at_member(problem.member, false);
    diagnostic.severity = problem.error ? Severity::error : Severity::warning;
    diagnostic.code = "project";
    diagnostic.message = problem.message;
    out.push_back(std::move(diagnostic));
  }
  // Given only when the member is absent. There is no text to mark, so it goes to the document as
  // a whole.
  if (settings.specification.empty() && places.find("specification") == nullptr)
    out.push_back(document_diagnostic(Severity::error, "project",
                                      "a project file names its \"specification\""));
  // Pairs each member name with a pointer into `settings`, which outlives the loop.
  std::pair<char const*, std::string const*> const files[] = {
      {"specification", &settings.specification},
      {"limits", &settings.limits},
      {"antenna-types", &settings.antenna_types},
      {"route-tables", &settings.route_tables}};
  for (auto const& [member, path] : files) {
    struct stat status {};
    // An empty path is a setting not given, so there is no file to look for.
    if (path->empty() || ::stat(path->c_str(), &status) == 0) continue;
    Diagnostic diagnostic;
    // Marks the value, because the path is what is wrong; the severity stays at its default,
    // error.
    diagnostic.range = at_member(member, true);
    diagnostic.code = "project";
    diagnostic.message = "cannot open " + *path + ": " + std::strerror(errno);
    out.push_back(std::move(diagnostic));
  }
  return out;
}

Diagnostic document_diagnostic(Severity severity, std::string code, std::string message) {
  Diagnostic diagnostic;
  diagnostic.severity = severity;
  diagnostic.code = std::move(code);
  diagnostic.message = std::move(message);
  return diagnostic;
}

// An empty list is still published as [], which is how a client is told to clear the diagnostics
// it shows.
std::string publish_params(std::string const& uri, long long version,
                           std::vector<Diagnostic> const& diagnostics) {
  std::string list = "[";
  for (size_t i = 0; i < diagnostics.size(); ++i) {
    Diagnostic const& d = diagnostics[i];
    if (i > 0) list += ", ";
    list += JsonObject()
                .raw("range", range_json(d.range))
                .number("severity", static_cast<long long>(d.severity))
                .text("code", d.code)
                .text("source", "validator")
                .text("message", d.message)
                .str();
  }
  list += "]";
  return JsonObject().text("uri", uri).number("version", version).raw("diagnostics", list).str();
}

}  // namespace validator_lsp
