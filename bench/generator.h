#ifndef LIBVALIDATOR_BENCH_GENERATOR_H_
#define LIBVALIDATOR_BENCH_GENERATOR_H_

// Benchmark data: an access point's configuration for bench/bench-spec.json,
// the same data in the JSON encoding of the peer's YANG module
// (bench/bench-ap.yang), and a multi-country limits file. Scaled by a size
// factor N and deterministic from a seed: the same (N, seed) gives the same
// bytes on every machine.

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

struct Dataset {
  std::string config;  // this library's form: object lists are objects keyed by name
  std::string peer;    // the peer's form: object lists are arrays, top level module-qualified
  std::string limits;  // limits file: ports, validation attributes, one plan per country
  int parameters = 0;  // simple values in the configuration (value-list elements included)
};

// One deliberate mistake, in both forms.
struct BrokenCase {
  std::string name;
  std::string path;  // where this library reports the failure
  std::string config;
  std::string peer;
};

// N = 1 is about one access point: three radios, 48 VAPs, 64 VLANs and a few
// thousand parameters; everything grows linearly with N.
Dataset make_dataset(int n, uint64_t seed = 1);

// Variants of make_dataset(1, seed), each with one mistake that both this
// library and the peer must refuse.
std::vector<BrokenCase> make_broken_cases(uint64_t seed = 1);

}  // namespace bench

#endif  // LIBVALIDATOR_BENCH_GENERATOR_H_
