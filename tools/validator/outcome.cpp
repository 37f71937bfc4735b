/*
 * Turns the findings of a check into an exit status and the notes that explain it. A report of the
 * existing walk starts in report_from_cause and gets its types, faults and values from
 * describe_walk_findings; judge then decides by those faults, so describing has to come first. The
 * setup is shared by both steps, for the problems of the limits file and the state of the cipher.
 * worse_status merges the results of several checks into one.
 */
#include "outcome.h"

#include <string>

#include "libvalidator/helpers.h"
#include "libvalidator/services.h"
#include "libvalidator/spec.h"
#include "libvalidator/type_reference.h"
#include "secrets.h"

namespace validator_tool {

namespace {

ToolError from_diagnostic(libvalidator::Diagnostic const& diagnostic, ErrorKind kind) {
  ToolError error;
  error.kind = kind;
  error.message = diagnostic.message;
  error.line = diagnostic.line;
  error.column = diagnostic.column;
  return error;
}

// The session's diagnostic of rule `rule`, if it has one.
libvalidator::Diagnostic const* surroundings_problem(libvalidator::Validator const& session,
                                                     char const* rule) {
  for (libvalidator::Diagnostic const& diagnostic : session.surroundings())
    if (diagnostic.rule == rule) return &diagnostic;
  return nullptr;
}

// Compares the messages alone, so the same text is noted once even if its place differs.
void add_note(std::vector<ToolError>& notes, ToolError const& note) {
  for (ToolError const& known : notes)
    if (known.message == note.message) return;
  notes.push_back(note);
}

}  // namespace

void describe_walk_findings(libvalidator::Report& report, libvalidator::Validator const& session,
                            Setup& setup, lcw_data_t* spec, lcw_data_t* config) {
  for (libvalidator::Finding& finding : report.findings) {
    // A finding without segments concerns the whole configuration. It gets no parameter
    // specification, and so the first test below cannot fault the specification for it.
    lcw_data_t* param_spec = finding.segments.empty()
                                 ? nullptr
                                 : libvalidator::get_spec_for_node(spec, finding.segments);
    char const* type = cfg_get_param(param_spec, "type");
    // A type the finding already names is kept; the tests below still go by the type in the
    // specification.
    if (type && finding.type.empty()) finding.type = type;
    libvalidator::TypeInfo const* info = libvalidator::find_type_info(type);
    lcw_data_t* node = node_at(config, finding.segments);
    int32_t const mode = libvalidator::get_spec_mode(param_spec);
    // A parameter marked "do_not_validate" is not held against the specification. The tests that
    // follow run from specification to files to cipher and the first match wins, so a finding gets
    // one fault even if several apply.
    bool const checked = param_spec && !cfg_contain_param(param_spec, "do_not_validate");
    // As a session names it: a parameter the specification cannot serve.
    if (checked && (mode == libvalidator::spec_mode_invalid ||
                    (mode == libvalidator::spec_mode_value &&
                     (!type || (!info && std::string(type) != "switch-type")))))
      finding.fault = libvalidator::Fault::specification;
    else if (info && (((info->surroundings & libvalidator::reads_limits_file) &&
                       (surroundings_problem(session, "limits-file") || !setup.problems.empty())) ||
                      ((info->surroundings & libvalidator::reads_antenna_types) &&
                       surroundings_problem(session, "antenna-types")) ||
                      ((info->surroundings & libvalidator::reads_route_tables) &&
                       surroundings_problem(session, "route-tables"))))
      finding.fault = libvalidator::Fault::surroundings;
    else if (holds_stored_secret(node) && !cipher_usable(setup))
      finding.fault = libvalidator::Fault::surroundings;
    // Only a simple element has a text to show; for other nodes the value stays as the finding had
    // it, unless it is masked.
    char const* text = cfg_get_type(node) == ELEMENT_SIMPLE ? cfg_object_to_string(node) : nullptr;
    // One sign is enough to mask: a mark in the specification, a type that is secret by nature, or
    // a stored secret found in the configuration itself, which works without a specification for
    // the parameter.
    bool const secret = marked_secret(param_spec) || (info && info->secret) ||
                        holds_stored_secret(node);
    // Masking comes first and replaces even a value the finding already carries, so that no secret
    // reaches the output. Other values are filled in only where none was given.
    if (secret) {
      finding.value = kMasked;
      finding.value_kind = CFG_VALUE_STRING;
    } else if (finding.value.empty() && text != nullptr) {
      finding.value = text;
      finding.value_kind = cfg_value_kind_of(node);
    }
  }
}

Outcome unusable_specification(libvalidator::Validator const& session) {
  Outcome outcome;
  outcome.status = kExitSpecification;
  ToolError error;
  error.kind = ErrorKind::specification;
  // Stands when the session has no diagnostics; otherwise the first diagnostic replaces it and
  // brings its line and column.
  error.message = "the specification cannot be used";
  for (libvalidator::Diagnostic const& diagnostic : session.diagnostics()) {
    error = from_diagnostic(diagnostic, ErrorKind::specification);
    error.message = "the specification cannot be used: " + error.message;
    // Only the first diagnostic is passed on.
    break;
  }
  outcome.notes.push_back(error);
  return outcome;
}

Outcome judge(libvalidator::Report const& report, libvalidator::Validator const& session,
              Setup& setup) {
  // Comes before the look at the report, so that an unusable specification gives its own status
  // even when the report says valid.
  if (!session.usable()) return unusable_specification(session);
  Outcome outcome;
  if (report.valid) return outcome;

  // A complete pass for specification faults comes first, since one of them outranks every
  // surroundings fault wherever it stands in the list. The first one found ends the judgement with
  // a single note.
  for (libvalidator::Finding const& finding : report.findings) {
    if (finding.fault != libvalidator::Fault::specification) continue;
    ToolError error;
    error.kind = ErrorKind::specification;
    error.message =
        "the specification is at fault: " + (finding.path.empty() ? "/" : finding.path) + ": " +
        finding.reason;
    outcome.status = kExitSpecification;
    outcome.notes.push_back(error);
    return outcome;
  }

  // Each finding that faults the surroundings names what its type reads
  // that could not be read, or the cipher.
  for (libvalidator::Finding const& finding : report.findings) {
    if (finding.fault != libvalidator::Fault::surroundings) continue;
    // A type that is not registered has no information and counts as reading no files.
    libvalidator::TypeInfo const* info = libvalidator::find_type_info(finding.type.c_str());
    unsigned const reads = info ? info->surroundings : 0;
    size_t const before = outcome.notes.size();
    // Each file is a separate bit, tested on its own, so a type that reads several can lead to
    // several notes.
    if (reads & libvalidator::reads_limits_file) {
      // The tool's own look at the limits file says how to name one.
      if (!setup.problems.empty())
        add_note(outcome.notes, setup.problems.front());
      else if (auto const* problem = surroundings_problem(session, "limits-file"))
        add_note(outcome.notes, from_diagnostic(*problem, ErrorKind::surroundings));
    }
    if (reads & libvalidator::reads_antenna_types)
      if (auto const* problem = surroundings_problem(session, "antenna-types"))
        add_note(outcome.notes, from_diagnostic(*problem, ErrorKind::surroundings));
    if (reads & libvalidator::reads_route_tables)
      if (auto const* problem = surroundings_problem(session, "route-tables"))
        add_note(outcome.notes, from_diagnostic(*problem, ErrorKind::surroundings));
    if (outcome.notes.size() == before) {
      // Not a file of its type: a stored secret the cipher cannot open.
      if (auto const* problem = surroundings_problem(session, "board-device"))
        add_note(outcome.notes, from_diagnostic(*problem, ErrorKind::surroundings));
      else
        add_note(outcome.notes, cipher_problem());
    }
  }
  // The first finding that faults the surroundings adds at least one note, so an empty list means
  // that none did and the configuration itself is invalid.
  outcome.status = outcome.notes.empty() ? kExitInvalid : kExitSurroundings;
  return outcome;
}

// A valid run gives the default report without looking at the cause. Otherwise the single finding
// has a path, a reason and perhaps a description, while type and value are left for
// describe_walk_findings.
libvalidator::Report report_from_cause(bool valid, libvalidator::Cause const& cause) {
  libvalidator::Report report;
  if (valid) return report;
  report.valid = false;
  libvalidator::Finding finding;
  finding.path = cause.path_string;
  // The path is split because the specification and the configuration node are both looked up by
  // segments.
  finding.segments = libvalidator::split_string(cause.path_string.c_str(), '/');
  finding.reason = cause.reason;
  if (cause.description) finding.description = cfg_serialize_compact(cause.description);
  report.findings.push_back(std::move(finding));
  return report;
}

int worse_status(int a, int b) {
  // The numbers of the statuses do not follow their weight, hence the ranks. For 2 and 4 the ranks
  // are 4 and 2, so 2 wins; for 1 and 4 they are 1 and 2, so 4 wins.
  auto rank = [](int status) {
    switch (status) {
      case kExitUsage: return 4;
      case kExitSpecification: return 3;
      case kExitSurroundings: return 2;
      case kExitInvalid: return 1;
      // A status not listed ranks with valid and would lose to an invalid one, so a new exit
      // status needs a case of its own.
      default: return 0;
    }
  };
  return rank(a) >= rank(b) ? a : b;
}

}  // namespace validator_tool
