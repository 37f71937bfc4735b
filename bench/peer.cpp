/*
 * Wraps one libyang context: the constructor creates it and loads the schema module into it,
 * check() parses and validates a document against that module, and the destructor destroys it.
 */
#include "peer.h"

#include <libyang/libyang.h>

namespace bench {

Peer::Peer(std::string const& module_dir) {
  // Errors are kept for ly_errmsg, not printed.
  ly_log_options(LY_LOSTORE_LAST);
  if (ly_ctx_new(module_dir.c_str(), 0, &context_) != LY_SUCCESS) return;
  ok_ = ly_ctx_load_module(context_, "bench-ap", nullptr, nullptr) != nullptr;
}

Peer::~Peer() {
  if (context_) ly_ctx_destroy(context_);
}

bool Peer::check(std::string const& json, std::string* error) const {
  if (!ok_) return false;
  lyd_node* tree = nullptr;
  // Strict parsing makes a member that the module does not define an error instead of skipping it.
  LY_ERR const result = lyd_parse_data_mem(context_, json.c_str(), LYD_JSON, LYD_PARSE_STRICT,
                                           LYD_VALIDATE_PRESENT, &tree);
  if (result != LY_SUCCESS && error) {
    char const* message = ly_errmsg(context_);
    *error = message ? message : "refused";
  }
  lyd_free_all(tree);
  return result == LY_SUCCESS;
}

}  // namespace bench
