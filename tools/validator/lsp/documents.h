#ifndef LIBVALIDATOR_TOOLS_VALIDATOR_LSP_DOCUMENTS_H_
#define LIBVALIDATOR_TOOLS_VALIDATOR_LSP_DOCUMENTS_H_

// The documents the client has open, kept in step with its edits (whole
// texts and ranges), and what their last check saw.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "jsonrpc.h"
#include "project.h"
#include "sessions.h"
#include "text.h"

namespace validator_lsp {

struct Document {
  std::string uri;
  std::string path;  // "" when the URI names no file
  std::string text;
  int64_t version = 0;
  // The text was larger than the limit, so it is not kept: `refused` bytes.
  size_t refused = 0;
  uint64_t revision = 1;  // moves with every change

  // The last check: of which revision, with which dependencies.
  uint64_t checked = 0;
  std::string stamp;
  bool published = false;
  Role role = Role::unknown;
  // The session the document was checked with (its specification's, or its
  // own for a specification).
  std::shared_ptr<Compiled const> compiled;
  // The last text of it that was JSON, for hover and completion while it
  // is being typed; only for documents of a moderate size.
  Tree tree;
};

class Documents {
 public:
  // Opens (or opens again) the document; false when the text is larger than
  // `max_size` and was refused.
  bool open(std::string const& uri, std::string text, int64_t version, size_t max_size);
  // A document whose message was too large to be read: its text is
  // unknown, `size` bytes or more. `opening`: it is opened, else only an
  // open one is marked.
  void refuse(std::string const& uri, size_t size, bool opening);
  Document* find(std::string const& uri);
  Document* find_path(std::string const& path);
  void close(std::string const& uri);
  std::map<std::string, Document>& all() { return documents_; }

 private:
  std::map<std::string, Document> documents_;
};

// Applies one entry of a didChange's "contentChanges": a whole text, or a
// range and its replacement. False when it cannot be applied: not a
// change, or a range edit of a refused document (whose text is unknown).
bool apply_change(Document& document, lcw_data_t* change, Encoding encoding, size_t max_size);

}  // namespace validator_lsp

#endif  // LIBVALIDATOR_TOOLS_VALIDATOR_LSP_DOCUMENTS_H_
