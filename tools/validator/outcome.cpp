/*
 * Turns a validation report into an exit status and the notes that explain it. judge tests the
 * causes in a fixed order and stops at the first that applies: an unusable session, a finding that
 * blames the specification, a surroundings file that a finding's type reads, a cipher needed for a
 * secret, and last a plainly invalid configuration. complete_findings works apart from it and
 * edits the report in place, filling in or masking values. Both take the caller's mutex, when
 * given one, around lookups in the specification tree.
 */
#include "outcome.h"

#include <string>

#include "libvalidator/helpers.h"
#include "libvalidator/services.h"
#include "secrets.h"

namespace validator_tool {

namespace {

// A report of the existing walk (convert, monitor) names no rule, only the
// walk's texts; those about the specification itself (not "no specification
// for ...", which is about an unknown member) put the fault on it.
bool specification_fault(libvalidator::Finding const& finding) {
  if (finding.rule == "specification") return true;
  // A named rule settles the matter; the reason's wording counts only for findings without one.
  if (!finding.rule.empty()) return false;
  std::string const& reason = finding.reason;
  if (reason == "invalid parameter type into spec.json") return true;
  // The prefix is 21 characters with its trailing space, so the count must change with the text.
  return reason.find("specification") != std::string::npos &&
         reason.compare(0, 21, "no specification for ") != 0;
}

// The types that read each surroundings file. A finding whose type is not
// known (a report of the existing walk on a "switch-type" or conditional
// specification) may depend on any of them.
bool reads_file(std::string const& file_rule, std::string const& type) {
  static char const* const limits[] = {"channel-list", "limit-channels", "tx-power",  "eirp",
                                       "tcp-port",     "udp-port",       "http-port", "https-port"};
  static char const* const antenna[] = {"tx-power", "eirp", "cable-loss"};
  if (type.empty() || type == "switch-type") return true;
  if (file_rule == "limits-file") {
    for (char const* name : limits)
      if (type == name) return true;
  } else if (file_rule == "antenna-types") {
    for (char const* name : antenna)
      if (type == name) return true;
  } else if (file_rule == "route-tables") {
    return type == "route-table";
  }
  return false;
}

// The type a finding is about: its rule when the session names a registered
// type, else the "type" of the parameter's specification.
std::string finding_type(libvalidator::Finding const& finding, lcw_data_t* spec) {
  if (!finding.rule.empty()) return finding.rule;
  lcw_data_t* param_spec =
      finding.segments.empty() ? nullptr : libvalidator::get_spec_for_node(spec, finding.segments);
  // An empty result means unknown and makes reads_file accept every file, while "(no type)"
  // matches none of its lists and so blames no file. A specification with conditions counts as
  // unknown even if it also has a type.
  if (param_spec == nullptr || cfg_contain_param(param_spec, "conditions")) return "";
  char const* type = cfg_get_param(param_spec, "type");
  return type ? type : "(no type)";
}

ToolError from_diagnostic(libvalidator::Diagnostic const& diagnostic, ErrorKind kind) {
  ToolError error;
  error.kind = kind;
  error.message = diagnostic.message;
  error.line = diagnostic.line;
  error.column = diagnostic.column;
  return error;
}

}  // namespace

void complete_findings(libvalidator::Report& report, lcw_data_t* spec, lcw_data_t* config,
                       std::mutex* spec_lock) {
  for (libvalidator::Finding& finding : report.findings) {
    lcw_data_t* node = node_at(config, finding.segments);
    char const* text = cfg_get_type(node) == ELEMENT_SIMPLE ? cfg_object_to_string(node) : nullptr;
    // Declared inside the loop so that the lock is held for one finding at a time, and lasts
    // through marked_secret, which still reads the specification node.
    std::unique_lock<std::mutex> guard;
    if (spec_lock != nullptr) guard = std::unique_lock<std::mutex>(*spec_lock);
    lcw_data_t* param_spec = finding.segments.empty()
                                 ? nullptr
                                 : libvalidator::get_spec_for_node(spec, finding.segments);
    // Any one sign is enough: the specification's mark, the stored form in the configuration, or
    // the stored form in the value the session reported.
    bool const secret = marked_secret(param_spec) || holds_stored_secret(node) ||
                        is_stored_secret(finding.value.c_str());
    // Masking comes first, so a secret's text is never copied into the report, and it replaces an
    // empty value too.
    if (secret)
      finding.value = kMasked;
    else if (finding.value.empty() && text != nullptr)
      finding.value = text;
  }
}

Outcome unusable_specification(libvalidator::Validator const& session) {
  Outcome outcome;
  outcome.status = kExitSpecification;
  ToolError error;
  error.kind = ErrorKind::specification;
  error.message = "the specification cannot be used";
  // Only the first diagnostic is used; the general message above stands when there is none.
  for (libvalidator::Diagnostic const& diagnostic : session.diagnostics()) {
    error = from_diagnostic(diagnostic, ErrorKind::specification);
    error.message = "the specification cannot be used: " + error.message;
    break;
  }
  outcome.notes.push_back(error);
  return outcome;
}

Outcome judge(libvalidator::Report const& report, libvalidator::Validator const& session,
              Setup& setup, lcw_data_t* spec, lcw_data_t* config, std::mutex* spec_lock) {
  // Tested before report.valid, so an unusable session gives the specification status even for a
  // report that says valid.
  if (!session.usable()) return unusable_specification(session);
  Outcome outcome;
  if (report.valid) return outcome;

  // The first such finding decides alone: one note is made and the surroundings are not looked at.
  for (libvalidator::Finding const& finding : report.findings) {
    if (!specification_fault(finding)) continue;
    ToolError error;
    error.kind = ErrorKind::specification;
    error.message =
        "the specification is at fault: " + (finding.path.empty() ? "/" : finding.path) + ": " +
        finding.reason;
    outcome.status = kExitSpecification;
    outcome.notes.push_back(error);
    return outcome;
  }

  // Files that cannot be used, for the findings whose types read them. The
  // tool's own look at the limits file and the session's may name the same.
  std::vector<std::pair<std::string, ToolError>> files;
  for (ToolError const& problem : setup.problems) files.emplace_back("limits-file", problem);
  for (libvalidator::Diagnostic const& diagnostic : session.surroundings()) {
    // The tool's own problems take precedence, which keeps one missing limits file from being
    // noted twice.
    if (diagnostic.rule == "limits-file" && !setup.problems.empty()) continue;
    if (diagnostic.rule == "limits-file" || diagnostic.rule == "antenna-types" ||
        diagnostic.rule == "route-tables")
      files.emplace_back(diagnostic.rule, from_diagnostic(diagnostic, ErrorKind::surroundings));
  }
  std::unique_lock<std::mutex> guard;
  // finding_type looks into the specification, so the lock spans the whole loop; with no files to
  // match it is not taken.
  if (spec_lock != nullptr && !files.empty()) guard = std::unique_lock<std::mutex>(*spec_lock);
  for (auto const& [rule, problem] : files) {
    // The first finding that reads the file adds its note and ends the search. Two "tx-power"
    // findings with one problem each for the limits file and the antenna types thus give two
    // notes, not four.
    for (libvalidator::Finding const& finding : report.findings) {
      if (!reads_file(rule, finding_type(finding, spec))) continue;
      outcome.notes.push_back(problem);
      break;
    }
  }
  if (guard.owns_lock()) guard.unlock();
  if (!outcome.notes.empty()) {
    outcome.status = kExitSurroundings;
    return outcome;
  }

  // A cipher that cannot be used is at fault only for findings on secrets.
  for (libvalidator::Finding const& finding : report.findings) {
    // The rule is tested first, so a "secret" finding counts even when its node holds no stored
    // secret.
    if (finding.rule != "secret" && !holds_stored_secret(node_at(config, finding.segments)))
      continue;
    for (libvalidator::Diagnostic const& diagnostic : session.surroundings()) {
      if (diagnostic.rule != "board-device") continue;
      outcome.notes.push_back(from_diagnostic(diagnostic, ErrorKind::surroundings));
      break;
    }
    // The cipher is probed only when a finding concerns a secret and the session reported no
    // "board-device" trouble.
    if (outcome.notes.empty() && !cipher_usable(setup)) outcome.notes.push_back(cipher_problem());
    if (!outcome.notes.empty()) {
      outcome.status = kExitSurroundings;
      return outcome;
    }
  }
  outcome.status = kExitInvalid;
  return outcome;
}

// The finding's rule stays empty, which sends specification_fault to the reason's text and
// finding_type to the specification. The segments split from the path are what later lookups of
// the node and its specification use.
libvalidator::Report report_from_cause(bool valid, libvalidator::Cause const& cause) {
  libvalidator::Report report;
  if (valid) return report;
  report.valid = false;
  libvalidator::Finding finding;
  finding.path = cause.path_string;
  finding.segments = libvalidator::split_string(cause.path_string.c_str(), '/');
  finding.reason = cause.reason;
  if (cause.description) finding.description = cfg_serialize_compact(cause.description);
  report.findings.push_back(std::move(finding));
  return report;
}

// The statuses are not numbered by severity, hence the ranks: 3 against 4 ranks 3 to 2 and returns
// 3. A status not listed ranks with valid, and a tie returns `a`.
int worse_status(int a, int b) {
  auto rank = [](int status) {
    switch (status) {
      case kExitUsage: return 4;
      case kExitSpecification: return 3;
      case kExitSurroundings: return 2;
      case kExitInvalid: return 1;
      default: return 0;
    }
  };
  return rank(a) >= rank(b) ? a : b;
}

}  // namespace validator_tool
