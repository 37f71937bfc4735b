#ifndef LIBVALIDATOR_TOOLS_VALIDATOR_SETUP_H_
#define LIBVALIDATOR_TOOLS_VALIDATOR_SETUP_H_

// The surroundings of a run: the cipher of --algo, the limits file of
// --limits (else LIMIT_FILE, else the device's), the antenna types and route
// tables files, gathered into the session's Options.
//
// A surroundings file named by a flag that cannot be used stops the run at
// once (exit 4). The limits file that comes from LIMIT_FILE or the device is
// only looked for: when it is missing, the run goes on and the result is put
// down to it where it depends on it (see outcome.h).

#include <string>
#include <vector>

#include "errors.h"
#include "libvalidator/validator.h"
#include "tool_common.h"

namespace validator_tool {

struct Setup {
  libvalidator::Options options;
  std::string limits_path;  // the limits file in use, or the one looked for
  bool limits_usable = false;
  // Problems of the surroundings that every result may depend on (the
  // missing limits file), each reported once where a result depends on it.
  std::vector<ToolError> problems;
  int cipher_state = -1;  // -1 not probed yet, 0 unusable, 1 usable
};

// Text for the help of the surroundings' options (CommandLine::surroundings).
extern char const kSurroundingsHelp[];

// Initialises the library, makes the cipher of --algo active and fills
// `setup`. False after an error was reported, with `status` set (2 for a
// usage error, 4 for a named file that cannot be used).
bool prepare_setup(Args const& args, char const* command, Setup& setup, int& status);

// prepare_setup, then the specification of --spec loaded. Null after an
// error was reported, with `status` set.
Tree prepare_setup_and_spec(Args const& args, char const* command, Setup& setup, int& status);

// Whether the cipher can open stored secrets: the board cipher needs the
// board device. Probed once.
bool cipher_usable(Setup& setup);

// The message for a cipher that cannot be used.
ToolError cipher_problem();

}  // namespace validator_tool

#endif  // LIBVALIDATOR_TOOLS_VALIDATOR_SETUP_H_
