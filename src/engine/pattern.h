#ifndef LIBVALIDATOR_SRC_ENGINE_PATTERN_H_
#define LIBVALIDATOR_SRC_ENGINE_PATTERN_H_

// Whole-text matching with libxml2's XML Schema regular expressions, for the
// text checks of the library. Internal: not exported.

struct _xmlRegexp;

namespace libvalidator {
namespace pattern {

enum class Match {
  yes,           // the whole text matches
  no,            // the matcher says it does not
  bad_pattern,   // the pattern does not compile (or is null)
  undecided,     // the matcher gave up (backtracking limit, memory)
};

// Matches the whole `text` against `pattern`, compiled through `compiled`.
// A null text is matched as the empty text. libxml2's own error messages are
// kept off the standard error stream.
Match match(char const* pattern, char const* text);

// The compiled form of `pattern`, or null when it does not compile, is not
// well-formed UTF-8 or memory runs out: the session's when one is checking on
// this thread, else from this thread's cache of the patterns it used last.
// Its owner keeps it valid until the next call of `compiled` or `match` on
// the same thread.
_xmlRegexp* compiled(char const* pattern);

// A new compiled form of `pattern`, owned by the caller (free it with
// release), or null when it does not compile or is not well-formed UTF-8.
_xmlRegexp* compile(char const* pattern);
void release(_xmlRegexp* regexp);

// True for a pattern that libxml2 may take very long to compile: its compile
// time grows with the cube of a pattern's optional parts, so one larger than
// 4096 bytes or with more than 200 quantifiers ("?", "*", "+", "{") is left
// to be compiled when (and if) a value is matched against it.
bool compiles_slowly(char const* pattern);

// True when `text` is well-formed UTF-8: no stray continuation byte and no
// truncated, overlong or surrogate sequence, nothing above U+10FFFF. libxml2
// decodes malformed sequences into other characters (0xc0 0xb9 reads as "9"),
// so a text must pass this before it is matched.
bool is_utf8(char const* text);

// Keeps libxml2's messages quiet for as long as it lives, so that the
// matches inside need not exchange the error handler each; for a session's
// whole check.
class QuietScope {
 public:
  QuietScope();
  ~QuietScope();
  QuietScope(QuietScope const&) = delete;
  QuietScope& operator=(QuietScope const&) = delete;

 private:
  void* quiet_;
};

// The same for a pattern prepared beforehand: whether it is well-formed
// UTF-8, and its compiled form (null when it does not compile).
Match match_prepared(bool pattern_utf8, _xmlRegexp* regexp, char const* text);

// Counts into `count`, while it lives, the matches this thread's matcher gives
// up on (scopes nest; the innermost counts): a check that compares the count
// before and after a value tells a refusal the matcher decided from one it
// did not, without asking the thread for every value.
class UndecidedScope {
 public:
  explicit UndecidedScope(unsigned long& count);
  ~UndecidedScope();
  UndecidedScope(UndecidedScope const&) = delete;
  UndecidedScope& operator=(UndecidedScope const&) = delete;

 private:
  unsigned long* saved_;
};

// What libxml2's matcher allows itself before it gives up, for messages.
constexpr char kMatcherBound[] = "about ten million backtracking steps";

// True only for Match::yes: an undecided match counts as a refusal.
inline bool matches(char const* pattern, char const* text) {
  return match(pattern, text) == Match::yes;
}

}  // namespace pattern
}  // namespace libvalidator

#endif  // LIBVALIDATOR_SRC_ENGINE_PATTERN_H_
