// The session's front door. First form: compiles by copying the
// specification and checks through the existing walk, one check at a time.

#include "libvalidator/validator.h"

#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <cstdio>

#include "libvalidator/helpers.h"
#include "libvalidator/services.h"
#include "libvalidator/walk.h"
#include "session/lint.h"

namespace libvalidator {

struct Validator::Impl {
  Options options;
  lcw_data_t* spec = nullptr;
  bool usable = false;
  std::vector<Diagnostic> diagnostics;
  std::vector<Diagnostic> surroundings;
  mutable std::mutex lock;

  ~Impl() { cfg_release(spec); }
};

namespace {

Diagnostic problem(char const* rule, std::string message, int line = 0, int column = 0) {
  Diagnostic d;
  d.severity = Severity::error;
  d.rule = rule;
  d.message = std::move(message);
  d.line = line;
  d.column = column;
  return d;
}

std::shared_ptr<Validator::Impl> compile_tree(lcw_data_t const* spec, Options const& options,
                                              session::TextPositions const* positions) {
  auto impl = std::make_shared<Validator::Impl>();
  impl->options = options;
  if (spec == nullptr) {
    impl->diagnostics.push_back(problem("not-an-object", "the specification is null"));
    return impl;
  }
  if (cfg_get_type(spec) != ELEMENT_OBJECT) {
    impl->diagnostics.push_back(problem("not-an-object", "the specification is not a JSON object"));
    return impl;
  }
  impl->spec = cfg_deep_copy(spec);
  impl->usable = impl->spec != nullptr;
  if (impl->usable) session::lint_specification(impl->spec, positions, impl->diagnostics);
  return impl;
}

}  // namespace

Validator::Validator(std::shared_ptr<Impl const> impl) : impl_(std::move(impl)) {}
Validator::~Validator() = default;

Validator Validator::compile(lcw_data_t const* spec, Options const& options) {
  return Validator(compile_tree(spec, options, nullptr));
}

Validator Validator::compile_text(std::string_view text, Options const& options) {
  cfg_parse_error error{};
  lcw_data_t* tree = nullptr;
  if (text.find('\0') == std::string_view::npos)
    tree = cfg_parse_buffer_ex(text.data(), text.size(), &error);
  else
    std::snprintf(error.message, sizeof error.message, "NUL byte in the text");
  if (tree == nullptr) {
    auto impl = std::make_shared<Impl>();
    impl->options = options;
    impl->diagnostics.push_back(problem("syntax", error.message, error.line, error.column));
    return Validator(impl);
  }
  session::TextPositions const positions = session::TextPositions::scan(text);
  std::shared_ptr<Impl> impl = compile_tree(tree, options, &positions);
  cfg_release(tree);
  return Validator(impl);
}

Validator Validator::compile_file(std::string const& path, Options const& options) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream content;
  if (file) content << file.rdbuf();
  if (!file || file.bad()) {
    auto impl = std::make_shared<Impl>();
    impl->options = options;
    impl->diagnostics.push_back(problem("unreadable", "cannot read " + path));
    return Validator(impl);
  }
  return compile_text(content.str(), options);
}

bool Validator::usable() const { return impl_->usable; }
std::vector<Diagnostic> const& Validator::diagnostics() const { return impl_->diagnostics; }
std::vector<Diagnostic> const& Validator::surroundings() const { return impl_->surroundings; }
Options const& Validator::options() const { return impl_->options; }

Report Validator::check(lcw_data_t* config, lcw_data_t const* previous) const {
  Report report;
  auto fail = [&](char const* rule, std::string reason) {
    report.valid = false;
    Finding finding;
    finding.rule = rule;
    finding.reason = std::move(reason);
    report.findings.push_back(std::move(finding));
  };
  if (!impl_->usable) {
    fail("specification", "no usable specification");
    return report;
  }
  if (config == nullptr) {
    fail("mode", "no configuration");
    return report;
  }
  if (cfg_get_type(config) != ELEMENT_OBJECT) {
    fail("mode", "invalid object type");
    return report;
  }
  std::lock_guard<std::mutex> guard(impl_->lock);
  Cause cause;
  if (validate_config_json(config, const_cast<lcw_data_t*>(previous), impl_->spec, cause))
    return report;
  Finding finding;
  finding.path = cause.path_string;
  finding.segments = split_string(cause.path_string.c_str(), '/');
  finding.reason = cause.reason;
  if (cause.description) finding.description = cfg_serialize_compact(cause.description);
  report.valid = false;
  report.findings.push_back(std::move(finding));
  return report;
}

lcw_data_t* Validator::valid_values(std::string_view path, lcw_data_t const* config) const {
  if (!impl_->usable) return nullptr;
  std::lock_guard<std::mutex> guard(impl_->lock);
  return get_valid_values_list(const_cast<lcw_data_t*>(config), impl_->spec,
                               std::string(path).c_str());
}

lcw_data_t* Validator::description(std::string_view, lcw_data_t const*) const { return nullptr; }

}  // namespace libvalidator
