// The texts and integers the types' schema functions ask for: the string
// rules' lengths and patterns, and integers as JSON numbers or texts.

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "engine/pattern.h"
#include "schema/ecma_pattern.h"
#include "schema/generator.h"

namespace libvalidator {
namespace schema {

namespace {

// Decimal texts without leading zeros from `low` to `high`, both of the
// same number of digits.
std::string same_length_range(std::string const& low, std::string const& high);

// A digit followed by the texts of `rest`, grouped where they are several.
std::string prefixed(char digit, std::string const& rest) {
  return std::string(1, digit) + (rest.find('|') == std::string::npos ? rest : "(?:" + rest + ")");
}

std::string same_length_range(std::string const& low, std::string const& high) {
  if (low == high) return low;
  auto const span = [](char from, char to) {
    return from == to ? std::string(1, from) : "[" + std::string(1, from) + "-" + to + "]";
  };
  if (low.size() == 1) return span(low[0], high[0]);
  std::string const low_rest = low.substr(1), high_rest = high.substr(1);
  if (low[0] == high[0]) return prefixed(low[0], same_length_range(low_rest, high_rest));
  std::string const nines(low_rest.size(), '9'), zeros(low_rest.size(), '0');
  std::string const any = low_rest.size() == 1 ? "[0-9]" : "[0-9]{" + std::to_string(low_rest.size()) + "}";
  // The first digits whose every continuation is in range take one class.
  bool const low_whole = low_rest == zeros, high_whole = high_rest == nines;
  char const from = static_cast<char>(low_whole ? low[0] : low[0] + 1);
  char const to = static_cast<char>(high_whole ? high[0] : high[0] - 1);
  std::vector<std::string> parts;
  if (!low_whole) parts.push_back(prefixed(low[0], same_length_range(low_rest, nines)));
  if (from <= to) parts.push_back(span(from, to) + any);
  if (!high_whole) parts.push_back(prefixed(high[0], same_length_range(zeros, high_rest)));
  std::string out;
  for (std::string const& part : parts) out += (out.empty() ? "" : "|") + part;
  return out;
}

// Decimal texts without leading zeros of the numbers from `low` to `high`
// (0 <= low <= high).
std::string digits_range(int64_t low, int64_t high) {
  std::string out;
  for (int64_t from = low; from <= high;) {
    std::string const text = std::to_string(from);
    int64_t width_end = 9;
    for (size_t i = 1; i < text.size(); ++i) width_end = width_end * 10 + 9;
    int64_t const to = width_end < high ? width_end : high;
    if (!out.empty()) out += "|";
    out += same_length_range(text, std::to_string(to));
    if (to == high) break;
    from = to + 1;
  }
  return out;
}

bool length_fits(size_t length, SchemaHelp::Text const& rules) {
  return length >= rules.minimum && (rules.maximum == 0 || length <= rules.maximum);
}

}  // namespace

Tree any_of(std::vector<Tree>& schemas) {
  for (Tree& schema : schemas)
    if (is_empty(schema.get())) return object();
  if (schemas.size() == 1) return std::move(schemas[0]);
  Tree out = object();
  if (schemas.empty()) {
    put_json(out.get(), "not", "{}");
    return out;
  }
  lcw_data_t* list = cfg_insert_empty_array(out.get(), "anyOf");
  for (Tree const& schema : schemas) put(list, nullptr, schema.get());
  return out;
}

void Generator::add(lcw_data_t* schema, char const* literal) const {
  Tree const fragment = json(literal);
  int error = 0;
  if (fragment) cfg_merge(schema, fragment.get(), &error);
}

void Generator::text(lcw_data_t* schema, Text const& given) const {
  Text rules = given;
  // Limits beyond any text, as the check compares them: a negative minimum
  // refuses every text that does not pass as empty, a negative maximum none.
  bool const refuses_all = rules.minimum > INT32_MAX;
  if (rules.maximum > INT32_MAX) rules.maximum = 0;
  bool const has_pattern = rules.pattern != nullptr && rules.pattern[0] != '\0';
  EcmaPattern pattern = has_pattern ? translate_pattern(rules.pattern) : EcmaPattern{};
  if (rules.ecma) {
    pattern.exact = true;
    pattern.source = rules.ecma;
  } else if (has_pattern && !pattern.exact) {
    leave_out(schema, "pattern",
              ("the pattern " + std::string(rules.pattern) + " is not checked: " + pattern.why).c_str());
  }

  std::vector<Tree> branches;
  if (rules.secrets && rules.secret_marked)
    leave_out(schema, "secret",
              "a stored secret (\"encrypted:...\") is checked as its plain text, which only the "
              "device's cipher opens");
  if (rules.secrets) {
    branches.push_back(json(R"({"type": "string", "pattern": "^(?:force_)?encrypted:"})"));
  }
  bool const empty_passes = rules.empty_passes;
  if (refuses_all) {
    if (empty_passes) branches.push_back(json(R"({"const": ""})"));
  } else {
    // A byte count is at most four times the characters: the minimum is
    // kept as characters, the maximum as a character maximum, which is
    // looser for texts beyond ASCII.
    size_t const minimum_characters = (rules.minimum + 3) / 4;
    if (empty_passes && (minimum_characters > 0 || (pattern.exact && !pattern.source.empty())))
      branches.push_back(json(R"({"const": ""})"));
    Tree text = schema::object();
    put_text(text.get(), "type", "string");
    if (minimum_characters > 0)
      put_number(text.get(), "minLength", static_cast<long long>(minimum_characters));
    if (rules.maximum > 0) put_number(text.get(), "maxLength", static_cast<long long>(rules.maximum));
    if (rules.minimum > 1 || rules.maximum > 0)
      leave_out(schema, "bytes",
                "lengths count bytes, JSON Schema characters: a text beyond ASCII may pass the "
                "schema's lengths and still be too long or too short");
    if (pattern.exact && !pattern.source.empty()) put_text(text.get(), "pattern", pattern.source);
    branches.push_back(std::move(text));
    // Numbers and booleans are checked as the texts they are written as.
    if (rules.numbers && (!pattern.exact || rules.ecma || pattern.numbers))
      branches.push_back(json(R"({"type": "number"})"));
    std::string booleans;
    for (char const* word : {"true", "false"}) {
      if (!length_fits(std::strlen(word), rules)) continue;
      if (has_pattern && !pattern::matches(rules.pattern, word)) continue;
      booleans += booleans.empty() ? "" : ", ";
      booleans += word;
    }
    if (!booleans.empty()) branches.push_back(json(R"({"enum": [)" + booleans + "]}"));
  }
  Tree const whole = any_of(branches);
  int error = 0;
  cfg_merge(schema, whole.get(), &error);
}

void Generator::integer(lcw_data_t* schema, int64_t minimum, int64_t maximum) const {
  if (minimum > maximum) return add(schema, R"({"not": {}})");
  Tree number = json(R"({"type": "integer"})");
  Tree text = json(R"({"type": "string"})");
  if (minimum == INT64_MIN && maximum == INT64_MAX) {
    put_text(text.get(), "pattern", "^-?[0-9]+$");
  } else {
    put_number(number.get(), "minimum", minimum);
    put_number(number.get(), "maximum", maximum);
    // Leading zeros are read as the check reads them: "007" is 7.
    std::string alternatives;
    if (maximum >= 0) alternatives = "0*(?:" + digits_range(minimum > 0 ? minimum : 0, maximum) + ")";
    if (minimum <= 0) {
      int64_t const closest = maximum < 0 ? -maximum : 0;
      alternatives += (alternatives.empty() ? "" : "|") + std::string("-0*(?:") +
                      digits_range(closest, -minimum) + ")";
    }
    put_text(text.get(), "pattern", "^(?:" + alternatives + ")$");
  }
  std::vector<Tree> branches;
  branches.push_back(std::move(number));
  branches.push_back(std::move(text));
  Tree const whole = any_of(branches);
  int error = 0;
  cfg_merge(schema, whole.get(), &error);
}

}  // namespace schema
}  // namespace libvalidator
