// "tx-power", "eirp" and "cable-loss".

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/surroundings.h"
#include "engine/type_record.h"
#include "libvalidator/locale.h"
#include "libvalidator/scalar_types.h"
#include "libvalidator/strings.h"
#include "libvalidator/tx_power.h"
#include "radio/locale_internal.h"
#include "radio/radio_common.h"

namespace libvalidator {

namespace {

using radio_internal::nonempty_member;
using radio_internal::object_member;
using radio_internal::text_member;

// The failure texts of this file, written once for the checks and their
// reference.
constexpr char kBadPower[] = "invalid integer parameter value";
constexpr char kNoWorkMode[] = "workmode not setup";
constexpr char kPowerTooLow[] = "tx power lower than %d dBm";
constexpr char kPowerTooHigh[] = "tx power larger than %d dBm";
constexpr char kLossAboveGain[] = "Cable-loss value can not be higher than antenna-gain";
constexpr char kNegativeLoss[] = "Cable-loss value can not be negative";

// An explicit "band" wins over the channel. Without it, channel 36 gives BAND_5G and channel 14
// gives BAND_2G, and no other band can result. The validator and the compiled rule both use this
// function, so they look up the same limits.
LocaleContext::RadioBand radio_band(lcw_data_t* radio) {
  if (cfg_contain_param(radio, "band")) return LocaleContext::int2band(cfg_get_int_param(radio, "band"));
  return cfg_get_int_param(radio, "channel") > 14 ? LocaleContext::BAND_5G : LocaleContext::BAND_2G;
}

// "antenna-gain" of "wlan0" of an antenna type in an antenna types tree.
double gain_in(lcw_data_t* types, char const* type) {
  lcw_data_t* radio = object_member(object_member(types, type), "wlan0");
  return cfg_get_double_param(radio, "antenna-gain");
}

}  // namespace

// The value handed in is ignored: the power is read from the parent's "tx-power" member, so the
// type has meaning only on a parameter of that name.
bool validate_tx_power(lcw_data_t*, lcw_data_t*, lcw_data_t*, lcw_data_t* parent, char const*, bool,
                       Cause& cause) {
  int power = cfg_get_int_param(parent, "tx-power");
  char const* country = cfg_get_param(parent, "country");
  char const* work_mode = cfg_get_param(parent, "work-mode");

  // Digits that do not fit an int would otherwise read as 0 dBm.
  bool const present = cfg_get_param(parent, "tx-power") != nullptr;
  // Both tests are needed. "99999999999" consists of digits and can pass the first, but it does
  // not fit an int and fails the second. `present` keeps a missing member out of the conversion,
  // so its power stays as first read.
  if (!is_integer_param(parent, "tx-power") ||
      (present && !cfg_object_to_int(cfg_get_child(parent, "tx-power"), &power))) {
    cause.reason = kBadPower;
    return false;
  }
  // The work mode only has to be there. Its content has no influence on the limits below.
  if (!work_mode || !*work_mode) {
    cause.reason = kNoWorkMode;
    return false;
  }
  // The compiled rule uses the same default country, and the two must change together.
  if (!country || !*country) country = "RU";

  // Without a range for the country and band both limits stay 0.
  int minimum = 0;
  int maximum = 0;
  LocaleContext::fill_min_max_tx_power(country, &minimum, &maximum, radio_band(parent));
  // Both limits are included: with a maximum of 23, a power of 23 passes and 25 is refused with
  // "tx power larger than 23 dBm". When no range was found, both limits are 0 and only a power of
  // 0 passes.
  if (minimum > power) {
    cause.set_reason_fmt(kPowerTooLow, minimum);
    return false;
  }
  if (maximum < power) {
    cause.set_reason_fmt(kPowerTooHigh, maximum);
    return false;
  }
  return true;
}

// Accepts without looking at its arguments, so no reason is ever written.
bool validate_eirp(lcw_data_t*, lcw_data_t*, lcw_data_t*, lcw_data_t*, char const*, bool, Cause&) {
  return true;
}

double get_antenna_gain(char const* type) {
  if (!type) return 0.0;
  // The shared pointer keeps the tree alive while the gain is read from it. The result is a plain
  // number, so nothing refers to the tree after the return.
  std::shared_ptr<lcw_data_t> const types = surroundings::antenna_types();
  return gain_in(types.get(), type);
}

bool validate_cable_loss(lcw_data_t*, lcw_data_t* spec, lcw_data_t*, lcw_data_t* parent, char const*,
                         bool, Cause& cause) {
  char const* text = cfg_get_param(parent, "cable-loss");
  // The form has to be checked first. The strtod call below takes no end pointer and would read
  // "2.5x" as 2.5.
  if (!validate_decimal64_string(text, spec, cause)) return false;
  // The number the decimal check accepted: the tree's own double reading
  // gives 0 for forms strtod takes ("+5", ".5", "nan"), which would pass.
  double const loss = std::strtod(text, nullptr);

  char const* type = cfg_get_param(parent, "type");
  // A missing or empty type counts as "custom", so the gain then comes from the "custom-gain"
  // sibling and not from the antenna types tree.
  bool const custom = !type || !*type || !std::strcmp(type, "custom");
  double const gain = custom ? cfg_get_double_param(parent, "custom-gain") : get_antenna_gain(type);

  // Written so that a loss that is not a number ("nan") fails here too.
  if (!(loss <= gain)) {
    // A loss equal to the gain passes. With a gain of 5, "5.0" is accepted and "6.0" is refused.
    cause.reason = kLossAboveGain;
    return false;
  }
  // Reached only when the loss is within the gain. With a gain of 5, a loss of -1 gets this text;
  // with a gain of -3 the same loss is above the gain and gets the other one.
  if (loss < 0) {
    cause.reason = kNegativeLoss;
    return false;
  }
  return true;
}

namespace {

// Compiled rules: the radio's members read without printing them, the
// limits and the antenna types read in the session's trees. A rule passes
// only a value the validator passes; every refusal, and every value whose
// reading would need a member printed, goes to the validator.

class TxPowerRule final : public CompiledRule {
 public:
  // Returns `passes` or `unsure`, and does not write to the cause. A power outside the limits is
  // also `unsure`, so `validate_tx_power` repeats the check and writes the reason with its number.
  Verdict check(lcw_data_t*, ValueContext const& context) const override {
    surroundings::Set const* set = surroundings::current();
    lcw_data_t* radio = context.parent;
    int power = 0;
    char const* country = nullptr;
    // Without a current set there is no limits tree to read. The other three tests stop where the
    // validator would refuse or where a member would have to be printed. A work mode that is a
    // number counts as present, since it prints as a non-empty text.
    if (!set || !read_power(cfg_get_child(radio, "tx-power"), &power) ||
        !nonempty_member(radio, "work-mode") || !text_member(radio, "country", &country))
      return Verdict::unsure;
    if (!country || !*country) country = "RU";
    int minimum = 0;
    int maximum = 0;
    // Takes the limits tree from the session's set, whereas the validator's
    // `fill_min_max_tx_power` is given no tree. The country and the band are chosen in the same
    // way in both.
    radio_internal::tx_power_range(set->limits.get(), country, radio_band(radio), &minimum, &maximum);
    return minimum <= power && power <= maximum ? Verdict::passes : Verdict::unsure;
  }

 private:
  // A missing member reads as 0 dBm; a present one must be digits that fit
  // an int.
  static bool read_power(lcw_data_t* member, int* power) {
    // Held in 64 bits so that the range can be tested before the value is narrowed to an int.
    int64_t number = 0;
    switch (cfg_value_kind_of(member)) {
      case CFG_VALUE_NONE:
        *power = 0;
        return true;
      case CFG_VALUE_INTEGER:
        // A negative or too large number is left to the validator. 20 is taken as it is, while
        // 3000000000 is above INT32_MAX, and the cast below would change it.
        if (!cfg_integer_of(member, &number) || number < 0 || number > INT32_MAX) return false;
        *power = static_cast<int>(number);
        return true;
      case CFG_VALUE_STRING:
        // Digits alone are not enough, because a long row of them may not fit an int. "20" gives
        // 20, and "-5" is left to the validator because of its sign.
        return is_digit_string(cfg_string_of(member, nullptr), 0) && cfg_object_to_int(member, power);
      default:
        return false;
    }
  }
};

// The input is not used: the rule depends on no attribute of the spec, only on the radio object
// and the session's set.
std::unique_ptr<CompiledRule const> compile_tx_power(CompileInput const&) {
  return std::make_unique<TxPowerRule>();
}

// Reads its limits from the spec once and repeats the validator's steps on each value. Like
// `TxPowerRule`, it answers `passes` or `unsure` and leaves every reason to the validator.
class CableLossRule final : public CompiledRule {
 public:
  explicit CableLossRule(lcw_data_t* spec)
      : fraction_digits_(cfg_contain_param(spec, "fraction-digits") ? cfg_get_int_param(spec, "fraction-digits")
                                                                   : 1) {
    lcw_data_t* range = cfg_get_subtree(spec, "range");
    // Two flags keep apart a spec without a range, where the range test is skipped, and one whose
    // range cannot be read as two ints. In the second case each value becomes `unsure`, so the
    // validator reports on it.
    range_ = range != nullptr;
    readable_ = cfg_object_to_int(cfg_get_array_element(range, 0), &minimum_) &&
                cfg_object_to_int(cfg_get_array_element(range, 1), &maximum_);
  }
  Verdict check(lcw_data_t*, ValueContext const& context) const override {
    surroundings::Set const* set = surroundings::current();
    lcw_data_t* radio = context.parent;
    // A loss given as a JSON number has no text here and goes to the validator.
    char const* text = cfg_string_of(cfg_get_child(radio, "cable-loss"), nullptr);
    char const* type = nullptr;
    if (!set || !text || !text_member(radio, "type", &type)) return Verdict::unsure;
    // The decimal form, as validate_decimal64_string reads it.
    char* end = nullptr;
    double const loss = std::strtod(text, &end);
    // The whole text must be a number. An empty text leaves `end` at its start, and "2.5dB" leaves
    // it at the 'd'; both are `unsure`.
    if (end == text || *end != '\0') return Verdict::unsure;
    char const* point = std::strchr(text, '.');
    // Counts the characters after the point, whatever they are. With one digit allowed, "2.5" goes
    // on and "2.55" does not. The cast makes the comparison signed.
    if (point && static_cast<long long>(std::strlen(point + 1)) > fraction_digits_) return Verdict::unsure;
    // Both ends of the range are included. The comparisons are false for "nan", so it does not get
    // past a range.
    if (range_ && !(readable_ && minimum_ <= loss && loss <= maximum_)) return Verdict::unsure;

    // The same choice as in `validate_cable_loss`, but the antenna types come from the session's
    // set instead of `get_antenna_gain`.
    bool const custom = !type || !*type || !std::strcmp(type, "custom");
    double const gain = custom ? cfg_get_double_param(radio, "custom-gain")
                               : gain_in(set->antenna_types.get(), type);
    // Both comparisons are false for "nan", so such a loss is `unsure` even when the spec has no
    // range.
    return loss <= gain && loss >= 0 ? Verdict::passes : Verdict::unsure;
  }

 private:
  // Wider than the value it is read from, so that it compares with a text length without a change
  // of sign.
  long long fraction_digits_;
  bool range_ = false;
  bool readable_ = false;
  int minimum_ = 0;
  int maximum_ = 0;
};

std::unique_ptr<CompiledRule const> compile_cable_loss(CompileInput const& input) {
  return std::make_unique<CableLossRule>(input.spec);
}

// The reference of each type.

using K = AttributeKind;

// Shared by the examples of "tx-power" and "eirp", so a change to it affects both descriptions.
char const kPowerSpec[] = R"json({"radio": {"mode": "object", "attributes": {
  "country": {"mode": "value", "type": "string"},
  "band": {"mode": "value", "type": "enum", "range": [2, 5, 6]},
  "work-mode": {"mode": "value", "type": "string"},
  "tx-power": {"mode": "value", "type": "tx-power"},
  "eirp": {"mode": "value", "type": "eirp"}}}})json";

void describe_tx_power(TypeInfo& info) {
  info.summary = "the radio's transmit power in dBm, within its country's limits";
  info.accepts =
      "The parameter's object must hold \"tx-power\" as an integer (the value is read from "
      "there) and a non-empty \"work-mode\"; the power must lie within the limits file's "
      "\"tx-power-min\" and \"tx-power-max\" for \"country\" (\"RU\" when absent) and the band "
      "(\"band\", else by \"channel\": above 14 is 5 GHz). Without such limits only 0 passes.";
  info.attributes = {};
  info.failures = {kBadPower, kNoWorkMode, kPowerTooLow, kPowerTooHigh};
  // The first example passes, and its refused variant names 23, only with limits that set a
  // maximum of 23 for this country and band. The last one leaves out "work-mode", which is refused
  // before the limits are compared.
  info.example = {kPowerSpec, R"json([{"radio": {"country": "DE", "band": 5, "work-mode": "an", "tx-power": 20}}])json",
       R"json([
  {"configuration": {"radio": {"country": "DE", "band": 5, "work-mode": "an", "tx-power": 25}},
   "path": "radio/tx-power", "reason": "tx power larger than 23 dBm"},
  {"configuration": {"radio": {"country": "DE", "band": 5, "tx-power": 20}},
   "path": "radio/tx-power", "reason": "workmode not setup"}
])json"};
}

void describe_eirp(TypeInfo& info) {
  info.summary = "an EIRP value: not checked";
  info.accepts = "Every value passes.";
  info.attributes = {};
  info.failures = {};
  info.example = {kPowerSpec, R"json([{"radio": {"eirp": 99}}])json", R"json([])json"};
}

void describe_cable_loss(TypeInfo& info) {
  info.summary = "the antenna cable's loss: a decimal from 0 up to the antenna gain";
  info.accepts =
      "The parameter's object's \"cable-loss\" is a decimal number as for \"string\" with "
      "\"fraction-digits\", not negative and not above the antenna gain: \"custom-gain\" when "
      "\"type\" is \"custom\", empty or absent, else the \"antenna-gain\" of \"wlan0\" of that "
      "type in the antenna types file (0 when unknown).";
  // The default of 1 must agree with the one in the constructor of `CableLossRule`.
  info.attributes = {{"fraction-digits", K::integer, "Most characters after the point (1 when absent)."},
                     {"range", K::array, "[minimum, maximum] as 32-bit integers, both included."}};
  // The first four are the decimal check's (validate_decimal64_string).
  info.failures = {"must be a decimal number", "too many decimal places, maximum is %d",
                   "invalid decimal parameter range specification",
                   "invalid decimal parameter value - out of range [%d..%d]", kLossAboveGain,
                   kNegativeLoss};
  // The "sector-90" example takes its gain from the antenna types tree, so it passes only if
  // "wlan0" of that type has a gain of at least 10. The custom examples need no such tree.
  info.example = {R"json({"antenna": {"mode": "object", "attributes": {
  "type": {"mode": "value", "type": "enum", "range": ["custom", "sector-90"]},
  "custom-gain": {"mode": "value", "type": "string", "fraction-digits": 1},
  "cable-loss": {"mode": "value", "type": "cable-loss", "fraction-digits": 1, "range": [0, 30]}}}})json",
       R"json([{"antenna": {"type": "custom", "custom-gain": "5", "cable-loss": "2.5"}},
  {"antenna": {"type": "sector-90", "cable-loss": "10.0"}}])json",
       R"json([
  {"configuration": {"antenna": {"type": "custom", "custom-gain": "5", "cable-loss": "6.0"}},
   "path": "antenna/cable-loss", "reason": "Cable-loss value can not be higher than antenna-gain"},
  {"configuration": {"antenna": {"type": "custom", "custom-gain": "5", "cable-loss": "2.55"}},
   "path": "antenna/cable-loss", "reason": "too many decimal places, maximum is 1"}
])json"};
}

}  // namespace

// What the JSON Schema export says of each type.
namespace {

// The type reads the object's member of its own name: elsewhere it passes
// any value.
void schema_tx_power(SchemaInput const& input, lcw_data_t* schema) {
  // Compares with the same member name that `validate_tx_power` reads from the parent, so the two
  // must be kept equal.
  if (input.name == nullptr || std::strcmp(input.name, "tx-power") != 0)
    return input.help.add(schema, R"({"type": ["string", "number", "boolean"]})");
  // Within the largest range of any country and band (0 where none has one).
  int64_t most = input.limits ? 0 : INT32_MAX;
  // Takes the largest "tx-power-max" found on a locale itself or on one of its bands. A locale
  // with 20 whose bands hold 17 and 23 raises the result to 23. Without a limits tree the result
  // stays INT32_MAX.
  Lcw::cfg_iterate_objects(cfg_get_subtree(input.limits, "locales"), [&](char const*, lcw_data_t* locale) {
    auto const take = [&](lcw_data_t* source) {
      // A source without the member is skipped and leaves the maximum as it was. The explicit
      // template argument is needed because the two values have different integer types.
      if (cfg_contain_param(source, "tx-power-max"))
        most = std::max<int64_t>(most, cfg_get_int_param(source, "tx-power-max"));
    };
    take(locale);
    Lcw::cfg_iterate_objects(locale, [&](char const*, lcw_data_t* band) {
      // A locale's members can be plain values as well as bands, and only objects are searched for
      // a maximum.
      if (cfg_get_type(band) == ELEMENT_OBJECT) take(band);
      return Lcw::Continue;
    });
    return Lcw::Continue;
  });
  // This bound is wider than the real rule, since a power allowed in one country may be too high
  // in another. The entry below notes that the exact range is left out.
  input.help.integer(schema, 0, most);
  input.help.leave_out(schema, "plan", "the limits file's power range for the radio's country and band decides");
}

void schema_eirp(SchemaInput const& input, lcw_data_t* schema) {
  input.help.add(schema, R"({"type": ["string", "number", "boolean"]})");
}

void schema_cable_loss(SchemaInput const& input, lcw_data_t* schema) {
  if (input.name == nullptr || std::strcmp(input.name, "cable-loss") != 0)
    return input.help.add(schema, R"({"type": ["string", "number", "boolean"]})");
  // A number can be held to a minimum of 0 here, but a text passes whatever it says. Its decimal
  // form and sign, like the gain, are left to the validator.
  input.help.add(schema, R"({"anyOf": [{"type": "string"}, {"type": "number", "minimum": 0}]})");
  input.help.leave_out(schema, "antenna",
                       "a decimal number up to the antenna's gain, with \"fraction-digits\" digits after the point");
}

}  // namespace

// The registry's records of this file's types.
extern TypeRecord const kTxPowerType;
// Declares the limits file because both the validator and the compiled rule take their range from
// it.
TypeRecord const kTxPowerType = {
    {"tx-power", validate_tx_power, nullptr, "tx-power"},
    /*surroundings=*/reads_limits_file, /*secret=*/false, compile_tx_power, /*path_free=*/true,
    describe_tx_power,
    schema_tx_power};
// Its validator passes every value at once: nothing to compile.
extern TypeRecord const kEirpType;
TypeRecord const kEirpType = {
    {"eirp", validate_eirp, nullptr, "eirp"},
    /*surroundings=*/0, /*secret=*/false, nullptr, /*path_free=*/true, describe_eirp,
    schema_eirp};
extern TypeRecord const kCableLossType;
// Declares the antenna types because the gain of a type other than "custom" is looked up there.
TypeRecord const kCableLossType = {
    {"cable-loss", validate_cable_loss, nullptr, "cable-loss"},
    /*surroundings=*/reads_antenna_types, /*secret=*/false, compile_cable_loss, /*path_free=*/true,
    describe_cable_loss,
    schema_cable_loss};

}  // namespace libvalidator
