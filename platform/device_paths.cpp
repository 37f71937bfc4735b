/*
 * Resolves a path on each call; in a seam build, an unset or empty root leaves it unchanged.
 */
#include "device_paths.h"

#include <cstdlib>

namespace libvalidator {
namespace device {

std::string path(char const* fixed_path) {
#if defined(LIBVALIDATOR_PATH_SEAM)
  if (char const* root = std::getenv("LIBVALIDATOR_TEST_ROOT"); root && *root)
    return std::string(root) + fixed_path;
#endif
  return fixed_path;
}

}  // namespace device
}  // namespace libvalidator
