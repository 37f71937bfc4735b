#ifndef LIBVALIDATOR_PYTHON_SRC_COMMON_H_
#define LIBVALIDATOR_PYTHON_SRC_COMMON_H_

// Pieces every part of the extension module shares.

#include <pybind11/pybind11.h>

#include <memory>
#include <string>
#include <string_view>

#include "libvalidator/config_tree.h"

namespace libvalidator {
namespace python {

namespace py = pybind11;

// A library text as a Python str. Bytes that are not UTF-8 (a configuration
// file may hold any) come back as lone surrogates ("surrogateescape"), so no
// text ever fails to convert and the bytes can be had again with
// text.encode("utf-8", "surrogateescape").
py::str text(std::string_view bytes);

// The exception classes of libvalidator._errors.
py::object error_class(char const* name);

// Each part registers its names in the module.
void bind_reports(py::module_& module);
void bind_validator(py::module_& module);
void bind_services(py::module_& module);
void bind_hooks(py::module_& module);

}  // namespace python
}  // namespace libvalidator

#endif  // LIBVALIDATOR_PYTHON_SRC_COMMON_H_
