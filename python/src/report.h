#ifndef LIBVALIDATOR_PYTHON_SRC_REPORT_H_
#define LIBVALIDATOR_PYTHON_SRC_REPORT_H_

// The results of checks as Python objects: Report, Finding, Diagnostic.

#include "libvalidator/validator.h"
#include "python/src/common.h"

namespace libvalidator {
namespace python {

// A check's report, or the error of a configuration that could not be
// checked (then not valid, without findings).
struct PyReport {
  bool valid = true;
  py::list findings;                 // of Finding
  py::object error = py::none();     // None, or the exception
  bool truncated = false;            // max_findings ended the check
};

// Need the GIL.
PyReport make_report(Report&& report);
PyReport error_report(py::object exception);

}  // namespace python
}  // namespace libvalidator

#endif  // LIBVALIDATOR_PYTHON_SRC_REPORT_H_
