// The specification lint's entry, and the collector its pieces report to.

#include "lint/lint.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "lint/lint_context.h"

namespace libvalidator {
namespace lint {
namespace {

// Far deeper than any specification the reader accepts; a tree built in
// memory may nest deeper, and the lint must not run out of stack on it.
constexpr int kMostDepth = 200;

// Makes one text key of a path for the sets of this collector. The separator after each component
// keeps paths apart that plain joining would merge, such as {"a", "b"} and {"ab"}.
std::string joined_path(JsonPath const& json) {
  std::string out;
  for (std::string const& component : json) {
    out += component;
    out += '\x1f';
  }
  return out;
}

// The element a JSON path of the specification belongs to, for diagnostics
// found without the walk (members written twice).
std::vector<std::string> config_of(JsonPath const& json) {
  // For {"net", "attributes", "port", "type"} the result is {"net", "port"}: "attributes"
  // announces an element name, "$item" changes nothing, and the last component is left to the test
  // after the loop.
  std::vector<std::string> config;
  bool element = true;  // the next component names an element
  for (size_t i = 0; i + 1 < json.size(); ++i) {
    std::string const& component = json[i];
    if (element) {
      config.push_back(component);
      element = false;
    } else if (component == "attributes") {
      element = true;
    } else if (component != "$item") {
      break;  // inside an attribute of the element
    }
  }
  // The last component counts only where an element name is due: {"net", "attributes", "port"}
  // ends in the element "port" itself.
  if (element && !json.empty()) config.push_back(json.back());
  return config;
}

}  // namespace

// Searches from the last layer back to the first, so a fragment's attribute hides the one it
// overrides. Presence is enough to stop, even with a null value. The returned `layer` points into
// `view`, which must outlive the result unchanged.
Found lookup(View const& view, char const* name) {
  Found found;
  found.name = name;
  for (auto layer = view.rbegin(); layer != view.rend(); ++layer) {
    if (!cfg_contain_param(layer->node, name)) continue;
    found.value = cfg_get_child(layer->node, name);
    found.layer = &*layer;
    return found;
  }
  return found;
}

void Linter::report(Severity severity, std::vector<std::string> const& config, JsonPath const& json,
                    char const* rule, std::string message) {
  // The same text for the same rule and place is kept once, which lets overlapping layers be
  // linted repeatedly. Severity is not part of the key, so the first one reported stays.
  if (!seen_.emplace(joined_path(json), rule, message).second) return;
  Diagnostic diagnostic;
  diagnostic.spec_path = spec_path_of(config);
  diagnostic.severity = severity;
  diagnostic.rule = rule;
  diagnostic.message = std::move(message);
  if (positions_ != nullptr) {
    JsonPath place = json;
    // Climbs from the member towards the root until a place has a known position, so a finding
    // about something absent still points at its nearest enclosing member.
    for (;;) {
      if (positions_->find(root_, place, &diagnostic.line, &diagnostic.column)) break;
      if (place.empty()) break;
      place.pop_back();
    }
  }
  out_.push_back(std::move(diagnostic));
}

// Points at the attribute inside the layer that holds it and puts that layer's context before the
// message. An attribute found in no layer is reported at the root path, without context.
void Linter::about(Severity severity, Param const& param, Found const& found, char const* rule,
                   std::string const& message) {
  JsonPath json = found.layer ? found.layer->json : JsonPath();
  if (found.layer) json.push_back(found.name);
  std::string const context = found.layer ? found.layer->context : std::string();
  report(severity, param.config, json, rule, context + message);
}

// Gives 0 when there are no positions or the path is not among them; describe_kind then falls back
// to "a simple value".
char Linter::lead(JsonPath const& json) const {
  char lead = 0;
  if (positions_ == nullptr || !positions_->find(root_, json, nullptr, nullptr, &lead)) return 0;
  return lead;
}

// The depth goes up even when the answer is false. Only the first refusal is reported, however
// many branches nest too deep.
bool Linter::enter(std::vector<std::string> const& config, JsonPath const& json) {
  ++depth_;
  if (depth_ <= kMostDepth) return true;
  if (!too_deep_reported_) {
    too_deep_reported_ = true;
    report(Severity::error, config, json, "too-deep",
           "the specification nests deeper than " + std::to_string(kMostDepth) +
               " levels; the lint looks no deeper");
  }
  return false;
}

// Asking consumes the entry: a second call for the same path answers false, and finish reports
// only what is left.
bool Linter::duplicate(JsonPath const& json) {
  return duplicates_.erase(joined_path(json)) > 0;
}

void Linter::load_duplicates() {
  if (positions_ == nullptr) return;
  for (JsonPath const& json : positions_->duplicates()) duplicates_.emplace(joined_path(json), json);
}

std::vector<Diagnostic> Linter::finish() {
  // Members written twice that the walk did not meet.
  std::vector<std::pair<std::string, JsonPath>> rest(duplicates_.begin(), duplicates_.end());
  duplicates_.clear();
  for (auto const& entry : rest) {
    JsonPath const& json = entry.second;
    report(Severity::warning, config_of(json), json, "duplicate-member",
           quoted(json.back()) + " is written twice in the same object; the reader keeps the last one");
  }
  if (positions_ != nullptr) {
    // A stable sort keeps findings at one position in the order they were made. Without positions
    // the order of the walk stands.
    std::stable_sort(out_.begin(), out_.end(), [](Diagnostic const& a, Diagnostic const& b) {
      return a.line != b.line ? a.line < b.line : a.column < b.column;
    });
  }
  // out_ is a member, so without the move it would be copied. The collector is spent afterwards.
  return std::move(out_);
}

// Cuts after 80 bytes of the source text, not of the escaped result; exactly 80 bytes still appear
// whole. A tab comes out as \x09.
std::string quoted(std::string const& text) {
  constexpr size_t kLongest = 80;
  std::string out = "\"";
  for (size_t i = 0; i < text.size(); ++i) {
    if (i == kLongest) {
      out += "...";
      break;
    }
    // Unsigned, so that bytes from 0x80 up are not negative and taken for control characters; they
    // pass through unchanged.
    unsigned char const c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// Levels that stand for any name are dropped: "net", kAnyName, "port" gives "net/port".
std::string spec_path_of(std::vector<std::string> const& config) {
  std::string out;
  for (std::string const& component : config) {
    if (component == kAnyName) continue;
    if (!out.empty()) out += '/';
    out += component;
  }
  return out;
}

// An empty result means either an empty text or no simple value; a caller that must tell them
// apart checks the type first.
std::string text_of(lcw_data_t* node) {
  if (cfg_get_type(node) != ELEMENT_SIMPLE) return "";
  char const* text = cfg_object_to_string(node);
  return text ? text : "";
}

// With `most` 2, three names a, b and c give "a, b, ...", while two names are listed without the
// dots.
std::string joined(std::vector<std::string> const& names, size_t most) {
  std::string out;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i == most) {
      out += ", ...";
      break;
    }
    if (i > 0) out += ", ";
    out += names[i];
  }
  return out;
}

// The tree's type does not tell texts, booleans and numbers apart, so `lead`, the first character
// in the source as Linter::lead gives it, decides between them.
char const* describe_kind(lcw_data_t* node, char lead) {
  switch (cfg_get_type(node)) {
    case ELEMENT_OBJECT: return "an object";
    case ELEMENT_ARRAY: return "an array";
    case ELEMENT_SIMPLE:
      if (lead == '"') return "a text";
      if (lead == 't' || lead == 'f') return "a boolean";
      if (lead != 0) return "a number";
      return "a simple value";
    case ELEMENT_NONE: break;
  }
  return "null";
}

std::vector<std::string> member_names(lcw_data_t* object) {
  std::vector<std::string> names;
  if (cfg_get_type(object) != ELEMENT_OBJECT) return names;
  Lcw::cfg_iterate_objects(object, [&](char const* name, lcw_data_t*) {
    names.emplace_back(name ? name : "");
    return Lcw::Continue;
  });
  return names;
}

void lint_specification(lcw_data_t* spec, TextPositions const* positions,
                        std::vector<Diagnostic>& out) {
  if (cfg_get_type(spec) != ELEMENT_OBJECT) return;
  Linter linter(spec, positions);
  // Has to come before the walk: duplicate() can only answer from the loaded entries, and finish
  // must run last to report those the walk did not ask about.
  linter.load_duplicates();
  Lcw::cfg_iterate_objects(spec, [&](char const* name, lcw_data_t* element) {
    Param param;
    param.config = {name};
    JsonPath const json = {name};
    if (linter.duplicate(json))
      linter.warning(param, json, "duplicate-member",
                     quoted(name) + " is written twice in the specification; the reader keeps the last one");
    lint_element(linter, element, param, json, kAnyPlace);
    return Lcw::Continue;
  });
  std::vector<Diagnostic> found = linter.finish();
  // Appends, so what the caller already had in `out` stays in front; the sorting in finish covers
  // this run alone.
  out.insert(out.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
}

}  // namespace lint
}  // namespace libvalidator
