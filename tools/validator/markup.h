#ifndef LIBVALIDATOR_TOOLS_VALIDATOR_MARKUP_H_
#define LIBVALIDATOR_TOOLS_VALIDATOR_MARKUP_H_

// Text for the HTML and SVG the tool writes.

#include <string>
#include <string_view>

namespace validator_tool {

// `text` with &, <, > and " as entities (and ' too when `apostrophe`), and
// U+FFFD for each byte outside well-formed UTF-8 and for each control
// character other than tab and line feed, which markup has no place for.
std::string markup_text(std::string_view text, bool apostrophe);

}  // namespace validator_tool

#endif  // LIBVALIDATOR_TOOLS_VALIDATOR_MARKUP_H_
