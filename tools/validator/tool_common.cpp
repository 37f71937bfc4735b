#include "tool_common.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "libvalidator/crypto.h"

namespace validator_tool {

namespace {

std::atomic<bool> stdin_taken{false};

// The reader's failure in the tool's words; the file is named beside it.
std::string input_problem(libvalidator::InputError const& failure, size_t max_size,
                          InputOrigin origin) {
  switch (failure.error_number) {
    case EFBIG:
      return "larger than the input size limit of " + libvalidator::input_size_text(max_size) +
             " (--max-input-size)";
    case EINVAL:
      if (origin == InputOrigin::listed) return "not a regular file";
      break;
    case ENOMEM: return "not enough memory to read it";
    default: break;
  }
  return std::strerror(failure.error_number);
}

}  // namespace

// exchange sets the flag and returns its old value in one step, so only the first caller gets
// true, even among several threads.
bool claim_stdin() { return !stdin_taken.exchange(true); }

void init_library() { libvalidator::init_global_config(); }

bool choose_cipher(Args const& args, char const* command, int& status) {
  std::string const algo = args.value("--algo", "default");
  libvalidator::CryptoAlgo choice = libvalidator::algo_default;
  if (algo == "aes") {
    choice = libvalidator::algo_aes;
  } else if (algo == "basic") {
    choice = libvalidator::algo_basic;
  } else if (algo != "default") {
    status = usage_error(command, "--algo must be 'aes', 'basic' or 'default'");
    return false;
  }
  // Reached only with a valid --algo; a wrong one returns before the library is touched.
  init_library();
  libvalidator::set_crypto(choice);
  return true;
}

bool read_input_text(std::string const& path, size_t max_size, std::string& text, ToolError& error,
                     InputOrigin origin) {
  error = ToolError();
  error.kind = ErrorKind::input;
  bool const standard_input = path == "-" && origin == InputOrigin::named;
  error.file = standard_input ? "<stdin>" : path;
  if (standard_input && !claim_stdin()) {
    error.message = "standard input can be read only once";
    return false;
  }
  libvalidator::InputError failure;
  bool const ok = standard_input
                      ? libvalidator::read_input_fd(0, "standard input", text, failure, max_size)
                      : libvalidator::read_input(path, text, failure, max_size, origin);
  if (!ok) error.message = input_problem(failure, max_size, origin);
  return ok;
}

Tree read_json(std::string const& path, size_t max_size, ToolError& error, InputOrigin origin,
               std::string* text_out) {
  std::string read_text;
  std::string& text = text_out ? *text_out : read_text;
  if (!read_input_text(path, max_size, text, error, origin)) return nullptr;
  cfg_parse_error parse_error{};
  Tree tree(cfg_parse_buffer_ex(text.data(), text.size(), &parse_error));
  if (tree == nullptr) {
    error.message = parse_error.message[0] ? parse_error.message : "not a JSON document";
    if (parse_error.line > 0) {
      error.line = parse_error.line;
      error.column = parse_error.column;
    }
  }
  return tree;
}

Tree read_json_object(std::string const& path, char const* what, size_t max_size, ToolError& error,
                      InputOrigin origin, std::string* text) {
  Tree tree = read_json(path, max_size, error, origin, text);
  if (tree != nullptr && cfg_get_type(tree.get()) != ELEMENT_OBJECT) {
    error.message = std::string("the ") + what + " is not a JSON object";
    return nullptr;
  }
  return tree;
}

Tree load_json(std::string const& path, size_t max_size) {
  ToolError error;
  Tree tree = read_json(path, max_size, error);
  if (tree == nullptr) report_error(nullptr, error);
  return tree;
}

Tree load_json_object(std::string const& path, char const* what, size_t max_size,
                      std::string* text) {
  ToolError error;
  Tree tree = read_json_object(path, what, max_size, error, InputOrigin::named, text);
  if (tree == nullptr) report_error(nullptr, error);
  return tree;
}

std::string document_text(lcw_data_t* config, std::string const& output) {
  // The tool's own writer serves only standard output in JSON mode; other output gets the
  // library's pretty text.
  if (output == "-" && json_output()) return to_json(config);
  char const* text = cfg_serialize_pretty(config);
  return std::string(text ? text : "null") + "\n";
}

bool use_limits_file(std::string const& path, size_t max_size) {
  if (path == "-") {
    ToolError error;
    error.kind = ErrorKind::usage;
    error.message = "the limits file cannot be read from standard input";
    report_error(nullptr, error);
    return false;
  }
  if (load_json_object(path, "limits file", max_size) == nullptr) return false;
  ::setenv("LIMIT_FILE", path.c_str(), 1);
  return true;
}

bool load_optional_config(Args const& args, Tree& config) {
  if (!args.has("--config")) return true;
  config = load_json_object(args.value("--config"), "configuration", args.max_input_size);
  return config != nullptr;
}

}  // namespace validator_tool
