#include "session/patterns.h"

#include <cstring>

#include "engine/pattern.h"
#include "session/members.h"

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
  visit_members(spec, [this](char const* key, lcw_data_t* child) {
    if (std::strcmp(key, "pattern") != 0 || cfg_get_type(child) != ELEMENT_SIMPLE) return true;
    if (char const* text = cfg_object_to_string(child)) add(text);
    return false;
  });
}

}  // namespace session
}  // namespace libvalidator
