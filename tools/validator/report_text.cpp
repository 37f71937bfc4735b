/*
 * Renders check results as coloured lines for people. result_text chooses between the valid,
 * unchecked and findings forms and calls finding_text for each finding, which renders the
 * description through description_text. allowed_values_text turns a tree of valid values into the
 * same style of list, but without the "allowed: " prefix that description_text writes itself. The
 * functions keep no state between calls.
 */
#include "report_text.h"

#include <vector>

#include "color.h"
#include "json_out.h"

namespace validator_tool {

namespace {

// description_text builds both templates it recognises from this prefix, so it must match the
// wording of the key exactly, trailing space included; otherwise the key is only filled in, not
// shortened.
constexpr char kFromTemplate[] = "You should enter value from ";

// A value as a list shows it: texts as they are, the empty text as "".
std::string listed(char const* text) {
  if (text == nullptr) return "null";
  return *text ? text : "\"\"";
}

// The comma depends on the text built so far, so items should not be empty; listed sees to that by
// writing "" for the empty text.
std::string joined(std::vector<std::string> const& items) {
  std::string out;
  for (std::string const& item : items) out += (out.empty() ? "" : ", ") + item;
  return out;
}

// The elements of an array, each as a list shows it.
std::vector<std::string> elements(lcw_data_t* array) {
  std::vector<std::string> out;
  int const length = cfg_get_array_length(array);
  for (int i = 0; i < length; ++i) {
    lcw_data_t* element = cfg_get_array_element(array, i);
    // A nested array or object has no plain text form, so it appears as compact JSON.
    out.push_back(cfg_get_type(element) == ELEMENT_SIMPLE ? listed(cfg_object_to_string(element))
                                                          : to_json_compact(element));
  }
  return out;
}

// The template with each "#pN" replaced by its parameter.
std::string filled(char const* key, lcw_data_t* params) {
  std::string out;
  for (char const* p = key; *p;) {
    if (p[0] == '#' && p[1] == 'p' && p[2] >= '0' && p[2] <= '9') {
      // Takes the whole run of digits, so "#p10" is looked up as itself and not as "#p1" followed
      // by a 0.
      char const* end = p + 2;
      while (*end >= '0' && *end <= '9') ++end;
      std::string const name(p, static_cast<size_t>(end - p));
      if (char const* value = cfg_get_param(params, name.c_str())) {
        out += value;
        p = end;
        continue;
      }
    }
    // A placeholder without a parameter also ends up here: its "#" is copied like ordinary text
    // and the scan goes on, so it stays visible in the output.
    out += *p++;
  }
  return out;
}

// The parameters #p0, #p1, ... in order, as long as they go on.
std::vector<std::string> parameters(lcw_data_t* params) {
  std::vector<std::string> out;
  for (;;) {
    // The size of the list is the next number to ask for, so a gap ends it: with #p0 and #p2
    // present, only #p0 is returned.
    char const* value = cfg_get_param(params, ("#p" + std::to_string(out.size())).c_str());
    if (value == nullptr) return out;
    out.push_back(listed(value));
  }
}

std::string continuation(std::string const& text) {
  return text.empty() ? "" : "  " + paint(Role::description, text) + "\n";
}

}  // namespace

std::string description_text(std::string const& compact) {
  if (compact.empty()) return "";
  Tree description(cfg_parse_buffer_ex(compact.data(), compact.size(), nullptr));
  char const* key = cfg_get_param(description.get(), "key");
  if (key == nullptr) {
    char const* text = cfg_get_param(description.get(), "description");
    return text ? text : "";
  }
  lcw_data_t* params = cfg_get_subtree(description.get(), "params");
  std::vector<std::string> const values = parameters(params);
  // A std::string, so that == below compares the text and not two pointers.
  std::string const integer = std::string(kFromTemplate) + "#p0 to #p1";
  if (key == integer && values.size() == 2) return "allowed: " + values[0] + " to " + values[1];
  // Rebuilds the list template for this number of parameters: three values give the prefix and
  // "#p0/#p1/#p2/", last slash included. Without parameters it is the bare prefix, which reads
  // "allowed: nothing".
  std::string list = kFromTemplate;
  for (size_t i = 0; i < values.size(); ++i) list += "#p" + std::to_string(i) + "/";
  if (key == list) return values.empty() ? "allowed: nothing" : "allowed: " + joined(values);
  return filled(key, params);
}

std::string allowed_values_text(lcw_data_t* values) {
  switch (cfg_get_type(values)) {
    case ELEMENT_ARRAY: return joined(elements(values));
    case ELEMENT_OBJECT: break;
    default: return "";
  }
  lcw_data_t* integer = cfg_get_subtree(values, "integer");
  // Two elements are bounds: [1, 4094] reads "1 to 4094". Other lengths fall through to "range"
  // and then "description".
  if (cfg_get_array_length(integer) == 2) {
    std::vector<std::string> const bounds = elements(integer);
    return bounds[0] + " to " + bounds[1];
  }
  if (lcw_data_t* range = cfg_get_subtree(values, "range")) return joined(elements(range));
  char const* text = cfg_get_param(values, "description");
  return text ? text : "";
}

std::string finding_text(std::string const& file, libvalidator::Finding const& finding,
                         std::string const& allowed) {
  // The empty path is the root of the configuration.
  std::string const path = finding.path.empty() ? "/" : finding.path;
  std::string line = file.empty()
                         ? paint(Role::path, path) + ": " + paint(Role::reason, finding.reason)
                         : paint(Role::path, place(file, finding.line, finding.column)) + ": " +
                               paint(Role::reason, finding.reason) + " (" + path + ")";
  if (!finding.rule.empty()) line += " " + paint(Role::note, "[" + finding.rule + "]");
  if (!finding.value.empty()) line += " (value " + paint(Role::value, json_quote(finding.value)) + ")";
  std::string out = line + "\n" + continuation(finding.detail);
  std::string const description = description_text(finding.description);
  // The finding's own description wins; `allowed` is used only when that renders empty, and gets
  // its prefix here.
  return out + continuation(description.empty() && !allowed.empty() ? "allowed: " + allowed
                                                                     : description);
}

std::string result_text(FileResult const& result, bool several, size_t max_findings) {
  if (!result.checked) {
    if (!several) return "";
    ToolError const& error = result.error;
    return place(error.file, error.line, error.column) + ": " + paint(Role::reason, error.message) +
           "\n";
  }
  libvalidator::Report const& report = result.report;
  if (report.valid)
    return (several ? result.file + ": " : std::string()) + paint(Role::valid, "valid") + "\n";
  std::string out;
  // result.allowed runs parallel to the findings, so it needs an entry, possibly empty, for each
  // of them.
  for (size_t i = 0; i < report.findings.size(); ++i)
    out += finding_text(result.file, report.findings[i], result.allowed[i]);
  if (report.truncated)
    out += paint(Role::note, "… and more: --max " + std::to_string(max_findings) + " reached") +
           "\n";
  return out;
}

}  // namespace validator_tool
