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

// The keyword arguments of Validator(); None where not given.
struct SessionArguments {
  py::handle limits;
  py::handle antenna_types;
  py::handle route_tables;
  py::handle board_type;
  std::string cipher = "default";
  bool all_findings = false;
  long max_findings = 0;
  bool strict = false;
  py::handle max_input_size;  // an int of at least 1, or None
};

// Compiles `spec` (a dict, JSON text or os.PathLike). Raises
// SpecificationError, OSError, EnvironmentError, TypeError or ValueError as
// the Validator's documentation says. Needs the GIL (and releases it while
// compiling).
Validator compile_session(py::handle spec, SessionArguments const& arguments);

// The provider a cipher name stands for: "default" the active one, "aes",
// "basic"; ValueError for other names.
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
