#ifndef LIBVALIDATOR_PYTHON_SRC_INPUTS_H_
#define LIBVALIDATOR_PYTHON_SRC_INPUTS_H_

// Configurations and specifications as callers hand them over: a dict, a
// JSON text or a path. A str whose first character other than blanks is "{"
// is JSON text (a configuration and a specification are objects); any other
// str is a path, as an os.PathLike is. Taking one apart needs the GIL;
// reading its text or file into a tree does not, so checks can read them on
// their own threads.

#include <string>

#include "libvalidator/input.h"
#include "python/src/common.h"

namespace libvalidator {
namespace python {

struct Input {
  enum class Form { data, text, file };
  Form form = Form::data;
  Tree tree;         // data: the converted dict
  std::string text;  // text: the JSON text; file: the path
  bool written = false;  // text: written from a dict here, so it always reads
  InputOrigin origin = InputOrigin::named;  // file: found by a pattern is listed
};

// How a dict becomes a tree. Directly is the faster way on one thread; as
// JSON text, written with the GIL held and read where the check runs, the
// GIL is held a quarter as long and each tree is made and freed by the
// thread that checks it, which is what lets checks on several threads keep
// pace (bench/python_bench.py measures both).
enum class Route { direct, text };

// Why a text or file gave no tree, as plain data until the GIL is back.
struct ReadError {
  int error_number = 0;  // errno of a file that cannot be read; 0 for syntax errors
  std::string message;
  int line = 0;
  int column = 0;
  std::string path;  // the file, or "" for a text
};

// Needs the GIL. `what` names the argument in messages ("configuration").
// Throws TypeError for other objects and what to_tree refuses.
Input take(py::handle value, char const* what, Route route = Route::direct);

// A file named by a path (str, bytes or os.PathLike), read as found by a
// pattern (only regular files). Needs the GIL; TypeError for other objects.
Input take_listed_file(py::handle path);

// The name of a file input as Python shows it (the path decoded with
// surrogateescape); None for the other forms. Needs the GIL.
py::object source_of(Input const& input);

// The path of a str or os.PathLike argument (needs the GIL).
std::string fs_path(py::handle value);

// The UTF-8 of a str (needs the GIL); lone surrogates that stand for bytes
// (surrogateescape) become those bytes again. UnicodeEncodeError, a
// ValueError, for other lone surrogates.
std::string utf8(py::handle text);

// Whole content of a file, through the library's bounded reader; false with
// `error` filled when it cannot be read, is larger than `max_size` or, found
// through a list or pattern (`listed`), is not a regular file.
bool read_file(std::string const& path, std::string& content, ReadError& error,
               size_t max_size = kDefaultMaxInputSize, InputOrigin origin = InputOrigin::named);

// The tree of an input (the data's own, or the text or file read). False
// with `error` filled when the text or file cannot be read or is not JSON.
bool read(Input& input, Tree& tree, ReadError& error, size_t max_size = kDefaultMaxInputSize);

// The text of a text or file input the caller gave (moved out of a text
// input). False with `error` filled when the file cannot be read or the text
// holds a NUL byte, which JSON text cannot.
bool read_text(Input& input, std::string& text, ReadError& error,
               size_t max_size = kDefaultMaxInputSize);

// The Python exception for a read error: OSError (of the errno's subclass)
// or ConfigurationSyntaxError. Needs the GIL.
py::object exception(ReadError const& error);
[[noreturn]] void raise(ReadError const& error);

}  // namespace python
}  // namespace libvalidator

#endif  // LIBVALIDATOR_PYTHON_SRC_INPUTS_H_
