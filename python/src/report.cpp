/*
 * Gives check results their Python face: the classes Finding, Report and Diagnostic, with their
 * attributes, dict and text forms, equality and pickling. make_report moves a library Report into
 * a PyReport whose findings are Python objects in a list, while error_report makes one for a
 * configuration that was never checked. The bound methods read those objects through the small
 * helpers at the top, which map the library's empty strings and zero places to None and back.
 * Library bytes go out through text and come back through utf8, so bytes that are not UTF-8
 * survive the trip. All of it works on Python objects and needs the GIL.
 */
#include "python/src/report.h"

#include <pybind11/stl.h>

#include "libvalidator/json_text.h"
#include "python/src/convert.h"
#include "python/src/inputs.h"

namespace libvalidator {
namespace python {

namespace {

// Each item is decoded with surrogateescape, so strings below can restore the same bytes when a
// Finding is unpickled.
py::list texts(std::vector<std::string> const& items) {
  py::list out;
  for (std::string const& item : items) out.append(text(item));
  return out;
}

// Takes any iterable of str; an item with a lone surrogate that stands for no byte makes utf8
// throw.
std::vector<std::string> strings(py::handle items) {
  std::vector<std::string> out;
  for (py::handle item : items) out.push_back(utf8(item));
  return out;
}

// Inverse of fault_name, found by comparing against the name of each fault. A new Fault value must
// be added to this list, or findings that carry it can be pickled but not unpickled.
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
// Library places start at 1, which leaves 0 free to mean that the place is unknown.
py::object place_or_none(int number) {
  return number == 0 ? py::object(py::none()) : py::object(py::int_(number));
}
// Inverse of text_or_none for unpickling: None and "" both come back as "".
std::string text_or_empty(py::handle value) { return value.is_none() ? std::string() : utf8(value); }
int place_or_zero(py::handle value) { return value.is_none() ? 0 : value.cast<int>(); }

// The value as Python data of its kind in the configuration: numbers and
// booleans as such, texts as texts, None for an object or a list.
py::object value_object(Finding const& f) {
  // Stays null when the text does not parse as its kind. An integer finding with the value "***"
  // makes PyLong_FromString fail; the error is cleared after the switch and the str "***" is
  // returned. Strings take the same way out, with no error to clear. Integers are parsed at
  // Python's own precision, so a long one does not overflow.
  PyObject* made = nullptr;
  switch (f.value_kind) {
    case CFG_VALUE_NONE:
      if (f.value.empty()) return py::none();
      break;
    case CFG_VALUE_INTEGER: made = PyLong_FromString(f.value.c_str(), nullptr, 10); break;
    case CFG_VALUE_DOUBLE: {
      py::str number = text(f.value);
      made = PyFloat_FromString(number.ptr());
      break;
    }
    // Any other text under this kind is not forced to a bool but falls through and is given as a
    // str.
    case CFG_VALUE_BOOLEAN:
      if (f.value == "true" || f.value == "false") return py::bool_(f.value == "true");
      break;
    case CFG_VALUE_STRING: break;
  }
  if (made != nullptr) return py::reinterpret_steal<py::object>(made);
  PyErr_Clear();
  return text(f.value);
}

// The shape of the tool's JSON of a finding, member by member.
py::dict finding_dict(Finding const& f) {
  // Python dicts keep insertion order, so the order of these lines is the order of the members
  // when the dict is printed or dumped as JSON.
  py::dict out;
  out["path"] = text(f.path);
  out["segments"] = texts(f.segments);
  out["rule"] = text_or_none(f.rule);
  out["type"] = text_or_none(f.type);
  out["fault"] = fault_name(f.fault);
  out["reason"] = text(f.reason);
  out["value"] = value_object(f);
  out["detail"] = text_or_none(f.detail);
  out["description"] = from_json_text(f.description);
  out["line"] = place_or_none(f.line);
  out["column"] = place_or_none(f.column);
  return out;
}

// Python compares exceptions by identity, so two reports of the same failure, or a report and its
// unpickled copy, would differ. Here two errors are equal when they have exactly the same class,
// not a subclass, and the same str(). None equals only None.
bool same_error(py::handle a, py::handle b) {
  if (a.is_none() || b.is_none()) return a.is_none() && b.is_none();
  return a.get_type().is(b.get_type()) && py::str(a).equal(py::str(b));
}

// The value is an attribute of a Python exception and may be of any type. The type is tested
// before the cast, which would throw for a str; 0 means an unknown place, as in the library.
py::object number_or_none(py::handle value) {
  if (value.is_none() || !PyLong_Check(value.ptr()) || value.cast<long long>() == 0)
    return py::none();
  return py::reinterpret_borrow<py::object>(value);
}

// The value quoted as the tool's text quotes it; "" for none.
std::string quoted_value(Finding const& f) {
  // Only the kind "none" with no text counts as no value. An empty string in the configuration has
  // the string kind, goes on to be quoted, and so still shows up in the finding's text.
  if (f.value_kind == CFG_VALUE_NONE && f.value.empty()) return "";
  std::string quoted;
  json_append_quoted(quoted, f.value, JsonBytes::well_formed);
  return quoted;
}

// One finding for people, as the tool's text shows it (without its
// description).
std::string finding_text(Finding const& f, std::string const& file) {
  std::string const path = f.path.empty() ? "/" : f.path;
  std::string out;
  if (file.empty())
    out = path + ": " + f.reason;
  else if (f.line > 0)
    out = file + ":" + std::to_string(f.line) + ":" + std::to_string(f.column) + ": " + f.reason + " (" + path + ")";
  else
    out = file + ": " + f.reason + " (" + path + ")";
  if (!f.rule.empty()) out += " [" + f.rule + "]";
  std::string const value = quoted_value(f);
  if (!value.empty()) out += " (value " + value + ")";
  if (!f.detail.empty()) out += "\n  " + f.detail;
  if (f.fault != Fault::configuration) out += "\n  fault: " + std::string(fault_name(f.fault));
  return out;
}

// Three answers from two flags: None when not judged, whatever valid holds, otherwise valid
// itself.
py::object report_valid(PyReport const& r) {
  if (!r.judged) return py::none();
  return py::bool_(r.valid);
}

std::string file_of(PyReport const& r) {
  if (r.file.is_none()) return "";
  return utf8(r.file);
}

char const* severity_name(Severity severity) {
  return severity == Severity::warning ? "warning" : "error";
}

}  // namespace

// An exception as the tool's error object: {"kind", "message", "file",
// "line", "column"}.
py::object error_dict(py::handle error) {
  // The class of the exception decides how much is known. A ConfigurationSyntaxError gives
  // message, file and place; an OSError gives its message and file; any other exception, such as a
  // TypeError, gives only its str() and None for the rest.
  if (error.is_none()) return py::none();
  py::dict out;
  out["kind"] = "input";
  py::object file = py::none();
  py::object line = py::none();
  py::object column = py::none();
  py::object message = py::str(error);
  if (py::isinstance(error, error_class("ConfigurationSyntaxError"))) {
    message = error.attr("message");
    file = error.attr("source");
    line = number_or_none(error.attr("line"));
    column = number_or_none(error.attr("column"));
  } else if (PyErr_GivenExceptionMatches(error.ptr(), PyExc_OSError)) {
    // str() of an OSError also holds the errno and the file name, which has its own member here,
    // so the bare strerror is preferred. It is None for an OSError made without an errno, and then
    // str() stays.
    if (!error.attr("strerror").is_none()) message = error.attr("strerror");
    py::object name = error.attr("filename");
    if (!name.is_none()) file = py::str(name);
  }
  out["message"] = message;
  out["file"] = file;
  out["line"] = line;
  out["column"] = column;
  return std::move(out);
}

// Consumes the report: its findings are moved one by one into new Python objects, in their order.
// The error member is left at its default.
PyReport make_report(Report&& report, py::object file) {
  PyReport out;
  out.valid = report.valid;
  // Asked before the loop below moves the findings out, while the report is still whole.
  out.judged = report.judged();
  out.truncated = report.truncated;
  out.file = std::move(file);
  for (Finding& finding : report.findings) out.findings.append(py::cast(std::move(finding)));
  return out;
}

// With judged false, Python sees valid as None and bool() as False. The findings list stays empty,
// so code that reads a first finding must look at error before it.
PyReport error_report(py::object exception, py::object file) {
  PyReport out;
  out.valid = false;
  out.judged = false;
  out.error = std::move(exception);
  out.file = std::move(file);
  return out;
}

void bind_reports(py::module_& module) {
  // No constructor is bound, so Python code cannot create a Finding by calling the class;
  // instances come from C++ or from unpickling.
  py::class_<Finding>(module, "Finding", R"(One failure of a check.

Attributes:
    path: the failing element's path, keys joined by "/" ("vlans/guest/id").
    segments: the same keys as a list, each whole (a key may hold "/").
    rule: what failed: the parameter's type ("integer", "channel-list", ...)
        or a rule such as "immutable", "condition", "key", "mode",
        "specification" (and "unknown", "null", "secret", "reference" in
        strict mode).
    reason: the library's failure text.
    value: the offending value as Python data of its kind in the
        configuration (an int, float, bool or str; None for objects and
        lists; "***" for secrets).
    description: the structured description of the allowed values as Python
        data, or None.
    type: the registered type of the value's specification as it applied
        (board fragment, conditions and switch-type cases resolved); None
        when the finding is about no typed value.
    fault: whom the finding faults: "configuration" (it breaks a rule of the
        specification), "specification" (the specification cannot serve
        there) or "surroundings" (a file or device the check needed could not
        be used).
    detail: what the reason leaves out, for people, or None.
    line, column: the 1-based line and byte column of the offending value in
        the checked text or file, or None when the check did not start from
        text (a dict).

to_dict() gives the validator tool's JSON of a finding.)")
      .def_property_readonly("path", [](Finding const& f) { return text(f.path); })
      .def_property_readonly("segments", [](Finding const& f) { return texts(f.segments); })
      .def_property_readonly("rule", [](Finding const& f) { return text(f.rule); })
      .def_property_readonly("reason", [](Finding const& f) { return text(f.reason); })
      .def_property_readonly("value", &value_object)
      .def_property_readonly("description",
                             [](Finding const& f) { return from_json_text(f.description); })
      .def_property_readonly("type", [](Finding const& f) { return text_or_none(f.type); })
      .def_property_readonly("fault", [](Finding const& f) { return fault_name(f.fault); })
      .def_property_readonly("detail", [](Finding const& f) { return text_or_none(f.detail); })
      .def_property_readonly("line", [](Finding const& f) { return place_or_none(f.line); })
      .def_property_readonly("column", [](Finding const& f) { return place_or_none(f.column); })
      .def("to_dict", &finding_dict,
           "to_dict() -> dict\n\nThe finding as a dict of plain data, in the shape of the tool's "
           "JSON: path, segments, rule, type, fault, reason, value, detail, description, line, "
           "column.")
      .def("__eq__",
           [](Finding const& a, py::object b) {
             // Another type compares unequal rather than raising. The kind is compared beside the
             // text, so the integer 1 and the string "1" differ although both have the value "1".
             // As __eq__ is bound without __hash__, pybind11 makes the class unhashable. A new
             // member of Finding needs a line here and in the pickle functions below.
             if (!py::isinstance<Finding>(b)) return false;
             Finding const& other = b.cast<Finding const&>();
             return a.path == other.path && a.segments == other.segments &&
                    a.rule == other.rule && a.reason == other.reason &&
                    a.description == other.description && a.value == other.value &&
                    a.value_kind == other.value_kind && a.type == other.type &&
                    a.fault == other.fault && a.detail == other.detail &&
                    a.line == other.line && a.column == other.column;
           })
      .def("__repr__",
           [](Finding const& f) {
             // Built up in steps, for example "vlans/guest/id: too large [integer] value=5000 at
             // 3:7". What has been built so far is passed to format() as an argument, never as the
             // format string, so braces in a path or reason are left alone.
             py::str out = text((f.path.empty() ? "/" : f.path) + ": " + f.reason +
                                (f.rule.empty() ? "" : " [" + f.rule + "]"));
             if (!(f.value_kind == CFG_VALUE_NONE && f.value.empty()))
               out = py::str("{} value={!r}").format(out, value_object(f));
             if (f.line > 0) out = py::str("{} at {}:{}").format(out, f.line, f.column);
             if (!f.detail.empty()) out = py::str("{}; {}").format(out, text(f.detail));
             // Faulting the configuration is the ordinary case and is left unsaid.
             if (f.fault != Fault::configuration)
               out = py::str("{}; fault {}").format(out, fault_name(f.fault));
             return py::str("<Finding {}>").format(out);
           })
      .def(py::pickle(
          [](Finding const& f) {
            // The order is the pickle format: the function below reads by position. Rule,
            // description and type go out as str even when empty, because they are read back with
            // utf8, while detail, line and column may be None. The value travels as its raw text
            // with its kind as the last member, so a number keeps its spelling.
            return py::make_tuple(text(f.path), texts(f.segments), text(f.rule), text(f.reason),
                                  text(f.description), text(f.value), text(f.type),
                                  fault_name(f.fault), text_or_none(f.detail),
                                  place_or_none(f.line), place_or_none(f.column),
                                  static_cast<int>(f.value_kind));
          },
          // Six members: a Finding pickled before it had type, fault, detail
          // and place; eleven: before it had the value's kind.
          [](py::tuple state) {
            // New members can only be appended, with their new size accepted here and the older
            // ones kept, or stored pickles stop loading.
            if (state.size() != 6 && state.size() != 11 && state.size() != 12)
              throw py::value_error("not a pickled Finding");
            Finding f;
            f.path = utf8(state[0]);
            f.segments = strings(state[1]);
            f.rule = utf8(state[2]);
            f.reason = utf8(state[3]);
            f.description = utf8(state[4]);
            f.value = utf8(state[5]);
            // A state of six leaves these members at the defaults of Finding.
            if (state.size() >= 11) {
              f.type = utf8(state[6]);
              f.fault = fault_from(state[7]);
              f.detail = text_or_empty(state[8]);
              f.line = place_or_zero(state[9]);
              f.column = place_or_zero(state[10]);
            }
            if (state.size() == 12) {
              int const kind = state[11].cast<int>();
              // The number comes from the pickle, so it is checked against the first and last kind
              // before it is cast to the enum.
              if (kind < CFG_VALUE_NONE || kind > CFG_VALUE_BOOLEAN)
                throw py::value_error("not a pickled Finding: value kind " + std::to_string(kind));
              f.value_kind = static_cast<cfg_value_kind>(kind);
            } else if (!f.value.empty()) {
              // Older states do not say the kind. A value "5000" from one is therefore shown as
              // the str '5000', not the int, and such a Finding does not equal a new one whose
              // kind is integer. An empty value keeps the default kind.
              f.value_kind = CFG_VALUE_STRING;
            }
            return f;
          }));

  py::class_<PyReport>(module, "Report", R"(The result of checking one configuration.

``bool(report)`` is True exactly when ``report.valid`` is True; ``str(report)``
reads as the validator tool's text.

Attributes:
    valid: True when the configuration passed, False when it breaks the
        specification, None when it was not judged: it could not be read
        (``error``), or every finding faults the specification or the
        surroundings (a limits file, the board device), so that it may be
        valid once they are mended.
    findings: the Finding objects, in document order; empty when valid and
        for a configuration that could not be read.
    truncated: True when max_findings ended the check: there may be more
        findings than these.
    error: None, or, in the results of Validator.check_many and check_files,
        the exception that kept a configuration from being checked
        (TypeError, ValueError, ConfigurationSyntaxError, OSError).
    file: the path of the file checked, or None for a dict or a text.

to_dict() gives the validator tool's JSON of a report.)")
      .def_property_readonly("valid", &report_valid)
      .def_readonly("findings", &PyReport::findings)
      .def_readonly("error", &PyReport::error)
      .def_readonly("truncated", &PyReport::truncated)
      .def_readonly("file", &PyReport::file)
      .def("__bool__", [](PyReport const& r) { return r.judged && r.valid; })
      .def("to_dict",
           [](PyReport const& r) {
             // Uses the same helpers as the attributes, so valid is None here too when the report
             // was not judged.
             py::dict out;
             out["version"] = 1;
             out["file"] = r.file;
             out["valid"] = report_valid(r);
             py::list findings;
             for (py::handle f : r.findings)
               findings.append(finding_dict(f.cast<Finding const&>()));
             out["findings"] = findings;
             out["truncated"] = r.truncated;
             out["error"] = error_dict(r.error);
             return out;
           },
           R"(to_dict() -> dict

The report as a dict of plain data, in the shape of the validator tool's
JSON: version (1), file, valid (None when not judged), findings (as
Finding.to_dict() gives them), truncated and error (None, or {"kind":
"input", "message", "file", "line", "column"}).)")
      .def("__eq__",
           [](PyReport const& a, py::object b) {
             if (!py::isinstance<PyReport>(b)) return false;
             PyReport const& other = b.cast<PyReport const&>();
             // The lists are compared by Python, item by item, through the __eq__ of Finding.
             // Errors go through same_error because equal() on two exceptions would compare
             // identity.
             return a.valid == other.valid && a.judged == other.judged &&
                    a.truncated == other.truncated && a.file.equal(other.file) &&
                    a.findings.equal(other.findings) && same_error(a.error, other.error);
           })
      .def("__repr__",
           [](PyReport const& r) {
             if (!r.error.is_none()) return py::str("<Report error: {!r}>").format(r.error);
             if (r.valid) return py::str("<Report valid>");
             // Reached only without an error and with valid false; such a report must hold at
             // least one finding, as the first is quoted. One finding gives "1 finding", two give
             // "2 findings".
             Finding const& first = r.findings[0].cast<Finding const&>();
             size_t const count = r.findings.size();
             return py::str("<Report {}, {} finding{}{}: {}: {}>")
                 .format(r.judged ? "invalid" : "not judged", count, count == 1 ? "" : "s",
                         r.truncated ? " (truncated)" : "", text(first.path), text(first.reason));
           })
      .def("__str__",
           [](PyReport const& r) {
             // The place is a prefix such as "a.json: ", or nothing for a dict or a text, so a
             // valid report reads "a.json: valid" or just "valid".
             std::string const file = file_of(r);
             std::string const place = file.empty() ? "" : file + ": ";
             if (!r.error.is_none())
               return py::str("{}not checked: {}: {}")
                   .format(text(place), r.error.get_type().attr("__name__"), py::str(r.error));
             if (r.valid) return text(place + "valid");
             std::string out;
             // The newline goes before each finding but the first, so the text neither starts nor
             // ends with an empty line.
             for (py::handle f : r.findings)
               out += (out.empty() ? "" : "\n") + finding_text(f.cast<Finding const&>(), file);
             if (r.truncated) out += "\n… and more: max_findings reached";
             if (!r.judged)
               out += "\nnot judged: the findings fault the specification or the surroundings";
             return text(out);
           })
      .def(py::pickle(
          [](PyReport const& r) {
            // Stores the plain valid flag next to judged, not the None that Python sees, so both
            // flags are restored as they were.
            return py::make_tuple(r.valid, r.findings, r.error, r.truncated, r.judged, r.file);
          },
          // Three members: a Report pickled before it had truncated; four:
          // before it said whether it was judged and of which file.
          [](py::tuple state) {
            // As with Finding, the size of the tuple tells the format, and members are only ever
            // added at the end.
            if (state.size() != 3 && state.size() != 4 && state.size() != 6)
              throw py::value_error("not a pickled Report");
            PyReport r;
            r.valid = state[0].cast<bool>();
            r.findings = state[1].cast<py::list>();
            r.error = state[2];
            r.truncated = state.size() >= 4 && state[3].cast<bool>();
            // States of three or four do not hold judged, so it is taken from the error: with none
            // the report counts as judged, with one it does not. The size tests come first, so
            // state[3] and state[4] are not read from a shorter tuple.
            r.judged = state.size() == 6 ? state[4].cast<bool>() : r.error.is_none();
            if (state.size() == 6) r.file = state[5];
            return r;
          }));

  // No __eq__ is bound, so two Diagnostics compare by identity, unlike Findings and Reports.
  py::class_<Diagnostic>(module, "Diagnostic", R"(A mistake in the specification, or a problem of
the surroundings.

Attributes:
    spec_path: the specification element, member names from the root joined
        by "/" ("wlan/vaps/ssid"); "" for the root or a whole file.
    severity: "error" or "warning".
    rule: short name of what is wrong ("unknown-type", "bad-pattern",
        "syntax", "limits-file", ...).
    message: a sentence for people.
    line, column: 1-based place in the specification's text; None when
        unknown (a specification given as a dict has none).)")
      .def_property_readonly("spec_path", [](Diagnostic const& d) { return text(d.spec_path); })
      .def_property_readonly("severity",
                             [](Diagnostic const& d) { return severity_name(d.severity); })
      .def_property_readonly("rule", [](Diagnostic const& d) { return text(d.rule); })
      .def_property_readonly("message", [](Diagnostic const& d) { return text(d.message); })
      .def_property_readonly("line", [](Diagnostic const& d) { return place_or_none(d.line); })
      .def_property_readonly("column", [](Diagnostic const& d) { return place_or_none(d.column); })
      .def("__repr__",
           [](Diagnostic const& d) {
             std::string place = d.line > 0 ? ", line " + std::to_string(d.line) + ", column " +
                                                  std::to_string(d.column)
                                            : "";
             return py::str("Diagnostic({}, {!r}, {!r}: {!r}{})")
                 .format(severity_name(d.severity), text(d.spec_path), text(d.rule),
                         text(d.message), place);
           })
      .def(py::pickle(
          [](Diagnostic const& d) {
            // Line and column are stored as the library's numbers, with 0 for unknown, and are
            // read back as ints; None would not do here, unlike in a Finding.
            return py::make_tuple(text(d.spec_path), severity_name(d.severity), text(d.rule),
                                  text(d.message), d.line, d.column);
          },
          [](py::tuple state) {
            if (state.size() != 6) throw py::value_error("not a pickled Diagnostic");
            Diagnostic d;
            d.spec_path = utf8(state[0]);
            // Any name other than "warning" is read as an error.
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
