#ifndef LIBVALIDATOR_BENCH_SCALING_DATA_H_
#define LIBVALIDATOR_BENCH_SCALING_DATA_H_

// Data whose parts interact, for measuring how a check grows with the size
// of a configuration: radios with their VAPs (each VAP names an OWE
// transition partner on its radio and refers to a VLAN by "$ref"), WDS links
// per radio (their radio by "$ref" to the interfaces, their peer addresses
// unique per radio), VLANs, UDP ports per VAP, TCP service ports and NTP
// keys. Everything grows in proportion to the size factor N; the same N
// gives the same bytes everywhere. Plain text out, no dependencies, so the
// benchmarks and the tests share it.

#include <string>
#include <vector>

namespace bench {

// Where one simple value lies: its path from the root
// ("/interface/wlan0-vap1/name") and its JSON text in `config`.
struct ScaledValue {
  std::string path;
  size_t offset = 0;
  size_t length = 0;
};

struct ScaledData {
  std::string config;  // the configuration, JSON text
  std::string limits;  // a limits file with the port limits
  int parameters = 0;  // simple values in the configuration
  std::vector<ScaledValue> values;  // every simple value, in the order of the text
};

// Per N: 3 radios, 8 VAPs per radio, 4 WDS links per radio, 32 VLANs, 16 TCP
// services, 8 NTP keys.
ScaledData make_scaled_data(int n);

// The specification of that data, the same for every N.
std::string const& scaled_spec();

}  // namespace bench

#endif  // LIBVALIDATOR_BENCH_SCALING_DATA_H_
