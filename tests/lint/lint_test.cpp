// The specification lint: the diagnostics of compiling a session, one small
// specification per mistake.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "libvalidator/validator.h"
#include "support/test_support.h"

namespace libvalidator {
namespace {

using testing::Json;
using libvalidator::Tree;

// Turns a list of diagnostics into text for the failure messages of this file's assertions, so
// that a wrong count or rule shows what the lint really said. It decides no test by itself, so its
// format can change without touching an expectation.
std::string Describe(std::vector<Diagnostic> const& diagnostics) {
  // Stays empty for an empty list. A failed count with nothing printed after it therefore means
  // that the lint found nothing at all.
  std::string out;
  for (Diagnostic const& d : diagnostics)
    out += std::to_string(d.line) + ":" + std::to_string(d.column) + " " +
           (d.severity == Severity::error ? "error " : "warning ") + d.spec_path + ": " + d.message +
           " [" + d.rule + "]\n";
  return out;
}

// One row of kMistakes: a specification and what its single diagnostic must hold. Rows are filled
// by position, and five of the six fields are plain texts, so a field added or moved here shifts
// the meaning of the rows without an error from the compiler wherever the types still fit.
struct Mistake {
  // Used only for the trace of a failing row; nothing is compared with it.
  char const* name;
  // The JSON text to compile. Most rows use raw literals; the pattern that is not UTF-8 needs an
  // ordinary one, since a raw literal would keep "\xc0" as four characters instead of one byte.
  char const* spec;
  // Checked apart from the rule because one rule may come with either severity: "bad-range" is an
  // error for the range [5], which lacks a bound, and a warning for [1, 2, 3], which has one
  // element too many.
  Severity severity;
  // The identifier of the rule, compared whole, while the message is matched only in part.
  char const* rule;
  // The names of the elements from the root down, joined by "/". The levels "attributes" and
  // "$item" add no name: the parameter "a" under the attributes of "o" is "o/a", and a mistake in
  // the "$item" of the list "l" is placed at "l".
  char const* path;
  char const* message;  // a piece of the message
};

// Each specification holds one mistake and draws exactly one diagnostic.
Mistake const kMistakes[] = {
    // errors: a check would fail or misbehave
    {"unknown type", R"({"a": {"mode": "value", "type": "strng"}})", Severity::error, "unknown-type", "a",
     "unknown type \"strng\"; did you mean \"string\"?"},
    {"unknown mode", R"({"a": {"mode": "values", "type": "string"}})", Severity::error, "unknown-mode", "a",
     "did you mean \"value\"?"},
    {"missing mode", R"({"a": {"type": "string"}})", Severity::error, "missing-mode", "a", "no \"mode\""},
    {"missing type", R"({"a": {"mode": "value"}})", Severity::error, "missing-type", "a", "no \"type\""},
    {"unknown object type", R"({"a": {"mode": "object", "type": "rateset", "attributes": {}}})",
     Severity::error, "unknown-type", "a", "did you mean \"rate-set\"?"},
    {"pattern that does not compile", R"({"a": {"mode": "value", "type": "string", "pattern": "[a-z"}})",
     Severity::error, "bad-pattern", "a", "does not compile in the XML Schema dialect"},
    {"lazy quantifier", R"({"a": {"mode": "value", "type": "string", "pattern": "a+?"}})", Severity::error,
     "bad-pattern", "a", "no lazy quantifiers"},
    {"escape of another dialect", R"({"a": {"mode": "value", "type": "string", "pattern": "a\\/b"}})",
     Severity::error, "bad-pattern", "a", "\\/ is no escape of this dialect"},
    {"pattern not UTF-8", "{\"a\": {\"mode\": \"value\", \"type\": \"string\", \"pattern\": \"\xc0\xb9\"}}",
     Severity::error, "bad-pattern", "a", "not well-formed UTF-8"},
    {"reference to nothing",
     R"({"vlans": {"mode": "object", "attributes": {}}, "a": {"mode": "value", "type": "enum", "$ref": "/nowhere"}})",
     Severity::error, "bad-reference", "a", "names no node of the specification"},
    {"reference to a parameter",
     R"({"b": {"mode": "value", "type": "string"}, "a": {"mode": "value", "type": "enum", "$ref": "/b"}})",
     Severity::error, "bad-reference", "a", "names a parameter"},
    {"reference inside an item",
     R"({"l": {"mode": "object-list", "$item": {"mode": "object", "key": "n", "attributes": {"n": {"mode": "value", "type": "string"}}}},
        "a": {"mode": "value", "type": "string", "$ref": "/l/x/n"}})",
     Severity::error, "bad-reference", "a", "names a parameter"},
    {"condition path to nothing",
     R"({"o": {"mode": "object", "attributes": {
          "m": {"mode": "value", "type": "string"},
          "a": {"mode": "value", "type": "string", "conditions": [
            {"condition-param-path": "nm", "condition-param-cases": {"x": {"pattern": "x"}}}]}}}})",
     Severity::error, "bad-path", "o/a", "did you mean \"m\"?"},
    {"relative condition path to an object",
     R"({"o": {"mode": "object", "attributes": {
          "m": {"mode": "object", "attributes": {}},
          "a": {"mode": "value", "type": "string", "conditions": [
            {"condition-param-path": "./m", "condition-param-cases": {"x": {"pattern": "x"}}}]}}}})",
     Severity::error, "bad-path", "o/a", "names an object, not a parameter"},
    {"placeholder to nothing",
     R"({"o": {"mode": "object", "attributes": {"k": {"mode": "value", "type": "string"}}},
        "a": {"mode": "value", "type": "string", "conditions": [
          {"condition-param-path": "/o/${./q}", "condition-param-cases": {"x": {"pattern": "x"}}}]}})",
     Severity::error, "bad-path", "a", "placeholder \"${./q}\""},
    {"value-list element naming a sibling",
     R"({"o": {"mode": "object", "attributes": {
          "m": {"mode": "value", "type": "string"},
          "l": {"mode": "value-list", "$item": {"mode": "value", "type": "string", "conditions": [
            {"condition-param-path": "m", "condition-param-cases": {"x": {"pattern": "x"}}}]}}}}})",
     Severity::error, "bad-path", "o/l", "names a sibling, and this value has none"},
    {"condition without cases",
     R"({"b": {"mode": "value", "type": "boolean"}, "a": {"mode": "value", "type": "string", "conditions": [{"condition-param-path": "b"}]}})",
     Severity::error, "condition", "a", "no \"condition-param-cases\""},
    {"condition with empty cases",
     R"({"b": {"mode": "value", "type": "boolean"}, "a": {"mode": "value", "type": "string", "conditions": [{"condition-param-path": "b", "condition-param-cases": {}}]}})",
     Severity::error, "condition", "a", "has no cases"},
    {"condition naming nothing",
     R"({"a": {"mode": "value", "type": "string", "conditions": [{"condition-param-cases": {"x": {}}}]}})",
     Severity::error, "condition", "a", "names neither"},
    {"condition case that is not an object",
     R"({"b": {"mode": "value", "type": "boolean"}, "a": {"mode": "value", "type": "string", "conditions": [{"condition-param-path": "b", "condition-param-cases": {"true": [1]}}]}})",
     Severity::error, "condition", "a", "is an array, not an object"},
    {"switch-type without parameter",
     R"({"a": {"mode": "value", "type": "switch-type", "switch-type-cases": {"$DEFAULT": {"type": "string"}}}})",
     Severity::error, "switch-type", "a", "no \"switch-type-param\""},
    {"switch-type parameter to nothing",
     R"({"a": {"mode": "value", "type": "switch-type", "switch-type-param": "band", "switch-type-cases": {"$DEFAULT": {"type": "string"}}}})",
     Severity::error, "bad-path", "a", "\"switch-type-param\" \"band\" names nothing"},
    {"switch-type without cases",
     R"({"b": {"mode": "value", "type": "string"}, "a": {"mode": "value", "type": "switch-type", "switch-type-param": "b"}})",
     Severity::error, "switch-type", "a", "no \"switch-type-cases\""},
    {"switch-type with empty cases",
     R"({"b": {"mode": "value", "type": "string"}, "a": {"mode": "value", "type": "switch-type", "switch-type-param": "b", "switch-type-cases": {}}})",
     Severity::error, "switch-type", "a", "has no cases"},
    {"switch-type case that is not an object",
     R"({"b": {"mode": "value", "type": "string"}, "a": {"mode": "value", "type": "switch-type", "switch-type-param": "b", "switch-type-cases": {"$DEFAULT": "string"}}})",
     Severity::error, "switch-type", "a", "is a text, not an object"},
    {"switch-type case without type",
     R"({"b": {"mode": "value", "type": "string"}, "a": {"mode": "value", "type": "switch-type", "switch-type-param": "b", "switch-type-cases": {"$DEFAULT": {"pattern": "x"}}}})",
     Severity::error, "switch-type", "a", "no \"type\""},
    {"object list without key",
     R"({"l": {"mode": "object-list", "$item": {"mode": "object", "attributes": {"n": {"mode": "value", "type": "string"}}}}})",
     Severity::error, "missing-key", "l", "\"$item\" has no \"key\""},
    {"key on the list instead of its item",
     R"({"l": {"mode": "object-list", "key": "n", "$item": {"mode": "object", "attributes": {"n": {"mode": "value", "type": "string"}}}}})",
     Severity::error, "missing-key", "l", "move the list's \"key\" into \"$item\""},
    {"list without item", R"({"l": {"mode": "value-list"}})", Severity::error, "missing-item", "l",
     "without \"$item\""},
    {"board fragment that is not an object",
     R"({"a": {"mode": "value", "type": "string", "switch-board": {"ap-4x4": 7}}})", Severity::error,
     "board-fragment", "a", "is a number, not an object"},
    {"board fragment holding a board fragment",
     R"({"a": {"mode": "value", "type": "string", "switch-board": {"$DEFAULT": {"switch-board": {"x": {}}}}}})",
     Severity::error, "board-fragment", "a", "holds a \"switch-board\" of its own"},
    {"text where an integer is expected",
     R"({"a": {"mode": "value", "type": "string", "pattern": "", "maximal-length": "eight"}})",
     Severity::error, "wrong-kind", "a", "\"maximal-length\" must be an integer"},
    {"object where a text is expected", R"({"a": {"mode": "value", "type": "string", "pattern": {}}})",
     Severity::error, "wrong-kind", "a", "\"pattern\" must be a text"},
    {"range that is not an array", R"({"a": {"mode": "value", "type": "integer", "range": {"min": 1}}})",
     Severity::error, "wrong-kind", "a", "\"range\" must be an array"},
    {"range bound beyond 32 bits", R"({"a": {"mode": "value", "type": "integer", "range": [1, 10000000000]}})",
     Severity::error, "bad-range", "a", "is not a 32-bit integer"},
    {"range of one bound", R"({"a": {"mode": "value", "type": "integer", "range": [5]}})", Severity::error,
     "bad-range", "a", "not 1 elements"},
    {"enum without values", R"({"a": {"mode": "value", "type": "enum"}})", Severity::error, "missing-range", "a",
     "an enum needs \"range\""},
    {"enum value that is no value", R"({"a": {"mode": "value", "type": "enum", "range": ["x", {}]}})",
     Severity::error, "bad-range", "a", "invalid enum parameter specification"},
    {"element specification that is not an object", R"({"a": "string"})", Severity::error, "wrong-kind", "a",
     "must be an object"},
    {"root written as an element", R"({"mode": "object", "a": {"mode": "value", "type": "string"}})",
     Severity::error, "wrong-kind", "mode", "the root is no element"},
    {"value-list of objects", R"({"l": {"mode": "value-list", "$item": {"mode": "object", "attributes": {}}}})",
     Severity::error, "wrong-mode", "l", "needs \"mode\": \"value\""},
    {"alternative without mode",
     R"({"a": {"mode": "value", "type": "oneOf", "oneOf": [{"type": "integer"}]}})", Severity::error,
     "wrong-mode", "a", "oneOf\" alternative 1: an alternative is a whole parameter specification"},
    {"forbidden on a value-list element",
     R"({"l": {"mode": "value-list", "$item": {"mode": "value", "type": "string", "forbidden": "no"}}})",
     Severity::error, "always-fails", "l", "always fails"},
    {"dependent path to nothing",
     R"({"a": {"mode": "value", "type": "boolean", "not-empty-when-true": "domain"}})", Severity::error,
     "bad-path", "a", "\"not-empty-when-true\" \"domain\" names nothing"},

    // warnings: probably not what the author meant
    {"unknown attribute", R"({"a": {"mode": "value", "type": "integer", "rnage": [1, 2]}})", Severity::warning,
     "unknown-attribute", "a", "did you mean \"range\"?"},
    {"unknown attribute far from any", R"({"a": {"mode": "value", "type": "boolean", "colour": "red"}})",
     Severity::warning, "unknown-attribute", "a", "unknown attribute \"colour\" for type \"boolean\""},
    {"misspelt length", R"({"a": {"mode": "value", "type": "string", "pattern": "", "maximum-length": 5}})",
     Severity::warning, "unknown-attribute", "a", "did you mean \"maximal-length\"?"},
    {"attribute another type reads", R"({"a": {"mode": "value", "type": "integer", "pattern": "[0-9]+"}})",
     Severity::warning, "ignored-attribute", "a", "\"pattern\" is not read by type \"integer\""},
    {"object attribute on a parameter",
     R"({"a": {"mode": "value", "type": "integer", "max-elements": 3}})", Severity::warning,
     "ignored-attribute", "a", "it is read on object lists"},
    {"lengths without pattern", R"({"a": {"mode": "value", "type": "string", "maximal-length": 8}})",
     Severity::warning, "ignored-attribute", "a", "lengths are checked only together with \"pattern\""},
    {"pattern beside a decimal", R"({"a": {"mode": "value", "type": "string", "fraction-digits": 1, "pattern": "[0-9.]+"}})",
     Severity::warning, "ignored-attribute", "a", "checked as a decimal number only"},
    {"range on a string", R"({"a": {"mode": "value", "type": "string", "range": [1, 2]}})", Severity::warning,
     "ignored-attribute", "a", "only with \"fraction-digits\""},
    {"can-be-empty zero on a string", R"({"a": {"mode": "value", "type": "string", "can-be-empty": 0}})",
     Severity::warning, "ignored-attribute", "a", "counts by its presence alone"},
    {"can-be-empty on an enum list", R"({"a": {"mode": "value", "type": "enum", "range": ["x"], "can-be-empty": 1}})",
     Severity::warning, "ignored-attribute", "a", "only with \"$ref\""},
    {"reference on a type whose check ignores it",
     R"({"v": {"mode": "object", "attributes": {}}, "a": {"mode": "value", "type": "integer", "$ref": "/v"}})",
     Severity::warning, "ignored-attribute", "a", "only the valid values list"},
    {"reversed range", R"({"a": {"mode": "value", "type": "integer", "range": [10, 1]}})", Severity::warning,
     "reversed-range", "a", "[10, 1] has its lower end above its upper end"},
    {"reversed lengths", R"({"a": {"mode": "value", "type": "string", "pattern": "", "minimal-length": 9, "maximal-length": 3}})",
     Severity::warning, "reversed-range", "a", "no text can pass"},
    {"extra range elements", R"({"a": {"mode": "value", "type": "integer", "range": [1, 2, 3]}})",
     Severity::warning, "bad-range", "a", "only the first two elements"},
    {"anchors of another dialect", R"({"a": {"mode": "value", "type": "string", "pattern": "^[a-z]+$"}})",
     Severity::warning, "pattern-dialect", "a", "\"^\" and \"$\" are ordinary characters here"},
    {"unicode digits", R"({"a": {"mode": "value", "type": "string", "pattern": "\\d{4}"}})", Severity::warning,
     "pattern-dialect", "a", "write [0-9] for ASCII digits"},
    {"reversed count", R"({"a": {"mode": "value", "type": "string", "pattern": "a{3,1}"}})", Severity::warning,
     "pattern-dialect", "a", "{3,1}"},
    {"pattern that makes the matcher backtrack",
     R"({"a": {"mode": "value", "type": "string", "pattern": "(a|aa)*b"}})", Severity::warning,
     "slow-pattern", "a", "pattern may be slow"},
    {"nested counted repetitions",
     R"({"a": {"mode": "value", "type": "string", "pattern": "(a{1,30}){1,30}b"}})", Severity::warning,
     "slow-pattern", "a", "pattern may be slow"},
    {"enum with a value twice", R"({"a": {"mode": "value", "type": "enum", "range": ["on", 5, "5"]}})",
     Severity::warning, "duplicate-value", "a", "\"5\" is listed twice"},
    {"condition case for a value the parameter never takes",
     R"({"b": {"mode": "value", "type": "enum", "range": ["on", "off"]},
        "a": {"mode": "value", "type": "string", "conditions": [
          {"condition-param-path": "b", "condition-param-cases": {"on": {"pattern": "x"}, "maybe": {"pattern": "y"}}}]}})",
     Severity::warning, "unreachable-case", "a", "can never be chosen for \"maybe\": \"b\" takes \"on\", \"off\""},
    {"condition case taken by an earlier case",
     R"({"b": {"mode": "value", "type": "boolean"},
        "a": {"mode": "value", "type": "string", "conditions": [
          {"condition-param-path": "b", "condition-param-cases": {"true": {"pattern": "x"}, "true,false": {"pattern": "y"}}}]}})",
     Severity::warning, "unreachable-case", "a", "already taken by case \"true\""},
    {"condition case with a blank after the comma",
     R"({"b": {"mode": "value", "type": "enum", "range": ["x", "y"]},
        "a": {"mode": "value", "type": "string", "conditions": [
          {"condition-param-path": "b", "condition-param-cases": {"x, y": {"pattern": "x"}}}]}})",
     Severity::warning, "unreachable-case", "a", "blanks around \",\" stay part of the case value"},
    {"default of a condition",
     R"({"b": {"mode": "value", "type": "boolean"},
        "a": {"mode": "value", "type": "string", "conditions": [
          {"condition-param-path": "b", "condition-param-cases": {"$DEFAULT": {"pattern": "x"}}}]}})",
     Severity::warning, "unreachable-case", "a", "conditions have no \"$DEFAULT\""},
    {"file condition case other than true and false",
     R"({"a": {"mode": "value", "type": "string", "conditions": [
          {"condition-file-exists": "/etc/x", "condition-param-cases": {"yes": {"pattern": "x"}}}]}})",
     Severity::warning, "unreachable-case", "a", "the file test takes \"true\", \"false\""},
    {"switch-type case split at a comma",
     R"({"b": {"mode": "value", "type": "enum", "range": ["2", "5"]},
        "a": {"mode": "value", "type": "switch-type", "switch-type-param": "b", "switch-type-cases": {
          "2,5": {"type": "integer"}, "$DEFAULT": {"type": "string"}}}})",
     Severity::warning, "unreachable-case", "a", "not split at \",\""},
    {"switch-type value without case",
     R"({"b": {"mode": "value", "type": "enum", "range": [2, 5, 6]},
        "a": {"mode": "value", "type": "switch-type", "switch-type-param": "b", "switch-type-cases": {
          "2": {"type": "integer"}, "5": {"type": "integer"}}}})",
     Severity::warning, "uncovered-case", "a", "no case for \"6\" of \"b\""},
    {"error description with a placeholder",
     R"({"a": {"mode": "value", "type": "integer", "error-description": "must be below %d"}})",
     Severity::warning, "description-placeholder", "a", "\"%d\" is shown as it stands"},
    {"error description with a description placeholder",
     R"({"a": {"mode": "value", "type": "integer", "error-description": "from #p0 to #p1"}})",
     Severity::warning, "description-placeholder", "a", "\"#p0\""},
    {"error description beside an alternative type",
     R"({"a": {"mode": "value", "type": "integer", "error-description": "a number",
        "alternative-type": {"mode": "value", "type": "enum", "range": ["never"]}}})",
     Severity::warning, "ignored-attribute", "a", "only its own \"error-description\" applies"},
    {"number written as a text",
     R"({"a": {"mode": "value", "type": "string", "pattern": "", "maximal-length": "8"}})", Severity::warning,
     "wrong-kind", "a", "it is read as the integer 8"},
    {"encrypted with no meaning", R"({"a": {"mode": "value", "type": "string", "encrypted": 3}})",
     Severity::warning, "bad-value", "a", "\"encrypted\": 3 marks nothing"},
    {"encrypted on value-list elements",
     R"({"l": {"mode": "value-list", "$item": {"mode": "value", "type": "string", "encrypted": 1}}})",
     Severity::warning, "ignored-attribute", "l", "the value stays in clear"},
    {"strong condition without a colon",
     R"({"o": {"mode": "object", "attributes": {"r": {"mode": "value", "type": "rate-list", "strong-validation-only-if": "enabled"}}}})",
     Severity::warning, "never-true", "o/r", "expected NAME:VALUE"},
    {"band that is no band", R"({"c": {"mode": "value", "type": "channel-list", "band": 4}})", Severity::warning,
     "bad-value", "c", "\"band\" 4 is no band"},
    {"oneOf without alternatives", R"({"a": {"mode": "value", "type": "oneOf", "oneOf": []}})",
     Severity::warning, "accepts-anything", "a", "accepts every value"},
    {"key member without specification",
     R"({"l": {"mode": "object-list", "$item": {"mode": "object", "key": "nmae", "attributes": {"name": {"mode": "value", "type": "string"}}}}})",
     Severity::warning, "unknown-key", "l", "did you mean \"name\"?"},
    {"member written twice", "{\"a\": {\"mode\": \"value\", \"type\": \"integer\", \"range\": [1, 2], \"range\": [1, 3]}}",
     Severity::warning, "duplicate-member", "a", "\"range\" is written twice"},
    // A misspelt attribute that shapes the element leaves it unchecked.
    {"misspelt attributes", R"({"o": {"mode": "object", "attributs": {"a": {"mode": "value", "type": "integer"}}}})",
     Severity::error, "unknown-attribute", "o", "did you mean \"attributes\"?"},
    {"misspelt type beside a type", R"({"a": {"mode": "value", "type": "string", "tpye": "integer"}})",
     Severity::error, "unknown-attribute", "a", "did you mean \"type\"?"},
    // The nearest attribute of all, said when this type does not read it.
    {"misspelt attribute the type does not read",
     R"({"a": {"mode": "value", "type": "inet:ip-address", "maximal-lenght": 8}})", Severity::warning,
     "unknown-attribute", "a", "did you mean \"maximal-length\"? (type \"inet:ip-address\" does not read it)"},
    {"required that is no boolean", R"({"a": {"mode": "value", "type": "integer", "required": 1}})",
     Severity::error, "wrong-kind", "a", "\"required\" must be true or false"},
};

// Runs the table row by row. Demanding exactly one diagnostic checks two things at once: the
// mistake is found, and it draws no second complaint from another rule. A new row must therefore
// be free of every other mistake, which is why many rows carry an otherwise idle "pattern" or a
// second parameter to refer to.
TEST(Lint, ReportsEachMistakeOnce) {
  for (Mistake const& mistake : kMistakes) {
    // All rows share the assertions below, so only this trace tells which row failed.
    SCOPED_TRACE(mistake.name);
    // The validator is a temporary that ends with this statement; the vector declared here is an
    // object of its own and stays valid for the checks that follow.
    std::vector<Diagnostic> const diagnostics = Validator::compile_text(mistake.spec).diagnostics();
    // ASSERT and not EXPECT, since the next line reads element 0, which an empty list does not
    // have. A failure leaves the whole test, so the rows after the failing one are not run.
    ASSERT_EQ(diagnostics.size(), 1u) << Describe(diagnostics);
    Diagnostic const& d = diagnostics[0];
    EXPECT_EQ(d.rule, mistake.rule);
    EXPECT_EQ(d.severity, mistake.severity);
    EXPECT_EQ(d.spec_path, mistake.path);
    // Looks for the piece anywhere in the message, so the wording around it may change freely. The
    // pieces hold what matters to the reader of the message, such as the suggested name in "did
    // you mean".
    EXPECT_NE(d.message.find(mistake.message), std::string::npos) << d.message;
    EXPECT_GT(d.line, 0);
  }
}

// Idioms of the specification language that are meant as written.
char const* const kClean[] = {
    R"({"a": {"mode": "value", "type": "string", "can-be-empty": 1, "maximal-length": 64, "pattern": ""}})",
    R"({"a": {"mode": "value", "type": "string", "fraction-digits": 1, "range": [0, 30]}})",
    R"({"v": {"mode": "object-list", "$item": {"mode": "object", "key": "name", "attributes": {"name": {"mode": "value", "type": "string"}}}},
       "a": {"mode": "value", "type": "enum", "$ref": "/v", "can-be-empty": 1}})",
    R"({"w": {"mode": "object", "attributes": {
         "band": {"mode": "value", "type": "enum", "range": [2, 5, 6]},
         "bw": {"mode": "value", "type": "switch-type", "switch-type-param": "band", "switch-type-cases": {
           "2": {"type": "enum", "range": ["20", "40"]}, "$DEFAULT": {"type": "enum", "range": ["20", "80"]}}},
         "ch": {"mode": "value", "type": "switch-type", "switch-type-param": "./band", "switch-type-cases": {
           "2": {"type": "channel-list", "band": 2}, "5": {"type": "channel-list", "band": 5},
           "6": {"type": "channel-list", "band": 6}}}}}})",
    R"({"s": {"mode": "object", "attributes": {
         "mode": {"mode": "value", "type": "enum", "range": ["open", "wpa2", "wpa3"]},
         "key": {"mode": "value", "type": "string", "encrypted": 1, "pattern": "", "conditions": [
           {"condition-param-path": "mode", "condition-param-cases": {"wpa2,wpa3": {"minimal-length": 8, "maximal-length": 63}}}]}}}})",
    R"({"led": {"mode": "value", "type": "enum", "range": ["on", "off"], "switch-board": {
         "ap-4x4": {"range": ["on", "off", "blink"]}, "$DEFAULT": {"range": ["on", "off"]}}}})",
    R"({"r": {"mode": "object", "attributes": {"enabled": {"mode": "value", "type": "boolean"},
         "rate": {"mode": "value", "type": "wds-rate-list", "pattern": "MCS[0-9]{1,2}", "strong-validation-only-if": "enabled:true"}}}})",
    R"({"dns": {"mode": "value", "type": "oneOf", "oneOf": [{"mode": "value", "type": "inet:ip-address"},
         {"mode": "value", "type": "inet:domain-name", "minimal-length": 1}]}})",
    R"({"status": {"mode": "object", "do_not_validate": true}, "x": {"mode": "value", "type": "integer", "alternative-type": {"mode": "value", "type": "string"}}})",
    R"({"o": {"mode": "object", "attributes": {"ft": {"mode": "value", "type": "boolean", "not-empty-when-true": "md"},
         "md": {"mode": "value", "type": "string"}}}})",
    R"({"a": {"mode": "value", "type": "string", "pattern": "[a-z][a-z0-9\\-]*|[0-9a-fA-F]{4}|[^ ]+|[a-z-[aeiou]]+"}})",
};

// The counterpart of the table of mistakes: it guards against rules that say too much. Several
// entries sit close to a mistake, such as "can-be-empty" on an enum, which is accepted here beside
// a "$ref" and draws a warning in kMistakes without one.
TEST(Lint, AcceptsTheLanguagesIdioms) {
  for (char const* spec : kClean) {
    // The entries have no names, so the specification itself serves as the trace.
    SCOPED_TRACE(spec);
    std::vector<Diagnostic> const diagnostics = Validator::compile_text(spec).diagnostics();
    // No element is read afterwards, so EXPECT is enough, and one entry that draws a diagnostic
    // does not keep the later ones from being tried.
    EXPECT_TRUE(diagnostics.empty()) << Describe(diagnostics);
  }
}

// Compiles the same specification twice, first as text and then as a tree, to show that the path
// of a diagnostic comes from the structure while its line and column need the text.
TEST(Lint, PointsAtTheLineAndColumnOfTheAttribute) {
  // The line breaks and the indentation are part of the expectation: the misspelt "patern" stands
  // alone on the ninth line behind 19 blanks. Reformatting this text changes the numbers checked
  // below.
  std::string const text =
      "{\n"
      "  \"wlan\": {\n"
      "    \"mode\": \"object\",\n"
      "    \"attributes\": {\n"
      "      \"vaps\": {\"mode\": \"object-list\", \"$item\": {\"mode\": \"object\", \"key\": \"name\",\n"
      "        \"attributes\": {\n"
      "          \"name\": {\"mode\": \"value\", \"type\": \"string\"},\n"
      "          \"ssid\": {\"mode\": \"value\", \"type\": \"string\",\n"
      "                   \"patern\": \"[a-z]+\"}}}}}}}\n";
  std::vector<Diagnostic> const diagnostics = Validator::compile_text(text).diagnostics();
  ASSERT_EQ(diagnostics.size(), 1u) << Describe(diagnostics);
  // The mistake lies inside the item of an object list, yet the path goes straight from the list
  // "vaps" to the member "ssid". The key of an item is a value of the configuration, which a
  // specification does not know.
  EXPECT_EQ(diagnostics[0].spec_path, "wlan/vaps/ssid");
  EXPECT_EQ(diagnostics[0].line, 9);
  // Columns count from 1 too, and the place is the opening quote of the attribute's name, not its
  // value: 19 blanks put that quote in column 20.
  EXPECT_EQ(diagnostics[0].column, 20);

  // A tree has no places.
  Tree tree = Json(text);
  // The tree is read from the same text, but compile() is handed only the tree, so the lines of
  // the text are out of its reach.
  std::vector<Diagnostic> const from_tree = Validator::compile(tree.get()).diagnostics();
  ASSERT_EQ(from_tree.size(), 1u);
  // 0 can stand for "no place" because real lines start at 1.
  EXPECT_EQ(from_tree[0].line, 0);
  // The path is all that leads to the mistake here, so it must be the same as the one found from
  // the text.
  EXPECT_EQ(from_tree[0].spec_path, "wlan/vaps/ssid");
}

// Places count bytes as written: escapes, multi-byte characters and "\r"
// before "\n" take their columns; a member written twice is placed at the
// occurrence the reader keeps.
TEST(Lint, PlacesCountTheBytesAsWritten) {
  // A text that draws one diagnostic, and the rule and place it must have. Path and message are
  // left to the other tests.
  struct Case {
    char const* name;
    std::string text;
    char const* rule;
    int line;
    // Counted from 1 in bytes, at the opening quote of the member's name. In the multi-byte case
    // 48 bytes come before "patern", hence column 49; the "é" in the outer key takes two of them,
    // so counting characters would give 48.
    int column;
  };
  Case const cases[] = {
      {"an escaped key", R"({"a": {"mode": "value", "type": "string", "\u0070atern": "x"}})",
       "unknown-attribute", 1, 43},
      {"multi-byte UTF-8 before it",
       "{\"r\xc3\xa9seau\": {\"mode\": \"value\", \"type\": \"string\", \"patern\": \"x\"}}",
       "unknown-attribute", 1, 49},
      {"CRLF line ends",
       "{\r\n  \"a\": {\r\n    \"mode\": \"value\",\r\n    \"type\": \"integer\", \"rnage\": [1, 2]}}\r\n",
       "unknown-attribute", 4, 24},
      {"a member written twice",
       "{\"a\": {\"mode\": \"value\", \"type\": \"integer\",\n \"range\": [1, 2],\n \"range\": [1, 3]}}",
       "duplicate-member", 3, 2},
      {"inside the second element of an array",
       "{\"b\": {\"mode\": \"value\", \"type\": \"boolean\"},\n"
       " \"a\": {\"mode\": \"value\", \"type\": \"string\", \"pattern\": \"\", \"conditions\": [\n"
       "  {\"condition-param-path\": \"b\", \"condition-param-cases\": {\"true\": {\"maximal-length\": 8}}},\n"
       "  {\"condition-param-path\": \"b\", \"condition-param-cases\": {\"false\": {\"maximal-length\": \"x\"}}}]}}",
       "wrong-kind", 4, 69},
      {"written twice in an array element",
       "{\"a\": {\"mode\": \"value\", \"type\": \"string\", \"conditions\": [{\"condition-param-path\": \"a\",\n"
       "   \"condition-param-path\": \"a\", \"condition-param-cases\": {\"x\": {}}}]}}",
       "duplicate-member", 2, 4},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Diagnostic> const diagnostics = Validator::compile_text(c.text).diagnostics();
    // Guards the reads of element 0 below. The rule is checked before the place, so that a place
    // which happens to fit another diagnostic does not pass.
    ASSERT_EQ(diagnostics.size(), 1u) << Describe(diagnostics);
    EXPECT_EQ(diagnostics[0].rule, c.rule);
    EXPECT_EQ(diagnostics[0].line, c.line);
    EXPECT_EQ(diagnostics[0].column, c.column);
  }
}

// Puts one mistake into each of three fragments of a single element: two cases of a condition and
// a board fragment. The diagnostics must come in the order of the text, whichever fragment or rule
// they belong to, and each must say which fragment it means.
TEST(Lint, ReportsInDocumentOrderAcrossFragments) {
  std::string const text =
      "{\"b\": {\"mode\": \"value\", \"type\": \"boolean\"},\n"
      " \"a\": {\"mode\": \"value\", \"type\": \"string\", \"pattern\": \"\", \"conditions\": [\n"
      "   {\"condition-param-path\": \"b\", \"condition-param-cases\": {\n"
      "     \"true\": {\"maximal-length\": \"x\"},\n"
      "     \"false\": {\"pattern\": \"(\"}}}],\n"
      "   \"switch-board\": {\"$DEFAULT\": {\"rnage\": 1}}}}\n";
  std::vector<Diagnostic> const diagnostics = Validator::compile_text(text).diagnostics();
  // All three elements are read by index below, so the count must hold first. It also shows that a
  // mistake in one fragment does not end the check of the next.
  ASSERT_EQ(diagnostics.size(), 3u) << Describe(diagnostics);
  EXPECT_EQ(diagnostics[0].rule, "wrong-kind");
  EXPECT_EQ(diagnostics[0].line, 4);
  // All three diagnostics concern element "a", so the message has to name the fragment. Conditions
  // are numbered from 1 in messages, as the alternatives of a "oneOf" are.
  EXPECT_NE(diagnostics[0].message.find("condition 1: case \"true\": "), std::string::npos);
  EXPECT_EQ(diagnostics[1].rule, "bad-pattern");
  EXPECT_EQ(diagnostics[1].line, 5);
  EXPECT_EQ(diagnostics[2].rule, "unknown-attribute");
  EXPECT_EQ(diagnostics[2].line, 6);
  // A board fragment is named by its board, here "$DEFAULT"; the path has no part for it.
  EXPECT_NE(diagnostics[2].message.find("board fragment \"$DEFAULT\": "), std::string::npos);
}

// An attribute in a case is judged by the type which that case sets, not by the "switch-type" of
// the element around it. The same attribute in two cases can thus be ignored in one and read in
// the other.
TEST(Lint, ChecksFragmentsAgainstTheTypeTheyBring) {
  // The case "2" is an integer: its "pattern" is ignored; the case "5" a
  // string, which reads it.
  char const* text = R"({"b": {"mode": "value", "type": "enum", "range": ["2", "5"]},
     "a": {"mode": "value", "type": "switch-type", "switch-type-param": "b", "switch-type-cases": {
       "2": {"type": "integer", "pattern": "x"}, "5": {"type": "string", "pattern": "[a-z]+"}}}})";
  std::vector<Diagnostic> const diagnostics = Validator::compile_text(text).diagnostics();
  // The count is half of the test: a second diagnostic would mean that the "pattern" of case "5"
  // was judged wrongly too. The cases cover both values of "b", so no "uncovered-case" joins in.
  ASSERT_EQ(diagnostics.size(), 1u) << Describe(diagnostics);
  EXPECT_EQ(diagnostics[0].rule, "ignored-attribute");
  // The message must name both the case and its type, since "pattern" occurs in both cases and the
  // rule alone would not tell them apart.
  EXPECT_NE(diagnostics[0].message.find("switch-type case \"2\": \"pattern\" is not read by type \"integer\""),
            std::string::npos);
}

// Every specification of the repository: the example, the test fixtures,
// the benchmark's and the fuzz seeds.
std::vector<std::string> RepositorySpecifications() {
  namespace fs = std::filesystem;
  // The root of the sources, set by the build, so the search does not depend on the folder the
  // test is started from. The returned paths are relative to it, and the caller puts it in front
  // again.
  fs::path const top = LIBVALIDATOR_SOURCE_DIR;
  // These two are listed by name; the others are found by walking folders, so a new fixture is
  // picked up without a change here.
  std::vector<std::string> files = {"examples/spec.json", "bench/bench-spec.json"};
  // Goes into subfolders, which the fixtures use. The order of the walk is unspecified, which does
  // no harm as the caller judges each file by itself. A missing folder throws and so fails the
  // test.
  for (auto const& entry : fs::recursive_directory_iterator(top / "tests" / "data")) {
    // The file name alone, without its folders: a configuration in a folder whose name contains
    // "spec" must not be taken for a specification.
    std::string const name = entry.path().filename().string();
    if (entry.is_regular_file() && name.find("spec") != std::string::npos && entry.path().extension() == ".json")
      files.push_back(fs::relative(entry.path(), top).string());
  }
  // Takes every entry directly in the folder, with no filter on name or extension: whatever is put
  // there is expected to compile. Subfolders are not entered, and one of them would be listed as
  // if it were a file.
  for (auto const& entry : fs::directory_iterator(top / "fuzz" / "corpus" / "spec"))
    files.push_back(fs::relative(entry.path(), top).string());
  return files;
}

// Compiles every specification that RepositorySpecifications() finds and compares the rules
// reported with the expected list, which is empty for all but the deliberate fixtures. A new rule
// that complains about a specification in use shows up here.
TEST(Lint, RepositorySpecificationsLintClean) {
  // The encryption walk's fixture keeps what the walk must pass over: a mark
  // that means nothing, a marked value list, an unmarked object, and its
  // check stops at the items without key, as the thread test expects.
  // The board fragments' fixture changes what the walk reads before a
  // fragment applies, which the lint says of each.
  std::map<std::string, std::vector<std::string>> const deliberate = {
      {"crypto/secrets_spec.json", {"bad-value", "ignored-attribute", "missing-key", "missing-mode"}},
      {"crypto_secrets_spec.json", {"bad-value", "ignored-attribute", "missing-key", "missing-mode"}},
      {"session/fragments/spec.json", std::vector<std::string>(8, "ignored-attribute")},
      {"session_fragments_spec.json", std::vector<std::string>(8, "ignored-attribute")},
  };
  // Gives the rules a file is expected to draw. The map is matched by the end of the path, so an
  // entry need not name the folders above. Both returns must have the same type for the lambda to
  // compile, hence the spelled-out empty vector at the end.
  auto expected = [&deliberate](std::string const& file) {
    // The length is compared first because the subtraction is unsigned: "bench/bench-spec.json"
    // has 21 characters and "crypto/secrets_spec.json" 24, so the start would wrap to a huge
    // position and compare() would throw. No listed suffix is the end of another, so the order of
    // the map does not matter.
    for (auto const& [suffix, rules] : deliberate)
      if (file.size() >= suffix.size() && file.compare(file.size() - suffix.size(), suffix.size(), suffix) == 0)
        return rules;
    // A file that is not listed must draw nothing.
    return std::vector<std::string>();
  };
  std::vector<std::string> const files = RepositorySpecifications();
  // Without a lower bound, a search that finds next to nothing would let the loop below pass
  // without checking anything. It is a minimum and not the exact number, so fixtures can be added
  // freely.
  EXPECT_GE(files.size(), 10u);
  for (std::string const& file : files) {
    SCOPED_TRACE(file);
    Validator const validator = Validator::compile_file(std::string(LIBVALIDATOR_SOURCE_DIR) + "/" + file);
    // Asked of every file, the deliberate ones included. The encryption fixture draws
    // "missing-key", which kMistakes lists as an error, so a validator has to stay usable in spite
    // of an error among its diagnostics.
    ASSERT_TRUE(validator.usable());
    std::vector<std::string> rules;
    for (Diagnostic const& d : validator.diagnostics()) rules.push_back(d.rule);
    // Compares order and number as well as names: the board fragments' fixture must give
    // "ignored-attribute" exactly eight times. Editing a deliberate fixture may therefore mean
    // editing its list above.
    EXPECT_EQ(rules, expected(file)) << Describe(validator.diagnostics());
  }
}

// Hostile specifications end in diagnostics, never in a crash or a hang.
TEST(Lint, BoundsHostileSpecifications) {
  // Deeper than the reader accepts: a syntax error.
  std::string deep;
  // Two hundred objects, each the only member of the one around it. The second loop closes as many
  // as this one opens, so the text is well-formed JSON and its depth is the only reason to refuse
  // it.
  for (int i = 0; i < 200; ++i) deep += "{\"a\": ";
  deep += "1";
  for (int i = 0; i < 200; ++i) deep += "}";
  std::vector<Diagnostic> const refused = Validator::compile_text(deep).diagnostics();
  // One diagnostic for the whole text: once the reader refuses it there are no elements to lint,
  // so no "missing-mode" may follow for the levels inside.
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0].rule, "syntax");

  // A tree built in memory may nest deeper than any file.
  Tree root(cfg_get_empty());
  // Only a moving position in the tree; "root" keeps the ownership and has to outlive the compile
  // below.
  lcw_data_t* node = root.get();
  // Each turn adds two levels, an object "o" and its "attributes", so the tree ends up 2000 levels
  // deep. No reader is involved, so the lint has to limit the depth by itself.
  for (int i = 0; i < 1000; ++i) {
    lcw_data_t* object = cfg_insert_empty_subtree(node, "o");
    // Makes each level a proper object element. Without a mode the lint would have a
    // "missing-mode" to report, and the depth would no longer be the only thing wrong.
    cfg_set_param(object, "mode", "object");
    // Moves into the new "attributes", so that the next "o" goes inside this one and not beside
    // it.
    node = cfg_insert_empty_subtree(object, "attributes");
  }
  std::vector<Diagnostic> const deep_tree = Validator::compile(root.get()).diagnostics();
  // The depth is reported once, not again for each of the levels beyond the limit.
  ASSERT_EQ(deep_tree.size(), 1u) << Describe(deep_tree);
  // A rule other than the "syntax" of the deep text above: there the reader refused the text, here
  // the lint itself stops.
  EXPECT_EQ(deep_tree[0].rule, "too-deep");

  // Many slow patterns: the probes share one bound of time.
  std::string many = "{";
  // Parameters "p0" to "p59", with a comma before each but the first. The number at the end of
  // each pattern makes all sixty differ, so an answer remembered for one pattern would not do for
  // the next.
  for (int i = 0; i < 60; ++i)
    many += std::string(i ? "," : "") + "\"p" + std::to_string(i) +
            "\": {\"mode\": \"value\", \"type\": \"string\", \"pattern\": \"(a|aa)*b" + std::to_string(i) + "\"}";
  many += "}";
  std::vector<Diagnostic> const slow = Validator::compile_text(many).diagnostics();
  // Sharing the time must not cost a warning: every pattern is reported, also those whose turn
  // comes late. Only the count is checked, so the rule of each is not proved here.
  EXPECT_EQ(slow.size(), 60u) << Describe(slow);

  // A pattern too large to compile quickly is not compiled by the lint
  // (libxml2 needs seconds for a thousand optional parts; this one has 300).
  std::string large;
  // Three hundred optional groups make a pattern of 1200 characters. It is valid, so the lint may
  // not call it a "bad-pattern" merely because it leaves it uncompiled.
  for (int i = 0; i < 300; ++i) large += "(a?)";
  std::vector<Diagnostic> const huge =
      Validator::compile_text("{\"a\": {\"mode\": \"value\", \"type\": \"string\", \"pattern\": \"" + large + "\"}}")
          .diagnostics();
  ASSERT_EQ(huge.size(), 1u) << Describe(huge);
  // The same rule as for a pattern found slow by trying it, so whoever reads the rules need not
  // tell the two cases apart.
  EXPECT_EQ(huge[0].rule, "slow-pattern");

  // A reference to itself is a reference to a parameter.
  std::vector<Diagnostic> const self =
      Validator::compile_text(R"({"a": {"mode": "value", "type": "enum", "$ref": "/a"}})").diagnostics();
  ASSERT_EQ(self.size(), 1u);
  // Since "/a" is itself a value and not an object, the reference is refused for what it names.
  // Reaching this line also shows that resolving it does not go round in a circle.
  EXPECT_EQ(self[0].rule, "bad-reference");

  // Well-formed JSON, so the reader accepts it, but an array has no named elements to lint.
  std::vector<Diagnostic> const not_object = Validator::compile_text("[1, 2]").diagnostics();
  ASSERT_EQ(not_object.size(), 1u);
  // Kept apart from "syntax", because here the text can be read and only the kind of its root is
  // wrong.
  EXPECT_EQ(not_object[0].rule, "not-an-object");
}

}  // namespace
}  // namespace libvalidator
