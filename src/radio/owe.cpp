// "owe-transition-interface": the partner VAP of an OWE VAP, on the same radio.

#include "libvalidator/owe.h"

#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/type_record.h"
#include "radio/decimal_scan.h"
#include "radio/radio_common.h"

namespace libvalidator {

namespace {

// Bounds both the names offered and the names the compiled rule passes. The reference text below
// spells the range out as 0 to 15, so it has to change along with this.
constexpr int kVapsPerRadio = 16;

// The failure texts, written once for the checks and their reference.
constexpr char kNoPartner[] = "no available VAP interfaces for OWE transition mode";
// The "%s" takes the whole list of allowed values as JSON.
constexpr char kNotOnTheRadio[] = "must be vap on same radio interface: %s";

}  // namespace

// Builds the list that the validator and the valid-values answer share, and the caller releases
// it. Partners are offered only if the VAP is found, the security object has a non-empty mode and
// the VAP's name yields a radio. In every other case "none" stands alone, which
// fill_owe_transition_error recognises.
lcw_data_t* __get_valid_values_for_owe_transition_interface(lcw_data_t* root, lcw_data_t* parent,
                                                            lcw_data_t* /*spec*/,
                                                            Cause& /*cause*/) {
  lcw_data_t* names = cfg_get_empty_array();
  if (!names) return nullptr;

  lcw_data_t* vap = get_vap_by_ap_security_ptr(root, parent);
  char const* mode = cfg_get_param(parent, "mode");
  if (vap && mode && *mode) {
    char const* own_name = cfg_get_param(vap, "name");
    char radio[32];
    if (get_radio_from_vap_name(own_name, radio, sizeof radio) &&
        cfg_get_subtree(root, "interface")) {
      for (int index = 0; index < kVapsPerRadio; ++index) {
        char candidate[128];
        // Names are made from the index and not looked up in the configuration, so a VAP that is
        // not configured is offered too.
        build_vap_interface_name(radio, index, candidate, sizeof candidate);
        // A VAP cannot be its own partner: "wlan0-vap0" is offered "wlan0-vap1" to "wlan0-vap15",
        // then "none".
        if (std::strcmp(candidate, own_name) == 0) continue;
        cfg_insert_child_string(names, nullptr, candidate);
      }
    }
  }
  cfg_insert_child_string(names, nullptr, "none");
  return names;
}

lcw_data_t* get_valid_values_for_owe_transition_interface(lcw_data_t* root, lcw_data_t* parent,
                                                          lcw_data_t* spec, Cause& cause) {
  lcw_data_t* answer = cfg_get_empty();
  if (!answer) return nullptr;
  lcw_data_t* names = __get_valid_values_for_owe_transition_interface(root, parent, spec, cause);
  // If the list cannot be made, the answer is an object without "range".
  if (!names) return answer;
  cfg_insert_child(answer, "range", names);
  cfg_release(names);
  return answer;
}

// The outcome travels through `found`, which the validator reads after the walk. A missing text on
// either side counts as no match, so a value without a text is refused.
int validate_owe_transition_interface_iterator(void* element, void* context) {
  auto* search = static_cast<OweTransitionSearch*>(context);
  if (!search) return 0;
  char const* text = cfg_object_to_string(static_cast<lcw_data_t*>(element));
  if (!text || !search->text || std::strcmp(text, search->text) != 0) return 0;
  search->found = true;
  return 1;
}

void fill_owe_transition_error(Cause& cause, lcw_data_t* allowed) {
  bool has_none = false;
  bool has_other = false;
  int const count = cfg_get_array_length(allowed);
  for (int i = 0; i < count; ++i) {
    char const* text = cfg_object_to_string(cfg_get_array_element(allowed, i));
    if (text && std::strcmp(text, "none") == 0)
      has_none = true;
    else
      has_other = true;
  }
  // "none" alone means that no partner could be offered. An empty list sets neither flag and gets
  // the other text.
  if (has_none && !has_other) {
    cause.reason = kNoPartner;
    return;
  }
  char const* json = cfg_serialize_compact(allowed);
  cause.set_reason_fmt(kNotOnTheRadio, json ? json : "[]");
}

bool validate_owe_transition_interface(lcw_data_t* value, lcw_data_t* spec, lcw_data_t* root,
                                       lcw_data_t* parent, char const* /*name*/, bool /*strong*/,
                                       Cause& cause) {
  lcw_data_t* allowed = __get_valid_values_for_owe_transition_interface(root, parent, spec, cause);
  // Without a list there is nothing to compare with, and the value passes.
  if (!allowed) return true;
  OweTransitionSearch search{cfg_object_to_string(value), false};
  cfg_iterate_array(allowed, validate_owe_transition_interface_iterator, &search);
  // Has to run before the release, because the text is made from the list.
  if (!search.found) fill_owe_transition_error(cause, allowed);
  cfg_release(allowed);
  return search.found;
}

namespace {

// The compiled rule: the partner's name is read against the VAP's radio
// number instead of being sought among sixteen names printed for every
// value. It passes only what the validator passes; a refusal, and a value
// or a name that is not a text, go to the validator.

// Decimal digits as "%d" writes them (no leading zero), at most `most`; the
// end of what was read, or null.
char const* plain_digits(char const* text, int most, int64_t* number) {
  int count = 0;
  *number = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    // A second digit after a leading zero is refused: "0" is read, "07" gives null. The limit on
    // digits also keeps `number` from overflowing.
    if (++count > most || (count == 2 && *number == 0)) return nullptr;
    *number = *number * 10 + (*text - '0');
  }
  return count > 0 ? text : nullptr;
}

// Whether `text` is a name build_vap_interface_name writes for radio
// "wlan<radio>": "wlan<radio>-vap<i>" with i below kVapsPerRadio.
bool names_vap_of(char const* text, int radio) {
  if (std::strncmp(text, "wlan", 4) != 0) return false;
  char const* p = text + 4;
  // The radio number may be negative, since scan_decimal accepts a sign. "-0" is refused below
  // because "%d" never writes it.
  bool const negative = *p == '-';
  int64_t number = 0;
  // Ten digits are enough for any int, and int64_t holds every ten-digit number, so the comparison
  // with `radio` is exact.
  p = plain_digits(negative ? p + 1 : p, 10, &number);
  if (!p || (negative && number == 0) || (negative ? -number : number) != radio) return false;
  if (std::strncmp(p, "-vap", 4) != 0) return false;
  p = plain_digits(p + 4, 2, &number);
  // The whole text must be used up: "-vap15" passes, while "-vap16", "-vap05" and "-vap1x" do not.
  return p && *p == '\0' && number < kVapsPerRadio;
}

// The radio number of a VAP name, as get_radio_from_vap_name reads it.
bool radio_of(char const* name, int* radio) {
  // Reading stops at the first character that is not a digit, so "wlan0-vap0" gives 0. A number
  // too large for int is not kNumber and fails here.
  return name && std::strncmp(name, "wlan", 4) == 0 &&
         radio_internal::scan_decimal(name + 4, radio, nullptr) == radio_internal::ScanResult::kNumber;
}

class OweTransitionRule final : public CompiledRule {
 public:
  Verdict check(lcw_data_t* value, ValueContext const& context) const override {
    char const* text = cfg_string_of(value, nullptr);
    if (!text) return Verdict::unsure;
    // Needs no VAP: the validator's list gets "none" whatever the configuration holds.
    if (!std::strcmp(text, "none")) return Verdict::passes;
    lcw_data_t* vap = get_vap_by_ap_security_ptr(context.root, context.parent);
    if (!vap || !radio_internal::nonempty_member(context.parent, "mode")) return Verdict::unsure;
    char const* own = cfg_string_of(cfg_get_child(vap, "name"), nullptr);
    int radio = 0;
    // The order matters: radio_of turns away a null `own` before strcmp reads it. With the VAP
    // "wlan0-vap0", the value "wlan0-vap1" passes; "wlan1-vap1" and the VAP's own name are left to
    // the validator.
    if (!radio_of(own, &radio) || !names_vap_of(text, radio) || !std::strcmp(text, own))
      return Verdict::unsure;
    return Verdict::passes;
  }
};

// The rule takes nothing from the compile input and keeps no state.
std::unique_ptr<CompiledRule const> compile_owe_transition_interface(CompileInput const&) {
  return std::make_unique<OweTransitionRule>();
}

void describe_owe_transition_interface(TypeInfo& info) {
  info.summary = "the OWE transition partner of a VAP: another VAP of its radio, or \"none\"";
  info.accepts =
      "\"none\", or, when the VAP that holds this security object (at "
      "/interface/NAME/vap/ap-security) has a non-empty \"mode\", the name of another VAP of "
      "the same radio: RADIO-vapN with N from 0 to 15.";
  info.attributes = {};
  info.failures = {kNoPartner, kNotOnTheRadio};
  // The failing configuration leaves out "mode", so "none" is the only allowed value and the first
  // failure text appears, although "wlan0-vap1" is on the same radio.
  info.example = {R"json({"interface": {"mode": "object", "attributes": {
  "wlan0-vap0": {"mode": "object", "attributes": {
    "name": {"mode": "value", "type": "string"},
    "vap": {"mode": "object", "attributes": {"ap-security": {"mode": "object", "attributes": {
      "mode": {"mode": "value", "type": "enum", "range": ["open", "owe"]},
      "owe-transition-interface": {"mode": "value", "type": "owe-transition-interface"}}}}}}}}}})json",
       R"json([{"interface": {"wlan0-vap0": {"name": "wlan0-vap0",
  "vap": {"ap-security": {"mode": "owe", "owe-transition-interface": "wlan0-vap1"}}}}}])json",
       R"json([
  {"configuration": {"interface": {"wlan0-vap0": {"name": "wlan0-vap0",
     "vap": {"ap-security": {"owe-transition-interface": "wlan0-vap1"}}}}},
   "path": "interface/wlan0-vap0/vap/ap-security/owe-transition-interface",
   "reason": "no available VAP interfaces for OWE transition mode"}
])json"};
}

}  // namespace

// What the JSON Schema export says of the type.
namespace {

void schema_owe(SchemaInput const& input, lcw_data_t* schema) {
  input.help.add(schema, R"({"type": "string"})");
  // Which names are allowed depends on the VAP that holds the value, so the schema asks only for a
  // string and notes the rest as left out.
  input.help.leave_out(schema, "partner", "\"none\" or another VAP of the same radio");
}

}  // namespace

// The registry's records of this file's types.
extern TypeRecord const kOweTransitionInterfaceType;
// The separate extern declaration gives this constant external linkage, which a const object at
// namespace scope would otherwise lack. The check finds its VAP from the root and parent nodes and
// does not use the path stack.
TypeRecord const kOweTransitionInterfaceType = {
    {"owe-transition-interface", validate_owe_transition_interface, get_valid_values_for_owe_transition_interface, nullptr},
    /*surroundings=*/0, /*secret=*/false, compile_owe_transition_interface, /*path_free=*/true,
    describe_owe_transition_interface,
    schema_owe};

}  // namespace libvalidator
