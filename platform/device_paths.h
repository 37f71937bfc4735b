#ifndef LIBVALIDATOR_PLATFORM_DEVICE_PATHS_H_
#define LIBVALIDATOR_PLATFORM_DEVICE_PATHS_H_

// The device's fixed file paths, in one place. A production build uses them
// as written. A build with LIBVALIDATOR_PATH_SEAM lets tests put them under a
// temporary directory named by the environment variable
// LIBVALIDATOR_TEST_ROOT: "/defaults/limits.json" becomes
// "$LIBVALIDATOR_TEST_ROOT/defaults/limits.json".

#include <string>

namespace libvalidator {
namespace device {

inline constexpr char kLimitsFile[] = "/defaults/limits.json";
inline constexpr char kLibraryConfig[] = "/defaults/libvalidator.json";
inline constexpr char kAntennaTypes[] = "/defaults/antenna_types.json";
inline constexpr char kRouteTables[] = "/etc/iproute2/rt_tables";
inline constexpr char kBoardInfo[] = "/defaults/board_info.json";
inline constexpr char kBoardDevice[] = "/proc/vorna-board";

// The path to open for one of the constants above.
std::string path(char const* fixed_path);

}  // namespace device
}  // namespace libvalidator

#endif  // LIBVALIDATOR_PLATFORM_DEVICE_PATHS_H_
