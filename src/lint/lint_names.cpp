/*
 * Picks from a list of known names the one a given name most resembles. Both texts are folded to
 * lower case before they are measured, but the suggestion keeps the candidate's own spelling.
 * suggest_name and structural_near_miss both hand over to closest_name, the second with a fixed
 * list of candidates.
 */
#include "lint/lint_names.h"

#include <algorithm>
#include <cctype>

#include "libvalidator/helpers.h"

namespace libvalidator {
namespace lint {
namespace {

// Longer names are not typos of the short names of the language, and the
// distance costs the product of the lengths.
constexpr size_t kLongest = 64;

// Optimal string alignment distance.
size_t distance(std::string_view a, std::string_view b) {
  // d[i][j] is the cost of turning the first i characters of a into the first j of b, so row 0 is
  // pure insertions and column 0 pure deletions.
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    for (size_t j = 1; j <= b.size(); ++j) {
      size_t const cost = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

std::string closest_name(std::string_view name, std::vector<std::string> const& candidates) {
  if (name.empty() || name.size() > kLongest) return "";
  std::string const folded = lower(name);
  std::string best;
  // One above the largest distance accepted, because the test below is strict: a 9-letter name
  // allows 3 edits, a 3-letter one allows 1.
  size_t best_distance = std::max<size_t>(1, name.size() / 3) + 1;
  for (std::string const& candidate : candidates) {
    if (candidate == name || candidate.size() > kLongest) continue;
    std::string const other = lower(candidate);
    if (other == folded) return candidate;
    // "int" is 4 edits from "integer" while the bound starts at 2, so the prefix rule lowers the
    // distance to 1 to get it accepted.
    size_t d = distance(folded, other);
    // "int" for "integer", "bool" for "boolean".
    if (d >= best_distance && folded.size() >= 3 && other.compare(0, folded.size(), folded) == 0)
      d = best_distance - 1;
    if (d < best_distance) {
      best_distance = d;
      best = candidate;
    }
  }
  return best;
}

std::string structural_near_miss(std::string_view name) {
  static std::vector<std::string> const kStructural = {"attributes", "mode", "type", "$item"};
  return closest_name(name, kStructural);
}

}  // namespace lint

std::string suggest_name(std::string_view name, std::vector<std::string> const& candidates) {
  return lint::closest_name(name, candidates);
}

}  // namespace libvalidator
