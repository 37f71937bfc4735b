// Checks a few parameter values given as text, as a management program does
// before it stores them, and prints the outcome of each.

#include <libvalidator/libvalidator.h>

#include <cstdio>

// Exits with 0 when exactly three values are rejected, 1 for another count and 2 when the
// specification does not parse.
int main() {
  lcw_data_t* spec = cfg_parse_buffer(R"({
    "vlan-id": {"mode": "value", "type": "integer", "range": [1, 4094],
                "error-description": "VLAN id must be between 1 and 4094"},
    "enabled": {"mode": "value", "type": "boolean"},
    "security": {"mode": "value", "type": "enum", "range": ["open", "wpa2-psk", "wpa3-sae"]}
  })");
  if (!spec) {
    std::fprintf(stderr, "check_values: the built-in specification does not parse\n");
    return 2;
  }
  struct {
    char const* name;
    char const* value;
  } const checks[] = {
      {"vlan-id", "100"}, {"vlan-id", "5000"}, {"enabled", "true"}, {"enabled", "yes"},
      {"security", "wpa3-sae"}, {"security", "wep"},
  };
  int failures = 0;
  for (auto const& check : checks) {
    // A fresh Cause per value keeps one failure's reason out of the next line.
    libvalidator::Cause cause;
    lcw_data_t* param_spec = cfg_get_subtree(spec, check.name);
    // No configuration surrounds these values, hence the null previous value, parent and root.
    bool const valid = libvalidator::validate_param(check.name, check.value, nullptr, nullptr, param_spec, nullptr, cause);
    std::printf("%-9s %-10s %s%s%s\n", check.name, check.value, valid ? "valid" : "invalid",
                valid ? "" : ": ", valid ? "" : cause.reason.c_str());
    failures += !valid;
  }
  cfg_release(spec);
  // The expected three are 5000 (above 4094), "yes" for the boolean and "wep", which the enum does
  // not list.
  return failures == 3 ? 0 : 1;
}
