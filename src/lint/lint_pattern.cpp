#include "lint/lint_pattern.h"

#include <time.h>

#include <cstring>
#include <memory>

#include <libxml/xmlerror.h>
#include <libxml/xmlregexp.h>
#include <libxml/xmlversion.h>

#include "engine/pattern.h"

namespace libvalidator {
namespace lint {
namespace {

// A probe slower than this, on a text of at most 40 characters, is a
// matcher that backtracks: a linear match of such a text takes microseconds
// even under emulation. The texts grow in small steps, so the probe that
// crosses the bound takes at most a few times the bound.
constexpr double kSlowProbeSeconds = 0.005;
// Bounds of the probing work, not verdicts: a pattern whose probes take
// longer in all is probed no further, and once a lint has spent its time
// the remaining patterns are not probed.
constexpr double kPatternSeconds = 0.1;
constexpr double kLintSeconds = 1.0;
constexpr int kLengths[] = {1, 2, 3, 4, 5, 6, 7, 8, 10, 12, 14, 16, 18, 20,
                            22, 24, 26, 28, 30, 32, 34, 36, 38, 40};

double cpu_seconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// libxml2's first complaint, without the names of its internal functions.
#if LIBXML_VERSION >= 21200
void keep_first(void* context, xmlError const* error) {
#else
void keep_first(void* context, xmlErrorPtr error) {
#endif
  auto* message = static_cast<std::string*>(context);
  if (!message->empty() || error == nullptr || error->message == nullptr) return;
  std::string text = error->message;
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  for (char const* prefix : {"failed to compile: "})
    if (text.compare(0, std::strlen(prefix), prefix) == 0) text.erase(0, std::strlen(prefix));
  if (text.compare(0, 4, "xmlF") == 0) {
    size_t const colon = text.find(": ");
    if (colon != std::string::npos) text.erase(0, colon + 2);
  }
  *message = text;
}

std::string compile_error(std::string const& pattern) {
  std::string message;
  xmlStructuredErrorFunc const saved = xmlStructuredError;
  void* const saved_context = xmlStructuredErrorContext;
  xmlSetStructuredErrorFunc(&message, keep_first);
  xmlRegexpPtr regexp = xmlRegexpCompile(reinterpret_cast<xmlChar const*>(pattern.c_str()));
  xmlSetStructuredErrorFunc(saved_context, saved);
  if (regexp != nullptr) xmlRegFreeRegexp(regexp);
  return message.empty() ? "it is not a regular expression of this dialect" : message;
}

bool is_single_escape(char c) { return std::strchr("nrt\\|.?*+(){}-[]^", c) != nullptr; }
bool is_class_escape(char c) { return std::strchr("sSiIcCdDwWpP", c) != nullptr; }

// What in the pattern is probably why it does not compile.
std::string hint(std::string const& pattern) {
  bool in_class = false;
  for (size_t i = 0; i < pattern.size(); ++i) {
    char const c = pattern[i];
    char const next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
    if (c == '\\') {
      if (next == '\0') return "a \"\\\" at the end escapes nothing";
      if (std::strchr("bBAzZG<>", next))
        return "\\" + std::string(1, next) + " does not exist here: a pattern always matches the whole value";
      if (next >= '1' && next <= '9') return "there are no back-references";
      if (next == 'x' || next == 'u') return "there are no \\x or \\u escapes: write the character itself";
      if (!is_single_escape(next) && !is_class_escape(next))
        return "\\" + std::string(1, next) + " is no escape of this dialect: write " +
               std::string(1, next) + " alone";
      ++i;
      continue;
    }
    if (in_class) {
      if (c == '[' && next == ':') return "there are no POSIX classes such as [:alpha:]: write ranges or \\p{L}";
      if (c == ']') in_class = false;
      continue;
    }
    if (c == '[') {
      in_class = true;
      if (next == '^') ++i;
      continue;
    }
    if (c == '(' && next == '?')
      return "\"(?\" starts nothing here: there are no flags, look-arounds or non-capturing groups";
    if ((c == '*' || c == '+' || c == '?' || c == '}') && next == '?')
      return "there are no lazy quantifiers: drop the \"?\" after the repetition";
    if (c == '{' && next == ',') return "a count needs its lower bound: {0,5}";
  }
  return "";
}

// Characters that mean something else here than in other dialects.
std::vector<std::string> dialect_notes(std::string const& pattern) {
  std::vector<std::string> notes;
  bool anchors = false;
  bool digit = false;
  bool word = false;
  bool in_class = false;
  for (size_t i = 0; i < pattern.size(); ++i) {
    char const c = pattern[i];
    char const previous = i > 0 ? pattern[i - 1] : '\0';
    char const next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
    if (c == '\\') {
      if (next == 'd') digit = true;
      if (next == 'w') word = true;
      ++i;
      continue;
    }
    if (in_class) {
      if (c == ']') in_class = false;
      continue;
    }
    if (c == '[') {
      in_class = true;
      if (next == '^' || next == ']') ++i;
      continue;
    }
    bool const starts = i == 0 || previous == '(' || previous == '|';
    bool const ends = next == '\0' || next == ')' || next == '|';
    if ((c == '^' && starts) || (c == '$' && ends)) anchors = true;
    if (c == '{') {
      size_t const close = pattern.find('}', i);
      size_t const comma = pattern.find(',', i);
      if (close != std::string::npos && comma != std::string::npos && comma < close) {
        std::string const low = pattern.substr(i + 1, comma - i - 1);
        std::string const high = pattern.substr(comma + 1, close - comma - 1);
        if (!low.empty() && !high.empty() && low.size() < 10 && high.size() < 10 &&
            low.find_first_not_of("0123456789") == std::string::npos &&
            high.find_first_not_of("0123456789") == std::string::npos &&
            std::stol(high) < std::stol(low))
          notes.push_back("the count {" + low + "," + high +
                          "} has its upper bound below its lower one: that part matches nothing");
      }
    }
  }
  if (anchors)
    notes.push_back(
        "\"^\" and \"$\" are ordinary characters here: a pattern always matches the whole value, so "
        "\"^[a-z]+$\" only matches texts that begin with \"^\" and end with \"$\"; drop them");
  if (digit)
    notes.push_back(
        "\\d matches every Unicode decimal digit (Arabic-Indic, Devanagari, ...), not only 0 to 9; "
        "write [0-9] for ASCII digits");
  if (word)
    notes.push_back(
        "\\w matches every character but punctuation, separators and controls (also \"+\", \"$\" "
        "and letters of every script), not only [A-Za-z0-9_]; write the class you mean");
  return notes;
}

// Characters the pattern's parts match, to build texts that make a
// backtracking matcher explore its alternatives.
std::vector<std::string> samples(std::string const& pattern) {
  std::vector<std::string> out;
  auto add = [&](std::string const& sample) {
    if (out.size() >= 6) return;
    for (std::string const& known : out)
      if (known == sample) return;
    out.push_back(sample);
  };
  for (size_t i = 0; i < pattern.size(); ++i) {
    char const c = pattern[i];
    char const next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
    if (c == '\\') {
      if (next == 'd') add("1");
      else if (next == 'w' || next == 'i' || next == 'c' || next == 'p') add("a");
      else if (next == 's') add(" ");
      else if (next == 'n') add("\n");
      else if (next == 't') add("\t");
      else if (next != '\0' && is_single_escape(next)) add(std::string(1, next));
      ++i;
      continue;
    }
    if (c == '[') {
      size_t j = i + 1;
      if (j < pattern.size() && pattern[j] == '^') {
        add("~");
        ++j;
      } else if (j < pattern.size() && pattern[j] != '\\') {
        add(std::string(1, pattern[j]));
      }
      while (j < pattern.size() && pattern[j] != ']') j += pattern[j] == '\\' ? 2 : 1;
      i = j;
      continue;
    }
    if (c == '.') {
      add("a");
      continue;
    }
    if (c == '{') {  // a count
      size_t const close = pattern.find('}', i);
      i = close == std::string::npos ? pattern.size() : close;
      continue;
    }
    if (std::strchr("()|?*+", c)) continue;
    if (static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7f) add(std::string(1, c));
  }
  if (out.empty()) out.push_back("a");
  return out;
}

}  // namespace

PatternVerdict const& PatternLint::check(std::string const& pattern) {
  auto known = verdicts_.find(pattern);
  if (known != verdicts_.end()) return known->second;
  PatternVerdict& verdict = verdicts_[pattern];

  if (!pattern::is_utf8(pattern.c_str())) {
    verdict.error = "it is not well-formed UTF-8, so no text can ever match it";
    return verdict;
  }
  if (pattern::compiles_slowly(pattern.c_str())) {
    verdict.too_large = true;
    return verdict;
  }
  xmlRegexpPtr const regexp = pattern::compiled(pattern.c_str());
  if (regexp == nullptr) {
    verdict.error = compile_error(pattern);
    std::string const why = hint(pattern);
    if (!why.empty()) verdict.error += " (" + why + ")";
    return verdict;
  }
  verdict.dialect = dialect_notes(pattern);

  // A deterministic automaton without counted repetitions takes each
  // character once: libxml2 matches it without backtracking, so there is
  // nothing to probe. (Counters backtrack even in a deterministic one.)
  if (pattern.find('{') == std::string::npos && xmlRegexpIsDeterminist(regexp) == 1) return verdict;
  if (probing_seconds_ >= kLintSeconds) {
    verdict.not_probed = true;
    return verdict;
  }
  std::vector<std::string> units = samples(pattern);
  if (units.size() >= 2) units.push_back(units[0] + units[1]);
  double const start = cpu_seconds();
  std::string text;
  for (char const* suffix : {"", "!", "\n"}) {
    size_t const suffix_length = std::strlen(suffix);
    for (std::string const& unit : units) {
      // Each length's text grows out of the one before.
      text.clear();
      int units_in = 0;
      for (int length : kLengths) {
        for (; units_in < length; ++units_in) text += unit;
        text += suffix;
        double const before = cpu_seconds();
        pattern::Match const result = pattern::match_prepared(true, regexp, text.c_str());
        text.resize(text.size() - suffix_length);
        double const after = cpu_seconds();
        if (result == pattern::Match::undecided || after - before > kSlowProbeSeconds) verdict.slow = true;
        if (verdict.slow || after - start > kPatternSeconds) {
          probing_seconds_ += after - start;
          return verdict;
        }
      }
    }
  }
  probing_seconds_ += cpu_seconds() - start;
  return verdict;
}

}  // namespace lint
}  // namespace libvalidator
