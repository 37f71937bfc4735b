/*
 * Walks a list of keys down the specification tree and the configuration tree in step, until a key
 * lands on a value or a value list, and fills the target from that place. The specification alone
 * decides whether a path is good; a node absent from the configuration doesn't end the walk.
 * Errors quote the keys pushed so far on the cause's path.
 */
#include "param_path.h"

#include "libvalidator/helpers.h"
#include "libvalidator/spec.h"

namespace validator_tool {

bool resolve_parameter(std::vector<std::string> const& components, lcw_data_t* spec_root,
                       lcw_data_t* root, libvalidator::Cause& cause, Target& target,
                       std::string& error, ErrorKind& kind) {
  using namespace libvalidator;
  lcw_data_t* spec = spec_root;
  lcw_data_t* config = root;
  for (size_t i = 0; i < components.size(); ++i) {
    std::string const& key = components[i];
    bool last = i + 1 == components.size();
    // Pushed before the lookup so that the message names the key that failed. Nothing is popped
    // here: the keys stay on the caller's path on success and on failure.
    cause.path.push_back(key);
    lcw_data_t* element = cfg_get_subtree(spec, key.c_str());
    if (element == nullptr) {
      // `kind` is left as the caller set it for a wrong path; it is assigned just where the
      // specification itself is at fault.
      error = "no specification for '" + stack_print(cause.path) + "'";
      return false;
    }
    switch (get_spec_mode(element)) {
      case spec_mode_object:
        if (last) {
          error = "'" + stack_print(cause.path) + "' is an object, not a parameter";
          return false;
        }
        spec = cfg_get_subtree(element, "attributes");
        config = cfg_get_child(config, key.c_str());
        break;
      case spec_mode_object_list: {
        // Two more components must follow, an item key and something inside the item. For
        // "wlan/vaps/staff" with the list at i = 1, 1 + 2 >= 3 refuses; one more key makes it
        // pass.
        if (i + 2 >= components.size()) {
          error = "'" + stack_print(cause.path) +
                  "' is an object list; give an item key and a parameter";
          return false;
        }
        // Takes the item key as well, so the loop's own increment moves on to the key inside the
        // item, and `i` is now the index stored in `item_keys`.
        std::string const& item = components[++i];
        cause.path.push_back(item);
        if (char const* member = cfg_get_param(cfg_get_subtree(element, "$item"), "key"))
          target.item_keys.emplace_back(i, member);
        spec = cfg_get_subtree(cfg_get_subtree(element, "$item"), "attributes");
        config = cfg_get_child(cfg_get_child(config, key.c_str()), item.c_str());
        break;
      }
      case spec_mode_value:
      case spec_mode_value_list: {
        if (!last) {
          error = "'" + stack_print(cause.path) + "' is a parameter and has no members";
          return false;
        }
        bool list = get_spec_mode(element) == spec_mode_value_list;
        target.spec = list ? cfg_get_subtree(element, "$item") : element;
        // An element's parent is the list node itself, a plain value's the node around it.
        target.parent = list ? cfg_get_child(config, key.c_str()) : config;
        target.name = key;
        target.has_name = !list;
        if (target.spec == nullptr) {
          kind = ErrorKind::specification;
          error = "the value list '" + stack_print(cause.path) + "' has no \"$item\"";
          return false;
        }
        return true;
      }
      default:
        kind = ErrorKind::specification;
        error = "the specification of '" + stack_print(cause.path) + "' has no valid \"mode\"";
        return false;
    }
  }
  // Reached just for empty `components`: every case above returns or has made sure that another
  // key follows.
  error = "the path names no parameter";
  return false;
}

}  // namespace validator_tool
