// The validator session against the parse floor (parsing the text and
// releasing the tree), validate_config_json and the YANG peer, side by side:
// at N = 1, 2, 4, 8 every iteration runs a short block of each of them on the
// same data, so a change of the machine's load weighs on all alike; then the
// compile time of the benchmark specification, and the throughput of one
// session shared by 1, 2, 4 and 8 threads. Beside them, what positions cost:
// the floor with a position sink, and a check of the text with its places.
//
//   bench_session [--smoke] [--iterations K] [--seconds S]
//
// Prints medians per configuration and per parameter, and the target ratios
// of this run. --smoke runs everything once at N = 1 (CI: fails on errors).

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "libvalidator/libvalidator.h"
#include "peer.h"
#include "timing.h"
#include "workload.h"

namespace {

using bench::Clock;
using bench::median;
using bench::seconds_since;
using libvalidator::Options;
using libvalidator::Report;
using libvalidator::Validator;

struct Settings {
  bool smoke = false;
  int iterations = 30;
  double seconds = 1.0;  // per thread count
};

using bench::Tree;

Options options_for(bench::Workload const& w, bool all) {
  Options options;
  options.limits_file = w.limits_path();
  options.all_findings = all;
  return options;
}

int failures = 0;

void expect(bool ok, char const* what, int n) {
  if (ok) return;
  std::fprintf(stderr, "bench_session: %s fails at N=%d\n", what, n);
  ++failures;
}

struct SizeResult {
  int n = 0;
  int params = 0;
  double floor = 0, old = 0, peer = 0, first = 0, all = 0;  // seconds per configuration
  double positions = 0, text = 0;  // the floor with a position sink; check_text of the text
};

int no_op(cfg_position const*, void*) { return 0; }

SizeResult measure_size(bench::Workload& w, bench::Peer& peer, Settings const& settings) {
  w.use_limits();
  Validator const first = Validator::compile(w.spec(), options_for(w, false));
  Validator const all = Validator::compile(w.spec(), options_for(w, true));
  Tree config(cfg_parse_buffer(w.data().config.c_str()));
  {
    libvalidator::Cause cause;
    expect(libvalidator::validate_config_json(config.get(), nullptr, w.spec(), cause),
           "validate_config_json", w.n());
    expect(first.check(config.get()).valid, "the session", w.n());
    expect(first.check_text(w.data().config).valid, "check_text", w.n());
    expect(!peer.ok() || peer.check(w.data().peer), "the peer", w.n());
  }
  // Each operation runs once untimed and then a block of `kBlock` times in a
  // row (the time of one is the block's mean), so it runs warm as it would in
  // a program doing only that; the blocks of all operations follow each other in every
  // iteration, so a change of the machine's load weighs on all alike.
  constexpr int kBlock = 4;
  std::vector<double> floor, old, other, first_mode, all_mode, positions, text;
  auto block = [](std::vector<double>& times, auto&& operation) {
    operation();  // untimed: brings its data back into the caches
    auto const start = Clock::now();
    for (int k = 0; k < kBlock; ++k) operation();
    times.push_back(seconds_since(start) / kBlock);
  };
  int const iterations = settings.smoke ? 1 : settings.iterations;
  for (int i = 0; i < iterations; ++i) {
    block(floor, [&] {
      lcw_data_t* parsed = cfg_parse_buffer(w.data().config.c_str());
      cfg_release(parsed);
    });
    block(positions, [&] {
      std::string const& t = w.data().config;
      cfg_release(cfg_parse_buffer_positions(t.data(), t.size(), nullptr, no_op, nullptr));
    });
    block(text, [&] {
      if (!first.check_text(w.data().config).valid) ++failures;
    });
    block(old, [&] {
      libvalidator::Cause cause;
      libvalidator::validate_config_json(config.get(), nullptr, w.spec(), cause);
    });
    if (peer.ok()) block(other, [&] { peer.check(w.data().peer); });
    block(first_mode, [&] {
      if (!first.check(config.get()).valid) ++failures;
    });
    block(all_mode, [&] {
      if (!all.check(config.get()).valid) ++failures;
    });
  }
  SizeResult result;
  result.n = w.n();
  result.params = w.data().parameters;
  result.floor = median(floor);
  result.old = median(old);
  result.peer = median(other);
  result.first = median(first_mode);
  result.all = median(all_mode);
  result.positions = median(positions);
  result.text = median(text);
  return result;
}

double compile_seconds(bench::Workload& w, Settings const& settings) {
  std::vector<double> times;
  int const iterations = settings.smoke ? 1 : 10;
  for (int i = 0; i < iterations; ++i) {
    auto const t = Clock::now();
    Validator const validator = Validator::compile(w.spec(), options_for(w, false));
    times.push_back(seconds_since(t));
    expect(validator.usable(), "compiling", w.n());
  }
  return median(times);
}

// Checks per second of one session on `threads` threads, each with its own
// copy of the configuration.
double throughput(Validator const& validator, std::string const& text, int threads,
                  double seconds) {
  std::atomic<long> checks{0};
  std::atomic<bool> stop{false};
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([&] {
      Tree config(cfg_parse_buffer(text.c_str()));
      long done = 0;
      while (!stop.load(std::memory_order_relaxed)) {
        if (!validator.check(config.get()).valid) ++failures;
        ++done;
      }
      checks += done;
    });
  }
  auto const start = Clock::now();
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  stop = true;
  for (std::thread& worker : workers) worker.join();
  return static_cast<double>(checks.load()) / seconds_since(start);
}

void row(char const* what, double ratio, char const* target) {
  std::printf("  %-58s %8.3f  %s\n", what, ratio, target);
}

}  // namespace

int main(int argc, char** argv) {
  Settings settings;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--smoke")) settings.smoke = true;
    else if (!std::strcmp(argv[i], "--iterations") && i + 1 < argc) settings.iterations = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc) settings.seconds = std::atof(argv[++i]);
    else {
      std::fprintf(stderr, "usage: bench_session [--smoke] [--iterations K] [--seconds S]\n");
      return 2;
    }
  }
  std::vector<int> const sizes = settings.smoke ? std::vector<int>{1} : std::vector<int>{1, 2, 4, 8};
  std::vector<std::unique_ptr<bench::Workload>> workloads;
  for (int n : sizes) workloads.push_back(std::make_unique<bench::Workload>(n));
  // The walk trusts a limits file's times only once they are two seconds old
  // and reads a younger one on every use; a device's limits file is old.
  if (!settings.smoke) std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  bench::Peer peer(bench::source_dir());

  std::printf("%4s %7s %11s %11s %11s %11s %11s %9s %9s %9s\n", "N", "params", "floor us",
              "walk us", "peer us", "session us", "all us", "ses/flr", "walk/ses", "peer/ses");
  std::vector<SizeResult> results;
  for (auto& w : workloads) {
    SizeResult const r = measure_size(*w, peer, settings);
    results.push_back(r);
    std::printf("%4d %7d %11.0f %11.0f %11.0f %11.0f %11.0f %9.2f %9.2f %9.2f\n", r.n, r.params,
                r.floor * 1e6, r.old * 1e6, r.peer * 1e6, r.first * 1e6, r.all * 1e6,
                r.first / r.floor, r.old / r.first, r.peer > 0 ? r.peer / r.first : 0.0);
  }
  std::printf("per parameter, ns: ");
  for (SizeResult const& r : results)
    std::printf(" N=%d walk %.0f session %.0f all %.0f;", r.n, r.old / r.params * 1e9,
                r.first / r.params * 1e9, r.all / r.params * 1e9);
  std::printf("\n");

  bench::Workload& small = *workloads.front();
  double const compile = compile_seconds(small, settings);
  std::printf("compile bench-spec.json with its limits file: %.0f us (median)\n", compile * 1e6);

  Validator const shared = Validator::compile(small.spec(), options_for(small, false));
  unsigned const cores = std::max(1u, std::thread::hardware_concurrency());
  double const seconds = settings.smoke ? 0.05 : settings.seconds;
  double const one = throughput(shared, small.data().config, 1, seconds);
  std::printf("threads sharing one session, N=1 (%u cores): 1: %.0f checks/s", cores, one);
  std::vector<std::pair<int, double>> scaling;
  for (int threads : {2, 4, 8}) {
    double const rate = throughput(shared, small.data().config, threads, seconds);
    scaling.emplace_back(threads, rate);
    std::printf("; %d: %.0f (%.2f x one)", threads, rate, rate / one);
  }
  std::printf("\n");

  if (!settings.smoke) {
    std::printf("\nTargets, as ratios of medians of this run\n");
    for (SizeResult const& r : results) {
      std::string const at = ", N=" + std::to_string(r.n);
      row(("session / parse floor" + at).c_str(), r.first / r.floor, "<= 2 (aim 1)");
      row(("validate_config_json / session" + at).c_str(), r.old / r.first, ">= 4");
      if (r.peer > 0) row(("peer / session" + at).c_str(), r.peer / r.first, ">= 5");
      row(("parse with a position sink / parse floor" + at).c_str(), r.positions / r.floor,
          "(informational)");
      row(("check_text / (parse floor + session)" + at).c_str(), r.text / (r.floor + r.first),
          "(informational)");
    }
    for (auto const& [threads, rate] : scaling) {
      if (static_cast<unsigned>(threads) > cores) continue;
      std::string const what = "throughput on " + std::to_string(threads) + " threads / (" +
                               std::to_string(threads) + " x one thread)";
      row(what.c_str(), rate / (threads * one), ">= 0.7");
    }
    std::printf("Memory of a compiled session: run bench_memory.\n");
  }
  if (failures) std::fprintf(stderr, "bench_session: %d failed checks\n", failures);
  return failures ? 1 : 0;
}
