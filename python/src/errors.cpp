// Texts and exception classes shared by the module's parts.

#include "python/src/common.h"

namespace libvalidator {
namespace python {

py::str text(std::string_view bytes) {
  PyObject* decoded =
      PyUnicode_DecodeUTF8(bytes.data(), static_cast<Py_ssize_t>(bytes.size()), "surrogateescape");
  if (!decoded) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(decoded);
}

py::object error_class(char const* name) {
  // The classes live in Python (libvalidator/_errors.py), where their
  // attributes and documentation are plain to read.
  return py::module_::import("libvalidator._errors").attr(name);
}

}  // namespace python
}  // namespace libvalidator
