#ifndef LIBVALIDATOR_TOOLS_VALIDATOR_LSP_JSONRPC_H_
#define LIBVALIDATOR_TOOLS_VALIDATOR_LSP_JSONRPC_H_

// JSON-RPC 2.0 messages: reading one from its body, writing requests'
// answers and notifications, and reading members of the parameters.

#include <cstdint>
#include <string>
#include <string_view>

#include "libvalidator/config_tree.h"

namespace validator_lsp {

using libvalidator::Tree;

// Error codes of JSON-RPC and of the protocol.
constexpr int kParseError = -32700;
constexpr int kInvalidRequest = -32600;
constexpr int kMethodNotFound = -32601;
constexpr int kInvalidParams = -32602;
constexpr int kInternalError = -32603;
constexpr int kServerNotInitialized = -32002;
constexpr int kRequestFailed = -32803;

struct Message {
  enum class Kind {
    request,       // a method and an id: answer it
    notification,  // a method without id
    response,      // the peer's answer to a request of ours
    invalid,       // `code` and `problem` say why; answer with id `id`
  };
  Kind kind = Kind::invalid;
  std::string id = "null";  // as JSON: 7, "abc" or null
  std::string method;
  lcw_data_t* params = nullptr;  // inside `tree`; null when absent
  Tree tree;
  int code = kInvalidRequest;
  std::string problem;
};

// Reads one message body.
Message parse_message(std::string_view body);

// What a message too large to be read says of itself, from its first and
// last bytes: the members "method", "id" (as JSON) and "uri" (of the
// document it carries), each "" when not seen there.
struct Glimpse {
  std::string method;
  std::string id;
  std::string uri;
};
Glimpse glimpse(std::string_view head, std::string_view tail);

// Bodies to send.
std::string result_message(std::string const& id, std::string const& result_json);
std::string error_message(std::string const& id, int code, std::string const& text);
std::string notification_message(char const* method, std::string const& params_json);

// Members of a message's parameters; each gives null, false or the fallback
// for a missing member or one of another kind.
lcw_data_t* object_member(lcw_data_t* node, char const* key);
lcw_data_t* array_member(lcw_data_t* node, char const* key);
// A string member's text, bytes kept whole (a text may hold any byte but NUL).
bool text_member(lcw_data_t* node, char const* key, std::string& out);
std::string text_member_or(lcw_data_t* node, char const* key, std::string fallback = "");
bool integer_member(lcw_data_t* node, char const* key, int64_t& out);
bool boolean_member(lcw_data_t* node, char const* key, bool& out);

}  // namespace validator_lsp

#endif  // LIBVALIDATOR_TOOLS_VALIDATOR_LSP_JSONRPC_H_
