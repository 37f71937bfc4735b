// The built-in forms of the library (addresses and names, URI hosts, VLAN
// groups, password classes, limit channels, DHCP option 82 formats) through
// their checks, on values of 64 B to 1 MB: valid ones where the form has
// values that long, and adversarial ones (repeated prefixes, near-misses,
// many separators). After the runs it prints, per check, the slowest value
// at 1 MB against the targets: at most 10 ms, and at most twice a valid value
// of the same length.
//
//   bench_forms [--smoke] [google benchmark flags]
//
// --smoke runs every case once at 64 B and 1 MB (CI: untimed).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "libvalidator/libvalidator.h"
#include "timing.h"

namespace {

using libvalidator::Cause;

// Times each check on strings of fixed sizes and judges it by its slowest string at 1 MB. A table
// pairs each check with a maker of valid values and named makers of difficult ones, and main
// registers a benchmark for each combination that yields a text. The reporter stores the times
// under the name used at registration and looks them up again for the final table. Benchmarks and
// reporter refer to the same table of forms, which must stay alive and unchanged until the run
// ends.
bool smoke = false;
std::vector<size_t> sizes = {64, 1024, 16384, 262144, 1048576};
constexpr size_t kMegabyte = 1048576;

// `unit` repeated to exactly `size` bytes.
std::string repeat(std::string const& unit, size_t size) {
  // The last copy is cut to fit: "1.1.1.1." at 10 bytes gives "1.1.1.1.1.". The text overshoots by
  // less than one unit, so the space reserved is enough and nothing is moved while it grows.
  std::string text;
  text.reserve(size + unit.size());
  while (text.size() < size) text += unit;
  text.resize(size);
  return text;
}

// `head`, then `unit` repeated, then `tail`, `size` bytes in all.
std::string framed(std::string const& head, std::string const& unit, std::string const& tail, size_t size) {
  // The sizes are unsigned, so the subtraction below would wrap for a size too small for both
  // ends. The empty text means there is no such value.
  if (size < head.size() + tail.size()) return "";
  return head + repeat(unit, size - head.size() - tail.size()) + tail;
}

// A VID list "1,2,3,..." of about `size` bytes; "" beyond the longest one
// (4094 VIDs, about 19 KB).
std::string vid_list(size_t size) {
  std::string text;
  for (int vid = 1; vid <= 4094; ++vid) {
    std::string const next = (text.empty() ? "" : ",") + std::to_string(vid);
    // Stops before the number that would not fit, so the list never ends in a comma. For 64 bytes
    // it runs from 1 to 24 and is 62 bytes long.
    if (text.size() + next.size() > size) return text;
    text += next;
  }
  return "";
}

// A limit-channel list of exactly `size` bytes of channels of the plan.
std::string limit_list(size_t size) {
  if (size < 2) return "";
  // "36 " takes three bytes, so the ending makes up the remainder: two bytes with "36", three with
  // "100", seven with "100 100". For 64 bytes, 19 times "36 " fill 57 and the last case adds 7.
  switch (size % 3) {
    case 2: return repeat("36 ", size - 2) + "36";
    case 0: return repeat("36 ", size - 3) + "100";
    default: return size < 7 ? "" : repeat("36 ", size - 7) + "100 100";
  }
}

using Check = std::function<bool(lcw_data_t* value, lcw_data_t* parent)>;
using Make = std::function<std::string(size_t)>;  // "" when no such value of that size

// A named way to build a value; the name becomes part of the benchmark's name and is printed in
// the table.
struct Kind {
  char const* name;
  Make make;
};

struct Form {
  char const* name;
  Check check;
  // Yields "" at sizes where the form has no valid value; the check is then judged by the absolute
  // limit alone.
  Make valid;
  std::vector<Kind> adversarial;
};

using Validator = bool (*)(lcw_data_t*, lcw_data_t*, lcw_data_t*, lcw_data_t*, char const*, bool, Cause&);

Check validator(Validator function) {
  // Adapts a library validator to the common signature, with a new Cause per call. "value" is the
  // name under which run_case stores the text in the parent, so the two must agree.
  return [function](lcw_data_t* value, lcw_data_t* parent) {
    Cause cause;
    return function(value, nullptr, nullptr, parent, "value", true, cause);
  };
}

// For forms whose valid values do not reach the sizes used here.
std::string none(size_t) { return ""; }

std::vector<Form> forms() {
  // The zone after the percent sign is what lets a valid address grow to any length; the address
  // part stays the same.
  Make const ipv4 = [](size_t n) { return framed("10.0.0.1%", "a", "", n); };
  Make const ipv6 = [](size_t n) { return framed("fe80::1%", "e", "", n); };
  Make const host = [](size_t n) { return framed("http://", "abc.", "x/", n); };
  Make const channels = limit_list;
  // Spoils just the last byte, so a check that reads from left to right meets the error at the
  // very end. An empty text stays empty and is skipped.
  auto near_miss = [](Make valid) {
    return [valid](size_t n) {
      std::string text = valid(n);
      if (!text.empty()) text.back() = '!';
      return text;
    };
  };
  return {
      {"ip-address", validator(libvalidator::validate_ip_address), ipv4,
       {{"repeated prefix 1.1.1.1.", [](size_t n) { return repeat("1.1.1.1.", n); }},
        {"near miss", near_miss(ipv4)},
        {"separators", [](size_t n) { return repeat(".", n); }}}},
      {"ipv6-address", validator(libvalidator::validate_ipv6_address), ipv6,
       {{"repeated prefix 1:", [](size_t n) { return repeat("1:", n); }},
        {"near miss", near_miss(ipv6)},
        {"separators", [](size_t n) { return repeat(":", n); }}}},
      {"ipv6-address-no-zone", validator(libvalidator::validate_ipv6_address_no_zone), none,
       {{"zone", ipv6}, {"repeated prefix ffff:", [](size_t n) { return repeat("ffff:", n); }}}},
      {"ipv6-prefix", validator(libvalidator::validate_ipv6_prefix), none,
       {{"repeated prefix 1:", [](size_t n) { return repeat("1:", n); }},
        {"long length", [](size_t n) { return framed("fe80::/", "1", "", n); }},
        {"separators", [](size_t n) { return repeat("/", n); }}}},
      {"domain-name", validator(libvalidator::validate_domain_name), none,
       {{"labels a.", [](size_t n) { return repeat("a.", n); }}, {"one label", [](size_t n) { return repeat("a", n); }}}},
      {"hostname", validator(libvalidator::validate_hostname), none,
       {{"labels a.", [](size_t n) { return repeat("a.", n); }}, {"hyphens", [](size_t n) { return repeat("-", n); }}}},
      {"redirect-url host", validator(libvalidator::validate_redirect_url), host,
       {{"near miss", [](size_t n) { return framed("http://", "abc.", "-/", n); }},
        {"long label", [](size_t n) { return framed("http://", "a", "/", n); }},
        {"separators", [](size_t n) { return framed("http://", ".", "/", n); }},
        {"IPv6-like", [](size_t n) { return framed("http://[", "1:", "]/", n); }}}},
      {"vlan-group", validator(libvalidator::validate_vlan_group), vid_list,
       {{"near miss", [](size_t n) {
          // Beyond the longest list of distinct ids, "1," repeated takes its place, so this case
          // exists at 1 MB too. The "x" merely holds the byte that is overwritten next.
          std::string text = vid_list(n);
          if (text.empty()) text = repeat("1,", n - 1) + "x";
          text.back() = '!';
          return text;
        }},
        {"repeated VID 1,", [](size_t n) { return framed("", "1,", "1", n); }},
        {"repeated range 1-2,", [](size_t n) { return framed("", "1-2,", "1", n); }},
        {"separators", [](size_t n) { return repeat(",", n); }}}},
      {"password classes",
       [](lcw_data_t* value, lcw_data_t*) {
         Cause cause;
         return libvalidator::validate_strong_password(cfg_object_to_string(value), 8, 4, cause);
       },
       [](size_t n) { return repeat("aA1!", n); },
       {{"one class", [](size_t n) { return repeat("a", n); }},
        {"line feed at the end", [](size_t n) { return framed("", "aA1!", "\n", n); }},
        {"all but special", [](size_t n) { return repeat("aA1", n); }}}},
      {"limit-channels form",
       [](lcw_data_t* value, lcw_data_t*) {
         // This function gets the text alone; the radio and its plan play no part, unlike in the
         // "limit-channels check" entry.
         Cause cause;
         return libvalidator::is_limit_channels(
             reinterpret_cast<unsigned char const*>(cfg_object_to_string(value)), cause);
       },
       channels,
       {{"trailing blank", [](size_t n) { return limit_list(n - 1) + " "; }},
        {"letter at the end", [](size_t n) { return limit_list(n - 1) + "x"; }},
        {"separators", [](size_t n) { return repeat(" ", n); }}}},
      {"limit-channels check", validator(libvalidator::validate_limit_channels), channels,
       {{"trailing blank", [](size_t n) { return limit_list(n - 1) + " "; }},
        {"channel outside the plan at the end", [](size_t n) {
          // Overwrites the last two digits. At the sizes used the list ends in "100", so the final
          // channel becomes 114. The list must hold at least two bytes.
          std::string text = limit_list(n);
          text.replace(text.size() - 2, 2, "14");
          return text;
        }}}},
      {"dhcp option 82 circuit id", validator(libvalidator::validate_dhcp_opt_82_custom_cid), none,
       {{"placeholders", [](size_t n) { return repeat("%ssid%", n); }},
        {"doubled delimiters", [](size_t n) { return repeat("%%", n); }},
        {"unclosed", [](size_t n) { return "$" + repeat("a", n - 1); }}}},
  };
}

// The radio a limit-channel list belongs to; the plan comes from the
// example's limits file.
char const kRadio[] = R"({"band": 5, "country": "DE", "bandwidth": 20, "dfs": "auto"})";

// Stores the text as a child of a radio object, as the validators read the value from the tree and
// its siblings from the parent. All of this happens outside the timed loop.
void run_case(benchmark::State& state, Form const& form, std::string const& text) {
  lcw_data_t* parent = cfg_parse_buffer(kRadio);
  cfg_set_param(parent, "value", text.c_str());
  lcw_data_t* value = cfg_get_child(parent, "value");
  bool valid = false;
  for (auto _ : state) {
    valid = form.check(value, parent);
    benchmark::DoNotOptimize(valid);
  }
  // Counters are the way from here to the reporter, so the last verdict travels as 0 or 1.
  state.counters["valid"] = valid;
  state.counters["bytes"] = static_cast<double>(text.size());
  // Frees the value along with the object it was stored in; it must not be released separately.
  cfg_release(parent);
}

struct Result {
  // Negative means not measured. Any real time is larger, so the search for the slowest can start
  // from a default Result.
  double seconds = -1;
  bool valid = false;
};

// Keeps every run's time per iteration, then prints the targets.
class FormsReporter : public benchmark::ConsoleReporter {
 public:
  explicit FormsReporter(std::vector<Form> const& all) : forms_(all) {}

  void ReportRuns(std::vector<Run> const& runs) override {
    for (Run const& run : runs) {
      if (run.error_occurred) failed_ = true;
      if (run.error_occurred || run.iterations == 0) continue;
      // Of the aggregates just the median is kept. It arrives after the single repetitions and
      // replaces them under the same key.
      if (run.run_type != Run::RT_Iteration && run.aggregate_name != "median") continue;
      auto found = run.counters.find("valid");
      // function_name lacks the "/iterations:1" that a smoke run adds to the full name, so the
      // lookup works in both modes.
      results_[run.run_name.function_name] = {
          run.real_accumulated_time / static_cast<double>(run.iterations),
          found != run.counters.end() && found->second.value != 0};
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nSlowest value of each check at 1 MB (ms), against a valid value of the same length\n");
    std::printf("%-28s %-38s %10s %10s %8s %8s  %s\n", "check", "slowest value", "slowest", "valid",
                "ratio", "x 256KB", "verdict");
    for (Form const& form : forms_) {
      std::string worst_kind;
      Result worst;
      for (Kind const& kind : form.adversarial) {
        Result const r = get(form.name, kind.name, kMegabyte);
        if (r.seconds > worst.seconds) worst = r, worst_kind = kind.name;
      }
      Result const valid = get(form.name, "valid", kMegabyte);
      // The valid value takes part as well; if it is the slowest, the ratio is 1.
      if (valid.seconds > worst.seconds) worst = valid, worst_kind = "valid";
      // The same kind of value at a quarter of the size. The time then grows about 4 times for a
      // linear check and about 16 times for a quadratic one.
      Result quarter;
      for (Kind const& kind : form.adversarial)
        if (worst_kind == kind.name) quarter = get(form.name, kind.name, kMegabyte / 4);
      if (worst_kind == "valid") quarter = get(form.name, "valid", kMegabyte / 4);
      double const ratio = valid.seconds > 0 ? worst.seconds / valid.seconds : 0;
      // A check without a result at 1 MB still holds -1 and does not count as fast.
      bool const fast = worst.seconds >= 0 && worst.seconds <= 0.010;
      // Both limits must hold: 6 ms against 4 ms is a ratio of 1.5 and meets them, while 9 ms
      // against 4 ms is 2.25 and does not, although it is below 10 ms.
      bool const fair = valid.seconds < 0 || ratio <= 2.0;
      std::printf("%-28s %-38s %10.3f %10s %8s %8s  %s\n", form.name, worst_kind.c_str(), worst.seconds * 1e3,
                  valid.seconds < 0 ? "none" : format(valid.seconds * 1e3, 3).c_str(),
                  valid.seconds < 0 ? "-" : format(ratio, 2).c_str(),
                  quarter.seconds > 0 ? format(worst.seconds / quarter.seconds, 1).c_str() : "-",
                  smoke ? "(smoke: untimed)" : fast && fair ? "met" : "NOT MET");
    }
  }

  bool failed() const { return failed_; }

 private:
  static std::string format(double value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
  }
  Result get(std::string const& form, std::string const& kind, size_t size) const {
    auto found = results_.find(name(form, kind, size));
    return found == results_.end() ? Result() : found->second;
  }

 public:
  // Used for registration and for lookup, so the two cannot drift apart.
  static std::string name(std::string const& form, std::string const& kind, size_t size) {
    return form + "/" + kind + "/" + std::to_string(size);
  }

 private:
  // A reference, so the vector given to the constructor must outlive the reporter.
  std::vector<Form> const& forms_;
  std::map<std::string, Result> results_;
  bool failed_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  // Removed before the library parses the arguments, which would otherwise reject it.
  smoke = bench::take_flag(argc, argv, "--smoke");
  // The quarter size is kept because the growth column needs it.
  if (smoke) sizes = {64, kMegabyte / 4, kMegabyte};
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  // The example's plans; the file is old enough for the library to keep it.
  setenv("LIMIT_FILE", LIBVALIDATOR_EXAMPLES_DIR "/limits.json", 1);

  std::vector<Form> const all = forms();
  for (Form const& form : all) {
    std::vector<Kind> kinds = form.adversarial;
    // The name must be exactly "valid", as the final table asks for it.
    kinds.insert(kinds.begin(), Kind{"valid", form.valid});
    for (Kind const& kind : kinds) {
      for (size_t size : sizes) {
        std::string const text = kind.make(size);
        // Not registering the case leaves its result unmeasured, which the table shows as "none"
        // or "-".
        if (text.empty()) continue;
        // The text is built once here and captured by value, since `kinds` and `text` are gone
        // when the benchmark runs. The form is captured by reference into `all`.
        auto* b = benchmark::RegisterBenchmark(FormsReporter::name(form.name, kind.name, size).c_str(),
                                               [&form, text](benchmark::State& state) { run_case(state, form, text); });
        b->Unit(benchmark::kMicrosecond);
        if (smoke) b->Iterations(1);
      }
    }
  }
  FormsReporter reporter(all);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  // A check that misses its targets is printed as such but does not change the exit status.
  return reporter.failed() ? 1 : 0;
}
