// The extension module libvalidator._core; the package's __init__.py
// re-exports its names.

#include "libvalidator/crypto.h"
#include "python/src/common.h"

PYBIND11_MODULE(_core, module) {
  using namespace libvalidator::python;
  module.doc() = "The compiled part of the libvalidator package; use the package itself.";
  // The docstrings give the signatures in Python's terms (pybind11 would
  // write its C++ types, such as "handle").
  py::options options;
  options.disable_function_signatures();
  // The module is the host program's view of the library: the board
  // information and the default cipher provider are set up once, on import.
  libvalidator::init_global_config();
  bind_reports(module);
  bind_validator(module);
  bind_services(module);
  bind_hooks(module);
  // help() and pickle name them as the package shows them.
  for (char const* name : {"Validator", "Report", "Finding", "Diagnostic", "encrypt_config",
                           "decrypt_config", "channels", "countries"})
    module.attr(name).attr("__module__") = "libvalidator";
}
