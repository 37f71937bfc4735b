// Private functions for bench/python_bench.py (the ways from Python data to a
// tree) and for the tests (what a conversion gives). Not part of the
// package's interface.

#include "python/src/convert.h"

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
  module.def("_round_trip", [](py::handle value) {
    Tree tree = to_tree(value);
    return from_tree(tree.get());
  });
}

}  // namespace python
}  // namespace libvalidator
