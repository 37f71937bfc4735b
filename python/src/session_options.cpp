#include "python/src/session_options.h"

#include <cerrno>
#include <cstring>
#include <limits>
#include <optional>

#include <pybind11/stl.h>

#include "python/src/arguments.h"
#include "python/src/inputs.h"

namespace libvalidator {
namespace python {

namespace {

// A file the caller named must be readable and, for the JSON ones, hold a
// JSON object: a check against a file that is not there only fails later
// with texts that hide why. The device's own files are not checked here;
// the session's surroundings list their problems.
void check_named_file(std::string const& path, char const* what, bool json) {
  std::string content;
  ReadError error;
  bool ok;
  {
    py::gil_scoped_release unlocked;
    ok = read_file(path, content, error);
  }
  if (!ok)
    raise_environment(error.error_number, std::string("cannot read the ") + what, path);
  if (!json) return;
  cfg_parse_error parse_error{};
  Tree tree(content.find('\0') == std::string::npos
                ? cfg_parse_buffer_ex(content.data(), content.size(), &parse_error)
                : nullptr);
  if (!tree || cfg_get_type(tree.get()) != ELEMENT_OBJECT)
    raise_environment(0, "the " + std::string(what) + " " + path + " is not a JSON object", "");
}

// Surroundings problems that concern what the caller named are errors of
// the call; the device's own ones stay in Validator.surroundings.
void check_surroundings(Validator const& session, SessionArguments const& arguments,
                        std::string const& cipher) {
  for (Diagnostic const& d : session.surroundings()) {
    if (d.severity != Severity::error) continue;
    bool const named = (d.rule == "limits-file" && !arguments.limits.is_none()) ||
                       (d.rule == "antenna-types" && !arguments.antenna_types.is_none()) ||
                       (d.rule == "route-tables" && !arguments.route_tables.is_none()) ||
                       (d.rule == "board-device" && cipher == "basic");
    if (named) raise_environment(0, d.message, "");
  }
}

[[noreturn]] void raise_specification(Validator const& session, bool was_text,
                                      std::string_view spec_text) {
  std::vector<Diagnostic> const& diagnostics = session.diagnostics();
  std::string message = "the specification cannot be used";
  int line = 0;
  int column = 0;
  if (!diagnostics.empty()) {
    Diagnostic const& first = diagnostics.front();
    line = first.line;
    column = first.column;
    message += ": ";
    if (line > 0)
      message += "line " + std::to_string(line) + ", column " + std::to_string(column) + ": ";
    message += first.message;
  }
  // A str is always JSON text; say so when it looks like a file name.
  if (was_text) {
    size_t const start = spec_text.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos || spec_text[start] != '{')
      message += " (a str is JSON text; give a path as os.PathLike, e.g. pathlib.Path)";
  }
  py::object instance = error_class("SpecificationError")(
      text(message), py::cast(diagnostics), line, column);
  PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(instance.ptr())), instance.ptr());
  throw py::error_already_set();
}

// A specification argument: a dict becomes `tree`; a text, or a file's
// content, lands in `content`. True for a str. Raises TypeError, OSError.
bool take_specification(py::handle spec, Tree& tree, std::string& content, size_t max_size) {
  Input input = take(spec, "specification");
  if (input.form == Input::Form::data) {
    tree = std::move(input.tree);
    return false;
  }
  if (input.form == Input::Form::text) {
    content = std::move(input.text);
    return true;
  }
  ReadError error;
  bool ok;
  {
    py::gil_scoped_release unlocked;
    ok = read_file(input.text, content, error, max_size);
  }
  if (!ok) raise(error);
  return false;
}

}  // namespace

std::string cipher_argument(py::handle cipher) {
  return choice_argument(cipher, "cipher", {"default", "aes", "basic"});
}

crypto_provider const* provider(std::string const& name) {
  if (name == "aes") return &crypto_aes;
  if (name == "basic") return &crypto_basic;
  return get_crypto();
}

void raise_environment(int error_number, std::string const& message, std::string const& path) {
  py::object type = error_class("EnvironmentError");
  py::object instance =
      error_number != 0
          ? type(error_number, text(message + " (" + std::strerror(error_number) + ")"), text(path))
          : type(text(message));
  PyErr_SetObject(type.ptr(), instance.ptr());
  throw py::error_already_set();
}

Validator compile_session(py::handle spec, SessionArguments const& arguments) {
  Options options;
  options.limits_file = path_argument(arguments.limits, "limits", true);
  options.antenna_types_file = path_argument(arguments.antenna_types, "antenna_types", true);
  options.route_tables_file = path_argument(arguments.route_tables, "route_tables", true);
  if (!arguments.board_type.is_none())
    options.board_type = text_argument(arguments.board_type, "board_type");
  std::string const cipher = cipher_argument(arguments.cipher);
  if (cipher != "default") options.cipher = provider(cipher);
  options.all_findings = flag_argument(arguments.all_findings, "all_findings");
  options.max_findings =
      count_argument(arguments.max_findings, "max_findings", 0, std::numeric_limits<size_t>::max());
  options.strict = flag_argument(arguments.strict, "strict");
  options.max_input_size =
      optional_count_argument(arguments.max_input_size, "max_input_size", 1,
                              std::numeric_limits<size_t>::max(), Beyond::clamp, kDefaultMaxInputSize);

  if (!options.limits_file.empty()) check_named_file(options.limits_file, "limits file", true);
  if (!options.antenna_types_file.empty())
    check_named_file(options.antenna_types_file, "antenna types file", true);
  if (!options.route_tables_file.empty())
    check_named_file(options.route_tables_file, "route tables file", false);

  std::string content;
  Tree tree;
  bool const was_text = take_specification(spec, tree, content, options.max_input_size);
  std::optional<Validator> session;
  {
    py::gil_scoped_release unlocked;
    session.emplace(tree ? Validator::compile(tree.get(), options)
                         : Validator::compile_text(content, options));
  }
  if (!session->usable()) raise_specification(*session, was_text, content);
  check_surroundings(*session, arguments, cipher);
  return std::move(*session);
}

Tree specification_tree(py::handle spec) {
  std::string content;
  Tree tree;
  bool const was_text = take_specification(spec, tree, content, kDefaultMaxInputSize);
  if (!tree) {
    cfg_parse_error error{};
    if (content.find('\0') == std::string::npos)
      tree.reset(cfg_parse_buffer_ex(content.data(), content.size(), &error));
  }
  if (tree && cfg_get_type(tree.get()) == ELEMENT_OBJECT) return tree;
  // The same words as a Validator's, from the session's own diagnosis.
  raise_specification(Validator::compile_text(content), was_text, content);
}

}  // namespace python
}  // namespace libvalidator
