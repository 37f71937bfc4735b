/*
 * Turns message bodies into Message values, builds the bodies sent back, and reads typed members
 * out of parameter trees. parse_message() checks a body step by step and reports a failure as a
 * message of kind `invalid`, ready to be answered, while glimpse() searches the raw edges of a
 * body that was too large to parse. Ids are carried as JSON text from reading to answering, so
 * result_message() and error_message() can insert them unchanged.
 */
#include "jsonrpc.h"

#include <cstring>

#include "../json_out.h"

namespace validator_lsp {

namespace {

using validator_tool::json_quote;

// The id defaults to null for failures found before it could be read.
Message invalid(int code, std::string problem, std::string id = "null") {
  Message message;
  message.kind = Message::Kind::invalid;
  message.code = code;
  message.problem = std::move(problem);
  message.id = std::move(id);
  return message;
}

// The id as JSON, or "" when it is of a kind JSON-RPC does not allow.
std::string id_json(lcw_data_t* id) {
  // The kind of the id is kept: the number 7 becomes 7 and the string "7" becomes "7" with its
  // quotes, so the peer can match the answer to its request.
  int64_t number = 0;
  if (cfg_integer_of(id, &number)) return std::to_string(number);
  size_t length = 0;
  if (char const* text = cfg_string_of(id, &length))
    return json_quote(std::string_view(text, length));
  return "";
}

// The value of the first member `key` in `text`, a piece of a message: a
// string (decoded) or a number (as written). A quote that a backslash
// escapes belongs to a string's inside, so "\"uri\"" in a document's text
// is not the member.
std::string glimpsed(std::string_view text, std::string_view key, bool& quoted) {
  // The quotes are part of the search, so "id" does not match the end of a longer name.
  std::string const token = "\"" + std::string(key) + "\"";
  for (size_t at = text.find(token); at != std::string_view::npos; at = text.find(token, at + 1)) {
    if (at > 0 && text[at - 1] == '\\') continue;
    size_t i = at + token.size();
    while (i < text.size() &&
           (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n'))
      ++i;
    // Without a colon the match is a string value, not a member's name, and the search goes on.
    if (i >= text.size() || text[i] != ':') continue;
    ++i;
    while (i < text.size() &&
           (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n'))
      ++i;
    size_t end = i;
    quoted = i < text.size() && text[i] == '"';
    if (quoted) {
      // The character after a backslash is skipped, so in "a\"b" the scan stops at the last quote,
      // not the one inside.
      for (end = i + 1; end < text.size() && text[end] != '"'; ++end)
        if (text[end] == '\\') ++end;
      // The piece ends inside the string. Nothing is returned rather than half a value, which lets
      // the caller try the other piece.
      if (end >= text.size()) return "";
      // The library's reader decodes the escapes.
      Tree value(cfg_parse_buffer_ex(text.data() + i, end + 1 - i, nullptr));
      size_t length = 0;
      char const* decoded = cfg_string_of(value.get(), &length);
      return decoded ? std::string(decoded, length) : "";
    }
    while (end < text.size() && (text[end] == '-' || (text[end] >= '0' && text[end] <= '9'))) ++end;
    // A value that is neither a string nor starts like a number, such as null or an object, gives
    // "".
    return std::string(text.substr(i, end - i));
  }
  return "";
}

std::string glimpsed(std::string_view head, std::string_view tail, std::string_view key,
                     bool& quoted) {
  std::string value = glimpsed(head, key, quoted);
  // When the tail is searched, `quoted` is written again, so it describes the piece searched last.
  return value.empty() ? glimpsed(tail, key, quoted) : value;
}

}  // namespace

Glimpse glimpse(std::string_view head, std::string_view tail) {
  Glimpse out;
  bool quoted = false;
  out.method = glimpsed(head, tail, "method", quoted);
  out.uri = glimpsed(head, tail, "uri", quoted);
  std::string const id = glimpsed(head, tail, "id", quoted);
  // `quoted` still belongs to the id here because the id is read last. The string abc gets its
  // quotes back, while 7 stays as it is.
  if (!id.empty()) out.id = quoted ? json_quote(id) : id;
  return out;
}

Message parse_message(std::string_view body) {
  if (std::memchr(body.data(), '\0', body.size()) != nullptr)
    return invalid(kParseError, "the message holds a NUL byte");
  cfg_parse_error error{};
  Tree tree(cfg_parse_buffer_ex(body.data(), body.size(), &error));
  if (tree == nullptr)
    return invalid(kParseError, "the message is not JSON: line " + std::to_string(error.line) +
                                    ", column " + std::to_string(error.column) + ": " +
                                    error.message);
  // An array is valid JSON, so it gets its own message instead of the general one below.
  if (cfg_get_type(tree.get()) == ELEMENT_ARRAY)
    return invalid(kInvalidRequest, "batches of messages are not supported");
  if (cfg_get_type(tree.get()) != ELEMENT_OBJECT)
    return invalid(kInvalidRequest, "the message is not a JSON object");

  lcw_data_t* root = tree.get();
  bool const has_id = cfg_contain_param(root, "id");
  // An "id" member for which cfg_get_child gives null keeps this value, and has_id still makes the
  // message a request.
  std::string id = "null";
  if (has_id && cfg_get_child(root, "id") != nullptr) {
    id = id_json(cfg_get_child(root, "id"));
    if (id.empty()) return invalid(kInvalidRequest, "the id is neither a number nor a string");
  }
  // The id has been read by now, so this error and the later ones can be answered under it.
  std::string version;
  if (!text_member(root, "jsonrpc", version) || version != "2.0")
    return invalid(kInvalidRequest, "not a JSON-RPC 2.0 message (\"jsonrpc\": \"2.0\")", id);

  Message message;
  message.id = id;
  if (!cfg_contain_param(root, "method")) {
    // Without a method the message can only be an answer, which needs an id and either "result" or
    // "error".
    if (!has_id || (!cfg_contain_param(root, "result") && !cfg_contain_param(root, "error")))
      return invalid(kInvalidRequest, "a message needs a \"method\"", id);
    message.kind = Message::Kind::response;
    message.tree = std::move(tree);
    return message;
  }
  if (!text_member(root, "method", message.method))
    return invalid(kInvalidRequest, "the method is not a string", id);
  message.kind = has_id ? Message::Kind::request : Message::Kind::notification;
  // `params` points into the tree that the message takes over on the next line, so it must not be
  // used after message.tree is gone.
  message.params = cfg_get_child(root, "params");
  message.tree = std::move(tree);
  return message;
}

// `id` and `result_json` are inserted as they are, so both must already be JSON.
std::string result_message(std::string const& id, std::string const& result_json) {
  return "{\"jsonrpc\": \"2.0\", \"id\": " + id + ", \"result\": " + result_json + "}";
}

std::string error_message(std::string const& id, int code, std::string const& text) {
  // Here `text` is plain text: JsonObject quotes it, while `id` goes in unchanged.
  return "{\"jsonrpc\": \"2.0\", \"id\": " + id + ", \"error\": " +
         validator_tool::JsonObject().number("code", code).text("message", text).str() + "}";
}

std::string notification_message(char const* method, std::string const& params_json) {
  return "{\"jsonrpc\": \"2.0\", \"method\": " + json_quote(method) +
         ", \"params\": " + params_json + "}";
}

lcw_data_t* object_member(lcw_data_t* node, char const* key) {
  lcw_data_t* child = cfg_get_child(node, key);
  return cfg_get_type(child) == ELEMENT_OBJECT ? child : nullptr;
}

lcw_data_t* array_member(lcw_data_t* node, char const* key) {
  lcw_data_t* child = cfg_get_child(node, key);
  return cfg_get_type(child) == ELEMENT_ARRAY ? child : nullptr;
}

// `out` changes only on success, so a caller's initial value survives a missing member.
bool text_member(lcw_data_t* node, char const* key, std::string& out) {
  size_t length = 0;
  char const* text = cfg_string_of(cfg_get_child(node, key), &length);
  if (text == nullptr) return false;
  out.assign(text, length);
  return true;
}

std::string text_member_or(lcw_data_t* node, char const* key, std::string fallback) {
  std::string out;
  // A member that is present but empty gives "", not the fallback.
  return text_member(node, key, out) ? out : fallback;
}

bool integer_member(lcw_data_t* node, char const* key, int64_t& out) {
  return cfg_integer_of(cfg_get_child(node, key), &out) != 0;
}

bool boolean_member(lcw_data_t* node, char const* key, bool& out) {
  // The library writes an int, so the value goes through a local and `out` is set only when the
  // member is a boolean.
  int value = 0;
  if (!cfg_boolean_of(cfg_get_child(node, key), &value)) return false;
  out = value != 0;
  return true;
}

}  // namespace validator_lsp
