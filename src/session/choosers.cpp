/*
 * Extracts from a specification the paths or files that choose its derivation, then looks up their
 * current values on each check. The reading step does the tree access and path compilation once;
 * both lookups afterwards go through value_of and touch only the stored texts and paths.
 * Conditions and the switch type are independent, so either half may be unusable while the other
 * still answers.
 */
#include "session/choosers.h"

#include <cstring>

#include "libvalidator/spec.h"

namespace libvalidator {
namespace session {

std::unique_ptr<Choosers const> Choosers::read(lcw_data_t* spec) {
  bool const conditions = cfg_contain_param(spec, "conditions") != 0;
  char const* type = cfg_get_param(spec, "type");
  bool const switches = type != nullptr && std::strcmp(type, "switch-type") == 0;
  if (!conditions && !switches) return nullptr;
  auto out = std::make_unique<Choosers>();
  if (conditions) {
    lcw_data_t* list = cfg_get_subtree(spec, "conditions");
    // A "conditions" that is not an array counts as zero entries and stays usable, so
    // condition_values then returns true and appends nothing.
    int const count = cfg_get_type(list) == ELEMENT_ARRAY ? cfg_get_array_length(list) : 0;
    out->conditions_usable_ = true;
    for (int i = 0; out->conditions_usable_ && i < count; ++i) {
      lcw_data_t* condition = cfg_get_array_element(list, i);
      Chooser chooser;
      char const* text = nullptr;
      if (cfg_get_child(condition, "condition-param-cases")) {
        if (cfg_contain_param(condition, "condition-param-path")) {
          text = cfg_get_param(condition, "condition-param-path");
          if (text) chooser.path = CompiledPath(text);
        } else if (cfg_contain_param(condition, "condition-file-exists")) {
          text = cfg_get_param(condition, "condition-file-exists");
          chooser.by_file = true;
        }
      }
      // One entry without cases, or without a textual path or file, ends the loop and makes all
      // the conditions unusable, not just its own.
      out->conditions_usable_ = text != nullptr;
      if (text) chooser.text = text;
      out->conditions_.push_back(std::move(chooser));
    }
  }
  if (switches) {
    if (char const* text = cfg_get_param(spec, "switch-type-param")) {
      out->switch_usable_ = true;
      out->switch_param_.text = text;
      out->switch_param_.path = CompiledPath(text);
    }
  }
  return out;
}

char const* Choosers::value_of(Chooser const& chooser, ValueContext const& where) {
  // A file's existence is looked at every time, as the derivation does.
  if (chooser.by_file) return get_condition_file_exists_value(chooser.text.c_str());
  bool exact = true;
  lcw_data_t* node = chooser.path.find(where, &exact);
  // When the compiled path cannot give an exact answer, the lookup falls back to resolving the
  // original text, which is why the text is kept beside the path.
  if (exact) return cfg_object_to_string(node);
  return cfg_get_param_from_path_helper(where.root, where.parent, chooser.text.c_str(), where.cause);
}

bool Choosers::condition_values(ValueContext const& where, std::string& chain) const {
  if (!conditions_usable_) return false;
  for (Chooser const& chooser : conditions_) {
    char const* value = value_of(chooser, where);
    if (value == nullptr) return false;
    // The zero keeps neighbouring values apart: "a","bc" and "ab","c" would both read "abc"
    // without it. On an early false, values already appended stay in the chain.
    chain.append(value, std::strlen(value) + 1);
  }
  return true;
}

char const* Choosers::switch_value(ValueContext const& where) const {
  return switch_usable_ ? value_of(switch_param_, where) : nullptr;
}

}  // namespace session
}  // namespace libvalidator
