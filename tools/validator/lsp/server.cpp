/*
 * Runs the server's message loop: frames read from the input are parsed, routed by kind and
 * method, and answered or applied to the open documents. What a message may do depends on stage_,
 * which goes from starting to running at initialize and to shut_down at shutdown. Initialization
 * has to come first because it fixes the position encoding and the root folder with which later
 * edits and settings are read. Replies and notifications go out through send, where a failed write
 * sets broken_ and so ends the loop.
 */
#include "server.h"

#include <unistd.h>

#include <climits>
#include <exception>
#include <new>

#include "../json_out.h"
#include "libvalidator/input.h"
#include "uri.h"

namespace validator_lsp {

namespace {

using validator_tool::JsonObject;

// How often an idle server looks at the files its documents depend on.
constexpr int kIdleMilliseconds = 2000;

// UTF-8 when the client offers it (bytes need no counting), else UTF-16,
// the protocol's default, unless the client offers UTF-32 alone.
Encoding chosen_encoding(lcw_data_t* capabilities) {
  lcw_data_t* offered = array_member(object_member(capabilities, "general"), "positionEncodings");
  bool utf16 = false;
  bool utf32 = false;
  for (int i = 0; i < cfg_get_array_length(offered); ++i) {
    size_t length = 0;
    char const* name = cfg_string_of(cfg_get_array_element(offered, i), &length);
    std::string const text = name ? std::string(name, length) : "";
    // Returning here makes the order of the offer irrelevant: ["utf-16", "utf-8"] still gives
    // UTF-8, while ["utf-32", "utf-16"] runs to the end and gives UTF-16.
    if (text == "utf-8") return Encoding::utf8;
    utf16 = utf16 || text == "utf-16";
    utf32 = utf32 || text == "utf-32";
  }
  return utf32 && !utf16 ? Encoding::utf32 : Encoding::utf16;
}

// Takes the first source that yields a path: the first workspace folder, then "rootUri", then
// "rootPath", then the process's current directory. Further workspace folders are not looked at.
std::string workspace_root(lcw_data_t* params) {
  lcw_data_t* folders = array_member(params, "workspaceFolders");
  std::string path;
  if (cfg_get_array_length(folders) > 0)
    path = uri_path(text_member_or(cfg_get_array_element(folders, 0), "uri"));
  if (path.empty()) path = uri_path(text_member_or(params, "rootUri"));
  // "rootPath" is a plain path in the protocol, not a URI, so it is not passed through uri_path.
  if (path.empty()) path = text_member_or(params, "rootPath");
  if (!path.empty()) return absolute_path(path, "/");
  char here[PATH_MAX];
  return ::getcwd(here, sizeof here) ? here : "/";
}

}  // namespace

// With 10 MiB allowed for a document, the reader takes messages of up to 21 MiB. The document's
// own text is still held to max_input_size_ when it is opened or changed.
Server::Server(int in, int out, size_t max_input_size)
    // A document's text travels as a JSON string, which escapes some of its
    // bytes: a message may be larger than the document it carries.
    : reader_(in, 2 * max_input_size + (size_t{1} << 20)),
      out_(out),
      max_input_size_(max_input_size) {}

int Server::run() {
  for (;;) {
    // A wait of 0 only polls, so refresh is put off while messages are queued. Once the queue is
    // empty, the inner loop refreshes after each wait that passes without input.
    if (!reader_.waiting(0)) {
      refresh();
      while (!reader_.waiting(kIdleMilliseconds)) refresh();
    }
    Frame frame = reader_.next();
    if (frame.status == Frame::Status::end) return stage_ == Stage::shut_down ? 0 : 1;
    handle(frame);
    // Tested before broken_, so an exit that follows shutdown still gives 0 when a write has
    // failed since the previous frame.
    if (exit_) return stage_ == Stage::shut_down ? 0 : 1;
    if (broken_) return 1;
  }
}

void Server::handle(Frame& frame) {
  switch (frame.status) {
    case Frame::Status::malformed:
      // JSON-RPC asks for a null id when the request's own could not be read. The loop then goes
      // on to the next frame.
      send(error_message("null", kParseError, "malformed header: " + frame.problem));
      return;
    case Frame::Status::refused: return refused(frame);
    case Frame::Status::message: break;
    case Frame::Status::end: return;
  }
  // Nothing a message brings about ends the server: a request it could not
  // serve is answered with the reason.
  std::string id;
  try {
    Message message = parse_message(frame.body);
    // Handling needs only the parsed message, so the raw bytes, which may carry a whole document,
    // are released first. clear alone would keep the capacity.
    frame.body.clear();
    frame.body.shrink_to_fit();
    // Stays empty for a notification, and when parsing itself throws; the handlers below then send
    // nothing, since JSON-RPC allows no reply to a notification.
    if (message.kind == Message::Kind::request) id = message.id;
    handle_message(message);
  } catch (std::bad_alloc const&) {
    if (!id.empty()) send(error_message(id, kInternalError, "not enough memory"));
  } catch (std::exception const& failure) {
    if (!id.empty()) send(error_message(id, kInternalError, failure.what()));
  }
}

// Works from the head and tail of a frame over the reader's limit: glimpse picks the id, method
// and uri out of them. A request gets an error reply, and the user sees a message in either case.
void Server::refused(Frame const& frame) {
  std::string const why = "a message of " + libvalidator::input_size_text(frame.length) +
                          " is larger than a document within the input size limit of " +
                          libvalidator::input_size_text(max_input_size_) +
                          " (--max-input-size) can be";
  Glimpse const seen = glimpse(frame.head, frame.tail);
  if (!seen.id.empty()) send(error_message(seen.id, kInvalidRequest, why));
  bool const opening = seen.method == "textDocument/didOpen";
  // The client's text has moved on without this server, so the text held for the uri no longer
  // matches it and the document has to be marked as refused.
  if (stage_ == Stage::running && !seen.uri.empty() &&
      (opening || seen.method == "textDocument/didChange"))
    documents_.refuse(seen.uri, frame.length, opening);
  show_message(kMessageError, "validator lsp: " + (seen.uri.empty() ? "" : seen.uri + ": ") + why);
}

void Server::handle_message(Message& message) {
  switch (message.kind) {
    case Message::Kind::invalid:
      send(error_message(message.id, message.code, message.problem));
      return;
    case Message::Kind::response: return;  // the server asks nothing it waits for
    case Message::Kind::request: request(message); return;
    case Message::Kind::notification: notification(message); return;
  }
}

// Each path ends in one reply. Results are built before send is called, so when a handler throws,
// nothing has gone out yet and handle's error reply is the only one.
void Server::request(Message& message) {
  std::string const& method = message.method;
  if (method == "initialize") {
    if (stage_ != Stage::starting)
      return send(error_message(message.id, kInvalidRequest, "initialize was received already"));
    // The stage changes only after this returns: if it throws, the server is still starting and
    // takes another initialize.
    std::string const result = initialize(message.params);
    stage_ = Stage::running;
    return send(result_message(message.id, result));
  }
  if (stage_ == Stage::starting)
    return send(error_message(message.id, kServerNotInitialized, "initialize comes first"));
  if (stage_ == Stage::shut_down)
    return send(
        error_message(message.id, kInvalidRequest, "the server is shut down: only exit is left"));
  if (method == "shutdown") {
    // From here requests are refused and notifications other than exit are dropped; run turns this
    // stage into exit status 0.
    stage_ = Stage::shut_down;
    return send(result_message(message.id, "null"));
  }
  // The methods are named in the test so that an unknown method without parameters is still
  // answered as unknown, not as having wrong parameters.
  if (cfg_get_type(message.params) != ELEMENT_OBJECT &&
      (method == "textDocument/hover" || method == "textDocument/completion"))
    return send(
        error_message(message.id, kInvalidParams, method + " takes an object of parameters"));
  if (method == "textDocument/hover")
    return send(result_message(message.id, hover(message.params)));
  if (method == "textDocument/completion")
    return send(result_message(message.id, completion(message.params)));
  send(error_message(message.id, kMethodNotFound, "unknown method " + method));
}

void Server::notification(Message& message) {
  std::string const& method = message.method;
  // Taken in every stage, hence ahead of the stage test. The flag lets run finish this frame and
  // choose the exit status.
  if (method == "exit") {
    exit_ = true;
    return;
  }
  // A notification cannot be answered, so one that comes too early, too late or without an object
  // of parameters is dropped silently.
  if (stage_ != Stage::running || cfg_get_type(message.params) != ELEMENT_OBJECT) return;
  if (method == "textDocument/didOpen") return opened(message.params);
  if (method == "textDocument/didChange") return changed(message.params);
  if (method == "textDocument/didClose") return closed(message.params);
  if (method == "workspace/didChangeConfiguration")
    return configured(cfg_get_child(message.params, "settings"));
  // didSave, didChangeWatchedFiles: the next refresh sees what changed on disk.
}

std::string Server::initialize(lcw_data_t* params) {
  encoding_ = chosen_encoding(object_member(params, "capabilities"));
  // Has to precede configured, which resolves the relative paths in the settings against root_.
  root_ = workspace_root(params);
  configured(cfg_get_child(params, "initializationOptions"));
  JsonObject sync;
  // Change kind 2 is the protocol's incremental sync: the client sends edited ranges, which
  // changed applies to the held text. Saves need no text for the same reason.
  sync.boolean("openClose", true).number("change", 2).raw("save", "{\"includeText\": false}");
  JsonObject capabilities;
  capabilities.text("positionEncoding", encoding_name(encoding_))
      .raw("textDocumentSync", sync.str())
      .boolean("hoverProvider", true)
      .raw("completionProvider", "{\"triggerCharacters\": [\"\\\"\"]}");
  return JsonObject()
      .raw("capabilities", capabilities.str())
      .raw("serverInfo",
           JsonObject().text("name", "validator").text("version", LIBVALIDATOR_VERSION).str())
      .str();
}

void Server::configured(lcw_data_t* settings) {
  // Settings of other servers, or none, leave this server's as they were.
  lcw_data_t* own = client_settings(settings);
  if (own == nullptr) return;
  // Counted even when the new settings turn out to name no specification, because dropping client_
  // also changes what applies to the documents.
  ++settings_generation_;
  std::vector<SettingsProblem> problems;
  client_ = std::make_unique<Settings>(read_settings(own, root_, problems));
  client_->origin = "the client's settings";
  // Unknown members are only warnings and are not shown. An error is shown as a warning, since the
  // remaining members still take effect.
  for (SettingsProblem const& problem : problems)
    if (problem.error) show_message(kMessageWarning, "validator lsp: settings: " + problem.message);
  // Without a specification the settings decide for no document, so a null client_ leaves the
  // choice to project files.
  if (client_->specification.empty()) client_.reset();
}

void Server::opened(lcw_data_t* params) {
  lcw_data_t* item = object_member(params, "textDocument");
  std::string uri;
  std::string text;
  if (!text_member(item, "uri", uri) || !text_member(item, "text", text)) return;
  int64_t version = 0;
  integer_member(item, "version", version);
  if (!documents_.open(uri, std::move(text), version, max_input_size_)) too_large(uri);
}

void Server::changed(lcw_data_t* params) {
  lcw_data_t* item = object_member(params, "textDocument");
  Document* document = documents_.find(text_member_or(item, "uri"));
  lcw_data_t* changes = array_member(params, "contentChanges");
  if (document == nullptr || changes == nullptr) return;
  // Noted before the edits so that the user is told once, when an edit takes the document over the
  // limit, and not again at each later keystroke.
  bool const refused = document->refused > 0;
  // Each change's range refers to the text left by the one before it, so they run in order and
  // stop at the first that cannot be applied.
  for (int i = 0; i < cfg_get_array_length(changes); ++i)
    if (!apply_change(*document, cfg_get_array_element(changes, i), encoding_, max_input_size_))
      break;
  integer_member(item, "version", document->version);
  if (!refused && document->refused > 0) too_large(document->uri);
}

void Server::too_large(std::string const& uri) {
  show_message(kMessageError, "validator lsp: " + uri + ": larger than the input size limit of " +
                                  libvalidator::input_size_text(max_input_size_) +
                                  " (--max-input-size)");
}

void Server::closed(lcw_data_t* params) {
  std::string const uri = text_member_or(object_member(params, "textDocument"), "uri");
  if (documents_.find(uri) == nullptr) return;
  // Clients keep showing a document's diagnostics until they are replaced; the empty list removes
  // them.
  send(notification_message("textDocument/publishDiagnostics",
                            JsonObject().text("uri", uri).raw("diagnostics", "[]").str()));
  documents_.close(uri);
}

// After one failed write later messages are skipped, and run returns 1 once the frame in hand is
// done, unless that frame was an exit.
void Server::send(std::string const& body) {
  if (!broken_ && !write_all(out_, frame(body))) broken_ = true;
}

void Server::show_message(int type, std::string const& text) {
  send(notification_message("window/showMessage",
                            JsonObject().number("type", type).text("message", text).str()));
}

void Server::publish(Document& document, std::vector<Diagnostic> const& diagnostics) {
  // The version goes along so that the client can tell which state of the text the diagnostics
  // describe.
  send(notification_message("textDocument/publishDiagnostics",
                            publish_params(document.uri, document.version, diagnostics)));
  document.published = true;
}

}  // namespace validator_lsp
