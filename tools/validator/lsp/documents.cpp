/*
 * Keeps the open documents by URI and applies the client's edits to their text. A text over the
 * size limit is not stored: the document stays known but refused, with the size in `refused`,
 * until a full text that fits replaces it. Each stored, edited or refused text raises `revision`.
 */
#include "documents.h"

#include "uri.h"

namespace validator_lsp {

namespace {

void refuse(Document& document, size_t size) {
  ++document.revision;
  document.refused = size;
  document.text.clear();
  // clear alone may keep the buffer, and the point is to let go of an oversized text.
  document.text.shrink_to_fit();
  document.tree.reset();
}

void set_text(Document& document, std::string text, size_t max_size) {
  if (text.size() > max_size) return refuse(document, text.size());
  ++document.revision;
  document.refused = 0;
  document.text = std::move(text);
}

bool read_position(lcw_data_t* node, Position& out) {
  return integer_member(node, "line", out.line) &&
         integer_member(node, "character", out.character) && out.line >= 0 && out.character >= 0;
}

}  // namespace

bool Documents::open(std::string const& uri, std::string text, int64_t version, size_t max_size) {
  Document& document = documents_[uri];
  document.uri = uri;
  document.path = uri_path(uri);
  document.version = version;
  set_text(document, std::move(text), max_size);
  return document.refused == 0;
}

void Documents::refuse(std::string const& uri, size_t size, bool opening) {
  // A change to a document that is not open must not create one.
  if (!opening && find(uri) == nullptr) return;
  Document& document = documents_[uri];
  document.uri = uri;
  document.path = uri_path(uri);
  // Qualified because the member function hides the free one.
  validator_lsp::refuse(document, size);
}

Document* Documents::find(std::string const& uri) {
  auto found = documents_.find(uri);
  return found == documents_.end() ? nullptr : &found->second;
}

Document* Documents::find_path(std::string const& path) {
  if (path.empty()) return nullptr;
  for (auto& [uri, document] : documents_)
    if (document.path == path) return &document;
  return nullptr;
}

void Documents::close(std::string const& uri) { documents_.erase(uri); }

bool apply_change(Document& document, lcw_data_t* change, Encoding encoding, size_t max_size) {
  std::string replacement;
  if (!text_member(change, "text", replacement)) return false;
  lcw_data_t* range = object_member(change, "range");
  if (range == nullptr) {
    set_text(document, std::move(replacement), max_size);
    return true;
  }
  Position start;
  Position end;
  // A refused document has no text left for a partial edit to apply to.
  if (!read_position(object_member(range, "start"), start) ||
      !read_position(object_member(range, "end"), end) || document.refused > 0)
    return false;
  size_t const from = offset_of(document.text, start, encoding);
  size_t const to = offset_of(document.text, end, encoding);
  // Both offsets refer to the text before the edit. With 10 bytes, a range from 2 to 5 and 4 new
  // bytes this gives 11; a reversed range counts as removing nothing, which keeps the subtraction
  // from wrapping.
  size_t const size = document.text.size() - (to > from ? to - from : 0) + replacement.size();
  if (size > max_size) {
    refuse(document, size);
    return true;
  }
  replace_range(document.text, from, to, replacement);
  ++document.revision;
  return true;
}

}  // namespace validator_lsp
