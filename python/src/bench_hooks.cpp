// Private functions for bench/python_bench.py, which measures the ways from
// Python data to a tree. Not part of the package's interface.

#include "python/src/convert.h"

namespace libvalidator {
namespace python {

void bind_bench_hooks(py::module_& module) {
  module.def("_to_tree_direct", [](py::handle value) { to_tree(value); });
  module.def("_to_tree_via_text", [](py::handle value) {
    std::string const json = to_json_text(value);
    Tree tree(cfg_parse_buffer_ex(json.data(), json.size(), nullptr));
  });
  module.def("_parse_text", [](std::string const& json) {
    Tree tree(cfg_parse_buffer_ex(json.data(), json.size(), nullptr));
    return tree != nullptr;
  });
  module.def("_to_json_text", [](py::handle value) { return text(to_json_text(value)); });
}

}  // namespace python
}  // namespace libvalidator
