// Rate lists: the pattern of the rate text and, with strong validation, its
// fit with the radio's work mode and channel width.

#include "libvalidator/rates.h"

#include <cstring>

#include "libvalidator/strings.h"
#include "radio/decimal_scan.h"
#include "engine/type_record.h"

namespace libvalidator {

namespace {

using radio_internal::scan_decimal;
using radio_internal::ScanResult;

// Messages name the parameter; value-list elements have no name.
char const* shown(char const* name) { return name ? name : "rate"; }

bool starts_with(char const* text, char const* prefix) {
  return text && std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// "<prefix>1" ... "<prefix>4" followed by `suffix`; the stream count is the
// digit after the prefix.
bool starts_with_stream_prefix(char const* rate, char const* prefix, char const* suffix) {
  if (!starts_with(rate, prefix)) return false;
  size_t const length = std::strlen(prefix);
  char const digit = rate[length];
  return digit >= '1' && digit <= '4' && starts_with(rate + length + 1, suffix);
}

using KindCheck = bool (*)(char const* name, char const* rate, int bandwidth, Cause& cause);

enum Kind { kHE, kNSS, kMCS, kOFDM, kDSSS, kCCK, kKindCount };

struct KindEntry {
  char const* prefix;
  KindCheck check;
};

// In the order the prefixes are tested.
const KindEntry kKinds[kKindCount] = {
    {"HE", validate_HE_NSSX_MCSX}, {"NSS", validate_NSSX_MCSX}, {"MCS", validate_MCSX},
    {"OFDM", validate_OFDMX},      {"DSSS", validate_DSSSX},    {"CCK", validate_CCKX},
};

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
  for (WorkModeEntry const& entry : kWorkModes)
    if (std::strcmp(entry.mode, mode) == 0) return &entry;
  return nullptr;
}

// Steps shared by both rate-list forms, before the work mode is asked.
enum class Form { kAccepted, kRefused, kAskWorkMode };

Form check_form(lcw_data_t* spec, char const* rate, char const* name, bool strong, Cause& cause) {
  if (rate && *rate == '\0') return Form::kAccepted;
  if (!validate_with_pattern(rate, spec, cause)) {
    cause.set_reason_fmt("invalid %s parameter value (pattern not matching)", shown(name));
    return Form::kRefused;
  }
  return strong ? Form::kAskWorkMode : Form::kAccepted;
}

bool refuse_for_work_mode(char const* name, Cause& cause) {
  cause.set_reason_fmt("invalid %s value for current work-mode", shown(name));
  return false;
}

bool refuse_kind(char const* name, Cause& cause) {
  cause.set_reason_fmt("invalid %s for current work-mode", shown(name));
  return false;
}

bool check_legacy(char const* prefix, char const* name, char const* rate, int bandwidth,
                  Cause& cause) {
  if (!starts_with(rate, prefix)) return refuse_kind(name, cause);
  if (bandwidth > 20) {
    cause.reason = "should be bw <= 20 for that workmode";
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

bool validate_MCSX(char const* name, char const* rate, int bandwidth, Cause& cause) {
  if (!starts_with(rate, "MCS")) return refuse_kind(name, cause);
  int index = 0;
  if (scan_decimal(rate + 3, &index, nullptr) == ScanResult::kNone) return true;
  if (index <= 15) {
    if (bandwidth > 40) {
      cause.reason = "should be bw <= 40 for that workmode";
      return false;
    }
    return true;
  }
  if (index <= 23) {
    if (bandwidth < 20 || bandwidth > 40) {
      cause.reason = "should be 20 <= bw <= 40 for that workmode";
      return false;
    }
  }
  return true;
}

bool validate_NSSX_MCSX(char const* name, char const* rate, int bandwidth, Cause& cause) {
  if (!starts_with_stream_prefix(rate, "NSS", "-MCS")) return refuse_kind(name, cause);
  int const streams = rate[3] - '0';
  int index = 0;
  if (scan_decimal(rate + std::strlen("NSS1-MCS"), &index, nullptr) == ScanResult::kNone)
    return true;
  if (index == 9 && bandwidth < 40 && streams != 3) {
    cause.reason = "should be bw >= 40 for that workmode";
    return false;
  }
  if (index == 6 && bandwidth == 80 && streams == 3) {
    cause.reason = "NSS3-MCS6 is not valid for bandwidth 80 MHz";
    return false;
  }
  return true;
}

bool validate_HE_NSSX_MCSX(char const* name, char const* rate, int /*bandwidth*/, Cause& cause) {
  if (!starts_with_stream_prefix(rate, "HE-NSS", "-MCS")) return refuse_kind(name, cause);
  int index = 0;
  if (scan_decimal(rate + std::strlen("HE-NSS1-MCS"), &index, nullptr) != ScanResult::kNumber ||
      index < 0 || index > 11)
    return refuse_kind(name, cause);
  return true;
}

bool __validate_rate_list(lcw_data_t* spec, lcw_data_t* /*parent*/, char const* rate,
                          char const* name, char const* work_mode, int bandwidth, bool strong,
                          Cause& cause) {
  Form const form = check_form(spec, rate, name, strong, cause);
  if (form != Form::kAskWorkMode) return form == Form::kAccepted;

  if (work_mode && std::strcmp(work_mode, "a") == 0)
    return validate_OFDMX(name, rate, bandwidth, cause);
  if (work_mode && std::strcmp(work_mode, "n") == 0)
    return validate_MCSX(name, rate, bandwidth, cause);
  WorkModeEntry const* mode = find_work_mode(work_mode);
  if (!mode) return true;
  for (int kind = 0; kind < kKindCount; ++kind)
    if (mode->allowed[kind] && starts_with(rate, kKinds[kind].prefix))
      return kKinds[kind].check(name, rate, bandwidth, cause);
  return refuse_for_work_mode(name, cause);
}

bool __validate_max_rate_list(lcw_data_t* spec, lcw_data_t* /*parent*/, char const* rate,
                              char const* name, char const* work_mode, int bandwidth, bool strong,
                              Cause& cause) {
  Form const form = check_form(spec, rate, name, strong, cause);
  if (form != Form::kAskWorkMode) return form == Form::kAccepted;

  // The widest channel each kind can use in the work mode.
  if (!starts_with(work_mode, "a")) return true;
  int vht_bandwidth = 80;
  int ht_bandwidth = 40;
  int legacy_bandwidth = bandwidth;
  if (starts_with(work_mode, "an")) {
    ht_bandwidth = bandwidth;
    legacy_bandwidth = 20;
  } else if (starts_with(work_mode, "ac")) {
    vht_bandwidth = bandwidth;
    legacy_bandwidth = 20;
  }

  if (starts_with(rate, "NSS")) return validate_NSSX_MCSX(name, rate, vht_bandwidth, cause);
  if (starts_with(rate, "HE")) return validate_HE_NSSX_MCSX(name, rate, vht_bandwidth, cause);
  if (starts_with(rate, "MCS")) return validate_MCSX(name, rate, ht_bandwidth, cause);
  if (starts_with(rate, "OFDM")) return validate_OFDMX(name, rate, legacy_bandwidth, cause);
  return refuse_for_work_mode(name, cause);
}

bool validate_rate_list(lcw_data_t* value, lcw_data_t* spec, lcw_data_t* /*root*/,
                        lcw_data_t* parent, char const* name, bool strong, Cause& cause) {
  char const* work_mode = cfg_get_param(parent, "work-mode");
  int const bandwidth = cfg_get_int_param(parent, "bandwidth");
  char const* rate = cfg_object_to_string(value);
  return __validate_rate_list(spec, parent, rate, name, work_mode, bandwidth, strong, cause);
}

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

// The registry's records of this file's types.
extern TypeRecord const kRateListType;
TypeRecord const kRateListType = {
    {"rate-list", validate_rate_list, nullptr, "rate list"},
    /*surroundings=*/0, /*secret=*/false};
extern TypeRecord const kWdsRateListType;
TypeRecord const kWdsRateListType = {
    {"wds-rate-list", validate_wds_rate_list, nullptr, "rate list"},
    /*surroundings=*/0, /*secret=*/false};
extern TypeRecord const kMaxRateListType;
TypeRecord const kMaxRateListType = {
    {"max-rate-list", validate_max_rate_list, nullptr, "rate list"},
    /*surroundings=*/0, /*secret=*/false};

}  // namespace libvalidator
