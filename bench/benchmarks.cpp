// The benchmark suite: the parse floor, the whole check, single parameters,
// valid values, the secret walks, locale plans and the peer, at N = 1, 2, 4, 8.
// After the runs it prints the target ratios measured in this run.
//
//   bench [--smoke] [google benchmark flags]
//
// --smoke runs every benchmark once at N = 1 (CI: untimed, fails on errors).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "libvalidator/libvalidator.h"
#include "peer.h"
#include "scaling.h"
#include "timing.h"
#include "workload.h"

namespace {

using bench::Clock;
using bench::median;
using bench::seconds_between;
using libvalidator::Cause;

// main settles this and sizes before register_all runs, because registration reads both and the
// lambdas it creates keep the chosen values.
bool smoke = false;
// Ascending order matters: sizes.back() is taken as the largest size by interleaved_growth and by
// the target table. With --smoke the list is just 1.
std::vector<int> sizes = {1, 2, 4, 8};

// Builds the data of size n on the first call and keeps it until the process ends, so references
// into it stay valid across benchmarks. Every call also makes the limits file of that size the
// current one. When two sizes are fetched in a row, the later call decides which file is in force.
bench::Workload& workload(int n) {
  static std::map<int, std::unique_ptr<bench::Workload>> cache;
  auto& slot = cache[n];
  if (!slot) slot = std::make_unique<bench::Workload>(n);
  slot->use_limits();
  return *slot;
}

// Constructed on the first call, so a run whose filter leaves out all benchmarks using the peer
// never starts it.
bench::Peer& peer() {
  static bench::Peer instance(bench::source_dir());
  return instance;
}

// Time per parameter, next to the time per configuration.
void per_parameter(benchmark::State& state, int parameters) {
  // A plain count, printed as it is.
  state.counters["params"] = parameters;
  // The library multiplies the count by the iterations, divides by the time and inverts the
  // result, which leaves seconds per parameter. With 3000 parameters and 6 ms per iteration the
  // rate is 500000 per second, shown inverted as 2 microseconds.
  state.counters["per_param"] = benchmark::Counter(
      parameters, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

using bench::Tree;

// ---- the floor and the whole check ----------------------------------------

void parse_floor(benchmark::State& state, int n) {
  auto& w = workload(n);
  char const* text = w.data().config.c_str();
  for (auto _ : state) {
    lcw_data_t* config = cfg_parse_buffer(text);
    benchmark::DoNotOptimize(config);
    // Releasing the tree is kept off the clock, so the floor holds parsing alone and the ratios
    // against it are not flattered by the cost of freeing.
    state.PauseTiming();
    cfg_release(config);
    state.ResumeTiming();
  }
  per_parameter(state, w.data().parameters);
}

// Parses once and checks the same tree in every iteration, so the time holds no parsing.
void validate_config(benchmark::State& state, int n) {
  auto& w = workload(n);
  Tree config(cfg_parse_buffer(w.data().config.c_str()));
  {
    // A configuration that fails would stop the check early and give a time that looks too good,
    // so it is judged once, untimed, and a failure is reported with its path and reason.
    Cause check;
    if (!libvalidator::validate_config_json(config.get(), nullptr, w.spec(), check)) {
      state.SkipWithError((check.path_string + ": " + check.reason).c_str());
      return;
    }
  }
  for (auto _ : state) {
    // Each iteration starts with an empty Cause, as a caller's check would; constructing it is
    // part of the measured time.
    Cause cause;
    benchmark::DoNotOptimize(
        libvalidator::validate_config_json(config.get(), nullptr, w.spec(), cause));
  }
  per_parameter(state, w.data().parameters);
}

// Counterpart of peer_parse_and_validate: both start from text, so their ratio compares like with
// like. Only the release of the tree is off the clock.
void parse_and_validate(benchmark::State& state, int n) {
  auto& w = workload(n);
  char const* text = w.data().config.c_str();
  for (auto _ : state) {
    lcw_data_t* config = cfg_parse_buffer(text);
    Cause cause;
    benchmark::DoNotOptimize(libvalidator::validate_config_json(config, nullptr, w.spec(), cause));
    state.PauseTiming();
    cfg_release(config);
    state.ResumeTiming();
  }
  per_parameter(state, w.data().parameters);
}

void peer_parse_and_validate(benchmark::State& state, int n) {
  auto& w = workload(n);
  std::string error;
  // ok() is asked first, so check() is not called on a peer that did not start. An error set here
  // reaches TargetReporter and makes the whole run exit with 1.
  if (!peer().ok() || !peer().check(w.data().peer, &error)) {
    state.SkipWithError(("peer refuses the configuration: " + error).c_str());
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(peer().check(w.data().peer));
  per_parameter(state, w.data().parameters);
}

// ---- one parameter of each type family ------------------------------------
// Each case is checked once first; one that fails stops its benchmark.

struct ParamCase {
  // Ends the benchmark's name, after "validate_param/", and opens its error message.
  char const* family;
  char const* parent;  // configuration path of the object holding the value
  char const* name;
  // Handed to validate_param directly; the value stored in the configuration at that place is not
  // read here and may differ.
  char const* value;
  bool limits;         // ports and key ids need the limits file in the Cause
};

// Each parent must exist in the N = 1 configuration and each parent/name path in its
// specification, or the case is reported as an error. register_all keeps references to these
// entries, so the table needs static lifetime.
ParamCase const kParamCases[] = {
    {"integer", "/vlans/vlan-3", "id", "100", false},
    {"boolean", "/vlans/vlan-3", "tagged", "true", false},
    {"enum", "/system", "log-level", "notice", false},
    {"enum-ref", "/wlan/vaps/vap-0-1", "radio", "radio1", false},
    {"string-pattern", "/system", "hostname", "ap-lobby-01", false},
    {"string-conditions", "/wlan/vaps/vap-0-1/security", "passphrase", "correct horse battery",
     false},
    {"ip-address", "/network/ipv4", "address", "192.0.2.10", false},
    {"ipv6-address", "/network/ipv6", "address", "2001:db8:10::a", false},
    {"ipv6-prefix", "/network/ipv6", "delegated-prefix", "2001:db8:10::/56", false},
    {"domain-name", "/network", "domain", "site1.example.net", false},
    {"hostname", "/wlan/vaps/vap-0-1/radius", "nas-id", "nas-0-1", false},
    {"netmask", "/network/ipv4", "netmask", "255.255.255.0", false},
    {"vlan-group", "/wlan/vaps/vap-0-1", "trunk", "10,100,200-299", false},
    {"udp-port", "/wlan/vaps/vap-0-1/radius", "auth-port", "30000", true},
    {"tcp-port", "/management/ssh", "port", "2222", true},
    {"http-port", "/management/web", "http-port", "80", true},
    {"ntp-key-id", "/management/ntp-keys/key-1", "key-id", "1000", true},
    {"channel-list", "/wlan/radios/radio1", "channel", "36", false},
    {"limit-channels", "/wlan/radios/radio1", "limit-channels", "36 40 44 48", false},
};

// Gives the full path of the parameter for the specification lookup: "/vlans/vlan-3" and "id"
// become "/vlans/vlan-3/id". The configuration lookup uses the parent alone.
std::string spec_path(char const* parent, char const* name) {
  return std::string(parent) + "/" + name;
}

// Resolves the parent object and the specification node once, outside the loop, so that only the
// check of a single value is timed.
void validate_one_param(benchmark::State& state, ParamCase const& c) {
  auto& w = workload(1);
  Tree config(cfg_parse_buffer(w.data().config.c_str()));
  // Points into the tree owned by config, which therefore has to outlive the loop.
  lcw_data_t* parent = cfg_get_subtree_from_path(config.get(), c.parent);
  lcw_data_t* spec = libvalidator::get_spec_for_path(w.spec(), spec_path(c.parent, c.name).c_str());
  Cause prepared;
  // Done once here and not per iteration, so the timed loop does not include preparing the
  // attributes.
  if (c.limits) prepared.init_attrs();
  {
    // Works on a copy, which leaves prepared untouched for the copies made in the loop.
    Cause check(prepared);
    // The null tests come first, so a path that does not resolve never reaches validate_param; the
    // message then names the family with no reason after it.
    if (!parent || !spec ||
        !libvalidator::validate_param(c.name, c.value, nullptr, parent, spec, config.get(), check)) {
      state.SkipWithError((std::string(c.family) + ": " + check.reason).c_str());
      return;
    }
  }
  for (auto _ : state) {
    if (c.limits) {
      // Copying the prepared Cause is inside the timed region. Times of the limits families
      // therefore include that copy, where the others include constructing an empty Cause.
      Cause cause(prepared);
      benchmark::DoNotOptimize(
          libvalidator::validate_param(c.name, c.value, nullptr, parent, spec, config.get(), cause));
    } else {
      Cause cause;
      benchmark::DoNotOptimize(
          libvalidator::validate_param(c.name, c.value, nullptr, parent, spec, config.get(), cause));
    }
  }
}

// The families the generated data leaves out, on the example access point
// (examples/: configuration, specification and limits file).
ParamCase const kExampleCases[] = {
    {"owe-transition-interface", "/interface/wlan0-vap0/vap/ap-security",
     "owe-transition-interface", "wlan0-vap1", false},
    {"wds-mac-addr", "/interface/radio1-wds0/wds", "mac-addr", "02:00:5E:10:00:01", false},
    {"cable-loss", "/wlan/radios/radio1/antenna", "cable-loss", "1.5", false},
    {"rate-list", "/wlan/radios/radio1", "rate", "NSS2-MCS9", false},
    {"vht-operations", "/wlan/radios/radio1/vht-mcs/1", "mcs-limit", "mcs9", false},
    {"he-operations", "/wlan/radios/radio1/he-mcs/1", "mcs-limit", "mcs11", false},
    {"enable-mcs-limit", "/wlan/radios/radio1/mcs-limit", "enabled", "true", false},
    // Wildcards need the path of a whole check; a plain address does not.
    {"redirect-url", "/wlan/vaps/guest/captive-portal/redirect", "url",
     "https://portal.example.net/welcome?lang=en", false},
    {"logfile_path", "/management/syslog", "log-file", "/var/log/ap.log", false},
    {"strong-password", "/authentication", "admin-password", "Lobby-Admin-2024", false},
    {"route-table", "/network", "route-table", "100", false},
    {"oneOf", "/network", "dns-server", "192.0.2.53", false},
    {"mesh-port", "/network", "mesh-port", "eth1", false},
    {"ipv6-address-zone", "/network/ipv6", "gateway", "fe80::1%br0", false},
    {"dhcp-opt-82-custom-cid", "/dhcp-server/option-82", "circuit-id", "%ap-mac%;%ssid%;$vlan-id$",
     false},
    {"priority_order", "/qos/classification", "mac", "1", false},
};

// Owns the two example documents and releases them when it is destroyed.
struct Example {
  // Has to stay the first member: the initialisers below read it, and members are initialised in
  // the order of their declaration.
  std::string const dir = bench::source_dir() + "/../examples/";
  lcw_data_t* config = cfg_load_config_file((dir + "config.json").c_str());
  lcw_data_t* spec = cfg_load_config_file((dir + "spec.json").c_str());
  std::string limits = dir + "limits.json";
  ~Example() {
    cfg_release(config);
    cfg_release(spec);
  }
};

// Like validate_one_param, but on the example documents and with a plain Cause. The limits flag of
// the case is not consulted, so an entry that needs prepared attributes belongs in kParamCases.
void validate_example_param(benchmark::State& state, ParamCase const& c) {
  // Loaded by the first example case and shared by the later ones, so the nodes looked up below
  // stay valid until the program exits.
  static Example example;
  // The environment belongs to the whole process, and other benchmarks select their own limits
  // files. The choice is therefore made on every entry, replacing whatever was set.
  setenv("LIMIT_FILE", example.limits.c_str(), 1);
  lcw_data_t* parent = cfg_get_subtree_from_path(example.config, c.parent);
  lcw_data_t* spec =
      libvalidator::get_spec_for_path(example.spec, spec_path(c.parent, c.name).c_str());
  {
    Cause check;
    if (!parent || !spec ||
        !libvalidator::validate_param(c.name, c.value, nullptr, parent, spec, example.config,
                                      check)) {
      state.SkipWithError((std::string(c.family) + ": " + check.reason).c_str());
      return;
    }
  }
  for (auto _ : state) {
    Cause cause;
    benchmark::DoNotOptimize(libvalidator::validate_param(c.name, c.value, nullptr, parent, spec,
                                                          example.config, cause));
  }
}

// ---- valid values, secrets, locale plans ----------------------------------

char const* const kValuesPaths[] = {
    "vlans/vlan-3/id",
    "system/log-level",
    "wlan/vaps/vap-0-1/radio",
    "wlan/radios/radio1/channel",
    "wlan/radios/radio1/limit-channels",
};

// The paths here have no leading slash, unlike those of ParamCase.
void valid_values(benchmark::State& state, char const* path) {
  auto& w = workload(1);
  Tree config(cfg_parse_buffer(w.data().config.c_str()));
  // This first list only proves that the path yields values; without it the loop could time a
  // lookup that finds nothing.
  Tree first(libvalidator::get_valid_values_list(config.get(), w.spec(), path));
  if (!first.get()) {
    state.SkipWithError("no valid values");
    return;
  }
  for (auto _ : state) {
    lcw_data_t* values = libvalidator::get_valid_values_list(config.get(), w.spec(), path);
    benchmark::DoNotOptimize(values);
    // The returned list belongs to the caller. Its release is timed here, unlike in parse_floor,
    // so the figure is the cost of obtaining and freeing a list.
    cfg_release(values);
  }
}

// Encryption changes the tree it is given, so every iteration gets a fresh copy with plain
// secrets. Copying and releasing are off the clock.
void encrypt(benchmark::State& state, int n) {
  auto& w = workload(n);
  // Set in both encrypt and decrypt, so either one works when a filter runs it alone.
  libvalidator::set_crypto(libvalidator::algo_aes);
  Tree config(cfg_parse_buffer(w.data().config.c_str()));
  for (auto _ : state) {
    state.PauseTiming();
    lcw_data_t* copy = cfg_deep_copy(config.get());
    state.ResumeTiming();
    benchmark::DoNotOptimize(libvalidator::encrypt_config(copy, w.spec()));
    state.PauseTiming();
    cfg_release(copy);
    state.ResumeTiming();
  }
  per_parameter(state, w.data().parameters);
}

void decrypt(benchmark::State& state, int n) {
  auto& w = workload(n);
  libvalidator::set_crypto(libvalidator::algo_aes);
  Tree config(cfg_parse_buffer(w.data().config.c_str()));
  // Anything but 1 means no secret was changed, and the loop below would time a walk with nothing
  // to decrypt.
  if (libvalidator::encrypt_config(config.get(), w.spec()) != 1) {
    state.SkipWithError("nothing was encrypted");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    // Each iteration needs its own encrypted tree, since decrypting leaves plain secrets behind.
    lcw_data_t* copy = cfg_deep_copy(config.get());
    state.ResumeTiming();
    benchmark::DoNotOptimize(libvalidator::decrypt_config(copy, libvalidator::crypt_encrypted));
    state.PauseTiming();
    cfg_release(copy);
    state.ResumeTiming();
  }
  per_parameter(state, w.data().parameters);
}

void locale_context(benchmark::State& state, int n) {
  using libvalidator::LocaleContext;
  // Called only for its effect of making the limits file of size n current. That file is all that
  // differs between the sizes here, as the arguments of create are the same.
  workload(n);
  // Confirms that these arguments yield a plan before the loop repeats the same call.
  if (!LocaleContext::create(LocaleContext::BAND_5G, LocaleContext::BW_80, "lower", false, false,
                             "AB", true)) {
    state.SkipWithError("no plan");
    return;
  }
  for (auto _ : state)
    benchmark::DoNotOptimize(LocaleContext::create(LocaleContext::BAND_5G, LocaleContext::BW_80,
                                                   "lower", false, false, "AB", true));
}

// ---- the target ratios, interleaved ---------------------------------------

// The operations a ratio compares run one after the other in every
// iteration, so a change in the machine's load weighs on all of them alike.
bool check(bench::Workload const& w, lcw_data_t* config) {
  Cause cause;
  return libvalidator::validate_config_json(config, nullptr, w.spec(), cause);
}

// The floor, the check and the peer at N = 1.
void interleaved_small(benchmark::State& state) {
  auto& w = workload(1);
  Tree config(cfg_parse_buffer(w.data().config.c_str()));
  if (!peer().ok()) {
    state.SkipWithError("no peer");
    return;
  }
  // One entry per iteration. The library may call this function several times with growing
  // iteration counts; the vectors start empty each time, so the counters describe the last call
  // only.
  std::vector<double> floor, ours, other;
  for (auto _ : state) {
    auto const t0 = Clock::now();
    lcw_data_t* parsed = cfg_parse_buffer(w.data().config.c_str());
    auto const t1 = Clock::now();
    // Falls between t1 and t2, which no interval covers, so freeing the tree is charged to nobody.
    cfg_release(parsed);
    auto const t2 = Clock::now();
    benchmark::DoNotOptimize(check(w, config.get()));
    auto const t3 = Clock::now();
    benchmark::DoNotOptimize(peer().check(w.data().peer));
    auto const t4 = Clock::now();
    floor.push_back(seconds_between(t0, t1));
    ours.push_back(seconds_between(t2, t3));
    other.push_back(seconds_between(t3, t4));
    // Used as the iteration's time because the benchmark is registered with UseManualTime. The sum
    // leaves out t1 to t2, the release.
    state.SetIterationTime(seconds_between(t0, t1) + seconds_between(t2, t4));
  }
  // Medians keep a few disturbed iterations from moving the ratio. A median check of 5 ms over a
  // median floor of 2 ms gives 2.5, within the target of 3.
  state.counters["check_over_floor"] = median(ours) / median(floor);
  state.counters["check_over_peer"] = median(ours) / median(other);
}

// The check at N = 1 as many times as the largest size has parameters for
// one check of that size. The largest size's limits file serves both (it
// holds the smaller one's countries), so the one file the library keeps per
// thread stays the same.
void interleaved_growth(benchmark::State& state) {
  auto& small = workload(1);
  // With --smoke the only size is 1, so small and large are the same workload.
  auto& large = workload(sizes.back());
  // Must come after both workload() calls, since fetching a size also selects its limits file.
  large.use_limits();
  Tree small_config(cfg_parse_buffer(small.data().config.c_str()));
  Tree large_config(cfg_parse_buffer(large.data().config.c_str()));
  // Both trees are parsed beforehand, so the two operations compared contain the check and no
  // parsing.
  state.counters["per_param_growth"] = bench::per_parameter_growth(
      state, sizes.back(), [&] { benchmark::DoNotOptimize(check(small, small_config.get())); },
      small.data().parameters, [&] { benchmark::DoNotOptimize(check(large, large_config.get())); },
      large.data().parameters);
}

// ---- the target ratios ----------------------------------------------------

class TargetReporter : public benchmark::ConsoleReporter {
 public:
  // The library hands over the finished runs of a benchmark here. Their figures are kept for
  // Finalize, then passed on to the normal console output.
  void ReportRuns(std::vector<Run> const& runs) override {
    for (Run const& run : runs) {
      if (run.error_occurred) failed_ = true;
      // A failed run has no usable time, and zero iterations would divide by zero below.
      if (run.error_occurred || run.iterations == 0) continue;
      // The accumulated time covers all iterations of the run: 0.6 s over 200 iterations is 3 ms.
      double const seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
      // Each repetition, or only the median when aggregates alone are
      // reported (its time is the median of the repetitions' totals).
      if (run.run_type == Run::RT_Iteration)
        seconds_[run.run_name.str()].push_back(seconds);
      // Benchmarks whose name starts with "interleaved" carry their results in counters, so these
      // are kept by counter name and not by run name. When repetitions and their median are both
      // reported, both land here, which does no harm: 1, 2, 3 with the added 2 still has the
      // median 2.
      if (run.run_name.function_name.rfind("interleaved", 0) == 0 &&
          (run.run_type == Run::RT_Iteration || run.aggregate_name == "median"))
        for (auto const& [key, counter] : run.counters) interleaved_[key].push_back(counter.value);
      else if (run.aggregate_name == "median")
        medians_[run.run_name.str()] = seconds;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // Runs after the last benchmark. The keys passed to get() must match the names given in
  // register_all, or the row silently disappears.
  void Finalize() override {
    ConsoleReporter::Finalize();
    // Single runs at one size are too noisy for ratios, and their names carry an iterations suffix
    // that the lookups below do not expect.
    if (smoke) return;
    std::printf("\nTargets, as ratios of medians measured in this run, on %u CPUs (%s)\n",
                std::thread::hardware_concurrency(), cpu_model().c_str());
    // A benchmark that was filtered out counts as 0 here; row() then drops the ratios built on it.
    double const floor1 = get("parse_floor/1"), check1 = get("validate_config_json/1");
    row("validate_config_json / parse floor, N=1", check1 / floor1, "<= 3");
    for (int n : sizes) {
      std::string const s = std::to_string(n);
      row(("validate_config_json / peer parse+validate, N=" + s).c_str(),
          get("validate_config_json/" + s) / get("peer_parse_validate/" + s), "<= 0.5");
      row(("parse+validate_config_json / peer parse+validate, N=" + s).c_str(),
          get("parse_validate/" + s) / get("peer_parse_validate/" + s), "(same data, both parse)");
    }
    int const last = sizes.back();
    // The data sets are generated again only for their parameter counts, which are the same as the
    // workloads' for the same size.
    double const params1 = bench::make_dataset(1).parameters;
    double const params_last = bench::make_dataset(last).parameters;
    // Time per parameter at the largest size over the same at N = 1. With 3 ms for 3000 parameters
    // and 26.4 ms for 24000, that is 1.1 over 1.0 microseconds, a growth of 1.1.
    row(("per-parameter cost, N=" + std::to_string(last) + " / N=1").c_str(),
        (get("validate_config_json/" + std::to_string(last)) / params_last) / (check1 / params1),
        "<= 1.15");
    if (!interleaved_.empty()) {
      auto value = [this](char const* key) { return median(interleaved_[key]); };
      std::printf(
          "Interleaved in each iteration (medians; the load weighs alike, caches run colder)\n");
      row("validate_config_json / parse floor, N=1", value("check_over_floor"), "<= 3");
      row("validate_config_json / peer parse+validate, N=1", value("check_over_peer"), "<= 0.5");
      row(("per-parameter cost, N=" + std::to_string(last) + " / N=1").c_str(),
          value("per_param_growth"), "<= 1.15");
    }
    scaling_rows(value_or_zero("walk_growth"), value_or_zero("session_growth"),
                 value_or_zero("floor_growth"));
    std::printf("Peak memory: run bench_memory.\n");
  }

  bool failed() const { return failed_; }

 private:
  // Looks up without inserting, so an absent counter adds no empty entry and the median is never
  // taken of nothing. row() leaves out the 0.
  double value_or_zero(char const* key) {
    auto found = interleaved_.find(key);
    return found == interleaved_.end() ? 0 : median(found->second);
  }

  // Per-parameter cost of the scaled data at each size, and its growth.
  void scaling_rows(double walk_growth, double session_growth, double floor_growth) {
    std::vector<int> const& scaled = bench::scaling_sizes();
    // The walk at N = 1 stands for the whole scaling group: if it did not run, neither the table
    // nor its ratios are printed.
    if (get("scaling_walk/1") <= 0) return;
    std::printf("Scaling data (bench/scaling_data.cpp), per-parameter cost in microseconds\n");
    std::printf("  %6s %8s %10s %10s %10s\n", "N", "params", "walk", "session", "floor");
    for (int n : scaled) {
      std::string const s = std::to_string(n);
      double const params = bench::scaling_parameters(n);
      std::printf("  %6d %8.0f %10.3f %10.3f %10.3f\n", n, params,
                  get("scaling_walk/" + s) / params * 1e6, get("scaling_session/" + s) / params * 1e6,
                  get("scaling_floor/" + s) / params * 1e6);
    }
    int const last = scaled.back();
    std::string const l = std::to_string(last);
    double const p1 = bench::scaling_parameters(1), pl = bench::scaling_parameters(last);
    // Divides the cost per parameter at the largest scaled size by the cost at N = 1, so a value
    // of 1 means strictly linear time.
    auto growth = [&](char const* name) {
      return (get(std::string(name) + "/" + l) / pl) / (get(std::string(name) + "/1") / p1);
    };
    row(("scaled walk, per-parameter cost N=" + l + " / N=1").c_str(), growth("scaling_walk"),
        "<= 1.15");
    row(("scaled session, per-parameter cost N=" + l + " / N=1").c_str(),
        growth("scaling_session"), "<= 1.15");
    row(("scaled floor, per-parameter cost N=" + l + " / N=1").c_str(), growth("scaling_floor"),
        "(reference)");
    row("  the same, interleaved: walk", walk_growth, "<= 1.15");
    row("  the same, interleaved: session", session_growth, "<= 1.15");
    row("  the same, interleaved: floor", floor_growth, "(reference)");
  }

  static std::string cpu_model() {
    std::ifstream info("/proc/cpuinfo");
    std::string line;
    // The first matching line is enough, since the file repeats it for each processor. The text
    // starts two characters after the colon, past the blank. If the file cannot be opened the loop
    // does not run.
    while (std::getline(info, line))
      if (line.rfind("model name", 0) == 0 && line.find(':') != std::string::npos)
        return line.substr(line.find(':') + 2);
    return "unknown CPU";
  }

  // Prefers the median the library reported and otherwise takes the median of the collected
  // repetitions. The local variable hides the function of the same name, hence the qualified
  // bench::median below.
  double get(std::string const& name) {
    auto median = medians_.find(name);
    if (median != medians_.end()) return median->second;
    auto found = seconds_.find(name);
    return found == seconds_.end() ? 0 : bench::median(found->second);
  }
  // A ratio whose benchmarks did not run (filtered out) is left out.
  static void row(char const* what, double ratio, char const* target) {
    // Missing times arrive as 0, so a ratio may be 0/0 (not a number), x/0 (infinite) or 0/x
    // (zero); all three are caught here.
    if (!std::isfinite(ratio) || ratio <= 0) return;
    std::printf("  %-62s %8.3f  %s\n", what, ratio, target);
  }

  // Seconds per iteration by full run name, one entry per repetition.
  std::map<std::string, std::vector<double>> seconds_;
  // Filled only when the library reports a median aggregate.
  std::map<std::string, double> medians_;
  // Keyed by counter name, such as check_over_floor, because manual timing adds a suffix to the
  // run's name.
  std::map<std::string, std::vector<double>> interleaved_;
  bool failed_ = false;
};

void register_all() {
  // Returns the benchmark so that a caller can change its settings afterwards, as the nanosecond
  // cases do with the unit.
  auto add = [](std::string const& name, auto&& body) {
    benchmark::internal::Benchmark* b = benchmark::RegisterBenchmark(name.c_str(), body);
    b->Unit(benchmark::kMicrosecond);
    if (smoke) b->Iterations(1);
    return b;
  };
  for (int n : sizes) {
    // These suffixes form names such as "parse_floor/1", which Finalize looks up again.
    std::string const s = "/" + std::to_string(n);
    // The lambdas run long after this loop has ended, so they hold n by value.
    add("parse_floor" + s, [n](benchmark::State& st) { parse_floor(st, n); });
    add("validate_config_json" + s, [n](benchmark::State& st) { validate_config(st, n); });
    add("parse_validate" + s, [n](benchmark::State& st) { parse_and_validate(st, n); });
    add("peer_parse_validate" + s, [n](benchmark::State& st) { peer_parse_and_validate(st, n); });
    add("encrypt_config" + s, [n](benchmark::State& st) { encrypt(st, n); });
    add("decrypt_config" + s, [n](benchmark::State& st) { decrypt(st, n); });
    add("locale_context_create" + s, [n](benchmark::State& st) { locale_context(st, n); });
  }
  // Without manual time the library would ignore the times these two set themselves and count the
  // releases as well.
  add("interleaved_small", interleaved_small)->UseManualTime();
  add("interleaved_growth", interleaved_growth)->UseManualTime();
  // Capturing by reference is sound here because c names an element of a static table, not a copy
  // local to the loop.
  for (ParamCase const& c : kParamCases)
    add(std::string("validate_param/") + c.family,
        [&c](benchmark::State& st) { validate_one_param(st, c); })
        ->Unit(benchmark::kNanosecond);
  for (ParamCase const& c : kExampleCases)
    add(std::string("validate_param/") + c.family,
        [&c](benchmark::State& st) { validate_example_param(st, c); })
        ->Unit(benchmark::kNanosecond);
  for (char const* path : kValuesPaths)
    add(std::string("get_valid_values_list/") + path,
        [path](benchmark::State& st) { valid_values(st, path); })
        ->Unit(benchmark::kNanosecond);
}

}  // namespace

int main(int argc, char** argv) {
  // Taken out of the arguments before the benchmark library sees them; otherwise it would be
  // reported as unrecognized and the program would return 2.
  smoke = bench::take_flag(argc, argv, "--smoke");
  if (smoke) sizes = {1};
  bench::prepare_scaling(smoke);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  register_all();
  bench::register_scaling_benchmarks(smoke);
  // The data first: the library trusts a limits file's times only once they
  // are two seconds old (an edit in the same clock tick would not move them),
  // and rereads a younger file on every use. A device's limits file is old.
  for (int n : sizes) workload(n);
  // Leaves half a second beyond the two the library asks for. A smoke run is not timed, so
  // rereading the file does not matter there.
  if (!smoke) std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  TargetReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  // Any benchmark that reported an error turns the exit code to 1, which is how a smoke run fails
  // in CI.
  return reporter.failed() ? 1 : 0;
}
