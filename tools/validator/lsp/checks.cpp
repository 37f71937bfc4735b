// The server's checks: what a document depends on, when it is due, and
// its diagnostics by role.

#include <exception>
#include <new>

#include "libvalidator/input.h"
#include "libvalidator/locale.h"
#include "server.h"
#include "uri.h"

namespace validator_lsp {

namespace {

// Every finding is asked for; past this many an editor shows nothing useful.
constexpr size_t kMaxFindings = 5000;
// The last JSON text of a document is kept as a tree only up to this size.
constexpr size_t kMaxKeptTree = size_t{8} << 20;

}  // namespace

// Both the checks and dependencies() take their options from here, so the stamp and the check
// start from the same values.
libvalidator::Options Server::options_for(Settings const& settings) const {
  libvalidator::Options options;
  options.all_findings = true;
  options.max_findings = kMaxFindings;
  options.strict = settings.strict;
  options.max_input_size = max_input_size_;
  // As the tool's other commands: the named file, else LIMIT_FILE's, else the device's.
  options.limits_file =
      settings.limits.empty() ? libvalidator::get_limit_filename() : settings.limits;
  options.antenna_types_file = settings.antenna_types;
  options.route_tables_file = settings.route_tables;
  return options;
}

// Builds a text from what a check depends on besides the document's own content: the settings
// generation, the project file with its stamp and problem and, when settings apply, the
// specification and the options. If any part differs from the stamp stored at the last check, the
// document is due again. No tree is passed to assign, so the content is not parsed just to find
// out whether a check is needed.
std::string Server::dependencies(Document const& document) {
  Assignment const assigned = assign(document.path, client(), nullptr);
  std::string stamp = std::to_string(settings_generation_) + "|" + assigned.project_file + "@" +
                      file_stamp(assigned.project_file) + "|" + assigned.problem;
  if (!assigned.has_settings) return stamp;
  std::string const& specification = assigned.settings.specification;
  // A specification open in the editor counts by its revision, so unsaved edits to it make its
  // configurations due. A document that is its own specification is left out here, because due()
  // already compares its revision.
  if (Document const* open = documents_.find_path(specification); open && open != &document)
    stamp += "|editor:" + std::to_string(open->revision);
  else
    stamp += "|" + file_stamp(specification);
  return stamp + "|" + options_key(options_for(assigned.settings));
}

// The revision is compared first: with 3 checked and 4 current the answer is true and no stamp has
// to be built. Only an unchanged document costs a look at its files.
bool Server::due(Document const& document) {
  return document.checked != document.revision || document.stamp != dependencies(document);
}

// Each document has its own try block, so a failure in one does not keep the others from being
// checked.
void Server::refresh() {
  for (auto& [uri, document] : documents_.all()) {
    // Tested before each document, so that the flag, once set during a check, ends the round.
    if (broken_) return;
    try {
      if (due(document)) check(document);
    } catch (std::exception const& failure) {
      // Marked checked (check does that first), so it is not tried again
      // until it changes.
      bool const memory = dynamic_cast<std::bad_alloc const*>(&failure) != nullptr;
      show_message(kMessageError, "validator lsp: " + uri + " could not be checked: " +
                                      (memory ? "not enough memory" : failure.what()));
    }
  }
}

void Server::check(Document& document) {
  // Both marks are set before the specification is read. If a file changes while the check runs,
  // the next stamp differs from this one and the document is checked again.
  document.checked = document.revision;
  document.stamp = dependencies(document);
  // `refused` holds the size of a document over the limit, and 0 means it was accepted. The role
  // and session of an earlier check are dropped, since they no longer describe the document.
  if (document.refused > 0) {
    document.role = Role::unknown;
    document.compiled.reset();
    return publish(
        document,
        {document_diagnostic(Severity::error, "too-large",
                             "the document (" + libvalidator::input_size_text(document.refused) +
                                 ") is larger than the input size limit of " +
                                 libvalidator::input_size_text(max_input_size_) +
                                 " (--max-input-size): it is not checked")});
  }
  std::string const& text = document.text;
  LineIndex const index(text, encoding_);
  cfg_parse_error error{};
  // The tree is null when the text does not parse. That does not end the check: assign still
  // chooses a role, and the specification and configuration branches work from the text itself.
  Tree tree(cfg_parse_buffer_ex(text.data(), text.size(), &error));
  Assignment const assigned = assign(document.path, client(), tree.get());
  document.role = assigned.role;
  std::vector<Diagnostic> diagnostics;
  switch (assigned.role) {
    case Role::project:
      diagnostics = project_diagnostics(index, parent_folder(document.path));
      break;
    case Role::specification: {
      libvalidator::Options const options = options_for(assigned.settings);
      // The session is built from the editor's text, not from the file on disk, so the lint
      // follows unsaved edits.
      document.compiled = sessions_.get(text, options);
      diagnostics = lint_diagnostics(document.compiled->validator.diagnostics(), index);
      // The limits file only when it was named, as the lint command does.
      if (!assigned.settings.limits.empty())
        for (libvalidator::Diagnostic const& d : document.compiled->validator.surroundings())
          if (d.rule == "limits-file")
            diagnostics.push_back(document_diagnostic(Severity::warning, d.rule, d.message));
      break;
    }
    case Role::configuration:
      diagnostics = configuration_diagnostics(document, assigned, index, tree.get());
      break;
    case Role::surroundings:
    case Role::unknown:
      document.compiled.reset();
      if (tree == nullptr) diagnostics.push_back(syntax_diagnostic(index, error));
      if (!assigned.problem.empty())
        diagnostics.push_back(document_diagnostic(
            Severity::warning, "project", "the project file cannot be used: " + assigned.problem));
      // The flag belongs to the server, not to the document, so this hint is shown once per run
      // however many documents have no specification. A project file with a problem does not use
      // it up, as that case has its own diagnostic.
      if (assigned.role == Role::unknown && assigned.problem.empty() && !told_unknown_) {
        told_unknown_ = true;
        show_message(kMessageInfo,
                     "validator lsp: no specification applies to " + document.uri +
                         ": name one in the settings (\"specification\") or in a project file " +
                         kProjectFileName + " in its folder or a parent");
      }
      break;
  }
  // An empty list is published as well: in the protocol a new list replaces the earlier one, which
  // is how solved findings disappear from the editor.
  publish(document, diagnostics);
  // The move comes last because the branches above still read the tree. A text that does not parse
  // leaves the tree of an earlier one in place.
  if (tree != nullptr && text.size() <= kMaxKeptTree) document.tree = std::move(tree);
}

// Gets the specification's text, compiles it and only then checks the configuration. If one of the
// first two steps fails, the single diagnostic returned is about the specification, as the
// configuration could not be judged.
std::vector<Diagnostic> Server::configuration_diagnostics(Document& document,
                                                          Assignment const& assigned,
                                                          LineIndex const& index,
                                                          lcw_data_t const* config) {
  std::string const& path = assigned.settings.specification;
  std::string from_disk;
  std::string problem;
  std::string const* specification = &from_disk;
  Document const* open = documents_.find_path(path);
  // The open text is preferred to the file. An open specification that was refused for its size
  // has no text to use, so the file is read instead, under the same size limit.
  if (open != nullptr && open->refused == 0)
    specification = &open->text;
  else if (!sessions_.read(path, max_input_size_, from_disk, problem))
    return {document_diagnostic(Severity::error, "specification",
                                "the specification cannot be read: " + problem + " (named by " +
                                    assigned.settings.origin + ")")};
  document.compiled = sessions_.get(*specification, options_for(assigned.settings));
  libvalidator::Validator const& validator = document.compiled->validator;
  if (!validator.usable()) {
    std::string why =
        validator.diagnostics().empty() ? "" : validator.diagnostics().front().message;
    if (!validator.diagnostics().empty() && validator.diagnostics().front().line > 0)
      why = "line " + std::to_string(validator.diagnostics().front().line) + ": " + why;
    return {document_diagnostic(Severity::error, "specification",
                                "the specification " + path + " cannot be used: " + why)};
  }
  validator_tool::FileResult result =
      validator_tool::report_result("", validator.check_text(document.text), {});
  // The lambda hands over the tree that check() has already parsed, which is null if the text did
  // not parse.
  validator_tool::add_allowed_values(result, validator, [&] { return config; });
  return finding_diagnostics(result, index);
}

}  // namespace validator_lsp
