/*
 * Checks the files and the cipher a run depends on before any work starts, and records the outcome
 * in a Setup. prepare_setup goes first: it settles the cipher, then the limits file, then the two
 * optional files, and stops at the first failure of something named by a flag. A default limits
 * file that fails is stored in setup.problems instead, and the run continues. cipher_usable reads
 * the cipher chosen there, so it belongs after prepare_setup.
 */
#include "setup.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "libvalidator/crypto.h"
#include "libvalidator/locale.h"

namespace validator_tool {

namespace {

ToolError no_limits_file(std::string const& looked_for) {
  ToolError error;
  error.kind = ErrorKind::surroundings;
  error.message = "no limits file: set --limits or LIMIT_FILE (looked for " + looked_for + ")";
  return error;
}

// Loads the limits file; on failure `error` says why (kind surroundings).
bool limits_loadable(std::string const& path, size_t max_size, ToolError& error) {
  // Only a file that does not exist gets the message about --limits and LIMIT_FILE. Other
  // failures, such as a denied directory, go on to the read below, which reports its own reason.
  if (::access(path.c_str(), F_OK) != 0 && errno == ENOENT) {
    error = no_limits_file(path);
    return false;
  }
  ToolError read_error;
  // The parsed tree is dropped at once; the call only proves that the file can be read and holds
  // an object.
  if (read_json_object(path, "limits file", max_size, read_error) != nullptr) return true;
  error = read_error;
  // The reader's kind is replaced, so the failure counts against the surroundings and not against
  // the input being checked.
  error.kind = ErrorKind::surroundings;
  return false;
}

// Tries a file and throws its content away. With `json` it must also parse, as for the antenna
// types; without it, readable text is enough, as for the route tables.
bool readable_file(std::string const& path, bool json, size_t max_size, ToolError& error) {
  ToolError read_error;
  std::string text;
  bool const ok = json ? read_json(path, max_size, read_error) != nullptr
                       : read_input_text(path, max_size, text, read_error);
  if (ok) return true;
  error = read_error;
  error.kind = ErrorKind::surroundings;
  return false;
}

}  // namespace

char const kSurroundingsHelp[] =
    "  --limits FILE    the device's limits file (ports, channel plans); default:\n"
    "                   the LIMIT_FILE environment variable, else\n"
    "                   /defaults/limits.json\n"
    "  --antenna-types FILE  the antenna types (default /defaults/antenna_types.json)\n"
    "  --route-tables FILE   the route table names (default /etc/iproute2/rt_tables)\n"
    "  --algo CIPHER    the cipher that opens stored secrets: aes, basic (the\n"
    "                   board device) or default (as /defaults/libvalidator.json\n"
    "                   chooses)\n";

bool prepare_setup(Args const& args, char const* command, Setup& setup, int& status) {
  if (!choose_cipher(args, command, status)) return false;
  // Must follow choose_cipher, which makes the cipher of --algo the active one; fetched earlier,
  // this would be the previous cipher.
  setup.options.cipher = libvalidator::get_crypto();
  setup.options.max_input_size = args.max_input_size;

  // Refused before any of these files is opened, so this usage error comes ahead of an unreadable
  // file.
  for (char const* name : {"--limits", "--antenna-types", "--route-tables"}) {
    if (args.has(name) && args.value(name) == "-") {
      status = usage_error(command, std::string(name) + " cannot be read from standard input");
      return false;
    }
  }

  ToolError error;
  if (args.has("--limits")) {
    setup.limits_path = args.value("--limits");
    if (!limits_loadable(setup.limits_path, args.max_input_size, error)) {
      status = report_error(command, error);
      return false;
    }
    // The library's own entry points (traces, conversions, monitoring) still
    // read LIMIT_FILE.
    ::setenv("LIMIT_FILE", setup.limits_path.c_str(), 1);
    setup.limits_usable = true;
  } else {
    setup.limits_path = libvalidator::get_limit_filename();
    // An empty name skips the load and leaves `error` unset, which is why the message for that
    // case is filled in separately below.
    setup.limits_usable = !setup.limits_path.empty() &&
                          limits_loadable(setup.limits_path, args.max_input_size, error);
    if (setup.limits_path.empty()) error = no_limits_file("an empty LIMIT_FILE");
    if (!setup.limits_usable) setup.problems.push_back(error);
  }
  // Set even when the file is not usable; limits_usable tells the two cases apart.
  setup.options.limits_file = setup.limits_path;

  if (args.has("--antenna-types")) {
    setup.options.antenna_types_file = args.value("--antenna-types");
    if (!readable_file(setup.options.antenna_types_file, true, args.max_input_size, error)) {
      status = report_error(command, error);
      return false;
    }
  }
  if (args.has("--route-tables")) {
    setup.options.route_tables_file = args.value("--route-tables");
    if (!readable_file(setup.options.route_tables_file, false, args.max_input_size, error)) {
      status = report_error(command, error);
      return false;
    }
  }
  return true;
}

Tree prepare_setup_and_spec(Args const& args, char const* command, Setup& setup, int& status) {
  // The surroundings come first, so when both they and the specification are at fault, the status
  // is that of the surroundings.
  if (!prepare_setup(args, command, setup, status)) return nullptr;
  Tree spec = load_json_object(args.value("--spec"), "specification", args.max_input_size);
  if (spec == nullptr) status = kExitUsage;
  return spec;
}

bool cipher_usable(Setup& setup) {
  if (setup.cipher_state < 0) {
    // Stored before the probe, so a cipher other than the board's counts as usable without a test,
    // and later calls return the kept answer.
    setup.cipher_state = 1;
    if (setup.options.cipher == &libvalidator::crypto_basic) {
      // Opening any stored text asks the board device first.
      char* plain = nullptr;
      int const result = libvalidator::crypto_basic.decrypt_value(
          "encrypted:00", &plain, libvalidator::crypt_encrypted, libvalidator::crypt_encrypted);
      if (plain != nullptr) std::free(plain);
      // Only a negative result marks the cipher unusable; zero or more keeps it usable.
      setup.cipher_state = result < 0 ? 0 : 1;
    }
  }
  return setup.cipher_state == 1;
}

// Builds the message only; the caller decides with cipher_usable whether it applies.
ToolError cipher_problem() {
  ToolError error;
  error.kind = ErrorKind::surroundings;
  error.message =
      "the board device cannot be opened, so stored secrets cannot be opened "
      "(is the board driver loaded? --algo aes chooses the library's own cipher)";
  return error;
}

}  // namespace validator_tool
