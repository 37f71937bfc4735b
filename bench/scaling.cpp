/*
 * Times whole checks of generated configurations of growing size and reports the cost per
 * parameter, which stays level as long as a check grows linearly. prepare_scaling picks the sizes,
 * writes the shared limits file and fills a cache of workloads; registration then adds benchmarks
 * whose bodies fetch those workloads by size. The three operations share one signature and are
 * passed as member pointers, so the same two runners serve them. prepare_scaling has to come
 * first, because registration reads the size list that it sets.
 */
#include "scaling.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "libvalidator/libvalidator.h"
#include "libvalidator/validator.h"
#include "scaling_data.h"
#include "timing.h"
#include "workload.h"

namespace bench {
namespace {

std::vector<int> sizes = {1, 2, 4, 8, 16, 32};

// The limits file of the scaled data, the same for every size, so the one
// limits tree the library keeps per thread serves them all.
LimitsFile const& limits() {
  static LimitsFile const file(make_scaled_data(1).limits);
  return file;
}

// Visiting every node of the configuration once, reading each value's text:
// the part of a check's cost that grows with the tree's size alone (caches,
// memory), whatever the check does.
size_t visit(lcw_data_t* node) {
  // The sum has no use of its own: it makes the result depend on each text read, and floor() hands
  // it to DoNotOptimize so that the visit is not optimized away. Keys of nested objects are not
  // counted.
  size_t bytes = 0;
  Lcw::cfg_iterate_objects(node, [&bytes](char const* key, lcw_data_t* child) {
    if (cfg_get_type(child) == ELEMENT_OBJECT)
      bytes += visit(child);
    else if (char const* text = cfg_object_to_string(child))
      bytes += std::strlen(key) + std::strlen(text);
    return Lcw::Continue;
  });
  return bytes;
}

// One size: the data, the parsed specification and configuration, and a
// session compiled from them.
class ScalingWorkload {
 public:
  explicit ScalingWorkload(int n) : data_(make_scaled_data(n)) {
    spec_ = cfg_parse_buffer(scaled_spec().c_str());
    config_ = cfg_parse_buffer(data_.config.c_str());
    if (!spec_ || !config_) throw std::runtime_error("scaled data does not parse");
    libvalidator::Options options;
    options.limits_file = limits().path();
    session_ = std::make_unique<libvalidator::Validator>(
        libvalidator::Validator::compile(spec_, options));
  }
  ~ScalingWorkload() {
    cfg_release(config_);
    cfg_release(spec_);
  }
  ScalingWorkload(ScalingWorkload const&) = delete;
  ScalingWorkload& operator=(ScalingWorkload const&) = delete;

  bool walk(std::string* failure = nullptr) const {
    libvalidator::Cause cause;
    bool const valid = libvalidator::validate_config_json(config_, nullptr, spec_, cause);
    if (!valid && failure) *failure = cause.path_string + ": " + cause.reason;
    return valid;
  }
  bool session(std::string* failure = nullptr) const {
    libvalidator::Report const report = session_->check(config_);
    if (!report.valid && failure && !report.findings.empty())
      *failure = report.findings.front().path + ": " + report.findings.front().reason;
    return report.valid;
  }
  // The unnamed parameter lets this method fit Check like the other two; a visit has no failure to
  // report.
  bool floor(std::string* = nullptr) const {
    benchmark::DoNotOptimize(visit(config_));
    return true;
  }
  int parameters() const { return data_.parameters; }

 private:
  ScaledData data_;
  lcw_data_t* spec_ = nullptr;
  lcw_data_t* config_ = nullptr;
  std::unique_ptr<libvalidator::Validator> session_;
};

ScalingWorkload& workload(int n) {
  static std::map<int, std::unique_ptr<ScalingWorkload>> cache;
  // A new key starts with an empty pointer, so the first request for a size builds its workload
  // and later ones reuse it. If building throws, the slot stays empty and the next request tries
  // again.
  auto& slot = cache[n];
  if (!slot) slot = std::make_unique<ScalingWorkload>(n);
  return *slot;
}

void per_parameter(benchmark::State& state, int parameters) {
  state.counters["params"] = parameters;
  // The rate is parameters times iterations divided by time, and kInvert turns it into seconds per
  // parameter: 464 parameters in an iteration of 464 us show as 1 us.
  state.counters["per_param"] = benchmark::Counter(
      parameters, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

using Check = bool (ScalingWorkload::*)(std::string*) const;

void run_check(benchmark::State& state, int n, Check check) {
  ScalingWorkload& w = workload(n);
  limits().use();
  std::string failure;
  // This check runs before the timed loop and is the one that asks for the failure text. Refused
  // data ends the benchmark here, since the loop below ignores the results.
  if (!(w.*check)(&failure)) {
    state.SkipWithError(("the scaled data is refused: " + failure).c_str());
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize((w.*check)(nullptr));
  per_parameter(state, w.parameters());
}

// The smallest size as many times as the largest is larger, then the
// largest once, in every iteration: a change of the machine's load weighs on
// both alike.
void interleaved_scaling(benchmark::State& state, Check check, char const* counter) {
  ScalingWorkload& small = workload(sizes.front());
  ScalingWorkload& large = workload(sizes.back());
  limits().use();
  // With sizes 1 to 32 the small check runs 32 times for each large one. The parameter counts are
  // passed as well because they do not grow by exactly that factor: 464 at N = 1 and 14755 at N =
  // 32. In a smoke run both sides are the same workload, run once each.
  state.counters[counter] = per_parameter_growth(
      state, sizes.back() / sizes.front(), [&] { benchmark::DoNotOptimize((small.*check)(nullptr)); },
      small.parameters(), [&] { benchmark::DoNotOptimize((large.*check)(nullptr)); },
      large.parameters());
}

}  // namespace

std::vector<int> const& scaling_sizes() { return sizes; }

int scaling_parameters(int n) { return workload(n).parameters(); }

void prepare_scaling(bool smoke) {
  if (smoke) sizes = {1};
  limits();
  for (int n : sizes) workload(n);
}

void register_scaling_benchmarks(bool smoke) {
  auto add = [smoke](std::string const& name, auto&& body) {
    benchmark::internal::Benchmark* b = benchmark::RegisterBenchmark(name.c_str(), body);
    b->Unit(benchmark::kMicrosecond);
    if (smoke) b->Iterations(1);
    return b;
  };
  for (int n : sizes) {
    std::string const s = "/" + std::to_string(n);
    add("scaling_floor" + s,
        [n](benchmark::State& st) { run_check(st, n, &ScalingWorkload::floor); });
    add("scaling_walk" + s,
        [n](benchmark::State& st) { run_check(st, n, &ScalingWorkload::walk); });
    add("scaling_session" + s,
        [n](benchmark::State& st) { run_check(st, n, &ScalingWorkload::session); });
  }
  add("interleaved_scaling_walk", [](benchmark::State& st) {
    interleaved_scaling(st, &ScalingWorkload::walk, "walk_growth");
  })->UseManualTime();
  add("interleaved_scaling_session", [](benchmark::State& st) {
    interleaved_scaling(st, &ScalingWorkload::session, "session_growth");
  })->UseManualTime();
  add("interleaved_scaling_floor", [](benchmark::State& st) {
    interleaved_scaling(st, &ScalingWorkload::floor, "floor_growth");
  })->UseManualTime();
}

}  // namespace bench
