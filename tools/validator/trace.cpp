#include "trace.h"

#include <string>

#include "json_out.h"
#include "libvalidator/cause.h"
#include "libvalidator/spec.h"
#include "libvalidator/walk.h"
#include "secrets.h"
#include "tool_common.h"

namespace validator_tool {

namespace {

char const* mode_name(lcw_data_t* spec) {
  switch (libvalidator::get_spec_mode(spec)) {
    case libvalidator::spec_mode_object: return "object";
    case libvalidator::spec_mode_value_list: return "value-list";
    case libvalidator::spec_mode_object_list: return "object-list";
    case libvalidator::spec_mode_value: return "value";
    default: return nullptr;
  }
}

// One line per element entered. The walk reports an object list twice in a
// row (on entry and when its items are visited); the repeat is not printed.
class Tracer {
 public:
  explicit Tracer(FILE* out) : out_(out) {}

  void operator()(char const* name, lcw_data_t* node, lcw_data_t* spec,
                  libvalidator::Cause const& cause) {
    if (node == last_node_ && spec == last_spec_ && spec != nullptr) return;
    last_node_ = node;
    last_spec_ = spec;

    // Named elements are already on the path stack when they are reported;
    // value-list elements are not.
    size_t depth = cause.path.size();
    if (name != nullptr && depth > 0) --depth;
    std::string line(depth * 2, ' ');
    line += name ? name : "[]";

    element_type kind = cfg_get_type(node);
    if (kind == ELEMENT_SIMPLE)
      line += " = " + json_quote(shown_value(spec, cfg_object_to_string(node)));
    char const* type = cfg_get_param(spec, "type");
    char const* mode = mode_name(spec);
    if (spec == nullptr)
      line += " (no specification)";
    else if (mode == nullptr)
      line += " (no valid mode)";
    else if (kind == ELEMENT_SIMPLE || mode == std::string("value"))
      line += std::string(" (") + (type ? type : "no type") + ")";
    else
      line += std::string(" (") + mode + (type ? std::string(", ") + type : "") + ")";
    std::fprintf(out_, "%s\n", line.c_str());
  }

 private:
  FILE* out_;
  lcw_data_t* last_node_ = nullptr;
  lcw_data_t* last_spec_ = nullptr;
};

}  // namespace

void print_trace(lcw_data_t* config, lcw_data_t* previous, lcw_data_t* spec, FILE* out) {
  // The walk repairs what it checks and merges board fragments into the
  // specification; the session's own trees stay apart.
  Tree copy(cfg_deep_copy(config));
  Tree spec_copy(cfg_deep_copy(spec));
  libvalidator::Cause cause;
  cause.observer = Tracer(out);
  libvalidator::validate_config_json(copy.get(), previous, spec_copy.get(), cause);
  std::fflush(out);
}

}  // namespace validator_tool
