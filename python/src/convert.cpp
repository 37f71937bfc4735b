#include "python/src/convert.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "libvalidator/json_text.h"

namespace libvalidator {
namespace python {

namespace {

// The walk over Python data that both conversions share: what a value is,
// whether it can be stored, and where the walk is for messages. Nothing in
// it runs Python code, so the data cannot change while it is read.
class Walk {
 public:
  enum class Kind { object, array, text, integer, real, boolean, null };

  Kind kind(PyObject* value) const {
    if (PyUnicode_Check(value)) return Kind::text;
    if (PyBool_Check(value)) return Kind::boolean;
    if (PyLong_Check(value)) return Kind::integer;
    if (PyFloat_Check(value)) return Kind::real;
    if (value == Py_None) return Kind::null;
    if (PyDict_Check(value)) return Kind::object;
    if (PyList_Check(value) || PyTuple_Check(value)) return Kind::array;
    refuse(PyExc_TypeError,
           std::string(Py_TYPE(value)->tp_name) +
               " is not JSON data (dict, list, tuple, str, int, float, bool or None)");
  }

  // UTF-8 of a str, NUL-terminated; lone surrogates that stand for bytes
  // (surrogateescape) become those bytes again. `keep` holds the encoded
  // copy when one is made.
  std::string_view utf8(PyObject* value, py::object& keep) const {
    Py_ssize_t size = 0;
    char const* data = PyUnicode_AsUTF8AndSize(value, &size);
    if (!data) {
      PyErr_Clear();
      keep = py::reinterpret_steal<py::object>(
          PyUnicode_AsEncodedString(value, "utf-8", "surrogateescape"));
      if (!keep) {
        PyErr_Clear();
        refuse(PyExc_ValueError, "a text holds a lone surrogate, which UTF-8 cannot hold");
      }
      data = PyBytes_AS_STRING(keep.ptr());
      size = PyBytes_GET_SIZE(keep.ptr());
    }
    std::string_view const bytes(data, static_cast<size_t>(size));
    // The tree's texts end at a NUL, and the reader refuses "\u0000".
    if (bytes.find('\0') != std::string_view::npos)
      refuse(PyExc_ValueError, "a text holds a NUL character");
    return bytes;
  }

  std::string_view key(PyObject* key, py::object& keep) const {
    if (!PyUnicode_Check(key))
      refuse(PyExc_TypeError,
             std::string("keys must be str, not ") + Py_TYPE(key)->tp_name);
    return utf8(key, keep);
  }

  int64_t integer(PyObject* value) const {
    int overflow = 0;
    long long const number = PyLong_AsLongLongAndOverflow(value, &overflow);
    if (overflow != 0) refuse(PyExc_ValueError, "an integer beyond the 64-bit range");
    if (number == -1 && PyErr_Occurred()) throw py::error_already_set();
    return number;
  }

  double real(PyObject* value) const {
    double const number = PyFloat_AS_DOUBLE(value);
    if (!std::isfinite(number)) refuse(PyExc_ValueError, "NaN and infinities are not JSON numbers");
    return number;
  }

  // Entering and leaving a dict, list or tuple.
  void enter(PyObject* container) {
    if (std::find(open_.begin(), open_.end(), container) != open_.end())
      refuse(PyExc_ValueError, "circular reference");
    if (open_.size() >= CFG_MAX_DEPTH)
      refuse(PyExc_ValueError,
             "nested deeper than " + std::to_string(CFG_MAX_DEPTH) + " levels");
    open_.push_back(container);
  }
  void leave() { open_.pop_back(); }

  // The place of the value being read: a member key or an array index.
  void at_key(PyObject* key) { steps_.push_back({key, 0}); }
  void at_index(Py_ssize_t index) { steps_.push_back({nullptr, index}); }
  void back() { steps_.pop_back(); }

  [[noreturn]] void refuse(PyObject* type, std::string const& message) const {
    std::string const where = place();
    PyErr_SetString(type, where.empty() ? message.c_str() : (where + ": " + message).c_str());
    throw py::error_already_set();
  }

 private:
  std::string place() const {
    std::string out;
    for (Step const& step : steps_) {
      if (!out.empty()) out += '/';
      if (!step.key) {
        out += std::to_string(step.index);
      } else if (PyUnicode_Check(step.key)) {
        char const* name = PyUnicode_AsUTF8(step.key);
        if (name) {
          out += name;
        } else {
          PyErr_Clear();
          out += "?";
        }
      } else {
        out += "?";
      }
    }
    return out;
  }

  struct Step {
    PyObject* key;  // null: an array element
    Py_ssize_t index;
  };
  std::vector<PyObject*> open_;
  std::vector<Step> steps_;
};

// Iterates a list or tuple. The walk runs no Python code, so the size stays.
template <class Visit>
void each_element(PyObject* sequence, Visit visit) {
  Py_ssize_t const size = PySequence_Fast_GET_SIZE(sequence);
  PyObject** items = PySequence_Fast_ITEMS(sequence);
  for (Py_ssize_t i = 0; i < size; ++i) visit(i, items[i]);
}

// A float's text as float.__repr__ (and so json.dumps) writes it.
void append_real(std::string& out, double number) {
  char* text = PyOS_double_to_string(number, 'r', 0, Py_DTSF_ADD_DOT_0, nullptr);
  if (!text) throw py::error_already_set();
  out += text;
  PyMem_Free(text);
}

void append_integer(std::string& out, int64_t number) {
  char digits[24];
  auto const end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  out.append(digits, end);
}

class TextWriter {
 public:
  explicit TextWriter(Walk& walk) : walk_(walk) {}

  void value(PyObject* value) {
    py::object keep;
    switch (walk_.kind(value)) {
      case Walk::Kind::text:
        json_append_quoted(out_, walk_.utf8(value, keep), JsonBytes::keep);
        break;
      case Walk::Kind::boolean: out_ += value == Py_True ? "true" : "false"; break;
      case Walk::Kind::integer: append_integer(out_, walk_.integer(value)); break;
      case Walk::Kind::real: append_real(out_, walk_.real(value)); break;
      case Walk::Kind::null: out_ += "null"; break;
      case Walk::Kind::object: object(value); break;
      case Walk::Kind::array: array(value); break;
    }
  }

  std::string& text() { return out_; }

 private:
  void object(PyObject* dict) {
    walk_.enter(dict);
    out_ += '{';
    Py_ssize_t position = 0;
    PyObject* key = nullptr;
    PyObject* member = nullptr;
    bool first = true;
    while (PyDict_Next(dict, &position, &key, &member)) {
      py::object keep;
      std::string_view const name = walk_.key(key, keep);
      walk_.at_key(key);
      if (!first) out_ += ',';
      first = false;
      json_append_quoted(out_, name, JsonBytes::keep);
      out_ += ':';
      value(member);
      walk_.back();
    }
    out_ += '}';
    walk_.leave();
  }

  void array(PyObject* sequence) {
    walk_.enter(sequence);
    out_ += '[';
    each_element(sequence, [&](Py_ssize_t i, PyObject* element) {
      walk_.at_index(i);
      if (i > 0) out_ += ',';
      value(element);
      walk_.back();
    });
    out_ += ']';
    walk_.leave();
  }

  Walk& walk_;
  std::string out_;
};

Tree parse_or_throw(std::string const& json) {
  Tree tree(cfg_parse_buffer_ex(json.data(), json.size(), nullptr));
  // The writer's text always reads; only memory can fail here.
  if (!tree && json != "null") throw std::bad_alloc();
  return tree;
}

// Builds nodes through the tree API. The API has no calls for JSON nulls,
// doubles and 64-bit integers, so those go in as small parsed nodes, and a
// container that directly holds a None is written as text and read whole.
class TreeBuilder {
 public:
  explicit TreeBuilder(Walk& walk) : walk_(walk) {}

  Tree build(PyObject* value) {
    if (PyDict_Check(value) && !holds_none(value)) {
      Tree root(cfg_get_empty());
      if (!root) throw std::bad_alloc();
      walk_.enter(value);
      object(root.get(), value);
      walk_.leave();
      return root;
    }
    TextWriter writer(walk_);
    writer.value(value);
    return parse_or_throw(writer.text());
  }

 private:
  static bool holds_none(PyObject* container) {
    if (PyDict_Check(container)) {
      Py_ssize_t position = 0;
      PyObject* key = nullptr;
      PyObject* member = nullptr;
      while (PyDict_Next(container, &position, &key, &member))
        if (member == Py_None) return true;
      return false;
    }
    bool found = false;
    each_element(container, [&](Py_ssize_t, PyObject* element) { found |= element == Py_None; });
    return found;
  }

  static void check(int result) {
    if (result != 0) throw std::bad_alloc();
  }

  // Inserts a node parsed from `json` (a number or a container's text).
  static void insert_parsed(lcw_data_t* parent, char const* key, std::string const& json) {
    Tree node = parse_or_throw(json);
    check(cfg_insert_child(parent, key, node.get()));
  }

  void object(lcw_data_t* node, PyObject* dict) {
    Py_ssize_t position = 0;
    PyObject* key = nullptr;
    PyObject* member = nullptr;
    while (PyDict_Next(dict, &position, &key, &member)) {
      py::object keep;
      char const* name = walk_.key(key, keep).data();
      walk_.at_key(key);
      add(node, name, member);
      walk_.back();
    }
  }

  void array(lcw_data_t* node, PyObject* sequence) {
    each_element(sequence, [&](Py_ssize_t i, PyObject* element) {
      walk_.at_index(i);
      add(node, nullptr, element);
      walk_.back();
    });
  }

  // Adds `value` as member `key` (null: appends to an array).
  void add(lcw_data_t* parent, char const* key, PyObject* value) {
    py::object keep;
    std::string number;
    switch (walk_.kind(value)) {
      case Walk::Kind::text:
        check(cfg_insert_child_string(parent, key, walk_.utf8(value, keep).data()));
        return;
      case Walk::Kind::boolean:
        check(cfg_set_boolean_param(parent, key, value == Py_True));
        return;
      case Walk::Kind::integer: {
        int64_t const integer = walk_.integer(value);
        if (integer >= INT_MIN && integer <= INT_MAX) {
          check(cfg_insert_child_int(parent, key, static_cast<int>(integer)));
          return;
        }
        append_integer(number, integer);
        insert_parsed(parent, key, number);
        return;
      }
      case Walk::Kind::real:
        // Parsed, so that the node keeps the text as written.
        append_real(number, walk_.real(value));
        insert_parsed(parent, key, number);
        return;
      case Walk::Kind::null:
        return;  // a container holding None goes through text
      case Walk::Kind::object:
      case Walk::Kind::array:
        break;
    }
    bool const is_object = PyDict_Check(value);
    if (holds_none(value)) {
      TextWriter writer(walk_);
      writer.value(value);
      insert_parsed(parent, key, writer.text());
      return;
    }
    walk_.enter(value);
    lcw_data_t* child =
        is_object ? cfg_insert_empty_subtree(parent, key) : cfg_insert_empty_array(parent, key);
    if (!child) throw std::bad_alloc();
    if (is_object)
      object(child, value);
    else
      array(child, value);
    walk_.leave();
  }

  Walk& walk_;
};

py::object json_loads() {
  // Kept for the life of the process: destroying it after the interpreter
  // has gone would touch freed memory.
  static py::object* loads = new py::object(py::module_::import("json").attr("loads"));
  return *loads;
}

}  // namespace

Tree to_tree(py::handle value) {
  Walk walk;
  return TreeBuilder(walk).build(value.ptr());
}

std::string to_json_text(py::handle value) {
  Walk walk;
  TextWriter writer(walk);
  writer.value(value.ptr());
  return std::move(writer.text());
}

py::object from_json_text(std::string const& json) {
  if (json.empty()) return py::none();
  return json_loads()(text(json));
}

py::object from_tree(lcw_data_t* node) {
  if (!node) return py::none();
  char const* json = cfg_serialize_compact(node);
  if (!json) throw std::bad_alloc();
  return json_loads()(text(json));
}

}  // namespace python
}  // namespace libvalidator
