/*
 * Finds the values a configuration member may take and picks out those that can be listed singly.
 * listed_values reads either an array or the array under "range", the form allowed_values builds
 * for a value list. It returns raw pointers into the answer, so the answer has to outlive them.
 */
#include "allowed.h"

#include "../json_out.h"
#include "libvalidator/services.h"
#include "spec_places.h"

namespace validator_lsp {

std::string node_text(lcw_data_t* node) {
  size_t length = 0;
  if (char const* text = cfg_string_of(node, &length)) return std::string(text, length);
  return validator_tool::to_json_compact(node);
}

Tree allowed_values(Compiled const& compiled, std::vector<std::string> const& path,
                    lcw_data_t* element, lcw_data_t* config) {
  size_t length = 0;
  char const* mode = cfg_string_of(cfg_get_child(element, "mode"), &length);
  // A missing mode counts as any other mode but "value-list": the session answers by path.
  if (mode == nullptr || std::string_view(mode, length) != "value-list")
    return Tree(compiled.validator.valid_values(joined(path), config));
  lcw_data_t* item = cfg_get_subtree(element, "$item");
  if (cfg_contain_param(item, "$ref"))
    return Tree(libvalidator::get_valid_values_for_spec_reference(config, item));
  lcw_data_t* range = cfg_get_subtree(item, "range");
  // Without a "$ref", only a range written as an array is answered for a value list; otherwise the
  // result is a null tree.
  if (cfg_get_type(range) != ELEMENT_ARRAY) return nullptr;
  Tree answer(cfg_get_empty());
  cfg_insert_child(answer.get(), "range", range);
  return answer;
}

std::vector<lcw_data_t*> listed_values(lcw_data_t* answer) {
  lcw_data_t* list =
      cfg_get_type(answer) == ELEMENT_ARRAY ? answer : cfg_get_subtree(answer, "range");
  std::vector<lcw_data_t*> out;
  if (cfg_get_type(list) != ELEMENT_ARRAY) return out;
  for (int i = 0; i < cfg_get_array_length(list); ++i)
    if (cfg_get_type(cfg_get_array_element(list, i)) == ELEMENT_SIMPLE)
      out.push_back(cfg_get_array_element(list, i));
  return out;
}

}  // namespace validator_lsp
