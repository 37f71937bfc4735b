#ifndef LIBVALIDATOR_SRC_SESSION_POSITIONS_H_
#define LIBVALIDATOR_SRC_SESSION_POSITIONS_H_

// Where the members of a JSON text stand, for diagnostics that point into a
// specification file. The tree library keeps no positions, so the text is
// scanned once more on its own. Internal: not exported.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace libvalidator {
namespace session {

class TextPositions {
 public:
  // Scans a JSON text (one that the tree reader accepted).
  static TextPositions scan(std::string_view text);

  // Line and column (1-based) of the member named by `json_path` (member
  // names, and array indexes as decimal text, from the root); false when
  // unknown. The empty path is the root value.
  bool find(std::vector<std::string> const& json_path, int* line, int* column) const;

 private:
  std::unordered_map<std::string, std::pair<int, int>> places_;
};

}  // namespace session
}  // namespace libvalidator

#endif  // LIBVALIDATOR_SRC_SESSION_POSITIONS_H_
