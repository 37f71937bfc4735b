#ifndef LIBVALIDATOR_SRC_LINT_LINT_PATTERN_H_
#define LIBVALIDATOR_SRC_LINT_LINT_PATTERN_H_

// What the lint says about a regular expression of the specification: does
// it compile in libxml2's XML Schema dialect, does it use characters that
// mean something else there than in other dialects, and could it make the
// matcher slow. Internal: not exported.

#include <string>
#include <unordered_map>
#include <vector>

namespace libvalidator {
namespace lint {

struct PatternVerdict {
  std::string error;                 // not empty: the pattern does not compile (why, with a hint)
  std::vector<std::string> dialect;  // characters that mean something else here
  bool slow = false;                 // the matcher took too long on a probe, or gave up
  bool too_large = false;            // not compiled: compiling it could take very long
  bool not_probed = false;           // the lint's time for probing was used up
};

class PatternLint {
 public:
  // The verdict on `pattern`, worked out once per text.
  PatternVerdict const& check(std::string const& pattern);

 private:
  std::unordered_map<std::string, PatternVerdict> verdicts_;
  double probing_seconds_ = 0;  // processor time spent on probes so far
};

}  // namespace lint
}  // namespace libvalidator

#endif  // LIBVALIDATOR_SRC_LINT_LINT_PATTERN_H_
