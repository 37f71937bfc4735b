#ifndef LIBVALIDATOR_SRC_LINT_POSITIONS_H_
#define LIBVALIDATOR_SRC_LINT_POSITIONS_H_

// Where the nodes of a parsed JSON text stand, for diagnostics and findings
// that point into a file: filled from the tree reader's position sink while
// the text is parsed, and looked up by node. Internal: not exported.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "libvalidator/config_tree.h"

namespace libvalidator {
namespace lint {

class TextPositions {
 public:
  struct Place {
    int line = 0;  // 1-based; 0: unknown
    int column = 0;
  };
  struct Entry {
    lcw_data_t const* node = nullptr;    // null for a JSON null
    lcw_data_t const* parent = nullptr;  // null for the root
    std::string key;                     // of a member
    int index = -1;                      // of an array element; -1 for members and the root
    Place value;                         // the value's first byte
    Place name;                          // the member's key; 0 for elements and the root
    // The value's first character: '"' for a text, '{', '[', a digit or '-',
    // 't', 'f' or 'n'.
    char lead = 0;
    bool member() const { return name.line != 0; }
  };

  // Parses `text` once, recording where each node stands into `positions`
  // (replaced). Null, with `error` filled, when the text does not parse;
  // std::bad_alloc when memory runs out.
  static Tree parse(std::string_view text, TextPositions& positions, cfg_parse_error* error);

  // The entry of a node of the parsed tree, or null. A pointer is only looked
  // up, never followed, so it may be of a node released since.
  Entry const* of(lcw_data_t const* node) const;
  // The entry of a JSON null member (`key`) or element (`index`) of `parent`.
  Entry const* null_at(lcw_data_t const* parent, std::string const& key, int index = -1) const;
  // The entry of the root value (also when the document is null), or null.
  Entry const* root() const { return root_seen_ ? &root_ : nullptr; }

  // The entry of `node` when `root` still holds it where the text put it:
  // each parent up to the root still has it at its key or index. Null for a
  // node made or moved since, even at an address a parsed node had.
  Entry const* in_place(lcw_data_t const* node, lcw_data_t const* root) const;

  // Line and column (1-based, columns in bytes) of the node named by
  // `json_path` (member names, and array indexes as decimal text) in `root`,
  // the parsed tree: the place of its name for an object member, of its
  // value for an array element and the root (the empty path). False when
  // there is none. A member written twice is found at its last occurrence,
  // the one the reader keeps. `lead` (may be null) receives the value's
  // first character.
  bool find(lcw_data_t* root, std::vector<std::string> const& json_path, int* line, int* column,
            char* lead = nullptr) const;

  // Members written more than once in the same object, in text order, each
  // once (at most kMaxDuplicates of them).
  std::vector<std::vector<std::string>> const& duplicates() const { return duplicates_; }
  static constexpr size_t kMaxDuplicates = 100;

 private:
  struct Repeat {
    lcw_data_t const* parent;
    std::string key;
    size_t offset;  // of the later occurrence's key
  };

  static int record(cfg_position const* position, void* context);
  void add(cfg_position const& position);
  std::vector<std::string> path_of(lcw_data_t const* node) const;
  size_t slot_of(lcw_data_t const* node) const;
  void make_slots();
  void collect_duplicates();

  // In the order told; looked up by node through an open-addressing table
  // of their indexes plus one (0: empty), made once parsed.
  std::vector<Entry> entries_;
  std::vector<uint32_t> slots_;
  int shift_ = 60;  // 64 less the bits of the slot count
  std::map<std::tuple<lcw_data_t const*, std::string, int>, Entry> nulls_;
  Entry root_;
  bool root_seen_ = false;
  std::vector<Repeat> repeats_;
  std::vector<std::vector<std::string>> duplicates_;
  char const* text_ = nullptr;  // during the parse
  bool out_of_memory_ = false;
};

}  // namespace lint
}  // namespace libvalidator

#endif  // LIBVALIDATOR_SRC_LINT_POSITIONS_H_
