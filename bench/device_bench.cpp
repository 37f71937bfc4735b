// The device benchmark: the realistic access point of bench/device_data.h
// (every registered type) at N = 1, 2, 4, 8, 16, 32, checked by
// validate_config_json and by a validator session, against the json-c parse
// of the same text (the floor) and against ajv 8 validating a JSON Schema
// translation of bench/device-spec.json (bench/ajv/). Every round runs a
// block of each operation at every size, the peer's blocks included, so a
// change of the machine's load weighs on all alike; each round also compiles
// the specification once.
//
//   bench_device [--smoke] [--rounds R] [--sizes 1,2,4] [--no-peer]
//   bench_device --callgrind N [--of session|walk|parse|compile] [--count C]
//   bench_device --write DIR [--sizes ...]
//
// Prints medians per configuration and per parameter and the target ratios
// of this run. --callgrind runs only C checks of size N (after one untimed
// one), each bracketed by CALLGRIND_START_INSTRUMENTATION and _STOP: run it
// as `valgrind --tool=callgrind --instr-atstart=no bench_device --callgrind 8`.
// --write leaves the configurations, the broken variants and the
// surroundings in DIR, for the tool.

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif

#include "device_data.h"
#include "device_files.h"
#include "libvalidator/libvalidator.h"
#include "schema_peer.h"
#include "timing.h"

namespace {

using bench::Clock;
using bench::median;
using bench::seconds_since;
using libvalidator::Tree;
using libvalidator::Validator;

struct Settings {
  bool smoke = false;
  bool peer = true;
  int rounds = 15;
  std::vector<int> sizes = {1, 2, 4, 8, 16, 32};
  int callgrind = 0;  // size, or 0
  std::string of = "session";
  int count = 3;
  std::string write_dir;
};

struct Size {
  int n = 0;
  bench::DeviceData data;
  std::string id;  // the peer's name of the text
  int block = 1;   // operations per timed block
  // Seconds per operation, one entry per round.
  std::vector<double> parse, walk, session, json_parse, ajv;
};

// The first finding of each side, "" when valid.
std::string walk_verdict(lcw_data_t* spec, std::string const& text) {
  Tree config(cfg_parse_buffer(text.c_str()));
  if (!config) return "does not parse";
  libvalidator::Cause cause;
  if (libvalidator::validate_config_json(config.get(), nullptr, spec, cause)) return "";
  return cause.path_string + ": " + cause.reason;
}

std::string session_verdict(Validator const& session, std::string const& text) {
  Tree config(cfg_parse_buffer(text.c_str()));
  if (!config) return "does not parse";
  libvalidator::Report const report = session.check(config.get());
  if (report.valid) return "";
  return report.findings[0].path + ": " + report.findings[0].reason;
}

// Mean seconds of `block` runs of `operation` on fresh trees of `text`,
// after one untimed run; the trees are made and released outside the clock.
template <class Operation>
double on_fresh_trees(std::string const& text, int block, Operation&& operation) {
  std::vector<Tree> trees;
  for (int i = 0; i <= block; ++i) trees.emplace_back(cfg_parse_buffer(text.c_str()));
  operation(trees[0].get());
  auto const start = Clock::now();
  for (int i = 1; i <= block; ++i) operation(trees[static_cast<size_t>(i)].get());
  return seconds_since(start) / block;
}

double parse_block(std::string const& text, int block) {
  cfg_release(cfg_parse_buffer(text.c_str()));
  auto const start = Clock::now();
  for (int i = 0; i < block; ++i) cfg_release(cfg_parse_buffer(text.c_str()));
  return seconds_since(start) / block;
}

int failures = 0;

void round(Size& size, lcw_data_t* spec, Validator const& session, bench::SchemaPeer* peer) {
  std::string const& text = size.data.config;
  size.parse.push_back(parse_block(text, size.block));
  size.walk.push_back(on_fresh_trees(text, size.block, [&](lcw_data_t* config) {
    libvalidator::Cause cause;
    if (!libvalidator::validate_config_json(config, nullptr, spec, cause)) ++failures;
  }));
  size.session.push_back(on_fresh_trees(text, size.block, [&](lcw_data_t* config) {
    if (!session.check(config).valid) ++failures;
  }));
  double parse = 0, validate = 0;
  if (peer && peer->ok() && peer->time(size.id, size.block, &parse, &validate)) {
    size.json_parse.push_back(parse);
    size.ajv.push_back(validate);
  }
}

std::vector<int> parse_sizes(char const* text) {
  std::vector<int> sizes;
  std::stringstream in(text);
  for (std::string item; std::getline(in, item, ',');)
    if (int const n = std::atoi(item.c_str()); n > 0) sizes.push_back(n);
  return sizes;
}

int usage() {
  std::fprintf(stderr,
               "usage: bench_device [--smoke] [--rounds R] [--sizes 1,2,4] [--no-peer]\n"
               "       bench_device --callgrind N [--of session|walk|parse|compile] [--count C]\n"
               "       bench_device --write DIR [--sizes ...]\n");
  return 2;
}

bool read_settings(int argc, char** argv, Settings& s) {
  for (int i = 1; i < argc; ++i) {
    std::string const arg = argv[i];
    bool const more = i + 1 < argc;
    if (arg == "--smoke") s.smoke = true;
    else if (arg == "--no-peer") s.peer = false;
    else if (arg == "--rounds" && more) s.rounds = std::max(1, std::atoi(argv[++i]));
    else if (arg == "--sizes" && more) s.sizes = parse_sizes(argv[++i]);
    else if (arg == "--callgrind" && more) s.callgrind = std::atoi(argv[++i]);
    else if (arg == "--of" && more) s.of = argv[++i];
    else if (arg == "--count" && more) s.count = std::max(1, std::atoi(argv[++i]));
    else if (arg == "--write" && more) s.write_dir = argv[++i];
    else return false;
  }
  if (s.of != "session" && s.of != "walk" && s.of != "parse" && s.of != "compile") return false;
  return !s.sizes.empty() && s.callgrind >= 0;
}

// The limits file is trusted by the walk once it is two seconds old; a
// younger one is read on every use, which a device's never is.
void let_the_limits_file_settle() { std::this_thread::sleep_for(std::chrono::milliseconds(2500)); }

int write_files(Settings const& settings) {
  std::string const dir = settings.write_dir;
  auto put = [&](std::string const& name, std::string const& text) {
    std::ofstream out(dir + "/" + name);
    out << text;
    if (!out) {
      std::fprintf(stderr, "bench_device: cannot write %s/%s\n", dir.c_str(), name.c_str());
      std::exit(1);
    }
  };
  put("limits.json", bench::device_limits());
  put("antenna_types.json", bench::device_antenna_types());
  put("rt_tables", bench::device_route_tables());
  put("board_info.json", bench::device_board_info());
  for (int n : settings.sizes) put("config-" + std::to_string(n) + ".json", bench::make_device_data(n).config);
  int index = 0;
  for (bench::DeviceBrokenCase const& broken : bench::make_device_broken_cases()) {
    std::string family = broken.family;
    for (char& c : family)
      if (!std::isalnum(static_cast<unsigned char>(c))) c = '-';
    char name[80];
    std::snprintf(name, sizeof name, "broken-%02d-%s.json", index++, family.c_str());
    put(name, broken.config);
  }
  std::printf("wrote %s\n", dir.c_str());
  return 0;
}

int run_callgrind(Settings const& settings, lcw_data_t* spec, Validator const& session,
                  libvalidator::Options const& options) {
  bench::DeviceData const data = bench::make_device_data(settings.callgrind);
  std::string const& text = data.config;
  if (settings.of == "walk") let_the_limits_file_settle();
  std::function<void(lcw_data_t*)> operation;
  if (settings.of == "parse") {
    operation = [&](lcw_data_t*) { cfg_release(cfg_parse_buffer(text.c_str())); };
  } else if (settings.of == "walk") {
    operation = [&](lcw_data_t* config) {
      libvalidator::Cause cause;
      if (!libvalidator::validate_config_json(config, nullptr, spec, cause)) ++failures;
    };
  } else if (settings.of == "compile") {
    operation = [&](lcw_data_t*) {
      if (!Validator::compile(spec, options).usable()) ++failures;
    };
  } else {
    operation = [&](lcw_data_t* config) {
      if (!session.check(config).valid) ++failures;
    };
  }
  std::vector<Tree> trees;
  for (int i = 0; i <= settings.count; ++i) trees.emplace_back(cfg_parse_buffer(text.c_str()));
  operation(trees[0].get());
  for (int i = 1; i <= settings.count; ++i) {
    CALLGRIND_START_INSTRUMENTATION;
    operation(trees[static_cast<size_t>(i)].get());
    CALLGRIND_STOP_INSTRUMENTATION;
  }
  std::printf("%s, N=%d (%d parameters, %zu bytes): %d instrumented runs after one untimed\n",
              settings.of.c_str(), settings.callgrind, data.parameters, text.size(), settings.count);
  return failures ? 1 : 0;
}

void print_results(std::vector<Size> const& sizes, std::vector<double> const& compile,
                   bool with_peer) {
  std::printf("\nMedians of %zu rounds, microseconds per configuration (ns per parameter)\n",
              sizes.front().parse.size());
  std::printf("%4s %7s %8s %16s %18s %16s %16s %16s\n", "N", "params", "bytes", "json-c parse",
              "validate_config", "session", "JSON.parse", "ajv");
  auto cell = [](double seconds, int params) {
    char text[32];
    std::snprintf(text, sizeof text, "%8.1f (%5.0f)", seconds * 1e6, seconds * 1e9 / params);
    return std::string(text);
  };
  for (Size const& s : sizes) {
    std::string const ajv_parse = with_peer ? cell(median(s.json_parse), s.data.parameters) : "-";
    std::string const ajv = with_peer ? cell(median(s.ajv), s.data.parameters) : "-";
    std::printf("%4d %7d %8zu %16s %18s %16s %16s %16s\n", s.n, s.data.parameters, s.data.config.size(),
                cell(median(s.parse), s.data.parameters).c_str(),
                cell(median(s.walk), s.data.parameters).c_str(),
                cell(median(s.session), s.data.parameters).c_str(), ajv_parse.c_str(), ajv.c_str());
  }

  std::printf("\nRatios of the medians (targets: session / parse <= 1.0, aim 0.5; "
              "walk / session >= 6; session / ajv <= 2)\n");
  std::printf("%4s %15s %15s %15s %33s\n", "N", "session/parse", "walk/session", "session/ajv",
              "(parse+session)/(JSON.parse+ajv)");
  for (Size const& s : sizes) {
    double const parse = median(s.parse), session = median(s.session);
    std::printf("%4d %15.2f %15.2f", s.n, session / parse, median(s.walk) / session);
    if (with_peer)
      std::printf(" %15.2f %33.2f\n", session / median(s.ajv),
                  (parse + session) / (median(s.json_parse) + median(s.ajv)));
    else
      std::printf(" %15s %33s\n", "-", "-");
  }

  std::printf("\nTargets\n");
  auto per_parameter = [](Size const& s) { return median(s.session) / s.data.parameters; };
  auto const one = std::find_if(sizes.begin(), sizes.end(), [](Size const& s) { return s.n == 1; });
  auto const large = std::find_if(sizes.begin(), sizes.end(), [](Size const& s) { return s.n == 32; });
  if (one != sizes.end() && large != sizes.end())
    std::printf("  session time per parameter, N=32 / N=1: %.2f (target <= 1.10, in instructions: "
                "--callgrind)\n", per_parameter(*large) / per_parameter(*one));
  std::printf("  compiling device-spec.json with its surroundings: %.2f ms (target <= 5 ms)\n",
              median(compile) * 1e3);
}

}  // namespace

int main(int argc, char** argv) {
  Settings settings;
  if (!read_settings(argc, argv, settings)) return usage();
  if (settings.smoke) {
    settings.sizes = {1, 2};
    settings.rounds = 1;
  }
  if (!settings.write_dir.empty()) return write_files(settings);

  bench::DeviceFiles files;
  Tree const spec = bench::load_device_spec();
  Validator const session = Validator::compile(spec.get(), files.options());
  for (libvalidator::Diagnostic const& d : session.diagnostics())
    std::fprintf(stderr, "device-spec.json:%d:%d: %s\n", d.line, d.column, d.message.c_str());
  if (!session.usable()) return 1;
  if (settings.callgrind) return run_callgrind(settings, spec.get(), session, files.options());

  std::vector<Size> sizes;
  for (int n : settings.sizes) {
    Size size;
    size.n = n;
    size.data = bench::make_device_data(n);
    size.id = "n" + std::to_string(n);
    size.block = settings.smoke ? 1 : std::max(1, 32 / n);
    sizes.push_back(std::move(size));
  }

  // Both sides must find every configuration valid, or the times measure an
  // early stop.
  std::unique_ptr<bench::SchemaPeer> peer;
  if (settings.peer) {
    peer = std::make_unique<bench::SchemaPeer>(bench::device_spec_path(), bench::kDeviceBoard,
                                               bench::device_limits());
    if (!peer->ok()) std::fprintf(stderr, "bench_device: no JSON Schema peer: %s\n", peer->why().c_str());
  }
  bool const with_peer = peer && peer->ok();
  for (Size const& s : sizes) {
    std::string const walk = walk_verdict(spec.get(), s.data.config);
    std::string const ours = session_verdict(session, s.data.config);
    if (!walk.empty() || !ours.empty()) {
      std::fprintf(stderr, "bench_device: N=%d is not valid: walk \"%s\", session \"%s\"\n", s.n,
                   walk.c_str(), ours.c_str());
      return 1;
    }
    if (with_peer) {
      std::string const path = files.write("config-" + std::to_string(s.n) + ".json", s.data.config);
      std::string const theirs = peer->check(path);
      if (theirs != "valid" || !peer->load(s.id, path)) {
        std::fprintf(stderr, "bench_device: the peer refuses N=%d: %s\n", s.n, theirs.c_str());
        return 1;
      }
    }
  }
  if (!settings.smoke) let_the_limits_file_settle();

  // One round more than asked, the first left out: it warms the caches and
  // lets Node compile the peer's functions.
  std::vector<double> compile;
  for (int r = settings.smoke ? 1 : 0; r <= settings.rounds; ++r) {
    auto const start = Clock::now();
    Validator const compiled = Validator::compile(spec.get(), files.options());
    compile.push_back(seconds_since(start));
    if (!compiled.usable()) ++failures;
    for (Size& s : sizes) round(s, spec.get(), session, with_peer ? peer.get() : nullptr);
    if (r == 0) {
      compile.clear();
      for (Size& s : sizes)
        for (auto* times : {&s.parse, &s.walk, &s.session, &s.json_parse, &s.ajv}) times->clear();
    }
  }
  // A peer that stopped answering leaves its columns out.
  bool const peer_timed = with_peer && peer->ok();
  if (peer_timed)
    std::printf("peer: ajv 8 on Node, the library's schema export (%.1f ms) compiled in %.1f ms\n",
                peer->export_seconds() * 1e3, peer->compile_seconds() * 1e3);
  else if (with_peer)
    std::fprintf(stderr, "bench_device: the peer failed: %s\n", peer->why().c_str());
  print_results(sizes, compile, peer_timed);
  if (failures) std::fprintf(stderr, "bench_device: %d failed checks\n", failures);
  return failures ? 1 : 0;
}
