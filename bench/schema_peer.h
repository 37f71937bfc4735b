#ifndef LIBVALIDATOR_BENCH_SCHEMA_PEER_H_
#define LIBVALIDATOR_BENCH_SCHEMA_PEER_H_

// The JSON Schema peer of bench_device: ajv 8 on Node validating the
// library's JSON Schema export of a specification (bench/ajv/peer.js), run
// as one long-lived child that answers a command at a time, so that its
// rounds and the library's follow each other in one run.

#include <string>
#include <sys/types.h>

namespace bench {

class SchemaPeer {
 public:
  // Exports the specification's schema for the board whose fragments apply
  // and the limits file's text, and starts `node` (from PATH) on
  // bench/ajv/peer.js with it. ok() tells whether it answered; why() says
  // what went wrong otherwise.
  SchemaPeer(std::string const& spec_path, std::string const& board, std::string const& limits);
  ~SchemaPeer();
  SchemaPeer(SchemaPeer const&) = delete;
  SchemaPeer& operator=(SchemaPeer const&) = delete;

  bool ok() const { return ok_; }
  std::string const& why() const { return why_; }
  // Seconds the export took, and ajv's compile of its schema.
  double export_seconds() const { return export_seconds_; }
  double compile_seconds() const { return compile_seconds_; }

  // Keeps the text of a configuration file under `id`.
  bool load(std::string const& id, std::string const& path);
  // "valid", or "invalid PATH MESSAGE" with the first error; "" when the peer
  // failed.
  std::string check(std::string const& path);
  // Mean seconds of JSON.parse and of validating a freshly parsed object,
  // over `count` of each.
  bool time(std::string const& id, int count, double* parse, double* validate);

 private:
  void start(std::string const& schema_path);
  std::string ask(std::string const& command);
  void fail(std::string const& why);

  pid_t child_ = -1;
  int to_child_ = -1;
  int from_child_ = -1;
  std::string pending_;  // read past the last answer
  bool ok_ = false;
  std::string why_;
  double export_seconds_ = 0;
  double compile_seconds_ = 0;
  std::string schema_path_;
};

}  // namespace bench

#endif  // LIBVALIDATOR_BENCH_SCHEMA_PEER_H_
