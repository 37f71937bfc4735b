// A program built against the installed package: one include, one library.
#include <libvalidator/libvalidator.h>

#include <cstdio>

int main() {
  lcw_data_t* spec = cfg_parse_buffer(R"({"mode": "value", "type": "integer", "range": [1, 4094]})");
  libvalidator::Cause cause;
  bool const in_range = libvalidator::validate_param("vlan", "10", nullptr, nullptr, spec, nullptr, cause);
  bool const out_of_range = libvalidator::validate_param("vlan", "4095", nullptr, nullptr, spec, nullptr, cause);
  cfg_release(spec);
  std::printf("%s\n", cause.reason.c_str());
  return in_range && !out_of_range ? 0 : 1;
}
