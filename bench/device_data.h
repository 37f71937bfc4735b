#ifndef LIBVALIDATOR_BENCH_DEVICE_DATA_H_
#define LIBVALIDATOR_BENCH_DEVICE_DATA_H_

// A realistic access point for bench/device-spec.json, which uses every
// registered type: per size unit three radios (2.4, 5 and 6 GHz) with their
// channels, channel lists, power, antennas, rates and MCS limits; three VAPs
// per radio (an open VAP and its OWE partner, one with a passphrase), two
// WDS links on the 5 GHz radio, VLANs and VLAN groups, routes, a DHCP server,
// TCP services and NTP keys. N = 1 is one access point (about 380 values);
// everything but the system-wide settings grows with N. The same N gives the
// same bytes everywhere: no randomness, and stored secrets come from the
// password cipher with its default settings.
//
// The data is valid only with its surroundings: the limits file, antenna
// types and route tables below, the board type kDeviceBoard (its
// "switch-board" fragments widen some ranges) and crypto_aes as the cipher
// of stored secrets.

#include <string>
#include <vector>

namespace bench {

inline constexpr char kDeviceBoard[] = "ap-4x4";

struct DeviceData {
  std::string config;  // JSON text
  int parameters = 0;  // simple values, value-list elements included
};

DeviceData make_device_data(int n);

// One mistake in make_device_data(1).
struct DeviceBrokenCase {
  std::string family;  // the type or rule that refuses it
  std::string path;    // the first finding's path
  std::string config;
  // The library's JSON Schema export of the specification refuses it too
  // (false where the rule reads other parameters, files or secrets, or the
  // export leaves a case or form out).
  bool schema = false;
};

// One case per family of types and rules.
std::vector<DeviceBrokenCase> make_device_broken_cases();

// The surroundings, the same for every N.
std::string device_limits();
std::string device_antenna_types();
std::string device_route_tables();
// The settings file that makes crypto_aes the default cipher.
std::string device_library_settings();
std::string device_board_info();

}  // namespace bench

#endif  // LIBVALIDATOR_BENCH_DEVICE_DATA_H_
