#include <cstring>

#include "engine/check_index.h"
#include "libvalidator/ports.h"
#include "engine/type_record.h"

namespace libvalidator {

namespace {

// The failure texts, written once for the check and its reference.
constexpr char kWrongKeyId[] = "wrong key-id value";
constexpr char kKeyIdRange[] = "key-id must be in range 1..65535 (got %d)";
constexpr char kKeyIdUsed[] = "key-id %d is already used";

}  // namespace

bool validate_ntp_key_id(lcw_data_t* value, lcw_data_t* /*spec*/, lcw_data_t* /*root*/,
                         lcw_data_t* parent, char const* /*name*/, bool /*strong*/, Cause& cause) {
  int id = 0;
  if (!cfg_object_to_int(value, &id)) {
    cause.reason = kWrongKeyId;
    return false;
  }
  if (id < 1 || id > 65535) {
    cause.set_reason_fmt(kKeyIdRange, id);
    return false;
  }
  // A switched-off key holds no id (a number or a boolean never reads "off").
  char const* key_type = cfg_string_of(cfg_get_child(parent, "key-type"), nullptr);
  if (key_type && std::strcmp(key_type, "off") == 0) return true;
  if (check_index::contains(cause, cause.ntp_key_ids, id)) {
    cause.set_reason_fmt(kKeyIdUsed, id);
    return false;
  }
  cause.ntp_key_ids.push_back(id);
  return true;
}

namespace {

void describe_ntp_key_id(TypeInfo& info) {
  info.summary = "an NTP key id from 1 to 65535, used once";
  info.accepts =
      "An integer from 1 to 65535 that no earlier key of the same check used; a key whose "
      "sibling \"key-type\" is \"off\" passes without taking its id.";
  info.attributes = {};
  info.failures = {kWrongKeyId, kKeyIdRange, kKeyIdUsed};
  info.example = {R"json({"keys": {"mode": "object-list", "$item": {"mode": "object", "key": "name", "attributes": {
  "name": {"mode": "value", "type": "string"},
  "key-id": {"mode": "value", "type": "ntp-key-id"}}}}})json",
       R"json([{"keys": {"a": {"name": "a", "key-id": 1}, "b": {"name": "b", "key-id": 2}}}])json",
       R"json([
  {"configuration": {"keys": {"a": {"name": "a", "key-id": 5}, "b": {"name": "b", "key-id": 5}}},
   "path": "keys/b/key-id", "reason": "key-id 5 is already used"},
  {"configuration": {"keys": {"a": {"name": "a", "key-id": 0}}}, "path": "keys/a/key-id",
   "reason": "key-id must be in range 1..65535 (got 0)"}
])json"};
}

}  // namespace

// What the JSON Schema export says of the type.
namespace {

void schema_ntp_key_id(SchemaInput const& input, lcw_data_t* schema) {
  input.help.integer(schema, 1, 65535);
  input.help.leave_out(schema, "unique", "no two keys of the configuration may use the same id");
}

}  // namespace

// The registry's records of this file's types. The validator reads the id
// and its sibling without printing and takes it through the check's index:
// nothing is left for a compile step to save.
extern TypeRecord const kNtpKeyIdType;
TypeRecord const kNtpKeyIdType = {
    {"ntp-key-id", validate_ntp_key_id, nullptr, "ntp-key-id"},
    /*surroundings=*/0, /*secret=*/false, nullptr, /*path_free=*/true, describe_ntp_key_id,
    schema_ntp_key_id};

}  // namespace libvalidator
