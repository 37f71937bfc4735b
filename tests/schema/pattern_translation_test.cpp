// Patterns of the XML Schema dialect as the export writes them for JSON
// Schema: where it says the translation is exact, the ECMA pattern (run by
// Node with the "u" flag, as ajv runs "pattern") and libxml2 (through the
// library's string check) answer every text alike; where it cannot
// translate, the schema says so and carries no pattern.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ajv_runner.h"
#include "libvalidator/libvalidator.h"
#include "support/test_support.h"

namespace libvalidator {
namespace {

struct PatternCase {
  char const* pattern;
  bool exact;  // what the translator should say
  std::vector<std::string> texts;
};

std::vector<PatternCase> const kCases = {
    // exact: classes, ranges, escapes, quantifiers
    {"[A-Za-z0-9_\\-]+", true, {"abc", "a-b", "a b", "\xc3\xa4", "_"}},
    {"[^abc]+", true, {"xyz", "xaz", "\xc3\xa9", "\n"}},
    {"[\\-+]?[0-9]+", true, {"-5", "+5", "5", "--5", "5-"}},
    {"[a-c-]x", true, {"ax", "-x", "dx", "bx"}},
    {"[\\[\\]]+", true, {"[]", "[", "a", "]]"}},
    {"\\.\\*\\?\\|\\(\\)", true, {".*?|()", "a*?|()", ".*?|("}},
    {"x\\{2\\}", true, {"x{2}", "xx"}},
    {"a{2,3}b?", true, {"aa", "aaa", "aaaa", "aab", "a"}},
    {"a{2,}", true, {"a", "aa", "aaaaaa"}},
    {"(ab|cd)*e", true, {"e", "abcde", "abce", "ac"}},
    {"(a|b)+c{0,2}", true, {"ac", "abcc", "abccc", "c"}},
    {"HE-NSS[1-4]-MCS[0-9]{1,2}|NSS[1-4]-MCS[0-9]", true,
     {"HE-NSS1-MCS11", "HE-NSS5-MCS1", "NSS2-MCS10", "NSS2-MCS9", "HE-NSS1-MCS111"}},
    {"([0-9A-Fa-f]{2}:){5}[0-9A-Fa-f]{2}", true,
     {"aa:bb:cc:dd:ee:ff", "aaa:bb:cc:dd:ee:f", "aa:bb:cc:dd:ee", "AA:BB:CC:DD:EE:FF:00", "a:bb:cc:dd:ee:ff0"}},
    {"/path/[a-z]+", true, {"/path/abc", "/path/", "path/abc"}},
    {"\xe6\x97\xa5\xe6\x9c\xac[\xe8\xaa\x9e]+", true, {"\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e", "\xe6\x97\xa5\xe6\x9c\xac"}},
    // exact: the characters ECMA reads its own way
    {"^abc$", true, {"abc", "^abc$", "^abc"}},
    {"a.c", true, {"abc", "a\nc", "a\rc", "a\xe2\x80\xa8" "c", "a\xc3\xa9" "c", "a\tc"}},
    {"a|", true, {"a", "b"}},
    // exact: class escapes and properties that only grow with Unicode
    {"\\d+", true, {"123", "\xd9\xa3\xd9\xa3", "12a", "x", "\xe0\xa5\xa9"}},
    {"\\w+", true, {"abc", "a+b", "a.b", "a b", "\xc3\xbc", "a-b", "$"}},
    {"\\s*x", true, {" x", "\tx", "x", "\xc2\xa0x", "\r\nx"}},
    {"\\S+", true, {"abc", "a b", "\xc2\xa0"}},
    {"\\p{Lu}[a-z]*", true, {"Abc", "abc", "\xc3\x89" "bc", "1"}},
    {"[\\p{L}\\p{N}]+", true, {"eth0", "\xd0\xb4\xd0\xb0", "a-b", "\xd9\xa3"}},
    {"[\\d\\s]+", true, {"1 2", "\xd9\xa3", "a"}},
    // left out: what the translator cannot say exactly
    {"[a-z-[aeiou]]+", false, {}},
    {"\\i\\c*", false, {}},
    {"\\P{Lu}", false, {}},
    {"\\D", false, {}},
    {"\\W", false, {}},
    {"[^\\d]", false, {}},
    {"\\p{IsBasicLatin}+", false, {}},
    {"[\\w]", false, {}},
    {"\\p{Cn}", false, {}},
    // counted repetitions nested in repetitions, which libxml2 counts its own way
    {"(a{0,4}:){0,5}", false, {}},
    {"(a{2})*", false, {}},
    {"(a?){3}", false, {}},
    {"((:|[0-9a-fA-F]{0,4}):)([0-9a-fA-F]{0,4}:){0,5}((([0-9a-fA-F]{0,4}:)?(:|[0-9a-fA-F]{0,4})))", false, {}},
    // not the dialect: libxml2 compiles none of these
    {"[\\u0041]", false, {}},
    {"a{,3}", false, {}},
    {"(ab", false, {}},
};

// The pattern the schema of a string parameter with `pattern` carries, or
// "" when it carries none (and then names the pattern as left out).
std::string ExportedPattern(char const* pattern, bool* noted) {
  std::string spec = R"({"p": {"mode": "value", "type": "string", "pattern": )";
  json_append_quoted(spec, pattern, JsonBytes::keep);
  spec += "}}";
  Tree const tree = testing::Json(spec);
  SchemaOptions options;
  options.strict = true;
  std::vector<SchemaNote> notes;
  Tree const schema = testing::Json(json_schema(tree.get(), options, &notes));
  *noted = false;
  for (SchemaNote const& note : notes)
    if (note.path == "p" && note.rule == "pattern") *noted = true;
  lcw_data_t* branches = cfg_get_subtree(cfg_get_child(cfg_get_child(schema.get(), "properties"), "p"), "anyOf");
  for (int i = 0; i < cfg_get_array_length(branches); ++i) {
    char const* source = cfg_get_param(cfg_get_array_element(branches, i), "pattern");
    if (source && std::string(source) != "^(?:force_)?encrypted:") return source;
  }
  return "";
}

bool LibxmlMatches(char const* pattern, std::string const& text) {
  std::string spec = R"({"mode": "value", "type": "string", "minimal-length": 1, "pattern": )";
  json_append_quoted(spec, pattern, JsonBytes::keep);
  spec += "}";
  Tree const tree = testing::Json(spec);
  Tree const parent(cfg_get_empty());
  Cause cause;
  return validate_param("p", text.c_str(), nullptr, parent.get(), tree.get(), parent.get(), cause);
}

TEST(PatternTranslation, AnswersAsLibxml2WhereItSaysItIsExact) {
  std::string why;
  if (!testing::AjvReady(&why)) GTEST_SKIP() << why;
  std::vector<std::pair<std::string, std::vector<std::string>>> ecma;
  std::vector<PatternCase const*> exact;
  for (PatternCase const& one : kCases) {
    SCOPED_TRACE(one.pattern);
    bool noted = false;
    std::string const source = ExportedPattern(one.pattern, &noted);
    EXPECT_EQ(!source.empty(), one.exact) << source;
    EXPECT_EQ(noted, !one.exact);
    if (source.empty()) continue;
    EXPECT_EQ(source.rfind("^(?:", 0), 0u) << "anchored";
    ecma.push_back({source, one.texts});
    exact.push_back(&one);
  }
  std::vector<bool> const matches = testing::EcmaMatches(ecma);
  size_t at = 0;
  for (PatternCase const* one : exact)
    for (std::string const& text : one->texts) {
      if (at >= matches.size()) return;
      SCOPED_TRACE(std::string(one->pattern) + " on \"" + text + "\"");
      EXPECT_EQ(matches[at++], LibxmlMatches(one->pattern, text));
    }
}

}  // namespace
}  // namespace libvalidator
