/*
 * Runs a Node child over two pipes and speaks a line protocol with it: one command line down, one
 * answer line back. The constructor exports the schema to a temporary file, starts the child on it
 * and reads its greeting; load, check and time then all go through ask. The first failure clears
 * ok_, after which ask returns an empty string without touching the pipes.
 */
#include "schema_peer.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "libvalidator/json_schema.h"
#include "workload.h"

namespace bench {

namespace {

bool readable(std::string const& path) { return access(path.c_str(), R_OK) == 0; }

}  // namespace

SchemaPeer::SchemaPeer(std::string const& spec_path, std::string const& board, std::string const& limits) {
  if (!readable(source_dir() + "/ajv/node_modules/ajv/package.json")) {
    fail("ajv is not installed in " + source_dir() + "/ajv (scripts/install-deps.sh --bench)");
    return;
  }
  libvalidator::Tree const spec(cfg_load_config_file(spec_path.c_str()));
  libvalidator::Tree const limits_tree(cfg_parse_buffer(limits.c_str()));
  if (!spec) {
    fail("cannot read " + spec_path);
    return;
  }
  libvalidator::SchemaOptions options;
  options.board_type = board;
  options.limits = limits_tree.get();
  // Only the export is timed; both trees are already parsed by now.
  auto const started = std::chrono::steady_clock::now();
  std::string const schema = libvalidator::json_schema(spec.get(), options, nullptr);
  export_seconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  char path[] = "/tmp/bench-schema-XXXXXX";
  int const fd = mkstemp(path);
  if (fd < 0) {
    fail(std::strerror(errno));
    return;
  }
  // Set before the write, so the destructor removes the file even when writing it fails.
  schema_path_ = path;
  bool const written = write(fd, schema.data(), schema.size()) == static_cast<ssize_t>(schema.size());
  close(fd);
  if (!written) {
    fail("cannot write the schema to " + schema_path_);
    return;
  }
  start(schema_path_);
  std::string const ready = ask("");
  // The greeting carries the compile time: "ready 0.25" passes this prefix test and atof reads
  // 0.25 from offset 6.
  if (ready.rfind("ready ", 0) != 0) {
    fail("node did not start the peer: " + ready);
    return;
  }
  compile_seconds_ = std::atof(ready.c_str() + 6);
}

void SchemaPeer::start(std::string const& schema_path) {
  std::string const script = source_dir() + "/ajv/peer.js";
  int down[2], up[2];
  if (pipe(down) != 0) return fail(std::strerror(errno));
  if (pipe(up) != 0) {
    close(down[0]);
    close(down[1]);
    return fail(std::strerror(errno));
  }
  child_ = fork();
  if (child_ == 0) {
    dup2(down[0], STDIN_FILENO);
    dup2(up[1], STDOUT_FILENO);
    // The child must not keep down[1]: holding the write end of its own input, it would never see
    // that input end.
    for (int fd : {down[0], down[1], up[0], up[1]}) close(fd);
    execlp("node", "node", script.c_str(), schema_path.c_str(), static_cast<char*>(nullptr));
    std::fprintf(stderr, "cannot start node: %s\n", std::strerror(errno));
    // _exit skips the exit handlers and stdio buffers inherited from the parent, which would
    // otherwise run or be flushed twice.
    _exit(127);
  }
  close(down[0]);
  // With this copy closed, read returns 0 once the child is gone, which ask reports as "the peer
  // ended".
  close(up[1]);
  to_child_ = down[1];
  from_child_ = up[0];
  // Checked after the descriptors are stored, so the destructor closes them even when fork failed.
  if (child_ < 0) return fail(std::strerror(errno));
  // A child that died must not end this process with SIGPIPE.
  signal(SIGPIPE, SIG_IGN);
  ok_ = true;
}

SchemaPeer::~SchemaPeer() {
  if (to_child_ >= 0) {
    if (ok_) ask("quit");
    close(to_child_);
  }
  if (from_child_ >= 0) close(from_child_);
  if (child_ > 0) waitpid(child_, nullptr, 0);
  if (!schema_path_.empty()) unlink(schema_path_.c_str());
}

void SchemaPeer::fail(std::string const& why) {
  ok_ = false;
  // The first reason wins, so a follow-up failure does not hide its cause.
  if (why_.empty()) why_ = why;
}

// Sends one command (none for the greeting) and reads one line back; "" when
// the peer is gone.
std::string SchemaPeer::ask(std::string const& command) {
  if (!ok_) return "";
  if (!command.empty()) {
    std::string const line = command + "\n";
    if (write(to_child_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
      fail("the peer stopped reading");
      return "";
    }
    // No answer is awaited here; the destructor waits for the child's exit instead.
    if (command == "quit") return "";
  }
  // A read may end anywhere in a line. From "valid\ninv" this returns "valid" and keeps "inv" in
  // pending_ for the next call.
  for (;;) {
    size_t const end = pending_.find('\n');
    if (end != std::string::npos) {
      std::string answer = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      return answer;
    }
    char buffer[4096];
    ssize_t const got = read(from_child_, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      fail("the peer ended");
      return "";
    }
    pending_.append(buffer, static_cast<size_t>(got));
  }
}

bool SchemaPeer::load(std::string const& id, std::string const& path) {
  return ask("load " + id + " " + path).rfind("loaded " + id, 0) == 0;
}

std::string SchemaPeer::check(std::string const& path) {
  std::string const answer = ask("check " + path);
  return answer == "valid" || answer.rfind("invalid ", 0) == 0 ? answer : "";
}

bool SchemaPeer::time(std::string const& id, int count, double* parse, double* validate) {
  std::istringstream answer(ask("time " + id + " " + std::to_string(count)));
  std::string word;
  // When the first word is not "time", both outputs stay untouched.
  return answer >> word && word == "time" && answer >> *parse >> *validate;
}

}  // namespace bench
