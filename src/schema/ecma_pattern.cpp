/*
 * Rewrites an XML Schema pattern as an ECMA-262 one in a single recursive descent that writes its
 * output as it reads. translate_pattern first has libxml2 compile the text, then hands the decoded
 * code points to a Translator, whose grammar levels share one cursor and one output string. Each
 * level also returns a Part, from which the levels above work out whether a number's text could
 * match and whether a repetition may be kept. A construct the two dialects may read differently
 * throws Untranslatable, which ends the walk and becomes the reason in the result.
 */
#include "schema/ecma_pattern.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "engine/pattern.h"

namespace libvalidator {
namespace schema {

namespace {

// The characters of a JSON number's text, one bit each.
constexpr char kNumberChars[] = "0123456789.-+eE";
constexpr unsigned kAllNumberChars = (1u << 15) - 1;

// The bit is the character's place in kNumberChars: "-" at index 11 gives 1 << 11. The test for 0
// is needed because strchr also finds the terminator, and the bound of 128 keeps the cast from
// turning U+0130 into "0".
unsigned number_bit(char32_t c) {
  char const* at = c < 128 && c != 0 ? std::strchr(kNumberChars, static_cast<char>(c)) : nullptr;
  return at ? 1u << (at - kNumberChars) : 0;
}

// Walks the number characters instead of the range, so a wide range costs no more than a short
// one. "+" to "9" gives the bits of "+", "-", "." and the ten digits.
unsigned number_bits(char32_t first, char32_t last) {
  unsigned bits = 0;
  for (char const* p = kNumberChars; *p; ++p)
    if (first <= static_cast<unsigned char>(*p) && static_cast<unsigned char>(*p) <= last)
      bits |= number_bit(static_cast<unsigned char>(*p));
  return bits;
}

// Relies on the digits standing first in kNumberChars, at bits 0 to 9.
constexpr unsigned kDigitBits = (1u << 10) - 1;
// \w holds the digits, "e", "E" and "+" (a math symbol) but not "." or "-".

// Why a pattern is not translated: thrown inside, caught once.
struct Untranslatable : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// What a part of the pattern allows.
struct Part {
  // The defaults are the cautious answer, "may match"; an atom that knows better clears them.
  bool numbers = true;      // some text of number characters may match
  bool digits = true;       // some such text with a digit
  bool quantified = false;  // holds a quantifier
  bool counted = false;     // holds a {n,m} count
  bool variable = false;    // holds a quantifier other than a fixed count {n}
};

// The text must be well-formed UTF-8, which translate_pattern checks first: the length comes from
// the lead byte alone. For the bytes c3 a9 the lead keeps 3, and (3 << 6) | 0x29 gives U+00E9.
std::vector<char32_t> decode(char const* text) {
  std::vector<char32_t> out;
  auto const* p = reinterpret_cast<unsigned char const*>(text);
  while (*p) {
    char32_t c = *p;
    int more = c < 0x80 ? 0 : c < 0xe0 ? 1 : c < 0xf0 ? 2 : 3;
    if (more) c &= 0x3f >> more;
    ++p;
    for (; more > 0; --more, ++p) c = (c << 6) | (*p & 0x3f);
    out.push_back(c);
  }
  return out;
}

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xc0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3f));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xe0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (c & 0x3f));
  } else {
    out += static_cast<char>(0xf0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (c & 0x3f));
  }
}

// A character as an ECMA literal, escaped where it is syntax there.
void append_literal(std::string& out, char32_t c, bool in_class) {
  // With the "u" flag ECMA refuses a backslash before a character that is not syntax, so only
  // those listed get one. "^" and "$" are ordinary characters in the XML Schema dialect and would
  // become anchors if left bare.
  char const* syntax = in_class ? "\\]^-[" : "^$\\.*+?()[]{}|/";
  if (c == '\n') out += "\\n";
  else if (c == '\r') out += "\\r";
  else if (c == '\t') out += "\\t";
  else {
    if (c < 128 && c != 0 && std::strchr(syntax, static_cast<char>(c))) out += '\\';
    append_utf8(out, c);
  }
}

// The general categories libxml2 knows. Unassigned code points (Cn, and so
// C) shrink as Unicode grows, so those two are not kept.
bool growing_category(std::string const& name) {
  static char const* const kNames[] = {"L",  "Lu", "Ll", "Lt", "Lm", "Lo", "M",  "Mn", "Mc",
                                       "Me", "N",  "Nd", "Nl", "No", "P",  "Pc", "Pd", "Ps",
                                       "Pe", "Pi", "Pf", "Po", "S",  "Sm", "Sc", "Sk", "So",
                                       "Z",  "Zs", "Zl", "Zp", "Cc", "Cf", "Co"};
  for (char const* known : kNames)
    if (name == known) return true;
  return false;
}

// The levels call downward, alternatives to branch to piece to atom, and atom goes back to
// alternatives for a group. An object serves one run, since nothing sets pos_ back.
class Translator {
 public:
  explicit Translator(std::vector<char32_t> text) : text_(std::move(text)) {}

  Part run(std::string& out) {
    Part const part = alternatives(out);
    if (!at_end()) throw Untranslatable("an unbalanced \")\"");
    return part;
  }

 private:
  bool at_end() const { return pos_ >= text_.size(); }
  // Gives 0 past the end, a value decode never puts in the text, so a comparison with a syntax
  // character simply fails there.
  char32_t peek(size_t ahead = 0) const {
    return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : 0;
  }

  Part alternatives(std::string& out) {
    Part all = branch(out);
    while (!at_end() && peek() == '|') {
      ++pos_;
      out += '|';
      Part const next = branch(out);
      all.numbers = all.numbers || next.numbers;
      all.digits = all.digits || next.digits;
      all.quantified = all.quantified || next.quantified;
      all.counted = all.counted || next.counted;
      all.variable = all.variable || next.variable;
    }
    return all;
  }

  Part branch(std::string& out) {
    Part all;
    // An empty branch matches the empty text, which holds nothing foreign to a number but no digit
    // either.
    all.digits = false;
    while (!at_end() && peek() != '|' && peek() != ')') {
      Part const next = piece(out);
      // A digit comes from one piece while every other piece matches too.
      all.digits = (all.digits && next.numbers) || (all.numbers && next.digits);
      // Stays behind the digits line, which needs the value from before this piece. For "-1" the
      // "-" leaves numbers true and digits false, and the "1" then makes digits true; in "a1" the
      // "a" clears numbers, so digits stays false.
      all.numbers = all.numbers && next.numbers;
      all.quantified = all.quantified || next.quantified;
      all.counted = all.counted || next.counted;
      all.variable = all.variable || next.variable;
    }
    return all;
  }

  Part piece(std::string& out) {
    Part part = atom(out);
    if (at_end()) return part;
    char32_t const c = peek();
    if (c != '?' && c != '*' && c != '+' && c != '{') return part;
    bool const counted = c == '{';
    ++pos_;
    size_t minimum = 1;
    bool fixed = false;
    if (c == '?' || c == '*') minimum = 0;
    if (!counted) {
      out += static_cast<char>(c);
    } else {
      std::string const low = digits();
      if (low.empty()) throw Untranslatable("a count without its lower bound");
      // Nine digits at most are converted, so stoul cannot overflow and throw an exception that
      // translate_pattern does not catch.
      minimum = std::stoul(low.substr(0, 9));
      out += '{';
      out += low;
      fixed = true;
      if (peek() == ',') {
        ++pos_;
        out += ',';
        std::string const high = digits();
        if (!high.empty() && std::stoul(high.substr(0, 9)) < minimum)
          throw Untranslatable("a reversed count");
        // {3,3} is as fixed as {3}; {3,} is not, since its upper bound is empty.
        fixed = high == low;
        out += high;
      }
      if (peek() != '}') throw Untranslatable("an unclosed count");
      ++pos_;
      out += '}';
      // ECMA would read a "?" here as a lazy mark. After "?", "*" or "+" no such test is needed:
      // the next atom begins with the second quantifier and refuses it.
      if (peek() == '?' || peek() == '*' || peek() == '+' || peek() == '{')
        throw Untranslatable("two quantifiers in a row");
    }
    // libxml2 counts repetitions inside repetitions its own way where a
    // count takes part and either is not fixed ("1::12345" passes its IPv6
    // pattern): only fixed counts of fixed counts are exported.
    if ((counted || part.counted) && part.quantified && !(fixed && !part.variable))
      throw Untranslatable("a counted repetition nested in another repetition");
    // A piece that may be left out no longer keeps a number from matching: "a*5" can match "5".
    if (minimum == 0) part.numbers = true;
    part.digits = part.digits && part.numbers;
    // Set only after the nesting test, which must see the flags of the atom itself: "(a{2}){3}"
    // passes it, "(a+){2}" and "(a{1,2})?" do not.
    part.quantified = true;
    part.counted = part.counted || counted;
    part.variable = part.variable || !fixed;
    return part;
  }

  std::string digits() {
    std::string out;
    while (!at_end() && peek() >= '0' && peek() <= '9') out += static_cast<char>(text_[pos_++]);
    return out;
  }

  Part atom(std::string& out) {
    char32_t const c = text_[pos_++];
    Part part;
    switch (c) {
      case '(': {
        out += "(?:";
        part = alternatives(out);
        if (at_end() || peek() != ')') throw Untranslatable("an unclosed group");
        ++pos_;
        out += ')';
        return part;
      }
      case '[':
        part.numbers = char_class(out, &part.digits);
        return part;
      case '.':
        // ECMA's own "." would also leave out U+2028 and U+2029.
        out += "[^\\n\\r]";
        return part;
      case '\\':
        part.numbers = escape(out, &part.digits);
        return part;
      case '?': case '*': case '+': case '{': case '}': case ']': case ')':
        throw Untranslatable("a metacharacter where a character belongs");
      default:
        append_literal(out, c, false);
        part.numbers = number_bit(c) != 0;
        part.digits = (number_bit(c) & kDigitBits) != 0;
        return part;
    }
  }

  // A single-character escape's character, or 0 when `c` names a class.
  static char32_t single_escape(char32_t c) {
    switch (c) {
      case 'n': return '\n';
      case 'r': return '\r';
      case 't': return '\t';
      case '\\': case '|': case '.': case '?': case '*': case '+': case '(': case ')':
      case '{': case '}': case '-': case '[': case ']': case '^':
        return c;
      default:
        return 0;
    }
  }

  std::string property_name() {
    if (peek() != '{') throw Untranslatable("a property without a name");
    ++pos_;
    std::string name;
    while (!at_end() && peek() != '}') append_utf8(name, text_[pos_++]);
    if (at_end()) throw Untranslatable("an unclosed property name");
    ++pos_;
    return name;
  }

  // An escape outside a class; whether it may match a number character
  // (`digit`: a digit).
  bool escape(std::string& out, bool* digit) {
    if (at_end()) throw Untranslatable("a trailing backslash");
    char32_t const c = text_[pos_++];
    if (char32_t const single = single_escape(c)) {
      append_literal(out, single, false);
      *digit = false;
      return number_bit(single) != 0;
    }
    switch (c) {
      // ECMA's \s covers more than these four characters, U+00A0 for one.
      case 's': out += "[\\t\\n\\r ]"; *digit = false; return false;
      // *digit keeps the true it came with, here and in the cases below that return true.
      case 'S': out += "[^\\t\\n\\r ]"; return true;
      // ECMA's \d is 0 to 9 only, while the dialect's takes in the decimal digits of other
      // scripts.
      case 'd': out += "\\p{Nd}"; return true;
      // The dialect's \w is everything but punctuation, separators and the C categories, so unlike
      // ECMA's it does not match "_".
      case 'w': out += "[^\\p{P}\\p{Z}\\p{C}]"; return true;
      case 'p': {
        std::string const name = property_name();
        if (!growing_category(name)) throw Untranslatable("the property \\p{" + name + "}");
        out += "\\p{" + name + "}";
        // Not worked out per category: even \p{Lu} counts as able to match a digit, which errs
        // toward true.
        return true;
      }
      case 'D': case 'W': case 'P':
        throw Untranslatable("a negated class escape (\\D, \\W, \\P)");
      case 'i': case 'I': case 'c': case 'C':
        throw Untranslatable("the XML name classes \\i and \\c");
      default:
        throw Untranslatable("an escape the dialect lacks");
    }
  }

  // A class character: a plain one or a single-character escape; false at
  // a class escape (left unread).
  bool class_char(char32_t* c) {
    if (peek() == '\\') {
      char32_t const single = single_escape(peek(1));
      if (!single) return false;
      pos_ += 2;
      *c = single;
      return true;
    }
    if (peek() == '[') throw Untranslatable("class subtraction");
    *c = text_[pos_++];
    return true;
  }

  // A class; whether it may match a number character (`digit`: a digit).
  bool char_class(std::string& out, bool* digit) {
    bool const negated = peek() == '^';
    if (negated) ++pos_;
    out += negated ? "[^" : "[";
    if (peek() == ']') throw Untranslatable("an empty class");
    unsigned sure = 0;   // number characters surely in the class
    unsigned maybe = 0;  // those a property may hold
    bool first = true;
    while (true) {
      if (at_end()) throw Untranslatable("an unclosed class");
      char32_t const c = peek();
      if (c == ']') {
        ++pos_;
        break;
      }
      if (c == '-') {
        // A literal "-" stands first or last; "-[" is subtraction.
        if (peek(1) == '[') throw Untranslatable("class subtraction");
        // "[a-]" and "[-a]" pass; the second "-" in "[a-c-e]" does not.
        if (!first && peek(1) != ']') throw Untranslatable("a \"-\" the dialect reads its own way");
        ++pos_;
        out += "\\-";
        sure |= number_bit('-');
        first = false;
        continue;
      }
      // Class escapes are taken here, before the code for ranges, so the first class_char call
      // below cannot meet one.
      if (c == '\\' && !single_escape(peek(1))) {
        pos_ += 2;
        char32_t const name = text_[pos_ - 1];
        if (negated) throw Untranslatable("a class escape in a negated class");
        switch (name) {
          case 's': out += "\\t\\n\\r "; break;
          case 'd': out += "\\p{Nd}"; sure |= kDigitBits; break;
          case 'p': {
            std::string const property = property_name();
            if (!growing_category(property))
              throw Untranslatable("the property \\p{" + property + "}");
            out += "\\p{" + property + "}";
            maybe = kAllNumberChars;
            break;
          }
          default:
            throw Untranslatable("a class escape that cannot stand in an ECMA class");
        }
        if (peek() == '-' && peek(1) != ']') throw Untranslatable("a range from a class escape");
        first = false;
        continue;
      }
      char32_t low = 0;
      class_char(&low);
      char32_t high = low;
      // A "-" right before the "]" is left for the next round, which writes it as a literal.
      if (peek() == '-' && peek(1) != ']' && peek(1) != 0) {
        if (peek(1) == '[') throw Untranslatable("class subtraction");
        ++pos_;
        if (!class_char(&high)) throw Untranslatable("a range to a class escape");
        if (high < low) throw Untranslatable("a reversed range");
        if (high == '-') throw Untranslatable("a range that ends in \"-\"");
      }
      append_literal(out, low, true);
      if (high != low) {
        out += '-';
        append_literal(out, high, true);
      }
      sure |= number_bits(low, high);
      first = false;
    }
    out += ']';
    // A negated class holds what sure leaves over: "[^0-9]" still takes ".", "-", "+", "e" and "E"
    // but no digit. maybe is 0 here, as a property in a negated class has already thrown.
    if (negated) {
      *digit = (~sure & kDigitBits) != 0;
      return (~sure & kAllNumberChars) != 0;
    }
    *digit = ((sure | maybe) & kDigitBits) != 0;
    return (sure | maybe) != 0;
  }

  std::vector<char32_t> text_;
  size_t pos_ = 0;
};

}  // namespace

EcmaPattern translate_pattern(char const* pattern) {
  // numbers starts out true, so the early returns below claim nothing about numbers.
  EcmaPattern result;
  if (pattern == nullptr || !pattern::is_utf8(pattern)) {
    result.why = "not well-formed UTF-8";
    return result;
  }
  // Compiled only to learn whether libxml2 takes the pattern; the translation works from the text.
  _xmlRegexp* compiled = pattern::compile(pattern);
  if (compiled == nullptr) {
    result.why = "libxml2 does not compile it";
    return result;
  }
  pattern::release(compiled);
  std::string body;
  try {
    // digits is asked, not numbers, because a JSON number has at least one digit: a pattern that
    // fits only "-" gives false.
    result.numbers = Translator(decode(pattern)).run(body).digits;
  } catch (Untranslatable const& failure) {
    result.why = failure.what();
    return result;
  }
  result.exact = true;
  // The group makes both anchors hold for every branch: "^a|b$" would accept "ax". body is used
  // only here, after success, as a throw leaves it half written.
  result.source = "^(?:" + body + ")$";
  return result;
}

}  // namespace schema
}  // namespace libvalidator
