/*
 * Builds the markdown shown for the member under the cursor, from the specification's element and
 * the library's type records. For a configuration, the cursor's member path finds the element in
 * the compiled specification and the value in the configuration, and the text grows from path and
 * kind to value, allowed values and description. For a specification, the cursor's context decides
 * whether an attribute's name or its value is explained. Both give "" when there is nothing to
 * say.
 */
#include "hover.h"

#include "../json_out.h"
#include "../report_text.h"
#include "../secrets.h"
#include "allowed.h"
#include "libvalidator/type_reference.h"
#include "spec_places.h"

namespace validator_lsp {

namespace {

std::string code(std::string const& text) { return "`" + text + "`"; }

std::string type_summary(std::string const& type) {
  libvalidator::TypeInfo const* info = libvalidator::find_type_info(type.c_str());
  return info ? info->summary : "";
}

// The type's own attributes are searched first, so their meaning wins over a general element
// attribute of the same name. A type without a record leaves just the general ones.
std::string attribute_hover(std::string const& name, std::string const& type) {
  if (libvalidator::TypeInfo const* info = libvalidator::find_type_info(type.c_str()))
    for (libvalidator::AttributeInfo const& attribute : info->attributes)
      if (name == attribute.name)
        return "**" + code(name) + "** (" + libvalidator::attribute_kind_name(attribute.kind) +
               ", read by " + code(type) + ")\n\n" + attribute.meaning;
  for (libvalidator::ElementAttributeInfo const& element : libvalidator::element_attributes())
    if (name == element.attribute.name)
      return "**" + code(name) + "** (" +
             libvalidator::attribute_kind_name(element.attribute.kind) + ")\n\n" +
             element.attribute.meaning;
  return "";
}

}  // namespace

std::string configuration_hover(Cursor const& cursor, Compiled const& compiled,
                                lcw_data_t* config) {
  if (cursor.place == Cursor::Place::none || cursor.start == cursor.end) return "";
  if (cursor.place == Cursor::Place::key && cursor.key.empty()) return "";
  std::vector<std::string> const path = member_path(cursor);
  std::string out = "**" + joined(path) + "**";
  lcw_data_t* element = element_at(compiled.tree.get(), path);
  // The path is still shown for an unknown member, so the user sees which member was looked up.
  if (element == nullptr) return out + "\n\nnot in the specification (a strict check reports it)";
  out += ": " + element_kind(element);
  std::string const type = text_of(element, "type");
  // A value-list keeps its type in "$item", not on the element itself.
  std::string const summary = type_summary(text_of(element, "mode") == "value-list"
                                               ? text_of(cfg_get_subtree(element, "$item"), "type")
                                               : type);
  if (!summary.empty()) out += "\n\n" + summary;
  // A "value" has one value to show. A "value-list" skips that but goes on to the allowed values,
  // and any other mode ends with its summary.
  if (text_of(element, "mode") != "value") {
    if (text_of(element, "mode") != "value-list") return out;
  } else {
    libvalidator::TypeInfo const* info = libvalidator::find_type_info(type.c_str());
    // Either mark is enough: one on the element, or one on its type's record.
    bool const secret = validator_tool::marked_secret(element) || (info != nullptr && info->secret);
    lcw_data_t* node = validator_tool::node_at(config, path);
    // A member that is missing from the configuration or is not a simple value gets no value line.
    if (cfg_get_type(node) == ELEMENT_SIMPLE) {
      std::string const value = node_text(node);
      out += "\n\nvalue: " + code(secret ? validator_tool::kMasked
                                         : validator_tool::shown_value(element, value.c_str()));
    }
    if (secret) out += "\n\na secret: its value is never shown";
  }
  // The allowed values as they apply here; the description when it says
  // more than they do (or they say nothing).
  Tree const values = allowed_values(compiled, path, element, config);
  std::string const allowed = validator_tool::allowed_values_text(values.get());
  Tree const description(compiled.validator.description(joined(path), config));
  std::string const described = validator_tool::description_text(
      description ? validator_tool::to_json_compact(description.get()) : "");
  if (!allowed.empty()) out += "\n\nallowed: " + allowed;
  // A description that only repeats the allowed values is left out: with `allowed` "a, b", the
  // text "allowed: a, b" is not added again.
  if (!described.empty() && described != "allowed: " + allowed) out += "\n\n" + described;
  // An element without a type of its own, such as a value-list, has its reference looked up in
  // "$item".
  std::string const ref =
      text_of(type.empty() ? cfg_get_subtree(element, "$item") : element, "$ref");
  // Used when no allowed values could be listed: the text then names the place they come from.
  if (!ref.empty() && allowed.empty())
    out += "\n\nallowed: the names of the members of " + code(ref);
  return out;
}

std::string specification_hover(Cursor const& cursor) {
  if (cursor.start == cursor.end) return "";
  SpecContext const context = spec_context(cursor);
  // Attributes have a meaning only inside an element's object; elsewhere in a specification
  // nothing is shown.
  if (context.object != SpecObject::element) return "";
  if (cursor.place == Cursor::Place::key) return attribute_hover(cursor.key, context.type);
  if (cursor.place != Cursor::Place::value) return "";
  if (cursor.key == "type") {
    libvalidator::TypeInfo const* info = libvalidator::find_type_info(cursor.token.c_str());
    // A type name without a record, perhaps one still being typed, gets the explanation of the
    // "type" attribute instead.
    if (info == nullptr) return attribute_hover("type", "");
    return "**" + code(info->name) + "**: " + info->summary + "\n\n" + info->accepts;
  }
  if (cursor.key == "mode") return attribute_hover("mode", "");
  return "";
}

}  // namespace validator_lsp
