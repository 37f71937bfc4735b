/*
 * Turns a scanned cursor into completion items and writes them as the protocol's list. For a
 * configuration the names and values come from the compiled specification; for a specification
 * they come from the library's own tables of attributes, types and modes. The cursor's place
 * decides between names and values, and a place where nothing is typed gives an empty list.
 * completion_list then gives the items one shared range to replace. That range takes in a string's
 * quotes, so each item's text is a whole JSON token.
 */
#include "completion.h"

#include <algorithm>

#include "../json_out.h"
#include "allowed.h"
#include "libvalidator/type_reference.h"
#include "spec_places.h"

namespace validator_lsp {

namespace {

using validator_tool::json_quote;
using validator_tool::JsonObject;

// CompletionItemKind.
constexpr int kProperty = 10;
constexpr int kValue = 12;
constexpr int kEnumMember = 20;
constexpr int kClass = 7;

bool present(Cursor const& cursor, std::string const& name) {
  return std::find(cursor.members.begin(), cursor.members.end(), name) != cursor.members.end();
}

std::string position_json(Position const& position) {
  return JsonObject().number("line", position.line).number("character", position.character).str();
}

// An unknown type gives an empty string, which completion_list leaves out of the item.
std::string summary_of(char const* type) {
  libvalidator::TypeInfo const* info = libvalidator::find_type_info(type);
  return info ? info->summary : "";
}

void member_names(Cursor const& cursor, Compiled const& compiled,
                  std::vector<CompletionItem>& out) {
  // An array's elements have no names to offer.
  if (cursor.in_array) return;
  lcw_data_t* map = member_map_at(compiled.tree.get(), cursor.path);
  Lcw::cfg_iterate_objects(map, [&](char const* name, lcw_data_t* element) {
    // Entries that are not objects define no member and are passed over. The scanner leaves the
    // name under the cursor out of `members`, so the name being edited is still offered.
    if (name == nullptr || cfg_get_type(element) != ELEMENT_OBJECT || present(cursor, name))
      return Lcw::Continue;
    CompletionItem item;
    item.label = name;
    item.kind = kProperty;
    item.detail = element_kind(element);
    item.documentation = summary_of(text_of(element, "type").c_str());
    item.text = json_quote(name);
    out.push_back(std::move(item));
    return Lcw::Continue;
  });
}

void member_values(Cursor const& cursor, Compiled const& compiled, lcw_data_t* config,
                   std::vector<CompletionItem>& out) {
  std::vector<std::string> const path = member_path(cursor);
  lcw_data_t* element = element_at(compiled.tree.get(), path);
  if (element == nullptr) return;
  // In a value-list the cursor stands on one item, so the type and "$ref" that matter are those of
  // "$item", not of the list.
  lcw_data_t* value_spec =
      text_of(element, "mode") == "value-list" ? cfg_get_subtree(element, "$item") : element;
  bool const reference = cfg_contain_param(value_spec, "$ref");
  bool const boolean = text_of(value_spec, "type") == "boolean";
  // Held until the function ends, because the loop reads nodes listed from this tree.
  Tree const values = allowed_values(compiled, path, element, config);
  for (lcw_data_t* value : listed_values(values.get())) {
    CompletionItem item;
    item.label = node_text(value);
    item.kind = reference ? kValue : kEnumMember;
    item.detail = reference ? "a member of " + text_of(value_spec, "$ref") : element_kind(element);
    cfg_value_kind const kind = cfg_value_kind_of(value);
    // Inside quotes the inserted text must bring its own, as it replaces the whole token: a listed
    // 5 becomes 5 at an unquoted cursor but "5" in a string. For a boolean type the label goes in
    // bare whatever kind of node lists it.
    bool const bare = !cursor.quoted && (boolean || kind == CFG_VALUE_INTEGER ||
                                         kind == CFG_VALUE_DOUBLE || kind == CFG_VALUE_BOOLEAN);
    item.text = bare ? item.label : json_quote(item.label);
    out.push_back(std::move(item));
  }
}

CompletionItem attribute_item(libvalidator::AttributeInfo const& attribute, std::string detail) {
  CompletionItem item;
  item.label = attribute.name;
  item.kind = kProperty;
  item.detail = std::move(detail);
  item.documentation = attribute.meaning;
  item.text = json_quote(attribute.name);
  return item;
}

}  // namespace

std::vector<CompletionItem> configuration_completion(Cursor const& cursor, Compiled const& compiled,
                                                     lcw_data_t* config) {
  std::vector<CompletionItem> out;
  if (cursor.place == Cursor::Place::key) member_names(cursor, compiled, out);
  if (cursor.place == Cursor::Place::value) member_values(cursor, compiled, config, out);
  return out;
}

std::vector<CompletionItem> specification_completion(Cursor const& cursor) {
  std::vector<CompletionItem> out;
  SpecContext const context = spec_context(cursor);
  // Attributes, types and modes belong to element objects; elsewhere in a specification the list
  // stays empty.
  if (context.object != SpecObject::element) return out;
  if (cursor.place == Cursor::Place::key) {
    // `scopes` is a bit mask: one bit shared with the context is enough for the attribute to be
    // offered.
    for (libvalidator::ElementAttributeInfo const& element : libvalidator::element_attributes())
      if ((element.scopes & context.scopes) && !present(cursor, element.attribute.name))
        out.push_back(attribute_item(element.attribute,
                                     libvalidator::attribute_kind_name(element.attribute.kind)));
    // A type that is missing or still half typed finds no entry, and then just the attributes
    // common to elements are offered.
    if (libvalidator::TypeInfo const* info = libvalidator::find_type_info(context.type.c_str()))
      for (libvalidator::AttributeInfo const& attribute : info->attributes)
        if (!present(cursor, attribute.name))
          out.push_back(attribute_item(
              attribute, std::string(libvalidator::attribute_kind_name(attribute.kind)) +
                             ", read by " + info->name));
    return out;
  }
  if (cursor.place != Cursor::Place::value) return out;
  if (cursor.key == "type") {
    for (libvalidator::TypeInfo const& info : libvalidator::type_reference()) {
      CompletionItem item;
      item.label = info.name;
      item.kind = kClass;
      item.detail = info.summary;
      item.documentation = info.accepts;
      item.text = json_quote(info.name);
      out.push_back(std::move(item));
    }
    // This choice is not in the type table, so it is added by hand, and only where the element's
    // scope includes values.
    if (context.scopes & libvalidator::scope_value) {
      CompletionItem choice;
      choice.label = "switch-type";
      choice.kind = kClass;
      choice.detail = "the type comes from a case of \"switch-type-cases\"";
      choice.text = json_quote(choice.label);
      out.push_back(std::move(choice));
    }
  } else if (cursor.key == "mode") {
    for (char const* mode : element_modes()) {
      CompletionItem item;
      item.label = mode;
      item.kind = kEnumMember;
      item.text = json_quote(mode);
      out.push_back(std::move(item));
    }
  }
  return out;
}

std::string completion_list(std::vector<CompletionItem> const& items, Range const& replaced) {
  // All items replace the same token, so the range is written once and reused in each textEdit.
  std::string const range = JsonObject()
                                .raw("start", position_json(replaced.start))
                                .raw("end", position_json(replaced.end))
                                .str();
  std::string list = "[";
  for (size_t i = 0; i < items.size(); ++i) {
    CompletionItem const& item = items[i];
    JsonObject object;
    object.text("label", item.label).number("kind", item.kind);
    if (!item.detail.empty()) object.text("detail", item.detail);
    if (!item.documentation.empty())
      object.raw("documentation",
                 JsonObject().text("kind", "markdown").text("value", item.documentation).str());
    // Clients filter by comparing filterText with the text in the replaced range. That text may
    // begin with a quote, so the filter is the quoted insertion text and not the label.
    object.text("filterText", item.text)
        .raw("textEdit", JsonObject().raw("range", range).text("newText", item.text).str());
    list += (i ? ", " : "") + object.str();
  }
  return JsonObject().boolean("isIncomplete", false).raw("items", list + "]").str();
}

}  // namespace validator_lsp
