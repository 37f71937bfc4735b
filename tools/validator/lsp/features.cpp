// The server's answers about a place in a document: hover and completion.

#include "../json_out.h"
#include "completion.h"
#include "hover.h"
#include "server.h"

namespace validator_lsp {

namespace {

using validator_tool::JsonObject;

std::string range_json(Range const& range) {
  auto position = [](Position const& p) {
    return JsonObject().number("line", p.line).number("character", p.character).str();
  };
  return JsonObject().raw("start", position(range.start)).raw("end", position(range.end)).str();
}

}  // namespace

// Gives null for a document that is not open, one whose text was refused, or a position without
// integer "line" and "character"; the callers then answer "null". `offset` is set only when a
// document is returned.
Document* Server::checked_document(lcw_data_t* params, size_t& offset) {
  Document* document =
      documents_.find(text_member_or(object_member(params, "textDocument"), "uri"));
  lcw_data_t* at = object_member(params, "position");
  Position position;
  if (document == nullptr || document->refused > 0 || !integer_member(at, "line", position.line) ||
      !integer_member(at, "character", position.character))
    return nullptr;
  // The callers go on to use `role`, `compiled` and `tree`, which describe the last check, so a
  // due check has to run before they look.
  if (due(*document)) check(*document);
  offset = offset_of(document->text, position, encoding_);
  return document;
}

std::string Server::hover(lcw_data_t* params) {
  size_t offset = 0;
  Document* document = checked_document(params, offset);
  if (document == nullptr) return "null";
  Cursor const cursor = cursor_at(document->text, offset, CursorMode::hover);
  std::string text;
  // `compiled` is dereferenced here, so a configuration without it leaves `text` empty and gets
  // the same "null" as a document of any other role.
  if (document->role == Role::configuration && document->compiled != nullptr)
    text = configuration_hover(cursor, *document->compiled, document->tree.get());
  else if (document->role == Role::specification)
    text = specification_hover(cursor);
  if (text.empty()) return "null";
  // The cursor's ends are offsets into the text; the index turns them back into lines and
  // characters in the client's encoding.
  LineIndex const index(document->text, encoding_);
  return JsonObject()
      .raw("contents", JsonObject().text("kind", "markdown").text("value", text).str())
      .raw("range", range_json(Range{index.position(cursor.start), index.position(cursor.end)}))
      .str();
}

std::string Server::completion(lcw_data_t* params) {
  size_t offset = 0;
  Document* document = checked_document(params, offset);
  if (document == nullptr) return "null";
  Cursor const cursor = cursor_at(document->text, offset, CursorMode::completion);
  std::vector<CompletionItem> items;
  if (document->role == Role::configuration && document->compiled != nullptr)
    items = configuration_completion(cursor, *document->compiled, document->tree.get());
  else if (document->role == Role::specification)
    items = specification_completion(cursor);
  // Unlike hover, an empty list is still sent as a list, with the cursor's range beside it.
  LineIndex const index(document->text, encoding_);
  return completion_list(items, Range{index.position(cursor.start), index.position(cursor.end)});
}

}  // namespace validator_lsp
