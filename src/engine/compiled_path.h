#ifndef LIBVALIDATOR_SRC_ENGINE_COMPILED_PATH_H_
#define LIBVALIDATOR_SRC_ENGINE_COMPILED_PATH_H_

// A path to another parameter as a specification writes it, read once:
// "/a/b" from the configuration's root, "./x" or "../x" from the element
// being checked (the path stack of the Cause), or else a member name of the
// element's parent. It finds the node that cfg_get_param_from_path_helper
// reads, by walking the tree along the path's components, without building,
// joining or normalising a path text for every value. Internal: not exported.

#include <string>
#include <vector>

#include "engine/type_record.h"
#include "libvalidator/cause.h"
#include "libvalidator/config_tree.h"

namespace libvalidator {

class CompiledPath {
 public:
  explicit CompiledPath(char const* text);  // null: names nothing

  // The node the path names for the element the path stack of `cause`
  // names, `parent` the object that holds it; null when it names nothing.
  // Sets `*exact` to false, and answers nothing, where this walk cannot be
  // sure to find what the helper finds: a "${...}" placeholder, or a path
  // stack with a key that holds "/" or "${" or is "..". The caller asks
  // cfg_get_param_from_path_helper then.
  lcw_data_t* find(lcw_data_t* root, lcw_data_t* parent, Cause const& cause, bool* exact) const;
  // The same for a value being checked, starting from the node of the path
  // stack that the path goes back to where the check keeps them.
  lcw_data_t* find(ValueContext const& context, bool* exact) const;

  // Whether it reads the path stack (a path relative to the element).
  bool relative() const { return base_ == Base::element; }

 private:
  enum class Base { none, root, element, parent };
  Base base_ = Base::none;
  bool placeholder_ = false;
  // From the root: the components; from the element: ".." steps as "..", the
  // rest as they are, "." and empty components left out.
  std::vector<std::string> steps_;
  std::string member_;  // Base::parent
};

// Whether a key of the path stack stands in a path text as itself: not
// empty, "." or "..", without "/" or "${".
bool plain_key(char const* key);

// One step down from `node` as the configuration tree's path queries take
// it: a member of an object, or an element of an array by its decimal index.
lcw_data_t* path_step(lcw_data_t* node, std::string const& component);

}  // namespace libvalidator

#endif  // LIBVALIDATOR_SRC_ENGINE_COMPILED_PATH_H_
