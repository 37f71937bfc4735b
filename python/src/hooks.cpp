// Private functions for bench/python_bench.py (the ways from Python data to a
// tree), for the tests (what a conversion gives) and for the fleet job (the
// bounded reader). Not part of the package's interface.

#include <pybind11/pybind11.h>

#include "python/src/convert.h"
#include "python/src/inputs.h"
#include "python/src/report.h"

namespace libvalidator {
namespace python {

namespace {

Tree via_text(py::handle value) {
  std::string const json = to_json_text(value);
  Tree tree(cfg_parse_buffer_ex(json.data(), json.size(), nullptr));
  if (!tree && json != "null") throw std::bad_alloc();
  return tree;
}

}  // namespace

void bind_hooks(py::module_& module) {
  module.def("_to_tree_direct", [](py::handle value) { to_tree(value); });
  module.def("_to_tree_via_text", [](py::handle value) { via_text(value); });
  module.def("_parse_text", [](std::string const& json) {
    Tree tree(cfg_parse_buffer_ex(json.data(), json.size(), nullptr));
    return tree != nullptr;
  });
  // Also the fleet job's way to send a specification dict as text.
  module.def("_to_json_text", [](py::handle value) { return text(to_json_text(value)); });
  // The tree's compact text, built directly or through text.
  module.def(
      "_tree_text",
      [](py::handle value, bool through_text) {
        Tree tree = through_text ? via_text(value) : to_tree(value);
        char const* json = tree ? cfg_serialize_compact(tree.get()) : "null";
        return text(json);
      },
      py::arg("value"), py::arg("through_text") = false);
  // The library's bounded reader: bytes, or OSError (EFBIG past the limit;
  // EINVAL for what is not a regular file when `listed`, unopened).
  module.def(
      "_read_input",
      [](py::handle path, size_t max_size, bool listed) {
        std::string const name = fs_path(path);
        std::string content;
        ReadError error;
        bool ok;
        {
          py::gil_scoped_release unlocked;
          ok = read_file(name, content, error, max_size,
                         listed ? InputOrigin::listed : InputOrigin::named);
        }
        if (!ok) raise(error);
        return py::bytes(content);
      },
      py::arg("path"), py::arg("max_size") = kDefaultMaxInputSize, py::arg("listed") = false);
  // An exception as a report's error object, for the fleet job's records of
  // configurations it could not check.
  module.def("_error_dict", [](py::handle error) { return error_dict(error); });
  module.def("_round_trip", [](py::handle value) {
    Tree tree = to_tree(value);
    return from_tree(tree.get());
  });
}

}  // namespace python
}  // namespace libvalidator
