#ifndef LIBVALIDATOR_SRC_SESSION_PATTERNS_H_
#define LIBVALIDATOR_SRC_SESSION_PATTERNS_H_

// The patterns of a specification, compiled once for all checks of a
// session. The matcher only reads a compiled pattern, so threads share them.
// Internal: not exported.

#include <deque>
#include <string>

#include "engine/surroundings.h"
#include "libvalidator/config_tree.h"

namespace libvalidator {
namespace session {

class CompiledPatterns {
 public:
  CompiledPatterns() = default;
  CompiledPatterns(CompiledPatterns const&) = delete;
  CompiledPatterns& operator=(CompiledPatterns const&) = delete;
  ~CompiledPatterns();

  // Compiles every "pattern" text found anywhere in `spec` (conditional
  // fragments, cases and alternatives included).
  void collect(lcw_data_t* spec);
  surroundings::PatternTable const& table() const { return table_; }

 private:
  void add(char const* pattern);

  std::deque<std::string> texts_;  // the keys of table_, which point into them
  surroundings::PatternTable table_;
};

}  // namespace session
}  // namespace libvalidator

#endif  // LIBVALIDATOR_SRC_SESSION_PATTERNS_H_
