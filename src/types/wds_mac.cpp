#include <cstdio>
#include <cstring>
#include <memory>
#include <strings.h>

#include "engine/check_index.h"
#include "libvalidator/service_params.h"
#include "libvalidator/strings.h"
#include "types/string_common.h"
#include "engine/type_record.h"

namespace libvalidator {

namespace {

// The failure text of this type's own rule, written once for the check and
// its reference.
constexpr char kDuplicate[] = "two or more identical mac addresses";

constexpr int kWdsLinks = 8;
constexpr size_t kAddressLength = 17;

}  // namespace

char const* get_wds_mac_addr(lcw_data_t* root, char const* radio, int index, char const* last) {
  if (!radio || !last) return nullptr;
  char path[256];
  int const length =
      std::snprintf(path, sizeof path, "/interface/%s-wds%d/%s", radio, index, last);
  // A cut path would name another object.
  if (length < 0 || static_cast<size_t>(length) >= sizeof path) return nullptr;
  // Within a check every link of a radio is asked for each of its links; the
  // index finds each link's object once.
  char const* address = cfg_get_param(check_index::container_at(root, path), "mac-addr");
  if (!address || std::strlen(address) != kAddressLength) return nullptr;
  return address;
}

bool validate_wds_mac_addr(lcw_data_t* value, lcw_data_t* spec, lcw_data_t* root,
                           lcw_data_t* parent, char const* /*name*/, bool /*strong*/,
                           Cause& cause) {
  if (!__validate_string(value, spec, root, cause)) return false;
  char const* text = cfg_object_to_string(value);
  if (!root || !text || !*text) return true;
  char const* radio = cfg_contain_param(parent, "basic") ? cfg_get_param(parent, "basic")
                                                         : cfg_get_param(parent, "radio");
  int matches = 0;
  for (int link = 0; link < kWdsLinks; ++link) {
    char const* address = get_wds_mac_addr(root, radio, link, "wds");
    if (address && strcasecmp(address, text) == 0) ++matches;
  }
  // Exactly one: the value itself.
  if (matches == 1) return true;
  cause.reason = kDuplicate;
  cause.keep_reason = true;
  return false;
}

namespace {

// The string rules compiled once, and the radio's links found member by
// member (the validator prints a path for each link of every value). A
// duplicate, and whatever this walk cannot be sure to find as the path does,
// is the validator's.
class WdsMacRule final : public CompiledRule {
 public:
  WdsMacRule(lcw_data_t* spec, surroundings::Set const& set)
      : limits_(type_limits::read_string(spec, set)) {}
  Verdict check(lcw_data_t* value, ValueContext const& context) const override {
    char const* text = cfg_string_of(value, nullptr);
    if (text == nullptr) return Verdict::unsure;
    if (!type_limits::check_string(value, context.spec, context.root, limits_, context.cause))
      return Verdict::fails;
    if (context.root == nullptr || *text == '\0') return Verdict::passes;
    lcw_data_t* parent = context.parent;
    size_t length = 0;
    char const* radio = cfg_string_of(
        cfg_get_child(parent, cfg_contain_param(parent, "basic") ? "basic" : "radio"), &length);
    // A path of another radio, or one too long for the validator's, it reads
    // otherwise.
    if (radio == nullptr || length > kLongestRadio || std::memchr(radio, '/', length))
      return Verdict::unsure;
    char key[kLongestRadio + sizeof "-wds0"];
    std::memcpy(key, radio, length);
    std::memcpy(key + length, "-wds0", sizeof "-wds0");
    lcw_data_t* interfaces = cfg_get_child(context.root, "interface");
    int matches = 0;
    for (int link = 0; link < kWdsLinks; ++link) {
      key[length + 4] = static_cast<char>('0' + link);
      lcw_data_t* address = cfg_get_child(cfg_get_child(cfg_get_child(interfaces, key), "wds"), "mac-addr");
      cfg_value_kind const kind = cfg_value_kind_of(address);
      if (kind == CFG_VALUE_NONE) continue;
      // A number or a boolean would be compared by its printed text.
      size_t address_length = 0;
      char const* other = cfg_string_of(address, &address_length);
      if (other == nullptr) return Verdict::unsure;
      if (address_length == kAddressLength && strcasecmp(other, text) == 0) ++matches;
    }
    return matches == 1 ? Verdict::passes : Verdict::unsure;
  }

 private:
  static constexpr size_t kLongestRadio = 200;
  type_limits::String limits_;
};

std::unique_ptr<CompiledRule const> compile_wds_mac_addr(CompileInput const& input) {
  return std::make_unique<WdsMacRule>(input.spec, input.set);
}

void describe_wds_mac_addr(TypeInfo& info) {
  using K = AttributeKind;
  info.summary = "a WDS peer MAC address, unique among the links of its radio";
  info.accepts =
      "What \"string\" accepts with the same attributes, and then exactly one of the eight WDS "
      "links of the radio (named by the sibling \"basic\", else \"radio\") at "
      "/interface/RADIO-wdsN/wds (N from 0 to 7) has this address in \"mac-addr\", letter case "
      "ignored. An \"error-description\" does not replace that failure's text.";
  info.attributes = {{"can-be-empty", K::presence, "Present: the empty text passes."},
       {"minimal-length", K::integer, "Fewest bytes (with \"pattern\")."},
       {"maximal-length", K::integer, "Most bytes (with \"pattern\")."},
       {"pattern", K::text, "Regular expression the whole address must match."},
       {"fraction-digits", K::integer, "As for \"string\"."},
       {"range", K::array, "As for \"string\", with \"fraction-digits\"."},
       {"$ref", K::text, "As for \"string\"."}};
  // The string rules' texts, then this type's own.
  info.failures = string_common::failures(false);
  info.failures.push_back(kDuplicate);
  info.example = {R"json({"interface": {"mode": "object", "attributes": {
  "radio1-wds0": {"mode": "object", "attributes": {"wds": {"mode": "object", "attributes": {
    "radio": {"mode": "value", "type": "string"},
    "mac-addr": {"mode": "value", "type": "wds-mac-addr", "pattern": "([0-9A-Fa-f]{2}:){5}[0-9A-Fa-f]{2}"}}}}},
  "radio1-wds1": {"mode": "object", "attributes": {"wds": {"mode": "object", "attributes": {
    "radio": {"mode": "value", "type": "string"},
    "mac-addr": {"mode": "value", "type": "wds-mac-addr", "pattern": "([0-9A-Fa-f]{2}:){5}[0-9A-Fa-f]{2}"}}}}}}}})json",
       R"json([{"interface": {
  "radio1-wds0": {"wds": {"radio": "radio1", "mac-addr": "AA:BB:CC:DD:EE:01"}},
  "radio1-wds1": {"wds": {"radio": "radio1", "mac-addr": "AA:BB:CC:DD:EE:02"}}}}])json",
       R"json([
  {"configuration": {"interface": {
     "radio1-wds0": {"wds": {"radio": "radio1", "mac-addr": "AA:BB:CC:DD:EE:01"}},
     "radio1-wds1": {"wds": {"radio": "radio1", "mac-addr": "aa:bb:cc:dd:ee:01"}}}},
   "path": "interface/radio1-wds0/wds/mac-addr", "reason": "two or more identical mac addresses"}
])json"};
}

}  // namespace

// What the JSON Schema export says of the type.
namespace {

void schema_wds_mac_addr(SchemaInput const& input, lcw_data_t* schema) {
  find_type_record("string")->schema(input, schema);
  input.help.leave_out(schema, "unique", "exactly one WDS link of the radio may have the address");
}

}  // namespace

// The registry's records of this file's types. The string rules open stored
// secrets with the session's cipher.
extern TypeRecord const kWdsMacAddrType;
TypeRecord const kWdsMacAddrType = {
    {"wds-mac-addr", validate_wds_mac_addr, nullptr, "WDS MAC address (XX:XX:XX:XX:XX:XX)"},
    /*surroundings=*/opens_stored_secrets, /*secret=*/false, compile_wds_mac_addr,
    /*path_free=*/true, describe_wds_mac_addr,
    schema_wds_mac_addr};

}  // namespace libvalidator
