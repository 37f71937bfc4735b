/*
 * Turns a validation report into the text or JSON that the tool prints, for one configuration or
 * for a batch. The text forms build each finding with finding_line, the JSON forms fill a
 * JsonObject, and findings_json serves both --all and the batch. The functions only return
 * strings, so writing them out is left to the caller.
 */
#include "report_out.h"

#include "color.h"
#include "json_out.h"
#include "tool_common.h"

namespace validator_tool {

namespace {

// Only the text forms show an empty path as "/"; the JSON forms write it as it is.
std::string shown_path(std::string const& path) { return path.empty() ? "/" : path; }

std::string finding_line(libvalidator::Finding const& finding, bool with_value) {
  std::string line =
      paint(Role::path, shown_path(finding.path)) + ": " + paint(Role::reason, finding.reason);
  if (with_value && !finding.value.empty())
    line += " (value " + paint(Role::value, json_quote(finding.value)) + ")";
  return line;
}

// The description as a JSON value: the compact text the session gives,
// rewritten through the tool's writer; null when there is none or it does
// not parse.
std::string description_json(std::string const& compact) {
  if (compact.empty()) return "null";
  Tree tree(cfg_parse_buffer_ex(compact.data(), compact.size(), nullptr));
  return tree ? to_json_compact(tree.get()) : "null";
}

std::string findings_json(libvalidator::Report const& report) {
  std::string out = "[";
  for (libvalidator::Finding const& finding : report.findings) {
    JsonObject object;
    object.text("path", finding.path).text("rule", finding.rule).text("reason", finding.reason);
    object.text("value", finding.value).raw("description", description_json(finding.description));
    // out holds just "[" before the first object, so a size of 1 means that no separator is due;
    // without findings the result is "[]".
    out += (out.size() > 1 ? ", " : "") + object.str();
  }
  return out + "]";
}

void add_error(JsonObject& object, Outcome const& outcome) {
  // Only the first note is written, and without notes the member is left out.
  if (!outcome.notes.empty()) object.raw("error", error_json(outcome.notes.front()));
}

}  // namespace

std::string report_text(libvalidator::Report const& report, bool all) {
  if (report.valid) return paint(Role::valid, "valid") + "\n";
  std::string out;
  for (libvalidator::Finding const& finding : report.findings) {
    // all also decides whether the value is shown, so the single-finding form leaves it out.
    out += finding_line(finding, all) + "\n";
    std::string const description = fill_description(finding.description);
    if (!description.empty()) out += paint(Role::description, description) + "\n";
    if (!all) break;
  }
  return out;
}

std::string report_json(libvalidator::Report const& report, Outcome const& outcome, bool all) {
  JsonObject object;
  object.boolean("valid", report.valid);
  if (all) {
    object.raw("findings", findings_json(report));
  } else if (report.valid || report.findings.empty()) {
    // An invalid report may come without findings; catching that here keeps front() off an empty
    // vector.
    object.null("path").null("reason").null("description");
  } else {
    libvalidator::Finding const& first = report.findings.front();
    object.text("path", first.path).text("reason", first.reason);
    // Here the description is the filled-in sentence, whereas findings_json gives its key and
    // parameters as JSON.
    object.text_or_null("description", fill_description(first.description));
  }
  add_error(object, outcome);
  return object.str() + "\n";
}

std::string batch_text(std::string const& file, libvalidator::Report const& report) {
  if (report.valid) return file + ": " + paint(Role::valid, "valid") + "\n";
  std::string out;
  // Descriptions are left out, so that each line starts with its file name.
  for (libvalidator::Finding const& finding : report.findings)
    out += file + ": " + finding_line(finding, false) + "\n";
  return out;
}

std::string batch_json(std::string const& file, libvalidator::Report const& report,
                       Outcome const& outcome) {
  JsonObject object;
  object.text("file", file).boolean("valid", report.valid).raw("findings", findings_json(report));
  add_error(object, outcome);
  return object.str() + "\n";
}

std::string batch_error_text(ToolError const& error) {
  std::string text = error.file;
  // A line of 0 means that no position is known: "a.json: REASON" instead of "a.json:3:7: REASON".
  if (error.line > 0) text += ":" + std::to_string(error.line) + ":" + std::to_string(error.column);
  return text + ": " + paint(Role::reason, error.message) + "\n";
}

std::string batch_error_json(std::string const& file, ToolError const& error) {
  JsonObject object;
  // The null tells a file that was never checked from one found invalid, which has false here.
  object.text("file", file).null("valid").raw("findings", "[]").raw("error", error_json(error));
  return object.str() + "\n";
}

}  // namespace validator_tool
