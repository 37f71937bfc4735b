// The time `validator doc` takes per switch-type case and per condition, at
// 1 000 to 16 000 of them, and the ratio of the per-case time at 16 000 to
// that at 1 000 (target: at most 1.5, a page that grows with its cases):
//
//   bench_doc [--smoke] [--rounds R]      (default 5 rounds)
//
// Each size is a specification of one parameter whose type is chosen by N
// switch-type cases (by an enum of the N values), or whose range is changed
// by N conditions. A round makes the page of every size once, so a change of
// the machine's load weighs on all sizes alike; the medians of the rounds are
// compared. Timed are the rendering of the page alone and the whole of what
// the command does with the text: parse it, compile it (the lint the page
// shows) and render the page. The page's code is linked in rather than run
// through the tool, so that this also runs where the tool is not built and
// no process start blurs the smaller sizes. --smoke makes one page of 100 of
// each and checks its lines (CI: untimed).

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "libvalidator/libvalidator.h"
#include "timing.h"
#include "tools/validator/doc_page.h"

namespace {

enum class Shape { cases, conditions };

char const* shape_name(Shape shape) { return shape == Shape::cases ? "cases" : "conditions"; }

// One parameter "value" selected by "band": N switch-type cases, or N
// conditions of one case each.
std::string specification(Shape shape, int n) {
  std::string text = R"({"band": {"mode": "value", "type": )";
  if (shape == Shape::cases) {
    text += R"("enum", "range": [)";
    for (int i = 0; i < n; ++i) text += (i ? ", \"" : "\"") + std::to_string(i) + "\"";
    text += "]}, ";
  } else {
    text += R"("integer"}, )";
  }
  text += R"("value": {"mode": "value", )";
  if (shape == Shape::cases) {
    text += R"("type": "switch-type", "switch-type-param": "band", "switch-type-cases": {)";
    for (int i = 0; i < n; ++i)
      text += "\"" + std::to_string(i) + R"(": {"type": "integer", "range": [0, )" +
              std::to_string(i + 1) + "]},\n";
    text += R"("$DEFAULT": {"type": "enum", "range": ["off"]}}}})";
  } else {
    text += R"("type": "integer", "range": [0, 5], "conditions": [)";
    for (int i = 0; i < n; ++i)
      text += std::string(i ? ",\n" : "") + R"({"condition-param-path": "band", "condition-param-cases": {")" +
              std::to_string(i) + R"(": {"range": [0, )" + std::to_string(i + 1) + "]}}}";
    text += "]}}";
  }
  return text;
}

// What `validator doc SPEC` does with the text before writing the page: the
// seconds of the whole and of the rendering alone.
struct Timing {
  double whole = 0;
  double page = 0;
};

std::string page(std::string const& text, Timing& timing) {
  auto const start = bench::Clock::now();
  libvalidator::Tree spec(cfg_parse_buffer_ex(text.data(), text.size(), nullptr));
  libvalidator::Options options;
  options.all_findings = true;
  libvalidator::Validator const validator = libvalidator::Validator::compile(spec.get(), options);
  validator_tool::DocInput input;
  input.spec_name = "bench.json";
  input.spec = spec.get();
  input.diagnostics = validator.diagnostics();
  auto const render = bench::Clock::now();
  std::string html = validator_tool::doc_page_html(input);
  auto const end = bench::Clock::now();
  timing.whole = bench::seconds_between(start, end);
  timing.page = bench::seconds_between(render, end);
  return html;
}

// The variants the page lists: one line per case or condition.
size_t variant_lines(std::string const& html) {
  size_t count = 0;
  for (size_t at = html.find("<li>when <code>band</code> "); at != std::string::npos;
       at = html.find("<li>when <code>band</code> ", at + 1))
    ++count;
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  bool smoke = false;
  int rounds = 5;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--smoke")) {
      smoke = true;
    } else if (!std::strcmp(argv[i], "--rounds") && i + 1 < argc) {
      rounds = std::atoi(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: bench_doc [--smoke] [--rounds R]\n");
      return 2;
    }
  }
  if (smoke) rounds = 1;
  if (rounds < 1) rounds = 1;
  std::vector<int> const sizes = smoke ? std::vector<int>{100} : std::vector<int>{1000, 2000, 4000, 8000, 16000};
  Shape const shapes[] = {Shape::cases, Shape::conditions};

  int failures = 0;
  std::vector<std::string> texts[2];
  for (Shape shape : shapes)
    for (int n : sizes) texts[static_cast<int>(shape)].push_back(specification(shape, n));
  // [shape][size]: the rounds' seconds of the whole and of the page
  std::vector<std::vector<double>> whole[2], rendering[2];
  for (int shape = 0; shape < 2; ++shape) {
    whole[shape].assign(sizes.size(), {});
    rendering[shape].assign(sizes.size(), {});
  }
  for (int round = 0; round < rounds; ++round) {
    for (Shape shape : shapes) {
      int const k = static_cast<int>(shape);
      for (size_t s = 0; s < sizes.size(); ++s) {
        Timing timing;
        std::string const html = page(texts[k][s], timing);
        whole[k][s].push_back(timing.whole);
        rendering[k][s].push_back(timing.page);
        // N lines, and one for "$DEFAULT" among the cases.
        size_t const expected = static_cast<size_t>(sizes[s]) + (shape == Shape::cases ? 1 : 0);
        if (round == 0 && variant_lines(html) != expected) {
          std::fprintf(stderr, "bench_doc: %d %s: the page lists %zu variants, not %zu\n", sizes[s],
                       shape_name(shape), variant_lines(html), expected);
          ++failures;
        }
      }
    }
  }

  std::printf("validator doc, microseconds per case or condition, median of %d round%s:\n"
              "the page alone, and the whole (parse, compile with its lint, page)\n",
              rounds, rounds == 1 ? "" : "s");
  std::printf("%6s  %12s %12s  %12s %12s\n", "N", "cases page", "whole", "conds page", "whole");
  auto const each = [&](std::vector<std::vector<double>> const* table, int shape, size_t s) {
    return bench::median(table[shape][s]) / sizes[s] * 1e6;
  };
  for (size_t s = 0; s < sizes.size(); ++s)
    std::printf("%6d  %12.2f %12.2f  %12.2f %12.2f\n", sizes[s], each(rendering, 0, s), each(whole, 0, s),
                each(rendering, 1, s), each(whole, 1, s));
  if (!smoke) {
    size_t const last = sizes.size() - 1;
    auto const ratio = [&](std::vector<std::vector<double>> const* table, int shape) {
      return each(table, shape, last) / each(table, shape, 0);
    };
    std::printf("time per case at %d / at %d (target <= 1.5):\n", sizes.back(), sizes.front());
    std::printf("  cases:      page %.2f, whole %.2f\n", ratio(rendering, 0), ratio(whole, 0));
    std::printf("  conditions: page %.2f, whole %.2f\n", ratio(rendering, 1), ratio(whole, 1));
  }
  if (failures) std::fprintf(stderr, "bench_doc: %d failed checks\n", failures);
  return failures ? 1 : 0;
}
