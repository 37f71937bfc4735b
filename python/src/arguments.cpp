#include "python/src/arguments.h"

#include "libvalidator/helpers.h"

#include "python/src/inputs.h"

namespace libvalidator {
namespace python {

namespace {

std::string type_name(py::handle value) { return Py_TYPE(value.ptr())->tp_name; }

[[noreturn]] void wrong_kind(char const* name, char const* wanted, py::handle value) {
  throw py::type_error(std::string(name) + " must be " + wanted + ", not " + type_name(value));
}

bool is_int(py::handle value) { return PyLong_Check(value.ptr()) && !PyBool_Check(value.ptr()); }

// The parameter a misspelt keyword most likely meant, or "" (the lint's own
// search for the nearest name).
std::string nearest(std::string const& name, std::vector<Parameter> const& parameters) {
  std::vector<std::string> names;
  for (Parameter const& parameter : parameters) names.push_back(parameter.name);
  return suggest_name(name, names);
}

std::string quoted_list(std::vector<std::string> const& names) {
  std::string out;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += names.size() == 2 ? " and " : i + 1 == names.size() ? ", and " : ", ";
    out += "'" + names[i] + "'";
  }
  return out;
}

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

std::vector<py::object> bind_arguments(char const* function, std::vector<Parameter> const& parameters,
                                       py::args const& args, py::kwargs const& kwargs) {
  std::string const called = std::string(function) + "()";
  size_t positional = 0;
  size_t required = 0;
  for (Parameter const& parameter : parameters) {
    if (parameter.keyword_only) continue;
    ++positional;
    if (!parameter.fallback) ++required;
  }
  if (args.size() > positional) {
    std::string const takes = required == positional
                                  ? std::to_string(positional)
                                  : "from " + std::to_string(required) + " to " + std::to_string(positional);
    throw py::type_error(called + " takes " + takes + " positional argument" +
                         (positional == 1 && required == positional ? "" : "s") + " but " +
                         std::to_string(args.size()) + (args.size() == 1 ? " was" : " were") + " given");
  }
  std::vector<py::object> values(parameters.size());
  for (size_t i = 0; i < args.size(); ++i) values[i] = py::reinterpret_borrow<py::object>(args[i]);
  for (auto const& [key, value] : kwargs) {
    std::string const name = py::str(key).cast<std::string>();
    size_t i = 0;
    while (i < parameters.size() && name != parameters[i].name) ++i;
    if (i == parameters.size()) {
      std::string message = called + " got an unexpected keyword argument '" + name + "'";
      std::string const meant = nearest(name, parameters);
      if (!meant.empty()) message += ". Did you mean '" + meant + "'?";
      throw py::type_error(message);
    }
    if (values[i]) throw py::type_error(called + " got multiple values for argument '" + name + "'");
    values[i] = py::reinterpret_borrow<py::object>(value);
  }
  std::vector<std::string> missing;
  bool missing_keyword = false;
  for (size_t i = 0; i < parameters.size(); ++i) {
    if (values[i]) continue;
    if (parameters[i].fallback) {
      values[i] = parameters[i].fallback;
      continue;
    }
    missing.push_back(parameters[i].name);
    missing_keyword = parameters[i].keyword_only;
  }
  if (!missing.empty())
    throw py::type_error(called + " missing " + std::to_string(missing.size()) + " required " +
                         (missing_keyword ? "keyword-only" : "positional") + " argument" +
                         (missing.size() == 1 ? "" : "s") + ": " + quoted_list(missing));
  return values;
}

}  // namespace python
}  // namespace libvalidator
