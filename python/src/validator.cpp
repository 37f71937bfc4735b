// libvalidator.Validator: a compiled session, its checks, and checks of many
// configurations on native threads.

#include <pybind11/stl.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#include "libvalidator/validator.h"
#include "python/src/arguments.h"
#include "python/src/convert.h"
#include "python/src/inputs.h"
#include "python/src/report.h"
#include "python/src/session_options.h"

namespace libvalidator {
namespace python {

namespace {

// The exception being handled, as a Python object (needs the GIL).
py::object caught() {
  try {
    throw;
  } catch (py::error_already_set& e) {
    return e.value();
  } catch (py::builtin_exception& e) {
    e.set_error();
    return py::error_already_set().value();
  } catch (std::bad_alloc&) {
    PyErr_NoMemory();
    return py::error_already_set().value();
  }
}

// What one configuration of a batch needs and gives, read and checked
// without the GIL.
struct Slot {
  bool taken = false;  // false: take() refused it
  Input input;
  bool read = false;
  ReadError error;
  bool out_of_memory = false;
  Report report;
};

class PyValidator {
 public:
  explicit PyValidator(Validator session) : session_(std::move(session)) {}

  std::vector<Diagnostic> const& diagnostics() const { return session_.diagnostics(); }
  std::vector<Diagnostic> const& surroundings() const { return session_.surroundings(); }

  PyReport check(py::handle config, py::handle previous) const {
    Input input = take(config, "configuration", Route::text);
    Input earlier;
    bool const has_previous = !previous.is_none();
    if (has_previous) earlier = take(previous, "previous configuration", Route::text);
    ReadError error;
    bool read_current = false;
    bool read_previous = true;
    Report report;
    {
      py::gil_scoped_release unlocked;
      Tree tree;
      Tree previous_tree;
      read_current = read(input, tree, error, limit());
      if (read_current && has_previous)
        read_previous = read(earlier, previous_tree, error, limit());
      if (read_current && read_previous) report = session_.check(tree.get(), previous_tree.get());
    }
    if (!read_current || !read_previous) raise(error);
    return make_report(std::move(report));
  }

  std::vector<PyReport> check_many(py::handle configs, py::handle jobs_argument) const {
    // A text or one configuration is iterable too, but checking each of its
    // characters or keys is never what was meant.
    PyObject* const object = configs.ptr();
    if (PyUnicode_Check(object) || PyBytes_Check(object) || PyByteArray_Check(object) ||
        PyDict_Check(object))
      throw py::type_error(std::string("configs must be an iterable of configurations, not a ") +
                           Py_TYPE(object)->tp_name + " (check() takes one configuration)");
    py::object items = py::reinterpret_steal<py::object>(
        PySequence_Fast(object, "configs must be an iterable of configurations"));
    if (!items) throw py::error_already_set();
    size_t const count = static_cast<size_t>(PySequence_Fast_GET_SIZE(items.ptr()));
    // More jobs than configurations come to one per configuration below.
    size_t jobs = optional_count_argument(jobs_argument, "jobs", 1, std::numeric_limits<size_t>::max(),
                                          Beyond::clamp,
                                          std::max(1u, std::thread::hardware_concurrency()));
    jobs = std::min(jobs, std::max<size_t>(count, 1));

    std::vector<Slot> slots(count);
    std::vector<py::object> refused(count);
    if (jobs == 1) {
      for (size_t i = 0; i < count; ++i) {
        answer_signals(i);
        if (!prepare(items, i, slots[i], refused[i])) continue;
        py::gil_scoped_release unlocked;
        run(slots[i]);
      }
    } else {
      run_threads(items, slots, refused, jobs);
    }

    std::vector<PyReport> out;
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) {
      Slot& slot = slots[i];
      if (!slot.taken) {
        out.push_back(error_report(std::move(refused[i])));
      } else if (slot.out_of_memory) {
        PyErr_NoMemory();
        out.push_back(error_report(py::error_already_set().value()));
      } else if (!slot.read) {
        out.push_back(error_report(exception(slot.error)));
      } else {
        out.push_back(make_report(std::move(slot.report)));
      }
    }
    return out;
  }

  // The C++ check alone, for the benchmark: mean seconds per check of the
  // configuration, each on a fresh copy whose making is not counted.
  double cpp_check_seconds(py::handle config, int repeat) const {
    Input input = take(config, "configuration");
    py::gil_scoped_release unlocked;
    Tree tree;
    ReadError error;
    if (!read(input, tree, error, limit()) || repeat < 1) return 0;
    std::chrono::steady_clock::duration total{};
    for (int i = 0; i < repeat; ++i) {
      Tree copy(cfg_deep_copy(tree.get()));
      auto const start = std::chrono::steady_clock::now();
      session_.check(copy.get());
      total += std::chrono::steady_clock::now() - start;
    }
    return std::chrono::duration<double>(total).count() / repeat;
  }

  py::object valid_values(py::handle path_argument, py::handle config) const {
    std::string const path = text_argument(path_argument, "path");
    return ask(config, [&](lcw_data_t const* tree) { return session_.valid_values(path, tree); });
  }

  py::object description(py::handle path_argument, py::handle config) const {
    std::string const path = text_argument(path_argument, "path");
    return ask(config, [&](lcw_data_t const* tree) { return session_.description(path, tree); });
  }

 private:
  // Lets Ctrl-C through now and then during a long batch (GIL held).
  static void answer_signals(size_t i) {
    if (i % 64 == 63 && PyErr_CheckSignals() != 0) throw py::error_already_set();
  }

  // Takes configuration `i` apart (GIL held); false when it was refused.
  static bool prepare(py::handle items, size_t i, Slot& slot, py::object& refused) {
    try {
      slot.input = take(PySequence_Fast_GET_ITEM(items.ptr(), static_cast<Py_ssize_t>(i)),
                        "configuration", Route::text);
      slot.taken = true;
    } catch (...) {
      refused = caught();
    }
    return slot.taken;
  }

  // Reads and checks one configuration; no GIL needed.
  void run(Slot& slot) const {
    try {
      Tree tree;
      slot.read = read(slot.input, tree, slot.error, limit());
      if (slot.read) slot.report = session_.check(tree.get());
    } catch (std::bad_alloc&) {
      slot.out_of_memory = true;
    }
  }

  // The calling thread takes the configurations apart (that needs the GIL)
  // while `jobs` threads read and check those already taken. At most a few
  // per thread wait, so converted trees do not pile up.
  void run_threads(py::handle items, std::vector<Slot>& slots, std::vector<py::object>& refused,
                   size_t jobs) const {
    size_t const count = slots.size();
    size_t const ahead = 8 * jobs;
    std::mutex lock;
    std::condition_variable more;   // for the checking threads
    std::condition_variable fewer;  // for the calling thread
    size_t ready = 0;
    size_t next = 0;
    size_t done = 0;
    bool stop = false;

    auto work = [&] {
      for (;;) {
        size_t index;
        {
          std::unique_lock<std::mutex> guard(lock);
          more.wait(guard, [&] { return stop || next < ready || next == count; });
          if (stop || next == count) return;
          index = next++;
        }
        if (slots[index].taken) run(slots[index]);
        std::lock_guard<std::mutex> guard(lock);
        ++done;
        fewer.notify_one();
      }
    };
    std::vector<std::thread> threads;
    auto finish = [&] {
      {
        std::lock_guard<std::mutex> guard(lock);
        stop = true;
      }
      more.notify_all();
      py::gil_scoped_release unlocked;
      for (std::thread& thread : threads) thread.join();
    };
    try {
      for (size_t t = 0; t < jobs; ++t) threads.emplace_back(work);
      for (size_t i = 0; i < count; ++i) {
        answer_signals(i);
        prepare(items, i, slots[i], refused[i]);
        std::unique_lock<std::mutex> guard(lock);
        ready = i + 1;
        more.notify_one();
        if (ready - done > ahead) {
          guard.unlock();
          py::gil_scoped_release unlocked;
          guard.lock();
          fewer.wait(guard, [&] { return ready - done <= ahead / 2; });
        }
      }
      {
        std::lock_guard<std::mutex> guard(lock);
        more.notify_all();
      }
      // Waits for the last checks, answering Ctrl-C meanwhile.
      for (;;) {
        bool finished;
        {
          py::gil_scoped_release unlocked;
          std::unique_lock<std::mutex> guard(lock);
          finished = fewer.wait_for(guard, std::chrono::milliseconds(100),
                                    [&] { return done == count; });
        }
        if (finished) break;
        if (PyErr_CheckSignals() != 0) throw py::error_already_set();
      }
    } catch (...) {
      finish();
      throw;
    }
    finish();
  }

  template <class Ask>
  py::object ask(py::handle config, Ask ask_session) const {
    Input input;
    bool const has_config = !config.is_none();
    if (has_config) input = take(config, "configuration");
    ReadError error;
    bool ok = true;
    lcw_data_t* answer = nullptr;
    {
      py::gil_scoped_release unlocked;
      Tree tree;
      if (has_config) ok = read(input, tree, error, limit());
      if (ok) answer = ask_session(tree.get());
    }
    if (!ok) raise(error);
    Tree owned(answer);
    return from_tree(owned.get());
  }

  // The largest configuration file a check reads.
  size_t limit() const { return session_.options().max_input_size; }

  Validator session_;
};

char const* const kValidatorDoc = R"(A specification compiled once, for any number of checks.

Validator(spec, *, limits=None, antenna_types=None, route_tables=None,
          board_type=None, cipher="default", all_findings=False,
          max_findings=0, strict=False, max_input_size=None)

spec is a dict, a JSON text (str) or a path (os.PathLike, e.g.
pathlib.Path); a plain str is always JSON text.

Keyword arguments (each defaults to the device's own):
    limits: path of the limits file (default "/defaults/limits.json").
    antenna_types: path of the antenna types file.
    route_tables: path of the route table names file.
    board_type: the board type that selects "switch-board" fragments ("" for
        the "$DEFAULT" ones); None: the board information of the device.
    cipher: "default" (the provider /defaults/libvalidator.json chooses),
        "aes" or "basic" (the board driver), for opening stored secrets.
    all_findings: False stops at the first finding; True reports every
        finding in document order.
    max_findings: with all_findings, stop after this many (0: no limit).
    strict: also report what the specification does not know, nulls where
        a value is specified, secrets that cannot be opened and references
        to missing nodes.
    max_input_size: the largest specification or configuration file read,
        in bytes (None: 64 MiB); a larger one raises OSError (EFBIG).

Raises SpecificationError when the specification cannot serve (not JSON, not
an object), OSError when its file cannot be read, EnvironmentError when a
file named by limits, antenna_types or route_tables cannot be read (or the
board device, for cipher="basic"), TypeError for an argument of the wrong
kind (all_findings and strict take True or False only) and ValueError for
one out of range, each naming the argument.

A Validator never changes once made, and its methods may run on any number
of threads at once; each check releases the GIL while it runs. copy.copy()
and copy.deepcopy() give the Validator itself.)";

}  // namespace

void bind_validator(py::module_& module) {
  py::class_<PyValidator>(module, "Validator", kValidatorDoc)
      .def(py::init([](py::handle spec, py::handle limits, py::handle antenna_types,
                       py::handle route_tables, py::handle board_type, py::handle cipher,
                       py::handle all_findings, py::handle max_findings, py::handle strict,
                       py::handle max_input_size) {
             SessionArguments arguments;
             arguments.limits = limits;
             arguments.antenna_types = antenna_types;
             arguments.route_tables = route_tables;
             arguments.board_type = board_type;
             arguments.cipher = cipher;
             arguments.all_findings = all_findings;
             arguments.max_findings = max_findings;
             arguments.strict = strict;
             arguments.max_input_size = max_input_size;
             return new PyValidator(compile_session(spec, arguments));
           }),
           py::arg("spec"), py::kw_only(), py::arg("limits") = py::none(),
           py::arg("antenna_types") = py::none(), py::arg("route_tables") = py::none(),
           py::arg("board_type") = py::none(), py::arg("cipher") = py::str("default"),
           py::arg("all_findings") = py::bool_(false), py::arg("max_findings") = py::int_(0),
           py::arg("strict") = py::bool_(false), py::arg("max_input_size") = py::none(),
           "__init__(self, spec, *, limits=None, antenna_types=None, route_tables=None, "
           "board_type=None, cipher=\"default\", all_findings=False, max_findings=0, "
           "strict=False, max_input_size=None)\n\nCompiles `spec`; see the class's "
           "documentation.")
      .def_property_readonly("diagnostics", &PyValidator::diagnostics,
                             "The specification's mistakes (Diagnostic objects), in document "
                             "order. A specification with errors here still serves: they say "
                             "what would make a check fail or misbehave.")
      .def_property_readonly("surroundings", &PyValidator::surroundings,
                             "Problems of the device's files and board that checks may run into "
                             "(Diagnostic objects of rule \"limits-file\", \"antenna-types\", "
                             "\"route-tables\" or \"board-device\").")
      .def("check", &PyValidator::check, py::arg("config"), py::arg("previous") = py::none(),
           R"(check(config, previous=None) -> Report

Checks one configuration and returns its Report.

config and previous (the configuration the device holds now, or None)
are each a dict, a JSON text (str) or a path (os.PathLike). Neither is
changed: the check works on its own tree (the repair of management VLAN
interfaces included).

Raises TypeError or ValueError for Python data that JSON cannot hold,
ConfigurationSyntaxError for a text or file that is not JSON, OSError for
a file that cannot be read.)")
      .def("check_many", &PyValidator::check_many, py::arg("configs"),
           py::arg("jobs") = py::none(),
           R"(check_many(configs, jobs=None) -> list[Report]

Checks many configurations on `jobs` native threads (default: one per
processor, at most one per configuration) and returns their Reports in
input order.

A configuration that cannot be checked (not JSON data, not JSON text, a
file that cannot be read) does not stop the others: its Report is not
valid, has no findings and carries the exception in `error`.)")
      .def("valid_values", &PyValidator::valid_values, py::arg("path"),
           py::arg("config") = py::none(),
           R"(valid_values(path, config=None) -> JSON data or None

The valid values of the parameter at `path` ("wlan/vaps/guest/vlan":
configuration keys, object-list items by key) as Python data, for the
specification that applies to it in `config` (a dict, JSON text or path;
None: none). None when there are none to list.)")
      .def("description", &PyValidator::description, py::arg("path"),
           py::arg("config") = py::none(),
           R"(description(path, config=None) -> JSON data or None

The structured description of the parameter at `path` (as a failed
check would give it) as Python data, or None when it has none.)")
      // Immutable, so a copy is the session itself.
      .def("__copy__", [](py::object self) { return self; })
      .def("__deepcopy__", [](py::object self, py::handle) { return self; }, py::arg("memo"))
      .def("_cpp_check_seconds", &PyValidator::cpp_check_seconds, py::arg("config"),
           py::arg("repeat"));
}

}  // namespace python
}  // namespace libvalidator
