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

#include "libvalidator/helpers.h"
#include "libvalidator/spec.h"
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
  // Must run inside a catch block: the bare throw rethrows the exception being handled so that its
  // type can be sorted out here. Types not listed leave the function as they came.
  try {
    throw;
  } catch (py::error_already_set& e) {
    return e.value();
  } catch (py::builtin_exception& e) {
    // A pybind11 exception such as py::type_error has no Python object yet. set_error() puts one
    // into the interpreter's error indicator, and building error_already_set takes it out again,
    // so no error stays pending.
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
  // Set in place of a Python exception, which cannot be made without the GIL; run_many() makes it
  // later.
  bool out_of_memory = false;
  Report report;
};

// Takes one configuration of a batch apart (GIL held).
using Take = Input (*)(py::handle item);

Input take_configuration(py::handle item) { return take(item, "configuration", Route::text); }

// Why `path` names no parameter of the specification (as `validator param`
// and `validator values` say it), or "" when it names one; `unknown` is set
// when no specification has the path at all.
std::string parameter_problem(lcw_data_t* root, std::string const& path, bool& unknown) {
  // Walks the specification one path component at a time, keeping in `shown` the part covered so
  // far for the message. For "wlan/vaps/guest/vlan", with wlan an object and vaps an object list,
  // it goes to wlan's attributes, finds vaps, passes over the key guest to the attributes of
  // `$item`, and ends at the value vlan with no problem to report.
  std::vector<std::string> const components = split_string(path.c_str(), '/');
  lcw_data_t* spec = root;
  std::string shown;
  for (size_t i = 0; i < components.size(); ++i) {
    shown += (shown.empty() ? "" : "/") + components[i];
    lcw_data_t* element = cfg_get_subtree(spec, components[i].c_str());
    bool const last = i + 1 == components.size();
    if (element == nullptr) {
      unknown = true;
      return "no specification for '" + shown + "'";
    }
    switch (get_spec_mode(element)) {
      case spec_mode_object:
        if (last) return "'" + shown + "' is an object, not a parameter";
        spec = cfg_get_subtree(element, "attributes");
        break;
      case spec_mode_object_list:
        // An item key and a parameter must still follow. For "wlan/vaps/guest", i is 1 and the
        // size is 3, so 1 + 2 >= 3 refuses the path although a key was given.
        if (i + 2 >= components.size())
          return "'" + shown + "' is an object list; give an item key and a parameter";
        // The key is stepped over without a lookup, since the items share one `$item`
        // specification. The loop's own ++i then moves on to the parameter.
        shown += "/" + components[++i];
        spec = cfg_get_subtree(cfg_get_subtree(element, "$item"), "attributes");
        break;
      case spec_mode_value:
      case spec_mode_value_list:
        return last ? "" : "'" + shown + "' is a parameter and has no members";
      default: return "the specification of '" + shown + "' has no valid \"mode\"";
    }
  }
  // Reached only when the path has no components: the branches above either return or leave
  // another component to visit.
  return "the path names no parameter";
}

// Holds a compiled session with the specification's tree and the repr text, none of which its
// methods change. Python objects are taken apart and results built with the GIL held; reading and
// checking happen without it, with errors carried in a ReadError or Slot until the GIL is back.
// check() and the batch methods meet in checked(), the parameter questions in ask().
class PyValidator {
 public:
  explicit PyValidator(Compiled compiled)
      : session_(std::move(compiled.session)),
        spec_(std::move(compiled.spec)),
        shown_(std::move(compiled.shown)) {}

  std::vector<Diagnostic> const& diagnostics() const { return session_.diagnostics(); }
  std::vector<Diagnostic> const& surroundings() const { return session_.surroundings(); }
  std::string const& shown() const { return shown_; }

  PyReport check(py::handle config, py::handle previous) const {
    Input input = take(config, "configuration", Route::text);
    py::object const file = source_of(input);
    Input earlier;
    bool const has_previous = !previous.is_none();
    if (has_previous) earlier = take(previous, "previous configuration", Route::text);
    ReadError error;
    bool ok;
    Report report;
    {
      py::gil_scoped_release unlocked;
      // The pointer is null when the caller gave no previous configuration, which is how checked()
      // tells that case from one it has to read.
      ok = checked(input, has_previous ? &earlier : nullptr, report, error);
    }
    if (!ok) raise(error);
    return make_report(std::move(report), file);
  }

  std::vector<PyReport> check_many(py::handle configs, py::handle jobs) const {
    return run_many(configs, jobs, "configs must be an iterable of configurations",
                    " (check() takes one configuration)", take_configuration);
  }

  std::vector<PyReport> check_files(py::handle paths, py::handle jobs) const {
    return run_many(paths, jobs, "paths must be an iterable of paths",
                    " (check() takes one configuration)", take_listed_file);
  }

  // The C++ check alone, for the benchmark: mean seconds per check of the
  // configuration, each on a fresh copy whose making is not counted.
  double cpp_check_seconds(py::handle config, int repeat) const {
    Input input = take(config, "configuration");
    py::gil_scoped_release unlocked;
    Tree tree;
    ReadError error;
    // Gives 0 rather than an exception for a configuration that cannot be read or a repeat below
    // 1, which also keeps the division at the end from dividing by zero.
    if (!read(input, tree, error, limit()) || repeat < 1) return 0;
    std::chrono::steady_clock::duration total{};
    for (int i = 0; i < repeat; ++i) {
      // A check may repair the tree it is given, so each round gets a fresh copy, and the clock
      // starts after the copying. Four rounds adding up to 0.2 seconds give 0.05.
      Tree copy(cfg_deep_copy(tree.get()));
      auto const start = std::chrono::steady_clock::now();
      session_.check(copy.get());
      total += std::chrono::steady_clock::now() - start;
    }
    return std::chrono::duration<double>(total).count() / repeat;
  }

  // The path is settled first, so a wrong one raises before the configuration is read. Without a
  // configuration the lambda receives a null tree.
  py::object valid_values(py::handle path_argument, py::handle config) const {
    std::string const path = parameter_path(path_argument);
    return ask(config, [&](lcw_data_t const* tree) { return session_.valid_values(path, tree); });
  }

  py::object description(py::handle path_argument, py::handle config) const {
    std::string const path = parameter_path(path_argument);
    return ask(config, [&](lcw_data_t const* tree) { return session_.description(path, tree); });
  }

 private:
  // Lets Ctrl-C through now and then during a long batch (GIL held).
  static void answer_signals(size_t i) {
    // True for i = 63, 127, 191 and so on, once per 64 items. A signal handler that raised, as for
    // KeyboardInterrupt, leaves its error set, and it is passed on from here as a C++ exception.
    if (i % 64 == 63 && PyErr_CheckSignals() != 0) throw py::error_already_set();
  }

  // A path that names a parameter; KeyError or ValueError with the tool's
  // reason otherwise.
  std::string parameter_path(py::handle argument) const {
    std::string const path = text_argument(argument, "path");
    bool unknown = false;
    std::string const problem = parameter_problem(spec_.get(), path, unknown);
    if (problem.empty()) return path;
    if (unknown) throw py::key_error(problem);
    throw py::value_error(problem);
  }

  // Reads and checks one configuration (no GIL needed): a dict as its tree,
  // the caller's text or file from its text, so that findings have their
  // places there.
  bool checked(Input& input, Input* previous, Report& report, ReadError& error) const {
    // A false result means that `error` is filled and `report` is not to be used; callers raise or
    // wrap the error with the GIL held. `written` marks text made from Python data, which has no
    // places the caller could look up and so takes the tree route.
    if (input.form == Input::Form::data || input.written) {
      Tree tree;
      Tree earlier;
      if (!read(input, tree, error, limit())) return false;
      if (previous != nullptr && !read(*previous, earlier, error, limit())) return false;
      report = session_.check(tree.get(), earlier.get());
      return true;
    }
    std::string text;
    std::string earlier;
    if (!read_text(input, text, error, limit())) return false;
    // Parsed on its own before the check, so that a syntax finding from check_text() can be taken
    // as one about `text`.
    if (previous != nullptr && !previous_text(*previous, earlier, error)) return false;
    report = session_.check_text(text, earlier);
    // Text the reader refuses is the one finding of rule "syntax".
    if (report.findings.size() != 1 || report.findings[0].rule != "syntax") return true;
    // Turns the finding back into a read error, so that broken text raises or becomes the report's
    // `error` instead of counting as an invalid configuration. The errno is cleared because no
    // system call failed.
    error.error_number = 0;
    error.message = report.findings[0].reason;
    error.line = report.findings[0].line;
    error.column = report.findings[0].column;
    return false;
  }

  // The previous configuration's text, refused with its own place when it
  // is not JSON.
  bool previous_text(Input& previous, std::string& text, ReadError& error) const {
    if (previous.written) {
      text = std::move(previous.text);
      return true;
    }
    if (!read_text(previous, text, error, limit())) return false;
    cfg_parse_error parse_error{};
    // The tree serves as a test alone and is freed on return; the check gets the text.
    Tree tree(cfg_parse_buffer_ex(text.data(), text.size(), &parse_error));
    if (tree) return true;
    error.message = parse_error.message;
    error.line = parse_error.line;
    error.column = parse_error.column;
    return false;
  }

  std::vector<PyReport> run_many(py::handle items_argument, py::handle jobs_argument,
                                 char const* what, char const* hint, Take take_item) const {
    // A text or one configuration is iterable too, but checking each of its
    // characters or keys is never what was meant.
    PyObject* const object = items_argument.ptr();
    // A dict passed to check_many(), for example, gives "configs must be an iterable of
    // configurations, not a dict (check() takes one configuration)".
    if (PyUnicode_Check(object) || PyBytes_Check(object) || PyByteArray_Check(object) ||
        PyDict_Check(object))
      throw py::type_error(std::string(what) + ", not a " + Py_TYPE(object)->tp_name + hint);
    // PySequence_Fast returns a list or tuple as it is and copies another iterable into a list; a
    // non-iterable gives TypeError with the text `what`. `items` owns the result, and the item
    // pointers that prepare() fetches are borrowed from it.
    py::object items = py::reinterpret_steal<py::object>(PySequence_Fast(object, what));
    if (!items) throw py::error_already_set();
    size_t const count = static_cast<size_t>(PySequence_Fast_GET_SIZE(items.ptr()));
    // More jobs than configurations come to one per configuration below.
    size_t jobs = optional_count_argument(jobs_argument, "jobs", 1, std::numeric_limits<size_t>::max(),
                                          Beyond::clamp,
                                          std::max(1u, std::thread::hardware_concurrency()));
    // Three configurations with jobs=8 get 3 threads. An empty batch counts as 1 here, so it takes
    // the single-job branch, whose loop does nothing, and an empty list is returned.
    jobs = std::min(jobs, std::max<size_t>(count, 1));

    // Sized once and not resized after, so threads can hold references to their own slots while
    // the calling thread fills others.
    std::vector<Slot> slots(count);
    std::vector<py::object> refused(count);
    std::vector<py::object> files(count);
    Batch const batch{items, slots, refused, files, take_item};
    if (jobs == 1) {
      for (size_t i = 0; i < count; ++i) {
        answer_signals(i);
        if (!prepare(batch, i)) continue;
        py::gil_scoped_release unlocked;
        run(slots[i]);
      }
    } else {
      run_threads(batch, jobs);
    }

    std::vector<PyReport> out;
    out.reserve(count);
    // Collecting by index keeps the input order whichever thread finished first. The order of the
    // tests matters too: after a failed allocation `read` is false but `error` need not explain
    // why, so out_of_memory is looked at before it.
    for (size_t i = 0; i < count; ++i) {
      Slot& slot = slots[i];
      // A refused item may have left a null object in `files`, which Python cannot be given; None
      // replaces it.
      py::object const file = files[i] ? files[i] : py::none();
      if (!slot.taken) {
        out.push_back(error_report(std::move(refused[i]), file));
      } else if (slot.out_of_memory) {
        PyErr_NoMemory();
        out.push_back(error_report(py::error_already_set().value(), file));
      } else if (!slot.read) {
        out.push_back(error_report(exception(slot.error), file));
      } else {
        out.push_back(make_report(std::move(slot.report), file));
      }
    }
    return out;
  }

  // The configurations of a batch, and what each gives (touched with the
  // GIL held, except the slots' reading and checking).
  struct Batch {
    py::handle items;
    std::vector<Slot>& slots;
    std::vector<py::object>& refused;
    std::vector<py::object>& files;
    Take take_item;
  };

  // Takes configuration `i` apart (GIL held); false when it was refused.
  static bool prepare(Batch const& batch, size_t i) {
    Slot& slot = batch.slots[i];
    try {
      slot.input = batch.take_item(PySequence_Fast_GET_ITEM(batch.items.ptr(), static_cast<Py_ssize_t>(i)));
      batch.files[i] = source_of(slot.input);
      // Set last, after both calls that can throw, so a slot marked taken has a complete input and
      // file.
      slot.taken = true;
    } catch (...) {
      // Keeps the exception for this item's report, so the rest of the batch goes on.
      batch.refused[i] = caught();
    }
    return slot.taken;
  }

  // Reads and checks one configuration; no GIL needed.
  void run(Slot& slot) const {
    try {
      slot.read = checked(slot.input, nullptr, slot.report, slot.error);
    } catch (std::bad_alloc&) {
      // An exception leaving a thread's function would end the process, so a failed allocation is
      // noted in the slot instead.
      slot.out_of_memory = true;
    }
  }

  // The calling thread takes the configurations apart (that needs the GIL)
  // while `jobs` threads read and check those already taken. At most a few
  // per thread wait, so converted trees do not pile up.
  void run_threads(Batch const& batch, size_t jobs) const {
    std::vector<Slot>& slots = batch.slots;
    size_t const count = slots.size();
    // With 4 jobs this is 32: the calling thread pauses once 33 slots are unfinished and resumes
    // when no more than 16 are left.
    size_t const ahead = 8 * jobs;
    std::mutex lock;
    std::condition_variable more;   // for the checking threads
    std::condition_variable fewer;  // for the calling thread
    // The counters are guarded by `lock` and keep done <= next <= ready <= count: `ready` slots
    // are prepared, `next` is the one to hand out, `done` are finished. A slot is filled before
    // `ready` passes it, so its content is visible to the thread that picks it up.
    size_t ready = 0;
    size_t next = 0;
    size_t done = 0;
    bool stop = false;

    auto work = [&] {
      for (;;) {
        size_t index;
        {
          std::unique_lock<std::mutex> guard(lock);
          // A thread wakes for work, for the end of the batch or for `stop`. The last wins over
          // waiting work, so prepared slots may go unchecked when the batch is abandoned.
          more.wait(guard, [&] { return stop || next < ready || next == count; });
          if (stop || next == count) return;
          index = next++;
        }
        // Refused slots are not run but still counted below; otherwise `done` would not reach
        // `count` and the calling thread would wait for ever.
        if (slots[index].taken) run(slots[index]);
        std::lock_guard<std::mutex> guard(lock);
        ++done;
        fewer.notify_one();
      }
    };
    std::vector<std::thread> threads;
    // Joins whatever threads were started, on success and failure alike. They use this function's
    // locals by reference, and destroying a thread that was not joined ends the process. The GIL
    // is released meanwhile, as a check already running has to end first.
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
        prepare(batch, i);
        std::unique_lock<std::mutex> guard(lock);
        ready = i + 1;
        more.notify_one();
        if (ready - done > ahead) {
          guard.unlock();
          // The mutex is dropped before the GIL is released and taken again for the wait, which
          // lets other Python threads run while this one sleeps.
          py::gil_scoped_release unlocked;
          guard.lock();
          fewer.wait(guard, [&] { return ready - done <= ahead / 2; });
        }
      }
      {
        // Now ready equals count, so the wait condition holds for every thread: it either claims a
        // slot or sees next == count and returns. Threads that the single wake-ups passed over are
        // reached here.
        std::lock_guard<std::mutex> guard(lock);
        more.notify_all();
      }
      // Waits for the last checks, answering Ctrl-C meanwhile.
      for (;;) {
        bool finished;
        {
          py::gil_scoped_release unlocked;
          std::unique_lock<std::mutex> guard(lock);
          // The time limit of 100 ms gives the signal check below its turn with the GIL, which a
          // plain wait for the last check would delay until the batch is done.
          finished = fewer.wait_for(guard, std::chrono::milliseconds(100),
                                    [&] { return done == count; });
        }
        if (finished) break;
        if (PyErr_CheckSignals() != 0) throw py::error_already_set();
      }
    } catch (...) {
      // An interrupt or a failed thread start comes here; the threads must be joined before the
      // exception leaves the frame they refer to.
      finish();
      throw;
    }
    finish();
  }

  // `ask_session` runs without the GIL and gets the configuration's tree, or null when there is
  // none. What it returns is owned here: it outlives the configuration's tree, is converted to
  // Python data once the GIL is back, and is then freed by `owned`.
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
  Tree spec_;          // only read, by parameter_problem
  std::string shown_;  // what repr shows
};

char const* const kValidatorDoc = R"(A specification compiled once, for any number of checks.

Validator(spec, *, limits=None, antenna_types=None, route_tables=None,
          board_type=None, cipher="default", all_findings=False,
          max_findings=0, strict=False, max_input_size=None,
          strict_spec=False)

spec is a dict, a JSON text or a path: a str whose first character other
than blanks is "{" is JSON text, any other str a path, as an os.PathLike
(e.g. pathlib.Path) is. The same holds for every configuration argument.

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
    strict_spec: a specification whose lint finds errors (diagnostics of
        severity "error") raises SpecificationError; without it, it warns
        once (SpecificationWarning).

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
      .def(py::init([](py::args args, py::kwargs kwargs) {
             std::vector<py::object> const a = bind_arguments(
                 "Validator",
                 {{"spec"},
                  {"limits", py::none(), true},
                  {"antenna_types", py::none(), true},
                  {"route_tables", py::none(), true},
                  {"board_type", py::none(), true},
                  {"cipher", py::str("default"), true},
                  {"all_findings", py::bool_(false), true},
                  {"max_findings", py::int_(0), true},
                  {"strict", py::bool_(false), true},
                  {"max_input_size", py::none(), true},
                  {"strict_spec", py::bool_(false), true}},
                 args, kwargs);
             // SessionArguments holds borrowed handles, so the vector `a` must stay alive until
             // compile_session() returns. The indices follow the table above, with the
             // specification at 0 and passed separately.
             SessionArguments arguments;
             arguments.limits = a[1];
             arguments.antenna_types = a[2];
             arguments.route_tables = a[3];
             arguments.board_type = a[4];
             arguments.cipher = a[5];
             arguments.all_findings = a[6];
             arguments.max_findings = a[7];
             arguments.strict = a[8];
             arguments.max_input_size = a[9];
             arguments.strict_spec = a[10];
             // pybind11 takes ownership of the pointer. When compile_session() raises, no
             // PyValidator is made and Python sees the exception alone.
             return new PyValidator(compile_session(a[0], arguments));
           }),
           "__init__(self, spec, *, limits=None, antenna_types=None, route_tables=None, "
           "board_type=None, cipher=\"default\", all_findings=False, max_findings=0, "
           "strict=False, max_input_size=None, strict_spec=False)\n\nCompiles `spec`; see the "
           "class's documentation.")
      .def("__repr__", &PyValidator::shown)
      .def_property_readonly("diagnostics", &PyValidator::diagnostics,
                             "The specification's mistakes (Diagnostic objects), in document "
                             "order. A specification with errors here still serves: they say "
                             "what would make a check fail or misbehave.")
      .def_property_readonly("surroundings", &PyValidator::surroundings,
                             "Problems of the device's files and board that checks may run into "
                             "(Diagnostic objects of rule \"limits-file\", \"antenna-types\", "
                             "\"route-tables\" or \"board-device\").")
      .def("check",
           [](PyValidator const& self, py::args args, py::kwargs kwargs) {
             std::vector<py::object> const a =
                 bind_arguments("check", {{"config"}, {"previous", py::none()}}, args, kwargs);
             return self.check(a[0], a[1]);
           },
           R"(check(config, previous=None) -> Report

Checks one configuration and returns its Report.

config and previous (the configuration the device holds now, or None)
are each a dict, a JSON text or a path (a str that does not start with
"{", or an os.PathLike). Neither is changed: the check works on its own
tree (the repair of management VLAN interfaces included). A check of a
text or a file gives every finding its line and column there; a dict has
none.

Raises TypeError or ValueError for Python data that JSON cannot hold,
ConfigurationSyntaxError for a text or file that is not JSON, OSError for
a file that cannot be read.)")
      .def("check_many",
           [](PyValidator const& self, py::args args, py::kwargs kwargs) {
             std::vector<py::object> const a =
                 bind_arguments("check_many", {{"configs"}, {"jobs", py::none()}}, args, kwargs);
             return self.check_many(a[0], a[1]);
           },
           R"(check_many(configs, jobs=None) -> list[Report]

Checks many configurations on `jobs` native threads (default: one per
processor, at most one per configuration) and returns their Reports in
input order.

A configuration that cannot be checked (not JSON data, not JSON text, a
file that cannot be read) does not stop the others: its Report is not
judged (valid is None), has no findings and carries the exception in
`error`.)")
      .def("check_files",
           [](PyValidator const& self, py::args args, py::kwargs kwargs) {
             std::vector<py::object> const a =
                 bind_arguments("check_files", {{"paths"}, {"jobs", py::none()}}, args, kwargs);
             return self.check_files(a[0], a[1]);
           },
           R"(check_files(paths, jobs=None) -> list[Report]

Checks the files named by `paths` (str, bytes or os.PathLike, e.g. what
glob.glob gives) as check_many does, each read as a file found by a
pattern: only regular files are read, so a FIFO or device among them is
a Report whose error is an OSError (EINVAL, "not a regular file"), and
the others are checked all the same. Each Report's file is its path.)")
      .def("valid_values",
           [](PyValidator const& self, py::args args, py::kwargs kwargs) {
             std::vector<py::object> const a =
                 bind_arguments("valid_values", {{"path"}, {"config", py::none()}}, args, kwargs);
             return self.valid_values(a[0], a[1]);
           },
           R"(valid_values(path, config=None) -> JSON data or None

The valid values of the parameter at `path` ("wlan/vaps/guest/vlan":
configuration keys, object-list items by key) as Python data, for the
specification that applies to it in `config` (a dict, JSON text or path;
None: none). None when the parameter has none to list; KeyError when the
specification has no such path, ValueError when it names no parameter
(an object, an object list without an item key), with the reason
`validator values` gives.)")
      .def("description",
           [](PyValidator const& self, py::args args, py::kwargs kwargs) {
             std::vector<py::object> const a =
                 bind_arguments("description", {{"path"}, {"config", py::none()}}, args, kwargs);
             return self.description(a[0], a[1]);
           },
           R"(description(path, config=None) -> JSON data or None

The structured description of the parameter at `path` (as a failed
check would give it) as Python data, or None when it has none; KeyError
and ValueError as for valid_values.)")
      // Immutable, so a copy is the session itself.
      .def("__copy__", [](py::object self) { return self; })
      .def("__deepcopy__", [](py::object self, py::handle) { return self; }, py::arg("memo"))
      .def("_cpp_check_seconds", &PyValidator::cpp_check_seconds, py::arg("config"),
           py::arg("repeat"));
}

}  // namespace python
}  // namespace libvalidator
