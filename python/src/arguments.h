#ifndef LIBVALIDATOR_PYTHON_SRC_ARGUMENTS_H_
#define LIBVALIDATOR_PYTHON_SRC_ARGUMENTS_H_

// The options of the module's functions, taken as Python objects and checked
// here rather than by pybind11's casts: a wrong one is a TypeError (wrong
// kind) or ValueError (out of range) whose message names it, e.g.
// "max_findings must be an int, not str", "strict must be True or False, not
// float". All need the GIL.

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

#include "python/src/common.h"

namespace libvalidator {
namespace python {

// True or False (or 0 and 1): other numbers and texts are more likely a slip
// than a wish.
bool flag_argument(py::handle value, char const* name);

// What an int beyond `maximum` means: an error, or as much as there is
// (a job count or a size limit larger than anything real).
enum class Beyond { refuse, clamp };

// An int (not a bool) from `minimum` to `maximum`.
size_t count_argument(py::handle value, char const* name, size_t minimum, size_t maximum,
                      Beyond beyond = Beyond::refuse);

// The same, or `fallback` for None.
size_t optional_count_argument(py::handle value, char const* name, size_t minimum, size_t maximum,
                               Beyond beyond, size_t fallback);

// An int (not a bool) from `minimum` to `maximum`.
int int_argument(py::handle value, char const* name, int minimum, int maximum);

// A str, as UTF-8; lone surrogates that stand for bytes (as the module gives
// texts back) become those bytes again.
std::string text_argument(py::handle value, char const* name);

// A str that must be one of `choices`.
std::string choice_argument(py::handle value, char const* name,
                            std::initializer_list<char const*> choices);

// A file's path: str, bytes or os.PathLike, in the file system's encoding;
// "" for None when `optional`.
std::string path_argument(py::handle value, char const* name, bool optional = false);

// One parameter of a function: its name, and its default (a null object:
// required).
struct Parameter {
  char const* name;
  py::object fallback = py::object();
  bool keyword_only = false;
};

// Binds a call's arguments to `parameters` as Python binds them, with
// Python's own messages (a TypeError): "check() got an unexpected keyword
// argument 'prevous'. Did you mean 'previous'?", "check() missing 1 required
// positional argument: 'config'", "check() takes from 1 to 2 positional
// arguments but 3 were given", "check() got multiple values for argument
// 'config'". Gives each parameter's value, in order.
std::vector<py::object> bind_arguments(char const* function, std::vector<Parameter> const& parameters,
                                       py::args const& args, py::kwargs const& kwargs);

}  // namespace python
}  // namespace libvalidator

#endif  // LIBVALIDATOR_PYTHON_SRC_ARGUMENTS_H_
