// Checking pieces of monitoring documents, which follow the configuration's
// specification model but have no configuration root and accept unspecified
// members.

#include <cstring>

#include "libvalidator/helpers.h"
#include "libvalidator/pipeline.h"
#include "libvalidator/services.h"
#include "libvalidator/walk.h"

namespace libvalidator {

namespace {

// Checks one piece of a document against the specification found by its path, choosing the check
// by the kind of the node. A path of "/" takes the specification root as the member map, and
// without a specification the piece passes. The caller sets the flags of the cause first and turns
// its path stack into text afterwards.
bool check_piece(lcw_data_t* node, char const* path, lcw_data_t* spec, element_type kind,
                 Cause& cause) {
  if (spec == nullptr) return true;
  if (std::strcmp(path, "/") == 0) return __validate_config(node, nullptr, spec, nullptr, cause);

  char const* slash = std::strrchr(path, '/');
  char const* name = slash ? slash + 1 : path;
  // False asks for the node's own specification, with its "mode", instead of the map of its
  // members.
  lcw_data_t* node_spec = __get_spec_for_node(split_string(path, '/'), spec, false);
  if (kind == ELEMENT_SIMPLE) {
    char const* text = cfg_object_to_string(node);
    if (text == nullptr) {
      cause.reason = "value is not simple configuration parameter";
      return false;
    }
    return validate_param(name, text, nullptr, nullptr, node_spec, nullptr, cause);
  }
  if (kind == 3) return false;
  return validate_object(name, node, nullptr, kind, nullptr, node_spec, nullptr, cause);
}

}  // namespace

bool validate_monitoring_json(lcw_data_t* node, char const* path, lcw_data_t* spec,
                              element_type kind, Cause& cause) {
  cause.init_attrs();
  cause.accept_unspecified = true;
  cause.reserved_flag = false;
  bool valid = check_piece(node, path ? path : "", spec, kind, cause);
  stack_print_to_cause(cause);
  validator_build_description(spec, cause);
  // Cleared last, since the two calls above still work from the cause that the check left.
  cause.path.clear();
  return valid;
}

}  // namespace libvalidator
