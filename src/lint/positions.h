#ifndef LIBVALIDATOR_SRC_LINT_POSITIONS_H_
#define LIBVALIDATOR_SRC_LINT_POSITIONS_H_

// Where the members of a JSON text stand, for diagnostics that point into a
// specification file. The tree library keeps no positions, so the text is
// scanned once more on its own. Internal: not exported.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace libvalidator {
namespace lint {

class TextPositions {
 public:
  // Scans a JSON text (one that the tree reader accepted; anything else is
  // scanned as far as it goes, never beyond its end).
  static TextPositions scan(std::string_view text);

  // Line and column (1-based, columns in bytes) of the member named by
  // `json_path` (member names, and array indexes as decimal text, from the
  // root): the place of its name for an object member, of its value for an
  // array element. False when unknown. The empty path is the root value.
  // A member written twice is found at its last occurrence, the one the
  // reader keeps. `lead` (may be null) receives the first character of the
  // value: '"' for a text, '{', '[', a digit or '-', 't', 'f' or 'n'.
  bool find(std::vector<std::string> const& json_path, int* line, int* column,
            char* lead = nullptr) const;

  // Members written more than once in the same object, in text order, each
  // once (at most kMaxDuplicates of them).
  std::vector<std::vector<std::string>> const& duplicates() const { return duplicates_; }
  static constexpr size_t kMaxDuplicates = 100;

 private:
  struct Place {
    uint32_t id;
    int line;
    int column;
    char lead;
  };
  // Key: the parent's id, a separator and the member's name or index; the
  // root value has id 0. Each member costs its own name only, whatever its
  // depth.
  std::unordered_map<std::string, Place> places_;
  std::vector<std::vector<std::string>> duplicates_;
  std::vector<std::pair<uint32_t, std::string>> parents_;  // by id: parent id, component
  int root_line_ = 0;
  int root_column_ = 0;
  char root_lead_ = 0;

  static std::string key(uint32_t parent, std::string_view component);
  std::vector<std::string> path_of(uint32_t id) const;
};

}  // namespace lint
}  // namespace libvalidator

#endif  // LIBVALIDATOR_SRC_LINT_POSITIONS_H_
