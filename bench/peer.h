#ifndef LIBVALIDATOR_BENCH_PEER_H_
#define LIBVALIDATOR_BENCH_PEER_H_

// The peer: a YANG data validator that parses and validates the benchmark's
// configuration (in its own JSON encoding) against bench/bench-ap.yang.

#include <string>

struct ly_ctx;

namespace bench {

class Peer {
 public:
  // Loads the module "bench-ap" from `module_dir`. ok() tells whether it did.
  explicit Peer(std::string const& module_dir);
  ~Peer();
  Peer(Peer const&) = delete;
  Peer& operator=(Peer const&) = delete;

  bool ok() const { return ok_; }
  // Parses and validates one document; the parsed tree is freed before
  // returning. On refusal `error` (may be null) receives the peer's message.
  bool check(std::string const& json, std::string* error = nullptr) const;

 private:
  ly_ctx* context_ = nullptr;
  bool ok_ = false;
};

}  // namespace bench

#endif  // LIBVALIDATOR_BENCH_PEER_H_
