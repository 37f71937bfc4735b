#ifndef LIBVALIDATOR_SRC_ENGINE_SHARED_TREE_H_
#define LIBVALIDATOR_SRC_ENGINE_SHARED_TREE_H_

// A tree that several readers hold (a data file's tree, a check's copy),
// released with the last of them. Internal: not exported.

#include <memory>

#include "libvalidator/config_tree.h"

namespace libvalidator {

// Takes `tree` (may be null: then null).
inline std::shared_ptr<lcw_data_t> share_tree(lcw_data_t* tree) {
  if (!tree) return nullptr;
  return std::shared_ptr<lcw_data_t>(tree, [](lcw_data_t* node) { cfg_release(node); });
}

// The tree of the JSON file at `path`, as cfg_load_config_file reads it;
// null when it cannot be read.
inline std::shared_ptr<lcw_data_t> load_shared_tree(char const* path) {
  return share_tree(cfg_load_config_file(path));
}

}  // namespace libvalidator

#endif  // LIBVALIDATOR_SRC_ENGINE_SHARED_TREE_H_
