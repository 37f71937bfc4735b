// Rate lists: the pattern of the rate text and, with strong validation, its
// fit with the radio's work mode and channel width.

#include "libvalidator/rates.h"

#include <cstring>
#include <memory>

#include "engine/surroundings.h"
#include "engine/type_limits.h"
#include "engine/type_record.h"
#include "libvalidator/strings.h"
#include "radio/decimal_scan.h"

namespace libvalidator {

namespace {

using radio_internal::scan_decimal;
using radio_internal::ScanResult;

// The failure texts, written once for the checks and their reference.
constexpr char kNotMatching[] = "invalid %s parameter value (pattern not matching)";
constexpr char kNotForWorkMode[] = "invalid %s value for current work-mode";
constexpr char kKindNotForWorkMode[] = "invalid %s for current work-mode";
constexpr char kAtMost20[] = "should be bw <= 20 for that workmode";
constexpr char kAtMost40[] = "should be bw <= 40 for that workmode";
constexpr char kFrom20To40[] = "should be 20 <= bw <= 40 for that workmode";
constexpr char kAtLeast40[] = "should be bw >= 40 for that workmode";
constexpr char kNoNss3Mcs6At80[] = "NSS3-MCS6 is not valid for bandwidth 80 MHz";

// Messages name the parameter; value-list elements have no name.
char const* shown(char const* name) { return name ? name : "rate"; }

// A null `text` gives false, so a missing work mode or rate can be passed in unchecked. A text
// shorter than the prefix also gives false, because strncmp stops at its terminator.
bool starts_with(char const* text, char const* prefix) {
  return text && std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// "<prefix>1" ... "<prefix>4" followed by `suffix`; the stream count is the
// digit after the prefix.
bool starts_with_stream_prefix(char const* rate, char const* prefix, char const* suffix) {
  // The prefix test has to come first, since it proves that `rate[length]` lies within the text or
  // on its terminator. A terminator fails the digit range, so `rate + length + 1` is not reached
  // past the end. With "NSS" and "-MCS", "NSS3-MCS9" matches, while "NSS5-MCS1" and "NSS" do not.
  if (!starts_with(rate, prefix)) return false;
  size_t const length = std::strlen(prefix);
  char const digit = rate[length];
  return digit >= '1' && digit <= '4' && starts_with(rate + length + 1, suffix);
}

using KindCheck = bool (*)(char const* name, char const* rate, int bandwidth, Cause& cause);

// The values index both `kKinds` and `WorkModeEntry::allowed`, so a new kind needs an entry in the
// first and a column in every row of the second, at the same position. kKindCount must stay last
// because it sizes both arrays.
enum Kind { kHE, kNSS, kMCS, kOFDM, kDSSS, kCCK, kKindCount };

// Pairs the leading letters of a rate name with the check for the rest of it. Each check tests its
// own prefix again, as it can also be called directly.
struct KindEntry {
  char const* prefix;
  KindCheck check;
};

// In the order the prefixes are tested.
const KindEntry kKinds[kKindCount] = {
    {"HE", validate_HE_NSSX_MCSX}, {"NSS", validate_NSSX_MCSX}, {"MCS", validate_MCSX},
    {"OFDM", validate_OFDMX},      {"DSSS", validate_DSSSX},    {"CCK", validate_CCKX},
};

// One row per work mode that admits several kinds or needs the table's failure text. A mode
// without a row is not refused by `fits_work_mode`.
struct WorkModeEntry {
  char const* mode;
  bool allowed[kKindCount];  // indexed by Kind
};

// Rate kinds allowed per work mode (1 allowed, 0 refused).
// clang-format off
const WorkModeEntry kWorkModes[] = {
    //             HE NSS MCS OFDM DSSS CCK
    {"an",        {0,  0,  1,  1,   0,   0}},
    {"ac",        {0,  1,  1,  1,   0,   0}},
    {"ax",        {1,  0,  0,  0,   0,   0}},
    {"anacax",    {1,  1,  1,  1,   0,   0}},
    {"anac",      {0,  1,  1,  1,   0,   0}},
    {"bgnax",     {1,  0,  1,  1,   1,   1}},
    {"bgn",       {0,  0,  1,  1,   1,   1}},
    {"bg",        {0,  0,  0,  1,   1,   1}},
    {"b",         {0,  0,  0,  0,   1,   1}},
};
// clang-format on

WorkModeEntry const* find_work_mode(char const* mode) {
  if (!mode) return nullptr;
  // The whole name must match, so the order of the rows does not matter: "bg" does not stop at the
  // row for "b". "a" and "n" have no row, because `fits_work_mode` handles them before it searches
  // here.
  for (WorkModeEntry const& entry : kWorkModes)
    if (std::strcmp(entry.mode, mode) == 0) return &entry;
  return nullptr;
}

// Steps shared by both rate-list forms, before the work mode is asked.
enum class Form { kAccepted, kRefused, kAskWorkMode };

// Decides what can be decided without the radio's other settings. The empty text is accepted
// before the pattern is tried, so a pattern that needs characters does not refuse an unset rate. A
// null rate is not empty in this sense and goes on to the pattern check.
Form check_form(lcw_data_t* spec, char const* rate, char const* name, bool strong, Cause& cause) {
  if (rate && *rate == '\0') return Form::kAccepted;
  // The reason is written after the pattern check has failed, so the user sees the "pattern not
  // matching" text whatever part of that check refused the rate.
  if (!validate_with_pattern(rate, spec, cause)) {
    cause.set_reason_fmt(kNotMatching, shown(name));
    return Form::kRefused;
  }
  return strong ? Form::kAskWorkMode : Form::kAccepted;
}

// For a rate whose kind the work mode does not admit. `refuse_kind` has a slightly different text
// and is used by the checks of a single kind, so the two show which step refused.
bool refuse_for_work_mode(char const* name, Cause& cause) {
  cause.set_reason_fmt(kNotForWorkMode, shown(name));
  return false;
}

bool refuse_kind(char const* name, Cause& cause) {
  cause.set_reason_fmt(kKindNotForWorkMode, shown(name));
  return false;
}

// Shared by the three kinds that are limited to 20 MHz. The limit is included: "OFDM54" passes at
// 20 and fails at 40 with kAtMost20. There is no lower limit, so a bandwidth of 0 passes as well.
bool check_legacy(char const* prefix, char const* name, char const* rate, int bandwidth,
                  Cause& cause) {
  if (!starts_with(rate, prefix)) return refuse_kind(name, cause);
  if (bandwidth > 20) {
    cause.reason = kAtMost20;
    return false;
  }
  return true;
}

}  // namespace

bool validate_OFDMX(char const* name, char const* rate, int bandwidth, Cause& cause) {
  return check_legacy("OFDM", name, rate, bandwidth, cause);
}

bool validate_DSSSX(char const* name, char const* rate, int bandwidth, Cause& cause) {
  return check_legacy("DSSS", name, rate, bandwidth, cause);
}

bool validate_CCKX(char const* name, char const* rate, int bandwidth, Cause& cause) {
  return check_legacy("CCK", name, rate, bandwidth, cause);
}

// The index after "MCS" picks the widths. 0 to 15 go up to 40, 16 to 23 need 20 to 40, and higher
// indexes have no limit here. So "MCS7" passes at 10 and fails at 80, while "MCS16" fails at both,
// with a different text.
bool validate_MCSX(char const* name, char const* rate, int bandwidth, Cause& cause) {
  if (!starts_with(rate, "MCS")) return refuse_kind(name, cause);
  int index = 0;
  // With no number after the prefix there is no index to judge, so the rate passes here and its
  // form is left to the pattern.
  if (scan_decimal(rate + 3, &index, nullptr) == ScanResult::kNone) return true;
  if (index <= 15) {
    if (bandwidth > 40) {
      cause.reason = kAtMost40;
      return false;
    }
    return true;
  }
  if (index <= 23) {
    if (bandwidth < 20 || bandwidth > 40) {
      cause.reason = kFrom20To40;
      return false;
    }
  }
  return true;
}

// Two combinations are refused. Index 9 below 40 MHz fails unless there are three streams, so
// "NSS1-MCS9" fails at 20 but "NSS3-MCS9" passes. Index 6 with three streams fails at exactly 80
// MHz. Other indexes pass at any width.
bool validate_NSSX_MCSX(char const* name, char const* rate, int bandwidth, Cause& cause) {
  if (!starts_with_stream_prefix(rate, "NSS", "-MCS")) return refuse_kind(name, cause);
  // The prefix test above has proved that this character is '1' to '4', so the subtraction gives 1
  // to 4.
  int const streams = rate[3] - '0';
  int index = 0;
  // "NSS1-MCS" serves only for its length: the stream count is one digit, so the index starts at
  // the same place for "NSS4-MCS7".
  if (scan_decimal(rate + std::strlen("NSS1-MCS"), &index, nullptr) == ScanResult::kNone)
    return true;
  if (index == 9 && bandwidth < 40 && streams != 3) {
    cause.reason = kAtLeast40;
    return false;
  }
  if (index == 6 && bandwidth == 80 && streams == 3) {
    cause.reason = kNoNss3Mcs6At80;
    return false;
  }
  return true;
}

bool validate_HE_NSSX_MCSX(char const* name, char const* rate, int /*bandwidth*/, Cause& cause) {
  if (!starts_with_stream_prefix(rate, "HE-NSS", "-MCS")) return refuse_kind(name, cause);
  int index = 0;
  // Stricter than the other kinds: a missing index is refused here instead of passed, and so is
  // any scan result other than kNumber. "HE-NSS2-MCS11" passes and "HE-NSS2-MCS12" fails, although
  // a pattern with two index digits lets both through. The width plays no part.
  if (scan_decimal(rate + std::strlen("HE-NSS1-MCS"), &index, nullptr) != ScanResult::kNumber ||
      index < 0 || index > 11)
    return refuse_kind(name, cause);
  return true;
}

namespace {

// A rate that passed its pattern, against the work mode and the width.
bool fits_work_mode(char const* rate, char const* name, char const* work_mode, int bandwidth,
                    Cause& cause) {
  // Each of these two modes admits a single kind, so its check is called directly. A rate of
  // another kind is then refused with the text of `refuse_kind`, not with the one at the end of
  // this function.
  if (work_mode && std::strcmp(work_mode, "a") == 0)
    return validate_OFDMX(name, rate, bandwidth, cause);
  if (work_mode && std::strcmp(work_mode, "n") == 0)
    return validate_MCSX(name, rate, bandwidth, cause);
  WorkModeEntry const* mode = find_work_mode(work_mode);
  // A missing or unknown work mode accepts the rate, which then has only its pattern to satisfy.
  if (!mode) return true;
  // The first admitted kind whose prefix fits gives the final answer. For "bgn", "NSS1-MCS7" finds
  // no admitted kind: the NSS column is 0 and "MCS" is not at the start of the name. It ends in
  // `refuse_for_work_mode`.
  for (int kind = 0; kind < kKindCount; ++kind)
    if (mode->allowed[kind] && starts_with(rate, kKinds[kind].prefix))
      return kKinds[kind].check(name, rate, bandwidth, cause);
  return refuse_for_work_mode(name, cause);
}

// The same for a maximal rate: the widest channel each kind can use in the
// work mode.
bool fits_work_mode_widths(char const* rate, char const* name, char const* work_mode,
                           int bandwidth, Cause& cause) {
  // A null work mode ends here too, because `starts_with` gives false for it.
  if (!starts_with(work_mode, "a")) return true;
  // These values hold for modes such as "a" and "ax", which take neither branch below. Only the
  // OFDM kind is then checked at the configured width, so "OFDM54" fails in mode "a" at 40.
  int vht_bandwidth = 80;
  int ht_bandwidth = 40;
  int legacy_bandwidth = bandwidth;
  // Matches "an", "anac" and "anacax". MCS rates then use the configured width, while NSS rates
  // keep 80. "NSS1-MCS9" in "anac" at 20 therefore passes as a maximal rate, though
  // `fits_work_mode` refuses it with kAtLeast40.
  if (starts_with(work_mode, "an")) {
    ht_bandwidth = bandwidth;
    legacy_bandwidth = 20;
  } else if (starts_with(work_mode, "ac")) {
    vht_bandwidth = bandwidth;
    legacy_bandwidth = 20;
  }

  // The kind is chosen by the rate alone, without the table of admitted kinds. DSSS and CCK have
  // no branch, so they reach the refusal at the end.
  if (starts_with(rate, "NSS")) return validate_NSSX_MCSX(name, rate, vht_bandwidth, cause);
  if (starts_with(rate, "HE")) return validate_HE_NSSX_MCSX(name, rate, vht_bandwidth, cause);
  if (starts_with(rate, "MCS")) return validate_MCSX(name, rate, ht_bandwidth, cause);
  if (starts_with(rate, "OFDM")) return validate_OFDMX(name, rate, legacy_bandwidth, cause);
  return refuse_for_work_mode(name, cause);
}

using WorkModeCheck = bool (*)(char const* rate, char const* name, char const* work_mode,
                               int bandwidth, Cause& cause);

// Common path of both list forms, which differ only in `fits`. That function runs only for a
// non-empty rate that passed its pattern under strong validation, so it need not handle the other
// cases.
bool check_rate(WorkModeCheck fits, lcw_data_t* spec, char const* rate, char const* name,
                char const* work_mode, int bandwidth, bool strong, Cause& cause) {
  Form const form = check_form(spec, rate, name, strong, cause);
  if (form != Form::kAskWorkMode) return form == Form::kAccepted;
  return fits(rate, name, work_mode, bandwidth, cause);
}

}  // namespace

// Takes the work mode and the width as arguments and ignores the parent, so a caller can check a
// rate against values that are not in a tree.
bool __validate_rate_list(lcw_data_t* spec, lcw_data_t* /*parent*/, char const* rate,
                          char const* name, char const* work_mode, int bandwidth, bool strong,
                          Cause& cause) {
  return check_rate(fits_work_mode, spec, rate, name, work_mode, bandwidth, strong, cause);
}

bool __validate_max_rate_list(lcw_data_t* spec, lcw_data_t* /*parent*/, char const* rate,
                              char const* name, char const* work_mode, int bandwidth, bool strong,
                              Cause& cause) {
  return check_rate(fits_work_mode_widths, spec, rate, name, work_mode, bandwidth, strong, cause);
}

// Reads the two siblings from `parent`, the object that holds the rate, and hands them on. They
// are read even when `strong` is false, but then have no effect.
bool validate_rate_list(lcw_data_t* value, lcw_data_t* spec, lcw_data_t* /*root*/,
                        lcw_data_t* parent, char const* name, bool strong, Cause& cause) {
  char const* work_mode = cfg_get_param(parent, "work-mode");
  int const bandwidth = cfg_get_int_param(parent, "bandwidth");
  char const* rate = cfg_object_to_string(value);
  return __validate_rate_list(spec, parent, rate, name, work_mode, bandwidth, strong, cause);
}

// The same rule under another type name. What differs for the user is the parameter name in the
// reason and the reference text.
bool validate_wds_rate_list(lcw_data_t* value, lcw_data_t* spec, lcw_data_t* root,
                            lcw_data_t* parent, char const* name, bool strong, Cause& cause) {
  return validate_rate_list(value, spec, root, parent, name, strong, cause);
}

bool validate_max_rate_list(lcw_data_t* value, lcw_data_t* spec, lcw_data_t* /*root*/,
                            lcw_data_t* parent, char const* name, bool strong, Cause& cause) {
  char const* work_mode = cfg_get_param(parent, "work-mode");
  int const bandwidth = cfg_get_int_param(parent, "bandwidth");
  char const* rate = cfg_object_to_string(value);
  return __validate_max_rate_list(spec, parent, rate, name, work_mode, bandwidth, strong, cause);
}

namespace {

// Compiled rules: the pattern and the lengths read once, the pattern
// compiled by the session, the rate and the work mode read without printing.
// Every answer is the validator's, its texts included; only values that
// are not texts go to the validator.
class RateRule final : public CompiledRule {
 public:
  // `fits` is the one difference between the rate list and the maximal rate list. The limits come
  // from the spec at construction, so `check` does not read the spec again.
  RateRule(lcw_data_t* spec, surroundings::Set const& set, WorkModeCheck fits)
      : limits_(type_limits::read_string(spec, set)), fits_(fits) {}
  Verdict check(lcw_data_t* value, ValueContext const& context) const override {
    char const* rate = cfg_string_of(value, nullptr);
    // A rate that is a number, for example, would have to be printed first. `unsure` leaves it to
    // the validator, which does that.
    if (!rate) return Verdict::unsure;
    // The steps from here on keep the order of `check_form`: empty text, pattern, then strong
    // validation. Another order would change which reason the user sees.
    if (*rate == '\0') return Verdict::passes;
    if (!type_limits::check_with_pattern(rate, limits_, context.cause)) {
      context.cause.set_reason_fmt(kNotMatching, shown(context.name));
      return Verdict::fails;
    }
    if (!context.strong) return Verdict::passes;
    // A work mode that is not a text reads as no mode the checks know.
    lcw_data_t* mode = cfg_get_child(context.parent, "work-mode");
    // A number or boolean as the work mode becomes "", which matches no row and does not begin
    // with "a". Both `fits` functions accept on it, just as they would on its printed form, such
    // as "5" or "true". No text at all gives null, which they accept too.
    char const* work_mode = cfg_value_kind_of(mode) == CFG_VALUE_STRING ? cfg_string_of(mode, nullptr)
                            : cfg_value_kind_of(mode) == CFG_VALUE_NONE ? nullptr
                                                                        : "";
    int const bandwidth = cfg_get_int_param(context.parent, "bandwidth");
    return fits_(rate, context.name, work_mode, bandwidth, context.cause) ? Verdict::passes
                                                                          : Verdict::fails;
  }

 private:
  type_limits::String limits_;
  WorkModeCheck fits_;
};

std::unique_ptr<CompiledRule const> compile_rate_list(CompileInput const& input) {
  return std::make_unique<RateRule>(input.spec, input.set, fits_work_mode);
}

std::unique_ptr<CompiledRule const> compile_max_rate_list(CompileInput const& input) {
  return std::make_unique<RateRule>(input.spec, input.set, fits_work_mode_widths);
}

// The reference of each type.

using K = AttributeKind;

// Shared by the three types, whose descriptions therefore list the same attributes. The condition
// in "strong-validation-only-if" is not evaluated in the checks here: its outcome reaches them as
// `strong`.
std::vector<AttributeInfo> rate_attributes() {
  return {{"pattern", K::text, "Regular expression the whole rate name must match."},
          {"minimal-length", K::integer, "Fewest bytes."},
          {"maximal-length", K::integer, "Most bytes."},
          {"strong-validation-only-if", K::text,
           "NAME:VALUE: the rate is checked against the work mode and width only while the "
           "sibling NAME holds exactly VALUE; otherwise only its pattern."}};
}

// Uses the same constants as the checks, so a changed text changes in both places. A new failure
// text must be added here as well.
std::vector<char const*> rate_failures() {
  return {kNotMatching, kNotForWorkMode, kKindNotForWorkMode, kAtMost20,
          kAtMost40,    kFrom20To40,     kAtLeast40,          kNoNss3Mcs6At80};
}

// One spec serves the examples of all three types. Its pattern admits more than the checks do:
// "HE-NSS1-MCS99" fits it and is refused later for its index. Only "wds-rate" carries the
// condition on "enabled".
char const kRateSpec[] = R"json({"radio": {"mode": "object", "attributes": {
  "enabled": {"mode": "value", "type": "boolean"},
  "work-mode": {"mode": "value", "type": "enum", "range": ["b", "bg", "bgn", "a", "an", "ac", "anac", "ax"]},
  "bandwidth": {"mode": "value", "type": "integer"},
  "rate": {"mode": "value", "type": "rate-list",
           "pattern": "(HE-NSS[1-4]-MCS[0-9]{1,2}|NSS[1-4]-MCS[0-9]|MCS[0-9]{1,2}|OFDM[0-9]{1,2}|DSSS[0-9]{1,2}|CCK[0-9]{1,2})"},
  "wds-rate": {"mode": "value", "type": "wds-rate-list", "strong-validation-only-if": "enabled:true",
               "pattern": "(HE-NSS[1-4]-MCS[0-9]{1,2}|NSS[1-4]-MCS[0-9]|MCS[0-9]{1,2}|OFDM[0-9]{1,2}|DSSS[0-9]{1,2}|CCK[0-9]{1,2})"},
  "max-rate": {"mode": "value", "type": "max-rate-list",
               "pattern": "(HE-NSS[1-4]-MCS[0-9]{1,2}|NSS[1-4]-MCS[0-9]|MCS[0-9]{1,2}|OFDM[0-9]{1,2}|DSSS[0-9]{1,2}|CCK[0-9]{1,2})"}}}})json";

void describe_rate_list(TypeInfo& info) {
  info.summary = "a rate name fitting the radio's work mode and width";
  info.accepts =
      "The whole name must pass the lengths and \"pattern\" (the empty text always passes). "
      "With strong validation the name's kind (HE, NSS, MCS, OFDM, DSSS, CCK) must be allowed "
      "by the sibling \"work-mode\" and fit the sibling \"bandwidth\".";
  // The two refused examples fail at different steps. "MCS 7" has a space and fails the pattern,
  // so the work mode is not asked. "NSS1-MCS7" passes the pattern and fails on the mode.
  info.attributes = rate_attributes();
  info.failures = rate_failures();
  info.example = {kRateSpec, R"json([{"radio": {"work-mode": "bgn", "bandwidth": 20, "rate": "MCS7"}}])json",
       R"json([
  {"configuration": {"radio": {"work-mode": "bgn", "bandwidth": 20, "rate": "NSS1-MCS7"}},
   "path": "radio/rate", "reason": "invalid rate value for current work-mode"},
  {"configuration": {"radio": {"work-mode": "bgn", "bandwidth": 20, "rate": "MCS 7"}},
   "path": "radio/rate", "reason": "invalid rate parameter value (pattern not matching)"}
])json"};
}

void describe_wds_rate_list(TypeInfo& info) {
  info.summary = "a rate name for a WDS link, as \"rate-list\"";
  info.accepts = "As \"rate-list\".";
  info.attributes = rate_attributes();
  info.failures = rate_failures();
  // Both examples hold the same rate, which "bgn" does not admit. It passes while "enabled" is
  // false, since only the pattern counts then.
  info.example = {kRateSpec,
       R"json([{"radio": {"enabled": false, "work-mode": "bgn", "bandwidth": 20, "wds-rate": "NSS1-MCS7"}}])json",
       R"json([
  {"configuration": {"radio": {"enabled": true, "work-mode": "bgn", "bandwidth": 20, "wds-rate": "NSS1-MCS7"}},
   "path": "radio/wds-rate", "reason": "invalid wds-rate value for current work-mode"}
])json"};
}

void describe_max_rate_list(TypeInfo& info) {
  info.summary = "a maximal rate name, checked at the widths its work mode implies";
  info.accepts =
      "As \"rate-list\", but the work mode's first letters choose the width each kind is "
      "checked at (modes not beginning with \"a\" accept every name that passes the pattern), "
      "and DSSS and CCK names are refused.";
  info.attributes = rate_attributes();
  info.failures = rate_failures();
  // "NSS1-MCS9" is checked at 80 in mode "anac", not at the configured 40. "OFDM54" in mode "a" is
  // checked at the configured 40 and fails.
  info.example = {kRateSpec, R"json([{"radio": {"work-mode": "anac", "bandwidth": 40, "max-rate": "NSS1-MCS9"}}])json",
       R"json([
  {"configuration": {"radio": {"work-mode": "a", "bandwidth": 40, "max-rate": "OFDM54"}},
   "path": "radio/max-rate", "reason": "should be bw <= 20 for that workmode"}
])json"};
}

}  // namespace

// What the JSON Schema export says of each type.
namespace {

// Carries over the pattern and the lengths, and lets the empty text pass as the validators do. The
// fit with work mode and width depends on sibling members, so it is noted as left out.
void schema_rate(SchemaInput const& input, lcw_data_t* schema) {
  type_limits::String const limits = type_limits::read_string(input.spec);
  SchemaHelp::Text rules;
  rules.pattern = limits.pattern;
  rules.minimum = limits.minimum;
  rules.maximum = limits.maximum;
  rules.empty_passes = true;
  input.help.text(schema, rules);
  input.help.leave_out(schema, "work-mode", "the rate must fit the radio's work mode and width");
}

}  // namespace

// The registry's records of this file's types.
extern TypeRecord const kRateListType;
// The extern declaration before the definition matters: a const object at namespace scope is
// otherwise local to its file, and no other file could link to it.
TypeRecord const kRateListType = {
    {"rate-list", validate_rate_list, nullptr, "rate list"},
    /*surroundings=*/0, /*secret=*/false, compile_rate_list, /*path_free=*/true, describe_rate_list,
    schema_rate};
extern TypeRecord const kWdsRateListType;
// Compiles with the rule of "rate-list", as its validator also forwards there. A change to one has
// to be matched in the other.
TypeRecord const kWdsRateListType = {
    {"wds-rate-list", validate_wds_rate_list, nullptr, "rate list"},
    /*surroundings=*/0, /*secret=*/false, compile_rate_list, /*path_free=*/true, describe_wds_rate_list,
    schema_rate};
extern TypeRecord const kMaxRateListType;
// The validator and the compiled rule must both use the maximal form, `fits_work_mode_widths`, or
// they would disagree on the same value.
TypeRecord const kMaxRateListType = {
    {"max-rate-list", validate_max_rate_list, nullptr, "rate list"},
    /*surroundings=*/0, /*secret=*/false, compile_max_rate_list, /*path_free=*/true,
    describe_max_rate_list,
    schema_rate};

}  // namespace libvalidator
