#ifndef LIBVALIDATOR_TOOLS_VALIDATOR_LSP_SERVER_H_
#define LIBVALIDATOR_TOOLS_VALIDATOR_LSP_SERVER_H_

// The language server: the lifecycle, the documents in step with the
// client, and their diagnostics, hover and completion.
//
// One thread. Messages are handled as they come; the checks wait until no
// more input is waiting, so a burst of edits is checked once, on its last
// text. Hover and completion check their document first when it is due.
// While the input is idle, the files the documents depend on (the
// specification, limits file and project file on disk) are looked at every
// two seconds, and what depends on a changed one is checked again.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "diagnostics.h"
#include "documents.h"
#include "framing.h"
#include "jsonrpc.h"
#include "project.h"
#include "sessions.h"

namespace validator_lsp {

class Server {
 public:
  // Reads messages from `in` and writes to `out`; documents of more than
  // `max_input_size` bytes are refused.
  Server(int in, int out, size_t max_input_size);

  // Serves until "exit" or the end of the input. The exit status: 0 after
  // "shutdown", else 1.
  int run();

 private:
  enum class Stage { starting, running, shut_down };

  void handle(Frame& frame);
  void refused(Frame const& frame);
  void handle_message(Message& message);
  void request(Message& message);
  void notification(Message& message);
  std::string initialize(lcw_data_t* params);
  std::string hover(lcw_data_t* params);
  std::string completion(lcw_data_t* params);
  void opened(lcw_data_t* params);
  void changed(lcw_data_t* params);
  void closed(lcw_data_t* params);
  void too_large(std::string const& uri);
  void configured(lcw_data_t* settings);

  void refresh();
  bool due(Document const& document);
  void check(Document& document);
  Document* checked_document(lcw_data_t* params, size_t& offset);
  std::string dependencies(Document const& document);
  libvalidator::Options options_for(Settings const& settings) const;
  Settings const* client() const { return client_ ? client_.get() : nullptr; }
  // `config` is the document parsed, or null when it is not JSON.
  std::vector<Diagnostic> configuration_diagnostics(Document& document, Assignment const& assigned,
                                                    LineIndex const& index,
                                                    lcw_data_t const* config);

  void send(std::string const& body);
  void publish(Document& document, std::vector<Diagnostic> const& diagnostics);
  // window/showMessage's types.
  static constexpr int kMessageError = 1;
  static constexpr int kMessageWarning = 2;
  static constexpr int kMessageInfo = 3;
  void show_message(int type, std::string const& text);

  FrameReader reader_;
  int out_;
  size_t max_input_size_;
  Stage stage_ = Stage::starting;
  bool exit_ = false;
  bool broken_ = false;  // the client no longer reads
  Encoding encoding_ = Encoding::utf16;
  std::string root_;                  // the workspace's folder
  std::unique_ptr<Settings> client_;  // the client's settings, when they name a specification
  unsigned settings_generation_ = 0;
  bool told_unknown_ = false;
  Documents documents_;
  Sessions sessions_;
};

}  // namespace validator_lsp

#endif  // LIBVALIDATOR_TOOLS_VALIDATOR_LSP_SERVER_H_
