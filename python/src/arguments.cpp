#include "python/src/arguments.h"

#include "python/src/inputs.h"

namespace libvalidator {
namespace python {

namespace {

std::string type_name(py::handle value) { return Py_TYPE(value.ptr())->tp_name; }

[[noreturn]] void wrong_kind(char const* name, char const* wanted, py::handle value) {
  throw py::type_error(std::string(name) + " must be " + wanted + ", not " + type_name(value));
}

bool is_int(py::handle value) { return PyLong_Check(value.ptr()) && !PyBool_Check(value.ptr()); }

}  // namespace

bool flag_argument(py::handle value, char const* name) {
  if (PyBool_Check(value.ptr())) return value.ptr() == Py_True;
  // 0 and 1 are how many write a flag.
  if (is_int(value)) {
    int overflow = 0;
    long long const number = PyLong_AsLongLongAndOverflow(value.ptr(), &overflow);
    if (overflow == 0 && (number == 0 || number == 1)) return number == 1;
    throw py::value_error(std::string(name) + " must be True or False, not " +
                          py::str(value).cast<std::string>());
  }
  wrong_kind(name, "True or False", value);
}

size_t count_argument(py::handle value, char const* name, size_t minimum, size_t maximum,
                      Beyond beyond) {
  if (!is_int(value)) wrong_kind(name, "an int", value);
  auto const refuse = [&](std::string const& why) { throw py::value_error(std::string(name) + why); };
  int overflow = 0;
  long long const small = PyLong_AsLongLongAndOverflow(value.ptr(), &overflow);
  bool const negative = overflow < 0 || (overflow == 0 && small < 0);
  if (negative) refuse(minimum > 0 ? " must be at least " + std::to_string(minimum) : " must not be negative");
  unsigned long long asked = static_cast<unsigned long long>(small);
  bool too_large = false;
  if (overflow > 0) {
    asked = PyLong_AsUnsignedLongLong(value.ptr());
    too_large = PyErr_Occurred() != nullptr;
    PyErr_Clear();
  }
  too_large = too_large || asked > maximum;
  if (too_large && beyond == Beyond::clamp) return maximum;
  if (too_large) refuse(" must be at most " + std::to_string(maximum));
  if (asked < minimum) refuse(" must be at least " + std::to_string(minimum));
  return static_cast<size_t>(asked);
}

size_t optional_count_argument(py::handle value, char const* name, size_t minimum, size_t maximum,
                               Beyond beyond, size_t fallback) {
  if (value.is_none()) return fallback;
  if (!is_int(value)) wrong_kind(name, "an int or None", value);
  return count_argument(value, name, minimum, maximum, beyond);
}

int int_argument(py::handle value, char const* name, int minimum, int maximum) {
  if (!is_int(value)) wrong_kind(name, "an int", value);
  int overflow = 0;
  long long const asked = PyLong_AsLongLongAndOverflow(value.ptr(), &overflow);
  if (overflow != 0 || asked < minimum || asked > maximum)
    throw py::value_error(std::string(name) + " must be from " + std::to_string(minimum) + " to " +
                          std::to_string(maximum));
  return static_cast<int>(asked);
}

std::string text_argument(py::handle value, char const* name) {
  if (!PyUnicode_Check(value.ptr())) wrong_kind(name, "a str", value);
  try {
    return utf8(value);
  } catch (py::error_already_set& failure) {
    if (!failure.matches(PyExc_UnicodeEncodeError)) throw;
    // Only \udc80 to \udcff stand for bytes.
    throw py::value_error(std::string(name) + ": " + py::str(failure.value()).cast<std::string>());
  }
}

std::string choice_argument(py::handle value, char const* name,
                            std::initializer_list<char const*> choices) {
  std::string const chosen = text_argument(value, name);
  std::string listed;
  size_t i = 0;
  for (char const* choice : choices) {
    if (chosen == choice) return chosen;
    listed += (i == 0 ? "" : i + 1 == choices.size() ? " or " : ", ") + std::string("\"") + choice + "\"";
    ++i;
  }
  throw py::value_error(std::string(name) + " must be " + listed + ", not '" + chosen + "'");
}

std::string path_argument(py::handle value, char const* name, bool optional) {
  if (optional && value.is_none()) return std::string();
  PyObject* object = value.ptr();
  if (!PyUnicode_Check(object) && !PyBytes_Check(object) &&
      !PyObject_HasAttrString(object, "__fspath__"))
    wrong_kind(name, optional ? "a path (str, bytes or os.PathLike) or None"
                              : "a path (str, bytes or os.PathLike)",
               value);
  return fs_path(value);
}

}  // namespace python
}  // namespace libvalidator
