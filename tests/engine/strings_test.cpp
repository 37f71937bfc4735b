#include <gtest/gtest.h>

#include <vector>

#include <cstdlib>
#include <string>

#include "libvalidator/cause.h"
#include "libvalidator/crypto.h"
#include "libvalidator/pipeline.h"
#include "libvalidator/strings.h"
#include "support/test_support.h"

namespace libvalidator {
namespace {

using testing::Json;
using libvalidator::Tree;

// Holds a text as the member "v" of an object, so that binary bytes and line
// breaks reach the validators exactly as written.
class TextValue {
 public:
  // The text is handed over with c_str(), so a zero byte inside it would end it early; other
  // bytes, such as \xff, need no JSON escaping on this way.
  explicit TextValue(std::string const& text) : holder_(cfg_get_empty()) {
    cfg_set_param(holder_.get(), "v", text.c_str());
  }
  // The node belongs to holder_, so the pointer may be used only while this TextValue is alive.
  lcw_data_t* node() { return cfg_get_child(holder_.get(), "v"); }

 private:
  Tree holder_;
};

// The text is a std::string because some rows build it at run time, such as 5000 letters or the
// result of Stored; spec and reason point to string literals.
struct Case {
  char const* spec;
  std::string text;
  bool valid;
  char const* reason;  // checked when !valid
};

void ExpectPattern(Case const& c) {
  SCOPED_TRACE(std::string(c.spec) + " / \"" + c.text + "\"");
  Tree spec = Json(c.spec);
  Cause cause;
  EXPECT_EQ(validate_with_pattern(c.text.c_str(), spec.get(), cause), c.valid);
  // Rows expected to pass do not compare the reason, so what they give there asserts nothing.
  if (!c.valid) { EXPECT_EQ(cause.reason, c.reason); }
}

// root is the tree in which a "$ref" path is looked up. Rows without "$ref" can leave it null.
void ExpectString(Case const& c, lcw_data_t* root = nullptr) {
  SCOPED_TRACE(std::string(c.spec) + " / \"" + c.text + "\"");
  Tree spec = Json(c.spec);
  TextValue value(c.text);
  Cause cause;
  EXPECT_EQ(__validate_string(value.node(), spec.get(), root, cause), c.valid);
  if (!c.valid) { EXPECT_EQ(cause.reason, c.reason); }
}

// This reason covers a text that does not match as well as one the matcher gave up on. A pattern
// that does not compile has a reason of its own.
constexpr char kNoMatch[] = "invalid string parameter value (pattern not matching)";

// A length of -1 is read as an unsigned 64-bit number: as a minimum it becomes
// 18446744073709551615, which no row can reach, while as a maximum it lets 5000 bytes through.
// Limits are tested before the pattern, so a text that breaks a limit gets the length reason.
TEST(StringPattern, AppliesLengthsThenPattern) {
  // In the XML Schema dialect a pattern must cover the whole text, and ^ and $ are ordinary
  // characters, so "^[0-9]+$" refuses "12". The dot does not match a line break, hence ".*"
  // refuses "ab\ncd" while a class that lists \n accepts it. Bytes that are not UTF-8 never match.
  // Backslashes are unescaped by JSON first, so \\p{L} reaches the matcher as \p{L}.
  Case const cases[] = {
      // valid
      {R"({"pattern": "[0-9]+"})", "12", true, ""},
      {R"({"minimal-length": 0, "pattern": "[0-9]+"})", "", true, ""},
      {R"({"minimal-length": 2, "maximal-length": 3, "pattern": ""})", "abc", true, ""},
      {R"({"pattern": "[a-z\n]+"})", "ab\ncd", true, ""},
      {R"({"maximal-length": -1})", std::string(5000, 'x'), true, ""},
      // lengths, in bytes
      {R"({"minimal-length": 8, "can-be-empty": 1})", "", false,
       "invalid string length, minimal-length is 8 or 0"},
      {R"({"minimal-length": 8})", "abc", false, "invalid string length, minimal-length is 8"},
      {R"({"minimal-length": 3})", "\xc3\xa9", false, "invalid string length, minimal-length is 3"},
      {R"({"maximal-length": 3, "pattern": ""})", "abcdefghij", false,
       "invalid string length, maximal-length is 3"},
      {R"({"minimal-length": -1})", "", false,
       "invalid string length, minimal-length is 18446744073709551615"},
      {R"({"minimal-length": -1})", "a", false,
       "invalid string length, minimal-length is 18446744073709551615"},
      // pattern: whole text, XML Schema dialect
      {R"({"pattern": "[0-9]+"})", "12a", false, kNoMatch},
      {R"({"pattern": "[0-9]+"})", "a12", false, kNoMatch},
      {R"({"pattern": "^[0-9]+$"})", "12", false, kNoMatch},
      {R"({"pattern": ".*"})", "ab\ncd", false, kNoMatch},
      {R"({"pattern": "[a-z]+"})", "ab\xff\xfe", false, kNoMatch},
      {R"({"pattern": "[\\p{L}]+"})", "\xc3\xa9t\xc3\xa9", true, ""},
      {R"({"pattern": "[0-9"})", "12", false, "can't compile regular expression"},
      {R"({"pattern": "(a"})", "a", false, "can't compile regular expression"},
  };
  for (Case const& c : cases) ExpectPattern(c);
}

// Null is not the same as a text of length 0: minimal-length 3 would refuse the latter, but null
// passes before either check.
TEST(StringPattern, NullTextIsValid) {
  Tree spec = Json(R"({"minimal-length": 3, "pattern": "[0-9]+"})");
  Cause cause;
  EXPECT_TRUE(validate_with_pattern(nullptr, spec.get(), cause));
}

TEST(StringPattern, RefusesTextTheMatcherCannotDecide) {
  // libxml2 gives up backtracking on this pattern; the value is not accepted unchecked.
  std::string const text(40, 'a');
  // The text has no b, so no match exists, yet (a|aa)* can cover 40 letters in 165580141 different
  // ways, which is what exhausts a backtracking matcher.
  Tree spec = Json(R"({"pattern": "(a|aa)*b"})");
  Cause cause;
  EXPECT_FALSE(validate_with_pattern(text.c_str(), spec.get(), cause));
  EXPECT_EQ(cause.reason, kNoMatch);

  // The variant without a Cause must refuse the same text too. Its null specification sets no
  // minimal length, so the verdict comes from the matcher alone.
  EXPECT_FALSE(validate_with_fixed_pattern(text.c_str(), nullptr,
                                           reinterpret_cast<lcw_data_t*>(
                                               const_cast<char*>("(a|aa)*b"))));
}

// The text is 1048576 bytes long. "[a-z]*b" can be refused only after the letters run out without
// a b, and the last row must fail on its length of 64 even though its pattern would match.
TEST(StringPattern, HandlesMegabyteText) {
  std::string const text(1 << 20, 'a');
  Case const cases[] = {
      {R"({"pattern": "[a-z]*"})", text, true, ""},
      {R"({"pattern": "[a-z]*b"})", text, false, kNoMatch},
      {R"({"maximal-length": 64, "pattern": "[a-z]*"})", text, false,
       "invalid string length, maximal-length is 64"},
  };
  for (Case const& c : cases) ExpectPattern(c);
}

TEST(StringPattern, KeepsMatcherErrorsOffStderr) {
  Tree spec = Json(R"({"pattern": "[0-9"})");
  Cause cause;
  ::testing::internal::CaptureStderr();
  // The unclosed bracket makes libxml2 report an error, which goes to stderr by default, so the
  // capture has to start before this call.
  EXPECT_FALSE(validate_with_pattern("1", spec.get(), cause));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

// validate_with_fixed_pattern takes its pattern through a parameter typed as a tree node but reads
// it as a C string. The result must therefore never go to a function that expects a real node.
lcw_data_t* PatternArg(char const* pattern) {
  return reinterpret_cast<lcw_data_t*>(const_cast<char*>(pattern));
}

// With minimal-length 2 the text "a" is refused, while maximal-length 1 does not stop "abc". A
// pattern that does not compile gives a plain refusal, since there is no Cause to carry a reason.
TEST(FixedPattern, ReadsOnlyMinimalLengthAndWritesNoReason) {
  struct FixedCase {
    char const* spec;
    char const* text;
    char const* pattern;
    bool valid;
  };
  FixedCase const cases[] = {
      {"{}", "ab", "[a-z]+", true},
      {"{}", "", "[a-z]+", true},
      {"{}", nullptr, "[a-z]+", true},
      {R"({"minimal-length": 2})", "a", "[a-z]+", false},
      {R"({"minimal-length": 2})", "", "[a-z]+", false},
      {R"({"minimal-length": -1})", "", "[a-z]*", false},
      {R"({"maximal-length": 1})", "abc", "[a-z]+", true},
      {"{}", "ab1", "[a-z]+", false},
      {"{}", "ab", "[a-z", false},
  };
  for (FixedCase const& c : cases) {
    // Appending a null char pointer to a std::string is undefined, so the null row is printed as
    // "(null)".
    SCOPED_TRACE(std::string(c.spec) + " / " + (c.text ? c.text : "(null)") + " / " + c.pattern);
    Tree spec = Json(c.spec);
    EXPECT_EQ(validate_with_fixed_pattern(c.text, spec.get(), PatternArg(c.pattern)), c.valid);
  }
  EXPECT_TRUE(validate_with_fixed_pattern("ab", nullptr, PatternArg("[a-z]+")));
}

// Without "fraction-digits" one decimal place is allowed, so "2.55" fails under an empty
// specification. The count is of characters, not digits: "1.5e3" has the three characters 5e3
// after its point and exceeds 2, while "7." has none and passes even with 0.
TEST(Decimal, ChecksFormFractionDigitsAndRange) {
  struct DecimalCase {
    char const* spec;
    char const* text;
    bool valid;
    char const* reason;
  };
  // Blanks are accepted before the number but not after it. Without a range "inf" passes, but
  // "nan" fails any range because it compares as inside none. Bounds may be whole numbers or
  // numeric strings such as "-1"; a bound of 3.5 or a missing second bound makes the specification
  // itself invalid.
  DecimalCase const cases[] = {
      // valid
      {R"({"fraction-digits": 1})", "2.5", true, ""},
      {R"({"fraction-digits": 2})", "-0.25", true, ""},
      {R"({"fraction-digits": 1})", " 2.5", true, ""},
      {R"({"fraction-digits": 0})", "7", true, ""},
      {"{}", "2.5", true, ""},
      {"{}", "inf", true, ""},
      {R"({"range": [3, 10]})", "3", true, ""},
      {R"({"range": [3, 10]})", "10", true, ""},
      {R"({"range": ["-1", 0]})", "-0.5", true, ""},
      // form
      {"{}", "abc", false, "must be a decimal number"},
      {"{}", "2.5 ", false, "must be a decimal number"},
      {"{}", "", false, "must be a decimal number"},
      {"{}", "1,5", false, "must be a decimal number"},
      {"{}", nullptr, false, "must be a decimal number"},
      // fraction digits: every character after the first point counts
      {R"({"fraction-digits": 1})", "2.55", false, "too many decimal places, maximum is 1"},
      {"{}", "2.55", false, "too many decimal places, maximum is 1"},
      {R"({"fraction-digits": 2})", "1.5e3", false, "too many decimal places, maximum is 2"},
      {R"({"fraction-digits": 0})", "7.", true, ""},
      // range
      {R"({"range": [3, 10]})", "2.5", false, "invalid decimal parameter value - out of range [3..10]"},
      {R"({"range": [3, 10]})", "10.1", false,
       "invalid decimal parameter value - out of range [3..10]"},
      {R"({"range": [3, 10]})", "nan", false, "invalid decimal parameter value - out of range [3..10]"},
      {R"({"range": [3]})", "4", false, "invalid decimal parameter range specification"},
      {R"({"range": [3.5, 10]})", "4", false, "invalid decimal parameter range specification"},
  };
  for (DecimalCase const& c : cases) {
    SCOPED_TRACE(std::string(c.spec) + " / " + (c.text ? c.text : "(null)"));
    Tree spec = Json(c.spec);
    Cause cause;
    EXPECT_EQ(validate_decimal64_string(c.text, spec.get(), cause), c.valid);
    if (!c.valid) { EXPECT_EQ(cause.reason, c.reason); }
  }
}

TEST(StringType, FollowsTheCheckOrder) {
  // The exception for empty text is made in __validate_string. validate_with_pattern on its own
  // still refuses that text under "can-be-empty" and only words the reason as "8 or 0".
  Case const cases[] = {
      // without "pattern" the limits are not looked at
      {R"({"maximal-length": 3})", "abcdefghij", true, ""},
      // "can-be-empty", whatever its value, lets the empty text through first
      {R"({"can-be-empty": 0, "minimal-length": 8, "pattern": "x+"})", "", true, ""},
      {R"({"minimal-length": 8, "pattern": "x+"})", "", false,
       "invalid string length, minimal-length is 8"},
      // "fraction-digits" hands over to the decimal check alone
      {R"({"fraction-digits": 1, "pattern": "[a-z]+"})", "2.5", true, ""},
      {R"({"fraction-digits": 1})", "2.55", false, "too many decimal places, maximum is 1"},
      {R"({"pattern": "[0-9]+"})", "12a", false, kNoMatch},
  };
  for (Case const& c : cases) ExpectString(c);
}

// 42 is matched as the text "42"; 1.5 fails on its point and true on its letters. An object has no
// text to match and passes, the same verdict a null text gets.
TEST(StringType, ChecksNumbersAndBooleansByTheirText) {
  Tree spec = Json(R"({"pattern": "[0-9]+"})");
  Tree values = Json(R"({"n": 42, "d": 1.5, "b": true, "o": {}})");
  struct {
    char const* member;
    bool valid;
  } const cases[] = {{"n", true}, {"d", false}, {"b", false}, {"o", true}};
  for (auto const& c : cases) {
    SCOPED_TRACE(c.member);
    Cause cause;
    EXPECT_EQ(testing::CheckMember(validate_string, values.get(), c.member, cause, spec.get()),
              c.valid);
  }
}

// The members of the node under "/radios" form the list of allowed values, so radio1 passes and
// radio2 does not. A path that leads nowhere gives no list and refuses nothing.
TEST(StringType, RefAcceptsMemberNamesOfTheNode) {
  Tree root = Json(R"({"radios": {"radio0": {}, "radio1": {}}})");
  Case const cases[] = {
      {R"({"$ref": "/radios"})", "radio1", true, ""},
      {R"({"$ref": "/radios"})", "radio2", false, "invalid string parameter value"},
      {R"({"$ref": "/radios"})", "", false, "invalid string parameter value"},
      {R"({"$ref": "/radios", "can-be-empty": 1})", "", true, ""},
      {R"({"$ref": "/missing"})", "anything", true, ""},
      // the member names decide; the pattern is not consulted
      {R"({"$ref": "/radios", "pattern": "x"})", "radio0", true, ""},
  };
  for (Case const& c : cases) ExpectString(c, root.get());

  Tree spec = Json(R"({"$ref": "/radios"})");
  TextValue value("radio2");
  Cause cause;
  // Without a root there is no tree to resolve "$ref" in, so the same radio2 that was refused
  // above is accepted.
  EXPECT_TRUE(__validate_string(value.node(), spec.get(), nullptr, cause));
}

// validate_param chooses the validator by the specification's "type", and the reason must come
// back unchanged from the pattern check.
TEST(StringType, ReachedThroughTheRegistry) {
  Tree spec = Json(R"({"mode": "value", "type": "string", "pattern": "[0-9]+"})");
  Tree parent = Json("{}");
  Cause cause;
  EXPECT_TRUE(validate_param("p", "123", nullptr, parent.get(), spec.get(), parent.get(), cause));
  EXPECT_FALSE(validate_param("p", "12a", nullptr, parent.get(), spec.get(), parent.get(), cause));
  EXPECT_EQ(cause.reason, kNoMatch);
}

// Stored secrets are matched after decryption with the active provider.
class StringSecrets : public ::testing::Test {
 protected:
  // set_crypto changes the provider for the whole process; without this reset the tests that run
  // later would inherit AES.
  void TearDown() override { set_crypto(algo_basic); }

  // encrypt_value allocates the result, and the caller releases it with free. EXPECT_EQ is used
  // because ASSERT_EQ cannot return from a function with a result; the code therefore goes on
  // after a failure and has to handle a null pointer.
  std::string Stored(char const* plain, CryptMode mode) {
    char* stored = nullptr;
    EXPECT_EQ(encrypt_value(plain, &stored, mode), 1);
    std::string text = stored ? stored : "";
    free(stored);
    return text;
  }
};

TEST_F(StringSecrets, MatchesThePlainText) {
  set_crypto(algo_aes);
  // Both limits are 8, the length of "secret12". The prefix "encrypted:" alone has 10 characters,
  // so a stored text can pass only if the decrypted text is what gets measured.
  char const* spec = R"({"minimal-length": 8, "maximal-length": 8, "pattern": "[a-z0-9]+"})";
  std::string const encrypted = Stored("secret12", crypt_encrypted);
  std::string const forced = Stored("secret12", crypt_force_encrypted);
  std::string const upper = Stored("Secret12", crypt_encrypted);
  // These stop the test if a value was left unencrypted, since the rows below would then pass
  // without any decryption.
  ASSERT_EQ(encrypted.rfind("encrypted:", 0), 0u);
  ASSERT_EQ(forced.rfind("force_encrypted:", 0), 0u);

  Case const cases[] = {
      {spec, encrypted, true, ""},
      {spec, forced, true, ""},
      {spec, upper, false, kNoMatch},
      {spec, Stored("short", crypt_encrypted), false, "invalid string length, minimal-length is 8"},
      // without a pattern the stored text is not opened at all
      {R"({"maximal-length": 8})", encrypted, true, ""},
  };
  for (Case const& c : cases) ExpectString(c);
}

TEST_F(StringSecrets, RefusesWhenTheBoardDeviceIsMissing) {
  testing::DeviceRoot device_root;  // no board device below it
  set_crypto(algo_basic);
  // The pattern ".*" would match the stored text as it stands, so the refusal shows that a failed
  // decryption ends the check and does not fall back to the raw text.
  ExpectString({R"({"pattern": ".*"})", "encrypted:0011", false,
                "decryption failed (cannot open board dev)"});
  // a plain value needs no device
  ExpectString({R"({"pattern": "[a-z]+"})", "encrypted", true, ""});
}

// A session checks strings by its compiled rule; its answers are the
// validator's, for values alone and for list elements.
TEST(StringType, CompiledChecksAnswerAsTheValidator) {
  std::vector<char const*> const values = {
      "\"\"", "\"a\"", "\"ab\"", "\"abcd\"", "\"abcde\"", "\"AB\"", "\"a-1\"", "5", "-5", "1.5",
      "true", "\"1.25\"", "\"1.2\"", "\"x1\"", "\"on\"", "\"n\\u00e9\"", "\"encrypted:00\""};
  char const* const specs[] = {
      R"({"mode": "value", "type": "string"})",
      R"({"mode": "value", "type": "string", "minimal-length": 2, "maximal-length": 4})",
      R"({"mode": "value", "type": "string", "pattern": "", "minimal-length": 2, "maximal-length": 4})",
      R"({"mode": "value", "type": "string", "pattern": "[a-z]+", "maximal-length": 4})",
      R"({"mode": "value", "type": "string", "pattern": "[a-z]+", "minimal-length": 2,
          "can-be-empty": 0})",
      R"({"mode": "value", "type": "string", "pattern": "[", "minimal-length": 1})",
      R"({"mode": "value", "type": "string", "fraction-digits": 1, "range": [0, 10]})",
      R"({"mode": "value", "type": "string", "$ref": "/names"})",
      R"({"mode": "value", "type": "string", "$ref": "/names", "can-be-empty": 1})",
  };
  for (char const* item : specs) {
    std::string const spec = std::string(R"({"names": {"mode": "object", "do_not_validate": 1},)") +
                             R"("v": )" + item + R"(, "l": {"mode": "value-list", "$item": )" +
                             item + "}}";
    std::vector<std::string> configs;
    std::string list;
    for (char const* value : values) {
      configs.push_back(std::string(R"({"names": {"on": 1, "ab": 2}, "v": )") + value + "}");
      list += (list.empty() ? "" : ", ") + std::string(value);
      configs.push_back(std::string(R"({"names": {"on": 1}, "l": [)") + list + "]}");
    }
    testing::ExpectSessionAgreesWithWalk(spec, configs);
  }
}

}  // namespace
}  // namespace libvalidator
