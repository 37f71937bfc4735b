/*
 * Turns what a Python caller passes as a configuration or specification into a tree or a text, in
 * two stages. take and take_listed_file need the GIL: they sort the argument into a data, text or
 * file Input holding a converted tree or a C++ string. read and read_text then work on that Input
 * without touching Python objects, so they can run with the GIL released, and describe a failure
 * in a plain ReadError. Back under the GIL, exception or raise makes the Python exception from it.
 * An Input is for one read, as its tree or text may be moved out.
 */
#include "python/src/inputs.h"

#include <cerrno>
#include <cstring>
#include <new>

#include "python/src/convert.h"

namespace libvalidator {
namespace python {

namespace {

// A str that holds JSON text of an object rather than a path.
bool json_text(py::handle value) {
  // Only the first character that is not one of JSON's four blanks decides. A path that itself
  // starts with "{" therefore counts as text; written as "./{x}", or passed as an os.PathLike, it
  // is a path.
  Py_ssize_t const length = PyUnicode_GET_LENGTH(value.ptr());
  for (Py_ssize_t i = 0; i < length; ++i) {
    Py_UCS4 const c = PyUnicode_READ_CHAR(value.ptr(), i);
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
    return c == '{';
  }
  // Empty or all blanks, so take goes on to treat the str as a path.
  return false;
}

// Where the reader stops at a NUL byte: it takes none, so place it as a
// syntax error.
bool refuse_nul(std::string const& json, ReadError& error) {
  size_t const at = json.find('\0');
  if (at == std::string::npos) return false;
  int line = 1;
  int column = 1;
  for (size_t i = 0; i < at; ++i) {
    if (json[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  error.message = "NUL byte in the text";
  error.line = line;
  error.column = column;
  return true;
}

}  // namespace

std::string fs_path(py::handle value) {
  py::object path = py::reinterpret_steal<py::object>(PyOS_FSPath(value.ptr()));
  if (!path) throw py::error_already_set();
  if (PyBytes_Check(path.ptr()))
    return std::string(PyBytes_AS_STRING(path.ptr()), PyBytes_GET_SIZE(path.ptr()));
  // The file system's own encoding, as open() would use it.
  py::object encoded = py::reinterpret_steal<py::object>(PyUnicode_EncodeFSDefault(path.ptr()));
  if (!encoded) throw py::error_already_set();
  return std::string(PyBytes_AS_STRING(encoded.ptr()), PyBytes_GET_SIZE(encoded.ptr()));
}

std::string utf8(py::handle text) {
  Py_ssize_t size = 0;
  // Fails on any lone surrogate. The second try below turns U+DC80 to U+DCFF back into the bytes
  // 0x80 to 0xFF; the first error is cleared before it so that it does not stay pending.
  char const* data = PyUnicode_AsUTF8AndSize(text.ptr(), &size);
  if (data) return std::string(data, static_cast<size_t>(size));
  // Lone surrogates that stand for bytes, as the module gives texts back.
  PyErr_Clear();
  py::object encoded = py::reinterpret_steal<py::object>(
      PyUnicode_AsEncodedString(text.ptr(), "utf-8", "surrogateescape"));
  if (!encoded) throw py::error_already_set();
  return std::string(PyBytes_AS_STRING(encoded.ptr()), PyBytes_GET_SIZE(encoded.ptr()));
}

Input take(py::handle value, char const* what, Route route) {
  Input input;
  PyObject* object = value.ptr();
  if (PyDict_Check(object) && route == Route::text) {
    input.form = Input::Form::text;
    input.text = to_json_text(value);
    input.written = true;
    return input;
  }
  if (PyDict_Check(object)) {
    input.tree = to_tree(value);
    return input;
  }
  // Must come before the path test, which accepts any str.
  if (PyUnicode_Check(object) && json_text(value)) {
    input.form = Input::Form::text;
    input.text = utf8(value);
    return input;
  }
  if (PyUnicode_Check(object) || PyObject_HasAttrString(object, "__fspath__")) {
    input.form = Input::Form::file;
    input.text = fs_path(value);
    return input;
  }
  throw py::type_error(std::string("the ") + what +
                       " must be a dict, a JSON text (a str starting with \"{\") or a path (str or "
                       "os.PathLike), not " +
                       Py_TYPE(object)->tp_name);
}

Input take_listed_file(py::handle path) {
  // Unlike take, this accepts bytes and never looks for JSON: a str starting with "{" is a file
  // name here.
  PyObject* object = path.ptr();
  if (!PyUnicode_Check(object) && !PyBytes_Check(object) &&
      !PyObject_HasAttrString(object, "__fspath__"))
    throw py::type_error(std::string("paths must be paths (str, bytes or os.PathLike), not ") +
                         Py_TYPE(object)->tp_name);
  Input input;
  input.form = Input::Form::file;
  input.text = fs_path(path);
  input.origin = InputOrigin::listed;
  return input;
}

py::object source_of(Input const& input) {
  if (input.form != Input::Form::file) return py::none();
  return text(input.text);
}

bool read_file(std::string const& path, std::string& content, ReadError& error, size_t max_size,
               InputOrigin origin) {
  error.path = path;
  // A C path ends at its first NUL, so such a name could stand for another, shorter path. It is
  // refused before the reader sees it, with the system's text for EINVAL; an EINVAL from the
  // reader gets the text about regular files below.
  if (path.find('\0') != std::string::npos) {
    error.error_number = EINVAL;
    error.message = std::strerror(EINVAL);
    return false;
  }
  InputError failure;
  if (read_input(path, content, failure, max_size, origin)) return true;
  error.error_number = failure.error_number;
  // OSError(errno, text, path) names the path itself.
  if (failure.error_number == EFBIG)
    error.message = "larger than the input size limit (" + input_size_text(max_size) + ")";
  else if (failure.error_number == EINVAL)
    error.message = "not a regular file";
  else
    error.message = std::strerror(failure.error_number);
  return false;
}

bool read(Input& input, Tree& tree, ReadError& error, size_t max_size) {
  if (input.form == Input::Form::data) {
    tree = std::move(input.tree);
    return true;
  }
  std::string file_content;
  // Points at the caller's text or at file_content, which is declared outside the branch so that
  // it outlives the parse.
  std::string const* json = &input.text;
  if (input.form == Input::Form::file) {
    if (!read_file(input.text, file_content, error, max_size, input.origin)) return false;
    json = &file_content;
    error.path = input.text;
  }
  cfg_parse_error parse_error{};
  if (refuse_nul(*json, error)) return false;
  tree.reset(cfg_parse_buffer_ex(json->data(), json->size(), &parse_error));
  // The reader refuses the document "null" too ("the document is null").
  if (tree) return true;
  // The module's own text fails only when memory runs out.
  if (input.written) throw std::bad_alloc();
  error.message = parse_error.message;
  error.line = parse_error.line;
  error.column = parse_error.column;
  return false;
}

bool read_text(Input& input, std::string& text, ReadError& error, size_t max_size) {
  if (input.form == Input::Form::file) {
    if (!read_file(input.text, text, error, max_size, input.origin)) return false;
    error.path = input.text;
  } else {
    text = std::move(input.text);
  }
  return !refuse_nul(text, error);
}

py::object exception(ReadError const& error) {
  if (error.error_number != 0) {
    py::object oserror = py::reinterpret_borrow<py::object>(PyExc_OSError);
    // OSError(errno, strerror, filename) picks the subclass of the errno.
    return oserror(error.error_number, error.message, text(error.path));
  }
  py::object source = error.path.empty() ? py::object(py::none()) : py::object(text(error.path));
  return error_class("ConfigurationSyntaxError")(error.message, error.line, error.column, source);
}

void raise(ReadError const& error) {
  py::object instance = exception(error);
  // The exception becomes Python's pending error first, because error_already_set takes over
  // whatever error is pending when it is constructed.
  PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(instance.ptr())), instance.ptr());
  throw py::error_already_set();
}

}  // namespace python
}  // namespace libvalidator
