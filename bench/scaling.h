#ifndef LIBVALIDATOR_BENCH_SCALING_H_
#define LIBVALIDATOR_BENCH_SCALING_H_

// The scaling benchmarks: a whole check of the data of scaling_data.h at
// N = 1, 2, 4, 8, 16, 32, through validate_config_json and through a
// validator session, and both interleaved with N = 1 for the ratio of the
// per-parameter costs; a visit of every node of the configuration as the
// floor, which shows what grows with the tree's size alone.

#include <vector>

namespace bench {

// Writes each size's limits file; call before the benchmarks run (the
// library keeps a limits file only once it is two seconds old).
void prepare_scaling(bool smoke);
void register_scaling_benchmarks(bool smoke);

// The sizes measured, and the parameters of each.
std::vector<int> const& scaling_sizes();
int scaling_parameters(int n);

}  // namespace bench

#endif  // LIBVALIDATOR_BENCH_SCALING_H_
