#include <cstring>

#include "libvalidator/helpers.h"
#include "libvalidator/service_params.h"
#include "engine/type_record.h"

namespace libvalidator {

namespace {

// The failure texts, written once for the check and its reference.
constexpr char kRelative[] = "relative paths is not supported";
constexpr char kIncorrect[] = "incorrect path";
constexpr char kInDev[] = "forbidden write logs to /dev directory, except: console, pts, null";
constexpr char kInBin[] = "forbidden write logs to /bin directory";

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
    cause.reason = kRelative;
    return false;
  }
  char normal[4097];
  if (!xrealpath(text, normal, sizeof normal)) {
    cause.reason = kIncorrect;
    return false;
  }
  if (starts_with(normal, "/dev/")) {
    if (std::strcmp(normal, "/dev/console") == 0 || std::strcmp(normal, "/dev/null") == 0 ||
        starts_with(normal, "/dev/pts"))
      return true;
    cause.reason = kInDev;
    return false;
  }
  if (starts_with(normal, "/bin/")) {
    cause.reason = kInBin;
    return false;
  }
  return true;
}

namespace {

void describe_logfile_path(TypeInfo& info) {
  info.summary = "\"syslog\" or an absolute file path outside /dev and /bin";
  info.accepts =
      "The empty text, \"syslog\", or an absolute path that, normalised without consulting the "
      "file system, lies outside \"/dev/\" (except /dev/console, /dev/null and /dev/pts...) and "
      "\"/bin/\".";
  info.attributes = {};
  info.failures = {kRelative, kIncorrect, kInDev, kInBin};
  info.example = {R"json({"log-file": {"mode": "value", "type": "logfile_path"}})json",
       R"json([{"log-file": "syslog"}, {"log-file": "/var/log/messages"}])json",
       R"json([
  {"configuration": {"log-file": "log.txt"}, "path": "log-file", "reason": "relative paths is not supported"},
  {"configuration": {"log-file": "/dev/sda"}, "path": "log-file",
   "reason": "forbidden write logs to /dev directory, except: console, pts, null"}
])json"};
}

}  // namespace

// What the JSON Schema export says of the type.
namespace {

void schema_logfile_path(SchemaInput const& input, lcw_data_t* schema) {
  input.help.add(schema, R"({"type": "string", "pattern": "^(?:syslog|/[\\s\\S]*)?$"})");
  input.help.leave_out(schema, "path", "the path, normalised, must lie outside /dev and /bin");
}

}  // namespace

// The registry's records of this file's types. The validator reads no
// specification and builds nothing: the one pass that normalises the file
// path into a buffer on the stack is the check itself, so nothing compiles.
extern TypeRecord const kLogfilePathType;
TypeRecord const kLogfilePathType = {
    {"logfile_path", validate_logfile_path, nullptr, "file path"},
    /*surroundings=*/0, /*secret=*/false, nullptr, /*path_free=*/true, describe_logfile_path,
    schema_logfile_path};

}  // namespace libvalidator
