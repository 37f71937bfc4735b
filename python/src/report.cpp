#include "python/src/report.h"

#include <pybind11/stl.h>

#include "python/src/convert.h"
#include "python/src/inputs.h"

namespace libvalidator {
namespace python {

namespace {

py::list texts(std::vector<std::string> const& items) {
  py::list out;
  for (std::string const& item : items) out.append(text(item));
  return out;
}

std::vector<std::string> strings(py::handle items) {
  std::vector<std::string> out;
  for (py::handle item : items) out.push_back(utf8(item));
  return out;
}

char const* fault_name(Fault fault) {
  switch (fault) {
    case Fault::specification: return "specification";
    case Fault::surroundings: return "surroundings";
    case Fault::configuration: break;
  }
  return "configuration";
}

Fault fault_from(py::handle name) {
  std::string const fault = utf8(name);
  for (Fault f : {Fault::configuration, Fault::specification, Fault::surroundings})
    if (fault == fault_name(f)) return f;
  throw py::value_error("not a pickled Finding: fault '" + fault + "'");
}

// "" and 0 are "none" in the library's finding.
py::object text_or_none(std::string const& bytes) {
  return bytes.empty() ? py::object(py::none()) : py::object(text(bytes));
}
py::object place_or_none(int number) {
  return number == 0 ? py::object(py::none()) : py::object(py::int_(number));
}
std::string text_or_empty(py::handle value) { return value.is_none() ? std::string() : utf8(value); }
int place_or_zero(py::handle value) { return value.is_none() ? 0 : value.cast<int>(); }

py::dict finding_dict(Finding const& f) {
  py::dict out;
  out["path"] = text(f.path);
  out["segments"] = texts(f.segments);
  out["rule"] = text(f.rule);
  out["reason"] = text(f.reason);
  out["value"] = text(f.value);
  out["description"] = from_json_text(f.description);
  out["type"] = text(f.type);
  out["fault"] = fault_name(f.fault);
  out["detail"] = text_or_none(f.detail);
  out["line"] = place_or_none(f.line);
  out["column"] = place_or_none(f.column);
  return out;
}

bool same_error(py::handle a, py::handle b) {
  if (a.is_none() || b.is_none()) return a.is_none() && b.is_none();
  return a.get_type().is(b.get_type()) && py::str(a).equal(py::str(b));
}

py::object error_text(py::handle error) {
  if (error.is_none()) return py::none();
  return py::str("{}: {}").format(error.get_type().attr("__name__"), py::str(error));
}

char const* severity_name(Severity severity) {
  return severity == Severity::warning ? "warning" : "error";
}

}  // namespace

PyReport make_report(Report&& report) {
  PyReport out;
  out.valid = report.valid;
  out.truncated = report.truncated;
  for (Finding& finding : report.findings) out.findings.append(py::cast(std::move(finding)));
  return out;
}

PyReport error_report(py::object exception) {
  PyReport out;
  out.valid = false;
  out.error = std::move(exception);
  return out;
}

void bind_reports(py::module_& module) {
  py::class_<Finding>(module, "Finding", R"(One failure of a check.

Attributes:
    path: the failing element's path, keys joined by "/" ("vlans/guest/id").
    segments: the same keys as a list, each whole (a key may hold "/").
    rule: what failed: the parameter's type ("integer", "channel-list", ...)
        or a rule such as "immutable", "condition", "key", "mode",
        "specification" (and "unknown", "null", "secret", "reference" in
        strict mode).
    reason: the library's failure text.
    value: the offending value's text ("" for objects and lists; "***" for
        secrets).
    description: the structured description of the allowed values as Python
        data, or None.
    type: the registered type of the value's specification as it applied
        (board fragment, conditions and switch-type cases resolved); "" when
        the finding is about no typed value.
    fault: whom the finding faults: "configuration" (it breaks a rule of the
        specification), "specification" (the specification cannot serve
        there) or "surroundings" (a file or device the check needed could not
        be used).
    detail: what the reason leaves out, for people, or None.
    line, column: the 1-based line and byte column of the offending value in
        the checked text, or None when the check did not start from text.)")
      .def_property_readonly("path", [](Finding const& f) { return text(f.path); })
      .def_property_readonly("segments", [](Finding const& f) { return texts(f.segments); })
      .def_property_readonly("rule", [](Finding const& f) { return text(f.rule); })
      .def_property_readonly("reason", [](Finding const& f) { return text(f.reason); })
      .def_property_readonly("value", [](Finding const& f) { return text(f.value); })
      .def_property_readonly("description",
                             [](Finding const& f) { return from_json_text(f.description); })
      .def_property_readonly("type", [](Finding const& f) { return text(f.type); })
      .def_property_readonly("fault", [](Finding const& f) { return fault_name(f.fault); })
      .def_property_readonly("detail", [](Finding const& f) { return text_or_none(f.detail); })
      .def_property_readonly("line", [](Finding const& f) { return place_or_none(f.line); })
      .def_property_readonly("column", [](Finding const& f) { return place_or_none(f.column); })
      .def("to_dict", &finding_dict,
           "to_dict() -> dict\n\nThe finding as a dict of plain data (for JSON).")
      .def("__eq__",
           [](Finding const& a, py::object b) {
             if (!py::isinstance<Finding>(b)) return false;
             Finding const& other = b.cast<Finding const&>();
             return a.path == other.path && a.segments == other.segments &&
                    a.rule == other.rule && a.reason == other.reason &&
                    a.description == other.description && a.value == other.value &&
                    a.type == other.type && a.fault == other.fault && a.detail == other.detail &&
                    a.line == other.line && a.column == other.column;
           })
      .def("__repr__",
           [](Finding const& f) {
             return py::str(
                        "Finding(path={!r}, rule={!r}, reason={!r}, value={!r}, type={!r}, "
                        "fault={!r}, detail={!r}, line={!r}, column={!r})")
                 .format(text(f.path), text(f.rule), text(f.reason), text(f.value), text(f.type),
                         fault_name(f.fault), text_or_none(f.detail), place_or_none(f.line),
                         place_or_none(f.column));
           })
      .def(py::pickle(
          [](Finding const& f) {
            return py::make_tuple(text(f.path), texts(f.segments), text(f.rule), text(f.reason),
                                  text(f.description), text(f.value), text(f.type),
                                  fault_name(f.fault), text_or_none(f.detail),
                                  place_or_none(f.line), place_or_none(f.column));
          },
          // Six members: a Finding pickled before it had type, fault, detail
          // and place.
          [](py::tuple state) {
            if (state.size() != 6 && state.size() != 11) throw py::value_error("not a pickled Finding");
            Finding f;
            f.path = utf8(state[0]);
            f.segments = strings(state[1]);
            f.rule = utf8(state[2]);
            f.reason = utf8(state[3]);
            f.description = utf8(state[4]);
            f.value = utf8(state[5]);
            if (state.size() == 11) {
              f.type = utf8(state[6]);
              f.fault = fault_from(state[7]);
              f.detail = text_or_empty(state[8]);
              f.line = place_or_zero(state[9]);
              f.column = place_or_zero(state[10]);
            }
            return f;
          }));

  py::class_<PyReport>(module, "Report", R"(The result of checking one configuration.

``bool(report)`` is ``report.valid``.

Attributes:
    valid: True when the configuration passed.
    findings: the Finding objects, in document order; empty exactly when
        valid (and for a configuration that could not be read).
    truncated: True when max_findings ended the check: there may be more
        findings than these.
    error: None, or, in the results of Validator.check_many, the exception
        that kept a configuration from being checked (TypeError, ValueError,
        ConfigurationSyntaxError, OSError); valid is then False.)")
      .def_readonly("valid", &PyReport::valid)
      .def_readonly("findings", &PyReport::findings)
      .def_readonly("error", &PyReport::error)
      .def_readonly("truncated", &PyReport::truncated)
      .def("__bool__", [](PyReport const& r) { return r.valid; })
      .def("to_dict",
           [](PyReport const& r) {
             py::dict out;
             out["valid"] = r.valid;
             py::list findings;
             for (py::handle f : r.findings)
               findings.append(finding_dict(f.cast<Finding const&>()));
             out["findings"] = findings;
             out["truncated"] = r.truncated;
             out["error"] = error_text(r.error);
             return out;
           },
           R"(to_dict() -> dict

The report as a dict of plain data (for JSON): valid, findings (as
dicts), truncated and error (None, or "ExceptionType: message").)")
      .def("__eq__",
           [](PyReport const& a, py::object b) {
             if (!py::isinstance<PyReport>(b)) return false;
             PyReport const& other = b.cast<PyReport const&>();
             return a.valid == other.valid && a.truncated == other.truncated &&
                    a.findings.equal(other.findings) && same_error(a.error, other.error);
           })
      .def("__repr__",
           [](PyReport const& r) {
             if (!r.error.is_none()) return py::str("<Report error: {!r}>").format(r.error);
             if (r.valid) return py::str("<Report valid>");
             Finding const& first = r.findings[0].cast<Finding const&>();
             size_t const count = r.findings.size();
             return py::str("<Report invalid, {} finding{}{}: {}: {}>")
                 .format(count, count == 1 ? "" : "s", r.truncated ? " (truncated)" : "",
                         text(first.path), text(first.reason));
           })
      .def(py::pickle(
          [](PyReport const& r) {
            return py::make_tuple(r.valid, r.findings, r.error, r.truncated);
          },
          // Three members: a Report pickled before it had truncated.
          [](py::tuple state) {
            if (state.size() != 3 && state.size() != 4) throw py::value_error("not a pickled Report");
            PyReport r;
            r.valid = state[0].cast<bool>();
            r.findings = state[1].cast<py::list>();
            r.error = state[2];
            r.truncated = state.size() == 4 && state[3].cast<bool>();
            return r;
          }));

  py::class_<Diagnostic>(module, "Diagnostic", R"(A mistake in the specification, or a problem of
the surroundings.

Attributes:
    spec_path: the specification element, member names from the root joined
        by "/" ("wlan/vaps/ssid"); "" for the root or a whole file.
    severity: "error" or "warning".
    rule: short name of what is wrong ("unknown-type", "bad-pattern",
        "syntax", "limits-file", ...).
    message: a sentence for people.
    line, column: 1-based place in the specification's text; 0 when
        unknown.)")
      .def_property_readonly("spec_path", [](Diagnostic const& d) { return text(d.spec_path); })
      .def_property_readonly("severity",
                             [](Diagnostic const& d) { return severity_name(d.severity); })
      .def_property_readonly("rule", [](Diagnostic const& d) { return text(d.rule); })
      .def_property_readonly("message", [](Diagnostic const& d) { return text(d.message); })
      .def_readonly("line", &Diagnostic::line)
      .def_readonly("column", &Diagnostic::column)
      .def("__repr__",
           [](Diagnostic const& d) {
             return py::str("Diagnostic({}, {!r}, {!r}: {!r}, line {}, column {})")
                 .format(severity_name(d.severity), text(d.spec_path), text(d.rule),
                         text(d.message), d.line, d.column);
           })
      .def(py::pickle(
          [](Diagnostic const& d) {
            return py::make_tuple(text(d.spec_path), severity_name(d.severity), text(d.rule),
                                  text(d.message), d.line, d.column);
          },
          [](py::tuple state) {
            if (state.size() != 6) throw py::value_error("not a pickled Diagnostic");
            Diagnostic d;
            d.spec_path = utf8(state[0]);
            d.severity = state[1].cast<std::string>() == "warning" ? Severity::warning
                                                                     : Severity::error;
            d.rule = utf8(state[2]);
            d.message = utf8(state[3]);
            d.line = state[4].cast<int>();
            d.column = state[5].cast<int>();
            return d;
          }));
}

}  // namespace python
}  // namespace libvalidator
