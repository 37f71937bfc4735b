/*
 * Turns the Python arguments of a Validator into library options and a compiled session, and
 * raises the module's own exceptions when that fails. compile_session() runs its stages in a fixed
 * order: it converts the arguments, checks the files the caller named, takes the specification,
 * compiles it, and then judges the outcome from the session's diagnostics and surroundings.
 * specification_tree() shares the taking and the error raising but stops at a parsed tree. File
 * reads and the session's compilation release the GIL; exceptions are raised after it has been
 * taken back.
 */
#include "python/src/session_options.h"

#include <cerrno>
#include <cstring>
#include <limits>
#include <optional>

#include <pybind11/stl.h>

#include "libvalidator/json_text.h"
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
  // A failed read carries its errno and path into the exception. A file with the wrong content has
  // no errno, so its path goes into the message text below instead.
  if (!ok)
    raise_environment(error.error_number, std::string("cannot read the ") + what, path);
  if (!json) return;
  cfg_parse_error parse_error{};
  // A file with a NUL byte is not handed to the parser; the null tree then fails the same test as
  // a syntax error or a top-level array.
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
    // With limits=None an error of rule "limits-file" stays in the list, but with limits given it
    // ends the call. The board device counts as named only when the caller wrote cipher="basic";
    // "default" does not name it.
    bool const named = (d.rule == "limits-file" && !arguments.limits.is_none()) ||
                       (d.rule == "antenna-types" && !arguments.antenna_types.is_none()) ||
                       (d.rule == "route-tables" && !arguments.route_tables.is_none()) ||
                       (d.rule == "board-device" && cipher == "basic");
    if (named) raise_environment(0, d.message, "");
  }
}

// Python sees None in place of 0, which stands for an unknown line or column.
py::object place_or_none(int number) {
  return number == 0 ? py::object(py::none()) : py::object(py::int_(number));
}

[[noreturn]] void raise_specification_error(std::string const& message,
                                            std::vector<Diagnostic> const& diagnostics, int line,
                                            int column) {
  py::object instance = error_class("SpecificationError")(
      text(message), py::cast(diagnostics), place_or_none(line), place_or_none(column));
  PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(instance.ptr())), instance.ptr());
  throw py::error_already_set();
}

[[noreturn]] void raise_specification(Validator const& session) {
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
  raise_specification_error(message, diagnostics, line, column);
}

// A specification whose lint finds errors may blame configurations for its
// own mistakes: said once, as the tool says it.
void judge_specification(Validator const& session, bool strict) {
  std::vector<Diagnostic> const& diagnostics = session.diagnostics();
  size_t errors = 0;
  Diagnostic const* first = nullptr;
  for (Diagnostic const& d : diagnostics) {
    if (d.severity != Severity::error) continue;
    if (first == nullptr) first = &d;
    ++errors;
  }
  if (first == nullptr) return;
  std::string message = "the specification has " + std::to_string(errors) + " error" +
                        (errors == 1 ? "" : "s") + " (see Validator.diagnostics): first: ";
  if (first->line > 0)
    message += "line " + std::to_string(first->line) + ", column " + std::to_string(first->column) + ": ";
  if (!first->spec_path.empty()) message += first->spec_path + ": ";
  message += first->message;
  // Strict mode ends here with the complete diagnostics. Otherwise a warning follows, which
  // becomes an exception too when Python's warning filters turn it into one.
  if (strict) raise_specification_error(message, diagnostics, first->line, first->column);
  // The warning's text is UTF-8 to Python; any other bytes read U+FFFD.
  if (PyErr_WarnEx(error_class("SpecificationWarning").ptr(), well_formed_utf8(message).c_str(), 1) < 0)
    throw py::error_already_set();
}

// A specification argument: a dict becomes `tree`; a text, or a file's
// content, lands in `content`. Gives what repr shows of it. Raises
// TypeError, OSError.
std::string take_specification(py::handle spec, Tree& tree, std::string& content, size_t max_size) {
  // Fills either `tree` or `content`, and callers tell the forms apart by whether `tree` is set.
  // `max_size` bounds a file; a text the caller passed is not measured here.
  Input input = take(spec, "specification");
  if (input.form == Input::Form::data) {
    tree = std::move(input.tree);
    return "<dict>";
  }
  if (input.form == Input::Form::text) {
    content = std::move(input.text);
    return "<JSON text>";
  }
  ReadError error;
  bool ok;
  {
    py::gil_scoped_release unlocked;
    ok = read_file(input.text, content, error, max_size);
  }
  if (!ok) raise(error);
  return input.text;
}

// What repr shows of a Validator: where its specification came from and
// the options given that differ from the defaults.
std::string shown_validator(std::string const& source, Options const& options,
                            std::string const& cipher, bool strict_spec) {
  auto quoted = [](std::string const& text) {
    return py::repr(libvalidator::python::text(text)).cast<std::string>();
  };
  // A source starting with "<" is taken for one of the labels from take_specification() and goes
  // in bare; a path is quoted as Python would show it.
  std::string out = "<libvalidator.Validator spec=" + (source[0] == '<' ? source : quoted(source));
  if (!options.limits_file.empty()) out += " limits=" + quoted(options.limits_file);
  if (!options.antenna_types_file.empty()) out += " antenna_types=" + quoted(options.antenna_types_file);
  if (!options.route_tables_file.empty()) out += " route_tables=" + quoted(options.route_tables_file);
  // Tested as an optional, because an empty board type is a real choice and differs from none
  // given.
  if (options.board_type) out += " board_type=" + quoted(*options.board_type);
  if (cipher != "default") out += " cipher=" + quoted(cipher);
  if (options.all_findings) out += " all_findings=True";
  if (options.max_findings != 0) out += " max_findings=" + std::to_string(options.max_findings);
  if (options.strict) out += " strict=True";
  if (options.max_input_size != kDefaultMaxInputSize)
    out += " max_input_size=" + std::to_string(options.max_input_size);
  if (strict_spec) out += " strict_spec=True";
  return out + ">";
}

}  // namespace

std::string cipher_argument(py::handle cipher) {
  return choice_argument(cipher, "cipher", {"default", "aes", "basic"});
}

// Expects a name that cipher_argument() has accepted: whatever is neither "aes" nor "basic" gets
// the active provider.
crypto_provider const* provider(std::string const& name) {
  if (name == "aes") return &crypto_aes;
  if (name == "basic") return &crypto_basic;
  return get_crypto();
}

// With an error number the exception gets three arguments: the number, the message with the
// system's text added, and the path. With 0 it gets the message alone and `path` is dropped.
void raise_environment(int error_number, std::string const& message, std::string const& path) {
  py::object type = error_class("EnvironmentError");
  py::object instance =
      error_number != 0
          ? type(error_number, text(message + " (" + std::strerror(error_number) + ")"), text(path))
          : type(text(message));
  PyErr_SetObject(type.ptr(), instance.ptr());
  throw py::error_already_set();
}

Compiled compile_session(py::handle spec, SessionArguments const& arguments) {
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
  bool const strict_spec = flag_argument(arguments.strict_spec, "strict_spec");

  // Done before the specification is taken, so a missing limits file is reported even when the
  // specification is faulty too. An empty path means nothing was named and is skipped.
  if (!options.limits_file.empty()) check_named_file(options.limits_file, "limits file", true);
  if (!options.antenna_types_file.empty())
    check_named_file(options.antenna_types_file, "antenna types file", true);
  if (!options.route_tables_file.empty())
    check_named_file(options.route_tables_file, "route tables file", false);

  std::string content;
  Tree tree;
  std::string const source = take_specification(spec, tree, content, options.max_input_size);
  std::string shown = shown_validator(source, options, cipher, strict_spec);
  std::optional<Validator> session;
  {
    py::gil_scoped_release unlocked;
    session.emplace(tree ? Validator::compile(tree.get(), options)
                         : Validator::compile_text(content, options));
    // Kept to look paths up; a text that compiled parses.
    if (!tree) tree.reset(cfg_parse_buffer_ex(content.data(), content.size(), nullptr));
  }
  // The order matters: an unusable session raises first, then trouble with what the caller named,
  // and the lint warning comes last, so a call that fails for one of the first two reasons does
  // not warn beforehand.
  if (!session->usable()) raise_specification(*session);
  check_surroundings(*session, arguments, cipher);
  judge_specification(*session, strict_spec);
  return Compiled{std::move(*session), std::move(tree), std::move(shown)};
}

Tree specification_tree(py::handle spec) {
  std::string content;
  Tree tree;
  take_specification(spec, tree, content, kDefaultMaxInputSize);
  if (!tree) {
    cfg_parse_error error{};
    if (content.find('\0') == std::string::npos)
      tree.reset(cfg_parse_buffer_ex(content.data(), content.size(), &error));
  }
  // A dict arrives here already as a tree. A file that holds an array parses but fails this test,
  // and its text is then compiled just to obtain diagnostics for the exception.
  if (tree && cfg_get_type(tree.get()) == ELEMENT_OBJECT) return tree;
  // The same words as a Validator's, from the session's own diagnosis.
  raise_specification(Validator::compile_text(content));
}

}  // namespace python
}  // namespace libvalidator
