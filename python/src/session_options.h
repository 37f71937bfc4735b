#ifndef LIBVALIDATOR_PYTHON_SRC_SESSION_OPTIONS_H_
#define LIBVALIDATOR_PYTHON_SRC_SESSION_OPTIONS_H_

// From the Validator's arguments to a compiled session, and the checks of
// the files and devices a caller names.

#include <string>

#include "libvalidator/crypto.h"
#include "libvalidator/validator.h"
#include "python/src/common.h"

namespace libvalidator {
namespace python {

// The keyword arguments of Validator(), as the caller gave them (each is
// checked by compile_session).
struct SessionArguments {
  py::handle limits;          // a path or None
  py::handle antenna_types;   // a path or None
  py::handle route_tables;    // a path or None
  py::handle board_type;      // a str or None
  py::handle cipher;          // "default", "aes" or "basic"
  py::handle all_findings;    // True or False
  py::handle max_findings;    // an int from 0
  py::handle strict;          // True or False
  py::handle max_input_size;  // an int of at least 1, or None
  py::handle strict_spec;     // True or False
};

// A compiled specification, with what a Validator keeps beside it.
struct Compiled {
  Validator session;
  Tree spec;           // the specification's tree, for looking up paths
  // What repr shows: where the specification came from (its path, or
  // <dict>, <JSON text>) and the options given that differ from the
  // defaults.
  std::string shown;
};

// Compiles `spec` (a dict, JSON text or path). Raises SpecificationError,
// OSError, EnvironmentError, TypeError or ValueError as the Validator's
// documentation says; a specification with lint errors warns
// (SpecificationWarning), or with strict_spec raises SpecificationError.
// Needs the GIL (and releases it while compiling).
Compiled compile_session(py::handle spec, SessionArguments const& arguments);

// A cipher argument: "default", "aes" or "basic"; TypeError or ValueError
// for anything else.
std::string cipher_argument(py::handle cipher);

// The provider a cipher name stands for: "default" the active one, "aes",
// "basic".
crypto_provider const* provider(std::string const& name);

// Raises libvalidator.EnvironmentError; with an errno (not 0) it reads
// "[Errno N] message (strerror): 'path'".
[[noreturn]] void raise_environment(int error_number, std::string const& message,
                                    std::string const& path);

// The tree of a specification given as a dict, JSON text or path (for the
// encryption walk): SpecificationError for a text that is not JSON.
Tree specification_tree(py::handle spec);

}  // namespace python
}  // namespace libvalidator

#endif  // LIBVALIDATOR_PYTHON_SRC_SESSION_OPTIONS_H_
