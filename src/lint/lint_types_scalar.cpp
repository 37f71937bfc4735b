// Reference rows of the scalar and string types.

#include "lint/lint_types.h"

namespace libvalidator {
namespace lint {

namespace {

using K = AttributeKind;

// Appends the reference rows of the "integer", "boolean", "enum" and "string" types to the
// caller's vector. Each row puts the type's rule into words and adds the attributes it reads, its
// failure texts and an example specification with accepted and refused configurations. The length
// and pattern attributes stand apart as constants and go into the "string" row. Rows already in
// the vector stay as they are, and a second call would add the four again.
AttributeInfo const kLengthMin = {
    "minimal-length", K::integer,
    "Fewest bytes the text may have; 0 or absent: no minimum. An empty text passes a minimum of 0."};
AttributeInfo const kLengthMax = {"maximal-length", K::integer,
                                  "Most bytes the text may have; 0 or absent: no maximum."};
// An empty pattern is not the same as an absent one: by the "string" row's rule, lengths are
// checked only when "pattern" is present, so "" is the way to ask for lengths alone.
AttributeInfo const kPattern = {
    "pattern", K::text,
    "Regular expression (XML Schema dialect) that the whole text must match; \"\" checks the "
    "lengths alone."};

}  // namespace

void add_scalar_type_info(std::vector<TypeInfo>& out) {
  // The two refusals come from different steps. 5000 is a well-formed integer but lies above 4094,
  // so its reason names the bounds; "+5" would lie within them but fails on its plus sign. The
  // accepted pair shows that a JSON number and a text count alike, and that the upper bound itself
  // passes.
  out.push_back(TypeInfo{
      "integer",
      "a decimal integer, optionally within a range",
      "An optional minus sign followed by decimal digits, as a JSON number or a text (no plus "
      "sign, blanks or fraction; leading zeros are allowed). Without \"range\" any number of "
      "digits passes; with it the value must convert to a 32-bit integer within both bounds.",
      {{"range", K::array,
        "[minimum, maximum], both included, both 32-bit integers. A failed check's description "
        "names the two bounds."}},
      {"invalid integer parameter value", "invalid integer parameter range specification",
       "invalid integer parameter value - out of range [%d..%d]"},
      {R"json({"vlan": {"mode": "value", "type": "integer", "range": [1, 4094]}})json",
       R"json([{"vlan": 10}, {"vlan": "4094"}])json",
       R"json([
  {"configuration": {"vlan": 5000}, "path": "vlan",
   "reason": "invalid integer parameter value - out of range [1..4094]"},
  {"configuration": {"vlan": "+5"}, "path": "vlan", "reason": "invalid integer parameter value"}
])json"}});

  // The accepted example mixes the JSON boolean true with the text "false", as both forms are
  // valid for one member. "yes" fails, because nothing but the two exact words counts.
  out.push_back(TypeInfo{
      "boolean",
      "true or false",
      "The JSON booleans or the texts \"true\" and \"false\", exactly (letter case counts). The "
      "boolean conversions rewrite such members as JSON booleans or as texts.",
      {},
      {"invalid boolean parameter value"},
      {R"json({"enabled": {"mode": "value", "type": "boolean"}})json",
       R"json([{"enabled": true}, {"enabled": "false"}])json",
       R"json([
  {"configuration": {"enabled": "yes"}, "path": "enabled", "reason": "invalid boolean parameter value"}
])json"}});

  // The row describes two modes, and "$ref" decides: when it is present, "range" is not read, and
  // "can-be-empty" counts only then. With "range" alone, the empty value has to be listed as "" to
  // pass. The refused "ON" differs from the listed "on" in letter case only.
  out.push_back(TypeInfo{
      "enum",
      "one of a list of values, or the name of a member of a configuration node",
      "With \"range\": one of its elements, compared as text, exactly (the number 5 in the list "
      "matches the value 5 or \"5\", not \"05\"); an empty value passes only when the list holds "
      "\"\". With \"$ref\": the name of a member of the configuration node at that path; every "
      "value passes when that node does not exist. A failed check's description lists the "
      "values.",
      {{"range", K::array, "The allowed values, each a text or a number."},
       {"$ref", K::text,
        "Absolute configuration path of an object or object list whose member names are the "
        "allowed values; \"range\" is then not read."},
       {"can-be-empty", K::integer,
        "With \"$ref\": a non-zero integer lets the empty value pass. Not read without "
        "\"$ref\"."}},
      {"invalid enum parameter range specification", "invalid enum parameter specification",
       "invalid enum parameter value"},
      {R"json({"led-mode": {"mode": "value", "type": "enum", "range": ["on", "off", "blink"]}})json",
       R"json([{"led-mode": "blink"}])json",
       R"json([
  {"configuration": {"led-mode": "ON"}, "path": "led-mode", "reason": "invalid enum parameter value"}
])json"}});

  // The order of the rules decides the example's reasons. "AP-1" has four bytes, within 1 to 8,
  // and so reaches the pattern, which refuses its capitals. "access-point" would match the
  // pattern, but its twelve bytes fail the length check first. Without "pattern" in the
  // specification it would pass, as lengths are then not checked. In the raw string the two
  // backslashes reach the JSON parser as written, and it turns them into the single one that the
  // expression needs before the hyphen.
  out.push_back(TypeInfo{
      "string",
      "a text, with optional lengths and pattern, a decimal number, or a member name",
      "The rules are tried in this order: with \"can-be-empty\" the empty text passes; with "
      "\"fraction-digits\" the text must be a decimal number (C `strtod` forms, no trailing "
      "blank) with at most that many characters after the point, within \"range\" when given, "
      "and nothing else is checked; with \"$ref\" the text must name a member of the "
      "configuration node at that path (every text passes when it does not exist); without "
      "\"pattern\" every text passes, **the lengths included**; otherwise the lengths and then "
      "the pattern are checked. A stored secret (\"encrypted:\" or \"force_encrypted:\") is "
      "opened with the session's cipher first, and its plain text is checked.",
      {{"can-be-empty", K::presence, "Present (whatever its value): the empty text passes."},
       kLengthMin,
       kLengthMax,
       kPattern,
       {"fraction-digits", K::integer,
        "The text is a decimal number with at most this many characters after the point (1 when "
        "absent but a point is written)."},
       {"range", K::array,
        "With \"fraction-digits\": [minimum, maximum] as 32-bit integers, both included."},
       {"$ref", K::text,
        "Absolute configuration path of an object or object list whose member names are the "
        "allowed texts."}},
      {"invalid string parameter value", "decryption failed (cannot open board dev)",
       "invalid string length, minimal-length is %zu%s",
       "invalid string length, maximal-length is %zu", "can't compile regular expression",
       "invalid string parameter value (pattern not matching)", "must be a decimal number",
       "too many decimal places, maximum is %d", "invalid decimal parameter range specification",
       "invalid decimal parameter value - out of range [%d..%d]"},
      {R"json({"name": {"mode": "value", "type": "string", "minimal-length": 1,
          "maximal-length": 8, "pattern": "[a-z][a-z0-9\\-]*"}})json",
       R"json([{"name": "ap-1"}])json",
       R"json([
  {"configuration": {"name": "AP-1"}, "path": "name",
   "reason": "invalid string parameter value (pattern not matching)"},
  {"configuration": {"name": "access-point"}, "path": "name",
   "reason": "invalid string length, maximal-length is 8"}
])json"}});
}

}  // namespace lint
}  // namespace libvalidator
