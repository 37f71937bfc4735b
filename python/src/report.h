#ifndef LIBVALIDATOR_PYTHON_SRC_REPORT_H_
#define LIBVALIDATOR_PYTHON_SRC_REPORT_H_

// The results of checks as Python objects: Report, Finding, Diagnostic.
// Report.to_dict() and Finding.to_dict() give the shape of the validator
// tool's JSON (docs/json-output.md).

#include "libvalidator/validator.h"
#include "python/src/common.h"

namespace libvalidator {
namespace python {

// A check's report, or the error of a configuration that could not be
// checked (then not judged, without findings).
struct PyReport {
  bool valid = true;
  bool judged = true;                // false: valid is None
  py::list findings;                 // of Finding
  py::object error = py::none();     // None, or the exception
  bool truncated = false;            // max_findings ended the check
  py::object file = py::none();      // the file checked, or None
};

// Need the GIL. `file` is the path of the file checked, or None.
PyReport make_report(Report&& report, py::object file = py::none());
PyReport error_report(py::object exception, py::object file = py::none());

// An exception as the tool's error object: {"kind", "message", "file",
// "line", "column"}; None for None. Needs the GIL.
py::object error_dict(py::handle error);

}  // namespace python
}  // namespace libvalidator

#endif  // LIBVALIDATOR_PYTHON_SRC_REPORT_H_
