#include <string>

#include "engine/check_index.h"
#include "libvalidator/ports.h"
#include "engine/type_record.h"

namespace libvalidator {

bool validate_ntp_key_id(lcw_data_t* value, lcw_data_t* /*spec*/, lcw_data_t* /*root*/,
                         lcw_data_t* parent, char const* /*name*/, bool /*strong*/, Cause& cause) {
  int id = 0;
  if (!cfg_object_to_int(value, &id)) {
    cause.reason = "wrong key-id value";
    return false;
  }
  if (id < 1 || id > 65535) {
    cause.set_reason_fmt("key-id must be in range 1..65535 (got %d)", id);
    return false;
  }
  // A switched-off key holds no id.
  if (cfg_contain_param(parent, "key-type")) {
    char const* key_type = cfg_get_param(parent, "key-type");
    if (key_type && std::string(key_type) == "off") return true;
  }
  if (check_index::contains(cause, cause.ntp_key_ids, id)) {
    cause.set_reason_fmt("key-id %d is already used", id);
    return false;
  }
  cause.ntp_key_ids.push_back(id);
  return true;
}

// The registry's records of this file's types.
extern TypeRecord const kNtpKeyIdType;
TypeRecord const kNtpKeyIdType = {
    {"ntp-key-id", validate_ntp_key_id, nullptr, "ntp-key-id"},
    /*surroundings=*/0, /*secret=*/false};

}  // namespace libvalidator
