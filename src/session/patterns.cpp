#include "session/patterns.h"

#include <cstring>

#include "engine/pattern.h"

namespace libvalidator {
namespace session {

CompiledPatterns::~CompiledPatterns() {
  for (auto const& entry : table_) pattern::release(entry.second);
}

void CompiledPatterns::add(char const* text) {
  if (table_.count(std::string_view(text))) return;
  // A pattern the matcher refuses before compiling stays out: it is refused
  // the same way in every check.
  if (!pattern::is_utf8(text)) return;
  // Nor one whose compiling could take minutes: it is compiled when a value
  // meets it, as without a session.
  if (pattern::compiles_slowly(text)) return;
  texts_.emplace_back(text);
  table_.emplace(std::string_view(texts_.back()), pattern::compile(text));
}

void CompiledPatterns::collect(lcw_data_t* spec) {
  std::vector<lcw_data_t*> work{spec};
  while (!work.empty()) {
    lcw_data_t* node = work.back();
    work.pop_back();
    if (cfg_get_type(node) == ELEMENT_OBJECT) {
      Lcw::cfg_iterate_objects(node, [&](char const* key, lcw_data_t* child) {
        if (std::strcmp(key, "pattern") == 0 && cfg_get_type(child) == ELEMENT_SIMPLE) {
          if (char const* text = cfg_object_to_string(child)) add(text);
        } else if (child) {
          work.push_back(child);
        }
        return Lcw::Continue;
      });
    } else if (cfg_get_type(node) == ELEMENT_ARRAY) {
      int const count = cfg_get_array_length(node);
      for (int i = 0; i < count; ++i)
        if (lcw_data_t* child = cfg_get_array_element(node, i)) work.push_back(child);
    }
  }
}

}  // namespace session
}  // namespace libvalidator
