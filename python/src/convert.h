#ifndef LIBVALIDATOR_PYTHON_SRC_CONVERT_H_
#define LIBVALIDATOR_PYTHON_SRC_CONVERT_H_

// Python data to configuration trees and back. Python data is what json
// holds: dict (str keys), list, tuple, str, int, float, bool and None, nested
// at most CFG_MAX_DEPTH levels (as the reader allows). Anything else is
// refused with TypeError (a type JSON has not, a key that is not a str) or
// ValueError (NaN and infinities, integers beyond 64 bits, NUL characters,
// lone surrogates, cycles, deeper nesting); the message names the place.
// All of these need the GIL.

#include <string>

#include "python/src/common.h"

namespace libvalidator {
namespace python {

// Builds the tree directly, node by node. Never null for a dict; a JSON null
// for None.
Tree to_tree(py::handle value);

// The same data as compact JSON text, which the reader turns into the same
// tree (inputs.h says when each way is taken).
std::string to_json_text(py::handle value);

// A tree as Python data (through its compact text and json.loads, so every
// value keeps its JSON kind). None for a null tree. Renders texts into the
// nodes, so the tree must be the caller's own.
py::object from_tree(lcw_data_t* node);

// json.loads of a JSON text the library wrote; None for "".
py::object from_json_text(std::string const& json);

}  // namespace python
}  // namespace libvalidator

#endif  // LIBVALIDATOR_PYTHON_SRC_CONVERT_H_
