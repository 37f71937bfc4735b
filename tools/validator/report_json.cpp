/*
 * Renders a checked file's result as one JSON object: its verdict, its findings, whether they were
 * truncated, and the error if there was one. report_json calls finding_json for each finding,
 * which in turn renders the value and the description. These helpers return complete JSON text
 * that is embedded raw, so each must yield valid JSON for whatever it is given.
 */
#include "report_json.h"

#include <cstdlib>
#include <cstring>

#include "json_out.h"

namespace validator_tool {

namespace {

// A JSON number as the reader wrote it into the finding: digits, an
// optional sign, fraction and exponent, nothing else.
bool json_number(std::string const& text) {
  size_t i = text[0] == '-' ? 1 : 0;
  size_t const digits = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  // Needs at least one digit and refuses a leading zero before others: "0" and "-0.5e3" pass,
  // "01", "-012" and "-" do not.
  if (i == digits || (i - digits > 1 && text[digits] == '0')) return false;
  if (i < text.size() && text[i] == '.') {
    size_t const fraction = ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    if (i == fraction) return false;
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t const exponent = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    if (i == exponent) return false;
  }
  // Anything left over, such as a unit or a space, makes it no number.
  return i == text.size();
}

// Writes the value bare just when its text is valid JSON for its kind, and quotes it otherwise. An
// integer finding whose value reads "***" thus comes out as a string instead of breaking the
// document.
std::string value_json(libvalidator::Finding const& finding) {
  std::string const& value = finding.value;
  switch (finding.value_kind) {
    case CFG_VALUE_NONE:
      if (value.empty()) return "null";
      break;
    case CFG_VALUE_INTEGER:
    case CFG_VALUE_DOUBLE:
      if (!value.empty() && json_number(value)) return value;
      break;
    case CFG_VALUE_BOOLEAN:
      if (value == "true" || value == "false") return value;
      break;
    case CFG_VALUE_STRING: break;
  }
  return json_quote(value);
}

}  // namespace

// Parses the text and writes it out again rather than embedding it as it came; text that doesn't
// parse becomes null, so the surrounding object stays valid.
std::string description_json(std::string const& compact) {
  if (compact.empty()) return "null";
  Tree tree(cfg_parse_buffer_ex(compact.data(), compact.size(), nullptr));
  return tree ? to_json_compact(tree.get()) : "null";
}

std::string finding_json(libvalidator::Finding const& finding) {
  std::vector<std::string> segments;
  for (std::string const& segment : finding.segments) segments.push_back(json_quote(segment));
  JsonObject object;
  object.text("path", finding.path).raw("segments", json_array(segments));
  object.text_or_null("rule", finding.rule).text_or_null("type", finding.type);
  object.text("fault", fault_name(finding.fault)).text("reason", finding.reason);
  object.raw("value", value_json(finding)).text_or_null("detail", finding.detail);
  object.raw("description", description_json(finding.description));
  return object.place(finding.line, finding.column).str();
}

std::string report_json(FileResult const& result, SpecificationCounts const* specification) {
  JsonObject object = json_document();
  object.text_or_null("file", result.file);
  // "valid" has three states: null says that no judgement was reached, which a reader must not
  // take for false.
  switch (verdict(result)) {
    case Verdict::valid: object.boolean("valid", true); break;
    case Verdict::invalid: object.boolean("valid", false); break;
    case Verdict::unjudged: object.null("valid"); break;
  }
  std::vector<std::string> findings;
  for (libvalidator::Finding const& finding : result.report.findings)
    findings.push_back(finding_json(finding));
  object.raw("findings", json_array(findings)).boolean("truncated", result.report.truncated);
  // A file that could not be checked gives its own error. For a checked one, the first note stands
  // for all of them, and any further notes are not written here.
  if (!result.checked)
    object.raw("error", error_json(result.error));
  else if (!result.outcome.notes.empty())
    object.raw("error", error_json(result.outcome.notes.front()));
  else
    object.null("error");
  if (specification != nullptr) object.raw("specification", specification_json(*specification));
  return object.str();
}

std::string specification_json(SpecificationCounts const& counts) {
  JsonObject object;
  object.number("errors", static_cast<long long>(counts.errors))
      .number("warnings", static_cast<long long>(counts.warnings));
  return object.str();
}

}  // namespace validator_tool
