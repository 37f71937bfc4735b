#ifndef LIBVALIDATOR_TOOLS_VALIDATOR_COLOR_H_
#define LIBVALIDATOR_TOOLS_VALIDATOR_COLOR_H_

// Colour of the text output. --color=auto (the default) colours only when
// standard output is a terminal and NO_COLOR is unset or empty; always and
// never decide alone. JSON output is never coloured.

#include <string>

namespace validator_tool {

enum class ColorWhen { automatic, always, never };

// Parses "auto", "always" or "never"; false for anything else.
bool parse_color_when(std::string const& text, ColorWhen& when);

// Decides once, from `when`, NO_COLOR and whether standard output is a
// terminal.
void set_color(ColorWhen when);
bool color_enabled();

enum class Role { path, reason, description, value, valid, note };

// `text` in the colour of its role, or as it is when colour is off.
std::string paint(Role role, std::string const& text);

}  // namespace validator_tool

#endif  // LIBVALIDATOR_TOOLS_VALIDATOR_COLOR_H_
