#ifndef LIBVALIDATOR_BENCH_TIMING_H_
#define LIBVALIDATOR_BENCH_TIMING_H_

// What the benchmark programs time with: a steady clock, medians of the
// repetitions, the growth of a per-parameter cost measured interleaved, and
// flags of their own taken out before Google Benchmark reads the arguments.

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double seconds_between(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

inline double seconds_since(Clock::time_point start) {
  return seconds_between(start, Clock::now());
}

inline double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// The small operation `repeat` times, then the large one once, in every
// iteration, so a change of the machine's load weighs on both alike. Returns
// the large one's median cost per parameter over the small one's.
template <class State, class Small, class Large>
double per_parameter_growth(State& state, int repeat, Small&& small, int small_parameters,
                            Large&& large, int large_parameters) {
  std::vector<double> per_small, per_large;
  for (auto _ : state) {
    auto const t0 = Clock::now();
    for (int i = 0; i < repeat; ++i) small();
    auto const t1 = Clock::now();
    large();
    auto const t2 = Clock::now();
    per_small.push_back(seconds_between(t0, t1) / (repeat * small_parameters));
    per_large.push_back(seconds_between(t1, t2) / large_parameters);
    state.SetIterationTime(seconds_between(t0, t2));
  }
  return median(per_large) / median(per_small);
}

// Removes every `flag` from the arguments; true when there was one.
inline bool take_flag(int& argc, char** argv, char const* flag) {
  bool found = false;
  int kept = 0;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], flag) == 0)
      found = true;
    else
      argv[kept++] = argv[i];
  }
  argv[kept] = nullptr;
  argc = kept;
  return found;
}

}  // namespace bench

#endif  // LIBVALIDATOR_BENCH_TIMING_H_
