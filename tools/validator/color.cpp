/*
 * Holds one process-wide switch for coloured text: set_color settles it from the --color choice
 * and the surroundings, and paint reads it to wrap a text in terminal escape codes or return it
 * unchanged.
 */
#include "color.h"

#include <unistd.h>

#include <cstdlib>

namespace validator_tool {

namespace {

// Off until set_color runs, so text painted before that is plain.
bool enabled = false;

char const* code(Role role) {
  switch (role) {
    case Role::path: return "\033[1;36m";       // bold cyan
    case Role::reason: return "\033[31m";       // red
    case Role::description: return "\033[33m";  // yellow
    case Role::value: return "\033[35m";        // magenta
    case Role::valid: return "\033[32m";        // green
    case Role::note: return "\033[2m";          // dim
  }
  // Covers a value outside the enumerators. The switch has no default, so a compiler can point out
  // a new role without a case.
  return "";
}

}  // namespace

bool parse_color_when(std::string const& text, ColorWhen& when) {
  if (text == "auto")
    when = ColorWhen::automatic;
  else if (text == "always")
    when = ColorWhen::always;
  else if (text == "never")
    when = ColorWhen::never;
  else
    return false;
  return true;
}

void set_color(ColorWhen when) {
  if (when != ColorWhen::automatic) {
    enabled = when == ColorWhen::always;
    return;
  }
  char const* no_color = std::getenv("NO_COLOR");
  enabled = (no_color == nullptr || *no_color == '\0') && ::isatty(STDOUT_FILENO) == 1;
}

bool color_enabled() { return enabled; }

std::string paint(Role role, std::string const& text) {
  // Empty text gets no codes, so callers can still test the result for emptiness.
  if (!enabled || text.empty()) return text;
  return code(role) + text + "\033[0m";
}

}  // namespace validator_tool
