/*
 * Builds one HTML page that documents a specification tree, and optionally sets the values and
 * check findings of a configuration beside it. Page walks the specification recursively: each
 * element becomes an article whose rows come from the free helpers above the class, while a
 * parallel list of configuration nodes follows the walk down. The walk also fills the counters,
 * the used anchors and the set of findings already shown, and the page header is put together from
 * these, so the body has to be rendered first. Most helpers return finished HTML, with raw text
 * escaped at the point where it enters, so their results are concatenated and not escaped again.
 */
#include "doc_page.h"

#include <cctype>
#include <cstring>
#include <map>
#include <memory>

#include "libvalidator/type_reference.h"
#include "markup.h"
#include "secrets.h"

namespace validator_tool {

namespace {

// Text for HTML: the five special characters escaped.
std::string html(std::string const& text) { return markup_text(text, true); }

// Takes raw text and escapes it here; passing already escaped text would show the entities
// literally.
std::string code(std::string const& text) { return "<code>" + html(text) + "</code>"; }

// A value as written: the empty text shows as such instead of as nothing.
std::string value_code(std::string const& text) {
  return text.empty() ? "<code>\"\"</code> (the empty text)" : code(text);
}

// "1 byte", "3 bytes": the number as code.
std::string count(std::string const& number, char const* unit) {
  // The number stays text because it comes straight from the specification; only the exact text
  // "1" selects the singular.
  return code(number) + " " + unit + (number == "1" ? "" : "s");
}
// For counts made by this code: plain digits, and both word forms are given by the caller, so 1
// gives "1 error" and 0 gives "0 errors".
std::string count(size_t number, char const* singular, char const* plural) {
  return std::to_string(number) + " " + (number == 1 ? singular : plural);
}

// Objects and arrays give "", the same answer as an empty value.
std::string text_of(lcw_data_t* node) {
  if (cfg_get_type(node) != ELEMENT_SIMPLE) return "";
  char const* text = cfg_object_to_string(node);
  return text ? text : "";
}

// "" can mean that the member is absent, is empty or is not a simple value. Where mere presence
// matters, the callers ask cfg_contain_param instead.
std::string param(lcw_data_t* spec, char const* key) {
  return cfg_get_type(spec) == ELEMENT_OBJECT ? text_of(cfg_get_child(spec, key)) : "";
}

std::string compact(lcw_data_t* node) {
  char const* text = cfg_serialize_compact(node);
  return text ? text : "null";
}

// Turns a path into an id that is unique on the page, with `used` counting how often each base id
// was asked for. "a/b" gives "p-a-b"; a later "a-b" maps to the same base and gets "p-a-b-1". The
// result depends on the order of calls, so an id has to be kept and reused for its link, not
// computed twice.
std::string anchor(std::string const& path, std::map<std::string, int>& used) {
  std::string id = "p-";
  for (char c : path) id += std::isalnum(static_cast<unsigned char>(c)) ? c : '-';
  int const n = used[id]++;
  return n == 0 ? id : id + "-" + std::to_string(n);
}

// Recognizes a stored secret by its prefix; 10 and 16 are the lengths of the two prefixes. A
// shorter text simply compares unequal.
bool looks_stored(std::string const& text) {
  return text.compare(0, 10, "encrypted:") == 0 || text.compare(0, 16, "force_encrypted:") == 0;
}

// The allowed values of a parameter specification, for people.
std::string allowed(lcw_data_t* spec) {
  // Returns HTML. The types with wording of their own are handled first, and the rest take the
  // summary of the type catalogue, so a new catalogue type needs no change here.
  std::string const type = param(spec, "type");
  lcw_data_t* range = cfg_get_subtree(spec, "range");
  // Gives "" unless the range has two elements that both convert to int, which lets each caller
  // choose its own fallback. With "integers" and the range [1, 13] the result reads "integers from
  // 1 to 13".
  auto bounds = [&](char const* what) {
    int low = 0;
    int high = 0;
    if (cfg_get_array_length(range) >= 2 && cfg_object_to_int(cfg_get_array_element(range, 0), &low) &&
        cfg_object_to_int(cfg_get_array_element(range, 1), &high))
      return std::string(what) + " from " + code(std::to_string(low)) + " to " + code(std::to_string(high));
    return std::string();
  };
  auto reference = [&] {
    return "the name of a member of " + code(param(spec, "$ref")) + " in the configuration";
  };
  if (type == "integer") {
    std::string const limited = bounds("integers");
    return limited.empty() ? "any integer" : limited;
  }
  if (type == "boolean" || type == "enable-mcs-limit") return code("true") + " or " + code("false");
  if (type == "enum") {
    // With a reference the names come from the configuration, so a listed range is not consulted.
    if (cfg_contain_param(spec, "$ref")) return reference();
    int const values = cfg_get_array_length(range);
    std::string out;
    for (int i = 0; i < values; ++i) out += (i ? ", " : "") + value_code(text_of(cfg_get_array_element(range, i)));
    if (values == 0) return "nothing (no values are listed)";
    return values == 1 ? out : "one of " + out;
  }
  if (type == "string" || type == "wds-mac-addr") {
    std::string out;
    if (cfg_contain_param(spec, "fraction-digits")) {
      out = "a decimal number with at most " + count(param(spec, "fraction-digits"), "digit") + " after the point";
      // An empty word leaves " from 0 to 5" with its leading space, so the comma can be put
      // directly before it: "a decimal number with at most 2 digits after the point, from 0 to 5".
      std::string const limited = bounds("");
      if (!limited.empty()) out += ",";
      out += limited;
    } else if (cfg_contain_param(spec, "$ref")) {
      out = reference();
    } else if (!cfg_contain_param(spec, "pattern")) {
      out = "any text";
    } else {
      std::string const low = param(spec, "minimal-length");
      std::string const high = param(spec, "maximal-length");
      // A limit of "0" is treated like an absent one, for the minimum and the maximum alike.
      bool const has_low = !low.empty() && low != "0";
      bool const has_high = !high.empty() && high != "0";
      out = "a text";
      // The unit follows the last number: "at least 1, at most 3 bytes".
      if (has_low) out += " of at least " + (has_high ? code(low) : count(low, "byte"));
      // The joining words depend on whether a minimum was already written: a maximum of 63 alone
      // gives "a text of at most 63 bytes".
      if (has_high) out += (has_low ? ", at most " : " of at most ") + count(high, "byte");
      std::string const pattern = param(spec, "pattern");
      if (!pattern.empty()) out += " matching " + code(pattern);
    }
    // Added after all the forms above, so these two notes follow a reference or a decimal number
    // as well as a plain text.
    if (type == "wds-mac-addr") out += ", unique among the WDS links of its radio";
    if (cfg_contain_param(spec, "can-be-empty")) out += ", or empty";
    return out;
  }
  if (type == "switch-type") return "depends on " + code(param(spec, "switch-type-param")) + " (see below)";
  if (type == "oneOf") {
    std::string out;
    // Each alternative is a specification of its own and is described by recursion, so
    // alternatives may be nested.
    lcw_data_t* alternatives = cfg_get_subtree(spec, "oneOf");
    for (int i = 0; i < cfg_get_array_length(alternatives); ++i)
      out += (i ? " or " : "") + allowed(cfg_get_array_element(alternatives, i));
    return out.empty() ? "anything" : out;
  }
  // Reached only by types without wording of their own above. An unknown name is marked on the
  // page and does not stop the rendering.
  libvalidator::TypeInfo const* info = libvalidator::find_type_info(type.c_str());
  if (info == nullptr) return "<span class=\"bad\">unknown type " + code(type) + "</span>";
  std::string out = html(info->summary);
  std::string const low = param(spec, "minimal-length");
  if (!low.empty() && low != "0") out += ", at least " + count(low, "byte");
  std::string const pattern = param(spec, "pattern");
  if (!pattern.empty()) out += ", matching " + code(pattern);
  return out;
}

// The parameter without what selects its variants: what every fragment is
// merged over. Made once per parameter, so a case costs its own size and
// that of the parameter, not that of all the other cases.
libvalidator::Tree without_variants(lcw_data_t* spec) {
  libvalidator::Tree base(cfg_get_empty());
  Lcw::cfg_iterate_objects(spec, [&](char const* key, lcw_data_t* member) {
    // The return leaves the callback, not just this loop: a matching key is passed over and the
    // iteration goes on with the next member. "type" is not in the list, so a switch-type
    // parameter keeps that type in the base.
    for (char const* skipped : {"switch-board", "conditions", "switch-type-param", "switch-type-cases"})
      if (std::strcmp(key, skipped) == 0) return Lcw::Continue;
    cfg_insert_child(base.get(), key, member);
    return Lcw::Continue;
  });
  return base;
}

// A fragment merged over its parameter (`base`, from without_variants), as
// the check would see it.
libvalidator::Tree merged(lcw_data_t* base, lcw_data_t* fragment) {
  // The merge changes its target, so it works on a deep copy; otherwise one case would leak into
  // the next one that uses the same base. A fragment that is not an object yields the plain copy.
  libvalidator::Tree copy(cfg_deep_copy(base));
  int error = 0;
  if (cfg_get_type(fragment) == ELEMENT_OBJECT) cfg_merge(copy.get(), fragment, &error);
  return copy;
}

// The allowed values come from the merged view, since a fragment may state only part of them, but
// the "sets" list and the failure text come from the fragment alone, so that nothing inherited
// looks like a change. The fragment {"type": "boolean"} gives "true or false (sets type)".
std::string fragment_line(lcw_data_t* base, lcw_data_t* fragment) {
  if (cfg_get_type(fragment) != ELEMENT_OBJECT) return "<span class=\"bad\">not an object</span>";
  libvalidator::Tree const view = merged(base, fragment);
  std::string out = allowed(view.get());
  std::string sets;
  Lcw::cfg_iterate_objects(fragment, [&](char const* key, lcw_data_t*) {
    sets += (sets.empty() ? "" : ", ") + code(key);
    return Lcw::Continue;
  });
  if (!sets.empty()) out += " <span class=\"sets\">(sets " + sets + ")</span>";
  std::string const description = param(fragment, "error-description");
  if (!description.empty()) out += "; on failure: " + html("\"" + description + "\"");
  return out;
}

// When the case `name` of a condition applies, for people. A case may name
// several values, separated by ","; a file's condition gives "true" or
// "false".
std::string case_applies(lcw_data_t* condition, char const* name) {
  // Splits the name at its commas and rejoins the parts with ", " for display, noting on the way
  // whether "true" and "false" occur. Parts are compared exactly, without trimming spaces. For
  // "true,false" both flags end up set, which later reads "whether or not the file exists".
  std::string values;
  bool exists = false;
  bool missing = false;
  for (char const* start = name;;) {
    char const* end = std::strchr(start, ',');
    std::string const value = end ? std::string(start, end) : std::string(start);
    values += (start == name ? "" : ", ") + value;
    exists = exists || value == "true";
    missing = missing || value == "false";
    if (end == nullptr) break;
    start = end + 1;
  }
  // A parameter path takes precedence: once it is there, the file condition is not looked at and
  // the two flags have no effect.
  std::string const path = param(condition, "condition-param-path");
  if (!path.empty()) return "when " + code(path) + " is " + code(values);
  if (!cfg_contain_param(condition, "condition-file-exists"))
    return "<span class=\"bad\">never: the condition names no parameter and no file</span>";
  std::string const file = code(param(condition, "condition-file-exists"));
  // Both flags have to be tested together before each alone, or a case that covers both states
  // would be described as only one of them.
  if (exists && missing) return "whether or not the file " + file + " exists";
  if (exists) return "when the file " + file + " exists";
  if (missing) return "when the file " + file + " does not exist";
  // Only a file condition whose case names neither "true" nor "false" gets here; the text shows
  // the values it gives instead.
  return "<span class=\"bad\">never</span> (the case of the file " + file + " is " + code("true") + " or " +
         code("false") + ", not " + code(values) + ")";
}

// Board variants, conditions and switch-type cases, one line each.
std::vector<std::string> variants(lcw_data_t* spec) {
  // The lines come in a fixed order: boards, condition cases, switch-type cases, then the
  // alternative type. The first three groups share one base and are each merged over it
  // separately, so a line shows the effect of its own fragment and not of several combined.
  std::vector<std::string> out;
  libvalidator::Tree const base = without_variants(spec);
  lcw_data_t* boards = cfg_get_subtree(spec, "switch-board");
  Lcw::cfg_iterate_objects(boards, [&](char const* board, lcw_data_t* fragment) {
    std::string const who = std::strcmp(board, "$DEFAULT") == 0 ? "on other boards" : "on board " + code(board);
    out.push_back(who + ": " + fragment_line(base.get(), fragment));
    return Lcw::Continue;
  });
  lcw_data_t* conditions = cfg_get_subtree(spec, "conditions");
  // Each condition has its own set of cases; the lines of all conditions are listed one after
  // another without grouping.
  for (int i = 0; i < cfg_get_array_length(conditions); ++i) {
    lcw_data_t* condition = cfg_get_array_element(conditions, i);
    Lcw::cfg_iterate_objects(cfg_get_subtree(condition, "condition-param-cases"),
                             [&](char const* name, lcw_data_t* fragment) {
                               out.push_back(case_applies(condition, name) + ": " +
                                             fragment_line(base.get(), fragment));
                               return Lcw::Continue;
                             });
  }
  // The cases count only for this type; on a parameter of another type they are left off the page.
  if (param(spec, "type") == "switch-type") {
    std::string const by = param(spec, "switch-type-param");
    Lcw::cfg_iterate_objects(cfg_get_subtree(spec, "switch-type-cases"), [&](char const* name, lcw_data_t* fragment) {
      std::string const who = std::strcmp(name, "$DEFAULT") == 0 ? "when " + code(by) + " has any other value"
                                                                 : "when " + code(by) + " is " + code(name);
      // A fragment that is not an object has type "" here and falls through to fragment_line,
      // which reports it.
      std::string const type = param(fragment, "type");
      // Without a type of its own the case stays a switch-type, which a check refuses.
      std::string const line = cfg_get_type(fragment) == ELEMENT_OBJECT && !cfg_contain_param(fragment, "type")
                                   ? "<span class=\"bad\">no " + code("type") + " of its own</span>"
                                   : (type.empty() ? "" : code(type) + ", ") + fragment_line(base.get(), fragment);
      out.push_back(who + ": " + line);
      return Lcw::Continue;
    });
  }
  // The alternative is described by itself and not merged over the base, unlike the fragments
  // above.
  if (lcw_data_t* alternative = cfg_get_subtree(spec, "alternative-type"))
    out.push_back("when the type's check fails, as " + code(param(alternative, "type")) + ": " + allowed(alternative));
  return out;
}

// Presence of a member decides whether its rule is listed, not its value. For "immutable" and
// "forbidden" the value is a message and is quoted; for the others it is a name or value and is
// shown as code.
std::vector<std::string> rules(lcw_data_t* spec) {
  std::vector<std::string> out;
  auto text = [&](char const* key) { return html("\"" + param(spec, key) + "\""); };
  if (cfg_contain_param(spec, "immutable")) out.push_back("cannot change once set (" + text("immutable") + ")");
  if (cfg_contain_param(spec, "forbidden")) out.push_back("may only keep its previous value (" + text("forbidden") + ")");
  if (cfg_contain_param(spec, "not-empty-when-true"))
    out.push_back("when " + code("true") + ", " + code(param(spec, "not-empty-when-true")) + " must not be empty");
  if (cfg_contain_param(spec, "validate-correction"))
    out.push_back("must equal the device's correction value " + code(param(spec, "validate-correction")));
  if (cfg_contain_param(spec, "strong-validation-only-if"))
    out.push_back("checked against the radio's mode only while " + code(param(spec, "strong-validation-only-if")));
  return out;
}

// Whether the parameter, in any of its variants, has a type whose check
// reads the limits file: its allowed values depend on the device's plan.
bool reads_limits_file(lcw_data_t* spec) {
  // Descends into every object and array below the parameter, so board fragments, condition cases,
  // oneOf alternatives and "$item" are covered without being named here.
  bool reads = false;
  Lcw::cfg_iterate_objects(spec, [&](char const* key, lcw_data_t* member) {
    if (std::strcmp(key, "type") == 0) {
      libvalidator::TypeInfo const* info = libvalidator::find_type_info(text_of(member).c_str());
      reads = info != nullptr && (info->surroundings & libvalidator::reads_limits_file) != 0;
    } else if (cfg_get_type(member) == ELEMENT_OBJECT) {
      reads = reads_limits_file(member);
    } else if (cfg_get_type(member) == ELEMENT_ARRAY) {
      for (int i = 0; !reads && i < cfg_get_array_length(member); ++i)
        reads = reads_limits_file(cfg_get_array_element(member, i));
    }
    // Stopping at the first hit is needed for the result, not just for speed: each member assigns
    // `reads` anew, so a later one would overwrite true with false.
    return reads ? Lcw::Stop : Lcw::Continue;
  });
  return reads;
}

// The values of a valid-values answer that lists them ({"range": [...]} or a
// bare list), joined for people; "" for a range or a description.
std::string listed_values(lcw_data_t* values) {
  // Both shapes of the answer are reduced to one list node here; an empty list counts as no list.
  lcw_data_t* list = cfg_get_type(values) == ELEMENT_ARRAY ? values : cfg_get_subtree(values, "range");
  if (cfg_get_type(list) != ELEMENT_ARRAY || cfg_get_array_length(list) == 0) return "";
  std::string out;
  for (int i = 0; i < cfg_get_array_length(list); ++i)
    out += (i ? ", " : "") + value_code(text_of(cfg_get_array_element(list, i)));
  return out;
}

// Why a value of type `type` could not be judged: what its check could not read.
std::string unread_surroundings(std::string const& type) {
  // The flags are tested in a fixed order and the first match gives the text, so a type that reads
  // several files names only one. A type with none of these flags, or an unknown one, gets the
  // sentence about the stored secret.
  libvalidator::TypeInfo const* info = libvalidator::find_type_info(type.c_str());
  unsigned const reads = info ? info->surroundings : 0;
  auto const needs = [](char const* file) { return std::string("its check needs ") + file + ", which could not be read"; };
  if (reads & libvalidator::reads_limits_file) return needs("the limits file");
  if (reads & libvalidator::reads_antenna_types) return needs("the antenna types file");
  if (reads & libvalidator::reads_route_tables) return needs("the route tables file");
  return "its stored secret cannot be opened with the cipher in use";
}

// Meant for a single render: counters, anchors and shown findings build up during the walk and are
// not reset, so a second render would count everything twice and number the anchors anew. It keeps
// a reference to its input, which has to outlive it.
class Page {
 public:
  // Sorts the findings by path up front, so the walk can look each configuration path up directly.
  // A finding blamed on the surroundings says nothing about the value itself and therefore goes to
  // the values not judged, with a text derived from its type instead of its reason.
  explicit Page(DocInput const& input) : input_(input) {
    for (libvalidator::Finding const& finding : input.findings) {
      if (finding.fault == libvalidator::Fault::surroundings)
        unjudged_[finding.path].push_back(unread_surroundings(finding.type));
      else
        findings_[finding.path].push_back(finding.reason);
    }
  }

  std::string render() {
    // The configuration root has the empty path, so its members get paths without a leading "/".
    // Without a configuration the list stays empty and no values are found at any depth.
    Places roots;
    if (input_.config != nullptr) roots.emplace_back("", input_.config);
    std::string body;
    std::string contents;
    Lcw::cfg_iterate_objects(input_.spec, [&](char const* name, lcw_data_t* element) {
      // The section takes the plain id, such as "p-radio", and the article of the same element,
      // rendered after it, gets "p-radio-1". The table of contents links to the section.
      std::string const id = anchor(name, anchors_);
      contents += "<li><a href=\"#" + id + "\">" + html(name) + "</a></li>\n";
      body += "<section id=\"" + id + "\">\n<h2>" + html(name) + "</h2>\n";
      body += element_html(name, element, roots, name);
      body += "</section>\n";
      return Lcw::Continue;
    });

    // Only now are the counters final, so the header cannot be written before the loop above.
    std::string out =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        "<title>" + html(input_.spec_name) + ": specification reference</title>\n"
        "<link rel=\"stylesheet\" href=\"style.css\">\n</head>\n<body>\n<header>\n"
        "<h1>" + html(input_.spec_name) + "</h1>\n<p>" + count(parameters_, "parameter", "parameters") + " in " +
        count(elements_, "element", "elements") + ". Paths name configuration members from the root; "
        "<code>*</code> stands for any item of an object list.</p>\n";
    // This also relies on the finished walk: it lists the findings that were not shown beside a
    // parameter.
    if (input_.config != nullptr) out += summary_html();
    size_t errors = 0;
    // Adds 1 for each diagnostic of severity error; others are neither counted nor listed below.
    for (libvalidator::Diagnostic const& d : input_.diagnostics) errors += d.severity == libvalidator::Severity::error;
    if (errors > 0) {
      out += "<div class=\"lint\"><p>The specification has " + count(errors, "error", "errors") +
             " (<code>validator lint</code>):</p>\n<ul>\n";
      for (libvalidator::Diagnostic const& d : input_.diagnostics)
        if (d.severity == libvalidator::Severity::error)
          out += "<li>" + code(d.spec_path.empty() ? "/" : d.spec_path) + ": " + html(d.message) + "</li>\n";
      out += "</ul></div>\n";
    }
    out += "</header>\n<nav>\n<h2>Contents</h2>\n<ul>\n" + contents + "</ul>\n</nav>\n<main>\n" + body +
           "</main>\n</body>\n</html>\n";
    return out;
  }

 private:
  using Places = std::vector<std::pair<std::string, lcw_data_t*>>;  // configuration path, node

  DocInput const& input_;
  std::map<std::string, std::vector<std::string>> findings_;  // refused, by path
  std::map<std::string, std::vector<std::string>> unjudged_;  // what could not be read, by path
  // Paths whose refusals were written beside their element; the summary lists the findings at all
  // other paths.
  std::map<std::string, bool> shown_;
  // How often each base id was used, shared by sections and articles so that their ids do not
  // clash.
  std::map<std::string, int> anchors_;
  // Counts the elements of mode "value" or "value-list", a subset of elements_, which counts each
  // call of element_html. A list item is described once, however many items the configuration has.
  size_t parameters_ = 0;
  size_t elements_ = 0;

  std::string summary_html() {
    std::string out = "<p class=\"summary\">Values of " + code(input_.config_name) + " are shown beside each parameter";
    size_t refused = 0;
    // Counts reasons, not paths: two reasons at one path add 2. The values not judged are counted
    // by path instead.
    for (auto const& finding : findings_) refused += finding.second.size();
    // The notes below are written only when something was refused or not judged.
    if (refused == 0 && unjudged_.empty()) return out + "; the check accepts them all.</p>\n";
    if (refused > 0)
      out += "; the " + (refused == 1 ? std::string("one") : std::to_string(refused)) + " the check refuses " +
             (refused == 1 ? "is" : "are") + " marked";
    if (!unjudged_.empty())
      out += std::string(refused > 0 ? ", and " : "; ") + count(unjudged_.size(), "value", "values") +
             " marked <span class=\"unjudged\">not judged</span>: the check could not read what they depend on";
    out += ".</p>\n";
    for (std::string const& note : input_.notes) out += "<p class=\"note\">" + html(note) + "</p>\n";
    // Findings at places that have no element of their own on the page.
    std::string rest;
    // Covers findings at places the specification does not describe and at members that are not
    // set. The empty path is the root and is shown as "/".
    for (auto const& finding : findings_)
      if (!shown_.count(finding.first))
        for (std::string const& reason : finding.second)
          rest += "<li>" + code(finding.first.empty() ? "/" : finding.first) + ": " + html(reason) + "</li>\n";
    if (!rest.empty()) out += "<ul class=\"refused\">\n" + rest + "</ul>\n";
    return out;
  }

  // Has to form paths exactly as the findings do, as they are looked up by the joined text: "" and
  // "radios" give "radios", then "radios" and "0" give "radios/0".
  static std::string join(std::string const& base, std::string const& name) {
    return base.empty() ? name : base + "/" + name;
  }

  // The members `name` of the configuration nodes `parents`.
  static Places instances(Places const& parents, std::string const& name) {
    // Parents without the member are dropped, so the result may be shorter than `parents`.
    // values_html therefore starts from the parents, as it also has to see where a member is
    // missing.
    Places out;
    for (auto const& parent : parents)
      if (cfg_contain_param(parent.second, name.c_str()))
        out.emplace_back(join(parent.first, name), cfg_get_child(parent.second, name.c_str()));
    return out;
  }

  // What the session allows at `path` in this configuration, when its type
  // reads the limits file and the answer lists values: the channels of each
  // radio, as its band, width and country set them.
  std::string allowed_here(std::string const& path) const {
    // The answer starts with its own line break, so callers can append it to a line directly; ""
    // adds nothing.
    if (input_.session == nullptr) return "";
    libvalidator::Tree const values(input_.session->valid_values(path, input_.config));
    std::string const listed = listed_values(values.get());
    return listed.empty() ? "" : "<br><span class=\"allowed\">allowed here:</span> " + listed;
  }

  std::string values_html(Places const& parents, std::string const& name, lcw_data_t* spec, bool& refused,
                          bool& unjudged) {
    std::string const mode = param(spec, "mode");
    // Worked out once before the loop, because it searches the whole parameter while the answer is
    // the same for each parent.
    bool const limits =
        input_.session != nullptr && (mode == "value" || mode == "value-list") && reads_limits_file(spec);
    std::string out;
    for (auto const& parent : parents) {
      std::string const path = join(parent.first, name);
      lcw_data_t* node = cfg_get_child(parent.second, name.c_str());
      if (node == nullptr) {
        // Not set: still worth its allowed values where the plan decides them.
        std::string const allowed = limits ? allowed_here(path) : "";
        // This branch ends before the findings are looked up, so a refusal at a member that is not
        // set is not marked as shown and appears in the summary list.
        if (!allowed.empty()) out += "<li class=\"unset\">" + code(path) + " not set" + allowed + "</li>\n";
        continue;
      }
      std::string value;
      if (cfg_get_type(node) == ELEMENT_SIMPLE)
        value = text_of(node);
      else if (cfg_get_type(node) == ELEMENT_ARRAY)
        value = compact(node);
      // A secret is recognized by the mark on the parameter, by the mark on its list item, or by
      // the stored form of the value itself, which also covers a parameter without a mark. The
      // value is replaced before the line is built from it.
      bool const secret = marked_secret(spec) || marked_secret(cfg_get_subtree(spec, "$item")) || looks_stored(value);
      if (secret && cfg_get_type(node) != ELEMENT_OBJECT) value = "***";
      std::string line = code(path);
      // An empty simple value still gets " = " and shows as the empty text; an object has no value
      // of its own and shows just its path.
      if (cfg_get_type(node) == ELEMENT_SIMPLE || !value.empty()) line += " = " + value_code(value);
      if (limits) line += allowed_here(path);
      auto const found = findings_.find(path);
      auto const not_judged = unjudged_.find(path);
      // A refusal wins over a value not judged at the same path. All refusal reasons are listed,
      // but only the first text for a value not judged.
      if (found != findings_.end()) {
        shown_[path] = true;
        refused = true;
        for (std::string const& reason : found->second) line += "<br><strong>refused:</strong> " + html(reason);
        out += "<li class=\"refused\">" + line + "</li>\n";
      } else if (not_judged != unjudged_.end()) {
        unjudged = true;
        out += "<li class=\"unjudged\">" + line + "<br><strong>not judged:</strong> " +
               html(not_judged->second.front()) + "</li>\n";
      } else if (cfg_get_type(node) != ELEMENT_OBJECT) {
        // An object appears only when it has a finding itself; its members have articles of their
        // own.
        out += "<li>" + line + "</li>\n";
      }
    }
    // "" makes row() leave out the whole row.
    return out.empty() ? "" : "<ul class=\"values\">\n" + out + "</ul>";
  }

  // An empty value gives no row at all, so callers pass "" for whatever does not apply. The value
  // has to be finished HTML.
  static std::string row(char const* term, std::string const& value) {
    return value.empty() ? "" : "<dt>" + std::string(term) + "</dt><dd>" + value + "</dd>\n";
  }

  // No lines give "" and not an empty list, so that row() drops the row.
  static std::string list(std::vector<std::string> const& lines) {
    if (lines.empty()) return "";
    std::string out = "<ul>";
    for (std::string const& line : lines) out += "<li>" + line + "</li>";
    return out + "</ul>";
  }

  // The element at `path`, member `name` of the configuration nodes `parents`.
  std::string element_html(std::string const& path, lcw_data_t* spec, Places const& parents, std::string const& name) {
    ++elements_;
    std::string const mode = param(spec, "mode");
    bool const parameter = mode == "value" || mode == "value-list";
    if (parameter) ++parameters_;
    Places const places = instances(parents, name);
    std::string rows;
    bool refused = false;
    bool unjudged = false;
    // Runs before the article is put together because it also sets the two flags, which decide the
    // class of the article.
    std::string const values = input_.config ? values_html(parents, name, spec, refused, unjudged) : "";
    std::string below;

    // Tested before the mode, so an element that is not validated gets no further description and
    // its members get no articles, though it is still counted and its values are shown.
    if (cfg_contain_param(spec, "do_not_validate")) {
      rows += row("checked", "no: accepted as it is, with everything below it");
    } else if (mode == "value" || mode == "value-list") {
      // In a value list the type, limits and texts belong to "$item", so all the rows below read
      // from there; a single value describes itself.
      lcw_data_t* item = mode == "value" ? spec : cfg_get_subtree(spec, "$item");
      std::string const type = param(item, "type");
      libvalidator::TypeInfo const* info = libvalidator::find_type_info(type.c_str());
      rows += row("type", code(type) + (info ? " &mdash; " + html(info->summary) : ""));
      rows += row("mode", mode == "value" ? "value" : "value list; each element:");
      rows += row("allowed", allowed(item));
      if (marked_secret(item))
        rows += row("secret", std::string("<span class=\"secret\">secret</span> stored ") +
                                  (param(item, "encrypted") == "2" ? "force-encrypted" : "encrypted"));
      rows += row("on failure", param(item, "error-description").empty()
                                    ? ""
                                    : html("\"" + param(item, "error-description") + "\""));
      rows += row("help text", param(item, "clish-format-description").empty()
                                   ? ""
                                   : html("\"" + param(item, "clish-format-description") + "\""));
      rows += row("rules", list(rules(item)));
      rows += row("varies", list(variants(item)));
    } else if (mode == "object" || mode == "object-list") {
      rows += row("mode", mode == "object" ? "object" : "object list");
      std::string const type = param(spec, "type");
      if (type == "rate-set") rows += row("check", "its basic rates must be supported rates, at least one of each");
      if (type == "dhcp-server") rows += row("check", "when enabled, " + code("start-ip") + " at most " + code("end-ip"));
      lcw_data_t* members = cfg_get_subtree(spec, "attributes");
      Places inner;
      // Only objects can have members, so other nodes are left out of the parents passed down.
      for (auto const& place : places)
        if (cfg_get_type(place.second) == ELEMENT_OBJECT) inner.push_back(place);
      std::string prefix = path;
      if (mode == "object-list") {
        lcw_data_t* item = cfg_get_subtree(spec, "$item");
        rows += row("items", "named by their " + code(param(item, "key")) +
                                 (param(spec, "max-elements").empty() ? "" : ", at most " + code(param(spec, "max-elements"))));
        members = cfg_get_subtree(item, "attributes");
        inner.clear();
        for (auto const& place : places)
          Lcw::cfg_iterate_objects(place.second, [&](char const* key, lcw_data_t* node) {
            if (cfg_get_type(node) == ELEMENT_OBJECT) inner.emplace_back(join(place.first, key), node);
            return Lcw::Continue;
          });
        prefix = join(path, "*");
      }
      Lcw::cfg_iterate_objects(members, [&](char const* member_name, lcw_data_t* member) {
        // The members' articles are collected separately and follow this one as siblings, so
        // articles are not nested in the page.
        below += element_html(join(prefix, member_name), member, inner, member_name);
        return Lcw::Continue;
      });
    } else {
      rows += row("mode", "<span class=\"bad\">" + (mode.empty() ? std::string("none") : html(mode)) + "</span>");
    }
    rows += row("in the configuration", values);

    // Taken after the members have been rendered: when paths clash, the member has already claimed
    // the lower number.
    std::string const id = anchor(path, anchors_);
    // One refused value marks the whole article, and refused takes precedence over unjudged.
    std::string const marks = refused ? " refused" : unjudged ? " unjudged" : "";
    std::string out = "<article id=\"" + id + "\" class=\"" + (parameter ? "parameter" : "group") + marks +
                      "\">\n<h3><a href=\"#" + id + "\">" + code(path) + "</a></h3>\n<dl>\n" + rows +
                      "</dl>\n</article>\n";
    return out + below;
  }
};

}  // namespace

// Each call uses a fresh Page, so its counters and anchors start from zero.
std::string doc_page_html(DocInput const& input) { return Page(input).render(); }

// The stylesheet that the page links as "style.css", so it has to be served under that name beside
// the page. Its class names, such as "refused", "unjudged" and "bad", are written out in the
// markup above and have to be changed in both places. The raw string ends only at its own
// delimiter, so quotes and parentheses in the rules need no escaping.
std::string doc_page_css() {
  return R"css(/* The reference of a specification: readable from a phone to a wide screen. */
:root { --text: #1d1d1f; --muted: #5c5c66; --line: #d9d9de; --link: #0b57a4;
        --bad: #a4001c; --bad-back: #fdeced; --secret: #6a3d9a; --unjudged: #8a5a00; }
* { box-sizing: border-box; }
body { margin: 0; font: 16px/1.5 system-ui, -apple-system, "Segoe UI", sans-serif;
       color: var(--text); background: #fff; }
header, nav, main { max-width: 62rem; margin: 0 auto; padding: 0 1rem; }
h1 { font-size: 1.7rem; margin: 1rem 0 .3rem; overflow-wrap: anywhere; }
h2 { font-size: 1.3rem; margin: 1.6rem 0 .4rem; overflow-wrap: anywhere; }
h3 { font-size: 1.02rem; margin: .2rem 0 .3rem; overflow-wrap: anywhere; }
a { color: var(--link); }
h3 a { color: inherit; text-decoration: none; }
code { font-family: ui-monospace, "DejaVu Sans Mono", monospace; font-size: .9em;
       overflow-wrap: anywhere; word-break: break-word; }
nav ul { columns: 12rem; padding-left: 1.2rem; }
article { border-top: 1px solid var(--line); padding: .5rem 0 .6rem; }
article.group h3 { color: var(--muted); }
article.refused { background: var(--bad-back); border-left: 4px solid var(--bad); padding-left: .6rem; }
dl { display: grid; grid-template-columns: 10rem minmax(0, 1fr); gap: .15rem 1rem; margin: 0; }
dt { color: var(--muted); }
dd { margin: 0; min-width: 0; }
dd ul { margin: 0; padding-left: 1.1rem; }
/* Only the refused value, never its valid siblings of a refused parameter. */
li.refused, ul.refused > li { color: var(--bad); }
li.unjudged, span.unjudged { color: var(--unjudged); }
article.unjudged { border-left: 4px solid var(--unjudged); padding-left: .6rem; }
.note { color: var(--unjudged); }
.allowed { color: var(--muted); }
.secret { color: #fff; background: var(--secret); border-radius: .3rem; padding: 0 .35rem; font-size: .85em; }
.bad { color: var(--bad); font-weight: 600; }
.sets { color: var(--muted); }
.lint { border: 1px solid var(--bad); background: var(--bad-back); padding: 0 .8rem; }
@media (max-width: 36rem) {
  dl { grid-template-columns: minmax(0, 1fr); }
  dt { font-weight: 600; margin-top: .35rem; }
  nav ul { columns: 1; }
}
)css";
}

}  // namespace validator_tool
