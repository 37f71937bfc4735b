#include <cstring>

#include "libvalidator/helpers.h"
#include "libvalidator/service_params.h"
#include "engine/type_record.h"

namespace libvalidator {

namespace {

bool starts_with(char const* text, char const* prefix) {
  return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

}  // namespace

bool validate_logfile_path(lcw_data_t* value, lcw_data_t* /*spec*/, lcw_data_t* /*root*/,
                           lcw_data_t* /*parent*/, char const* /*name*/, bool /*strong*/,
                           Cause& cause) {
  char const* text = cfg_object_to_string(value);
  if (!text || !*text || std::strcmp(text, "syslog") == 0) return true;
  if (text[0] != '/') {
    cause.reason = "relative paths is not supported";
    return false;
  }
  char normal[4097];
  if (!xrealpath(text, normal, sizeof normal)) {
    cause.reason = "incorrect path";
    return false;
  }
  if (starts_with(normal, "/dev/")) {
    if (std::strcmp(normal, "/dev/console") == 0 || std::strcmp(normal, "/dev/null") == 0 ||
        starts_with(normal, "/dev/pts"))
      return true;
    cause.reason = "forbidden write logs to /dev directory, except: console, pts, null";
    return false;
  }
  if (starts_with(normal, "/bin/")) {
    cause.reason = "forbidden write logs to /bin directory";
    return false;
  }
  return true;
}

// The registry's records of this file's types.
extern TypeRecord const kLogfilePathType;
TypeRecord const kLogfilePathType = {
    {"logfile_path", validate_logfile_path, nullptr, "file path"},
    /*surroundings=*/0, /*secret=*/false};

}  // namespace libvalidator
