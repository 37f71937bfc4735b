// How soon `validator lsp` answers an edit: the time from a didChange of a
// configuration of about 2 000 lines (the realistic access point of
// device_data.h, pretty-printed) to the publishDiagnostics of that version,
// through the server's own pipes, as an editor sees it. Every edit turns a
// VLAN id out of range or back, so the checks alternate between one finding
// and none; ranged edits (what editors send) and whole texts are timed
// apart, and the first open (compile and check) once.
//
//   bench_lsp TOOL [--smoke] [--edits N] [--lines L]
//
// The surroundings come from DeviceFiles (the test seam), named by a
// project file beside the configuration.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "device_data.h"
#include "device_files.h"
#include "libvalidator/config_tree.h"
#include "libvalidator/json_text.h"
#include "timing.h"

extern char** environ;

namespace {

using bench::Clock;
using bench::seconds_since;

// The result includes the surrounding quotes, so callers splice it into JSON as a complete string
// value.
std::string quoted(std::string const& text) {
  std::string out;
  libvalidator::json_append_quoted(out, text, libvalidator::JsonBytes::keep);
  return out;
}

// The server, on two pipes.
class Server {
 public:
  // Runs "TOOL lsp" with in as its standard input and out as its standard output. posix_spawn does
  // not search PATH, so tool has to be a path.
  explicit Server(std::string const& tool) {
    int in[2];
    int out[2];
    if (pipe(in) != 0 || pipe(out) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    // The child must not keep this program's ends: holding the write end of its own input, it
    // would never see that input end.
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string program = tool;
    std::string command = "lsp";
    char* argv[] = {program.data(), command.data(), nullptr};
    // posix_spawn returns the error number instead of setting errno, so any nonzero value is a
    // failure.
    int const failed = posix_spawn(&pid_, argv[0], &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The child's ends are closed here as well. With out[1] still open, read() would block after
    // the server exits instead of reporting the end that byte() turns into an exception.
    close(in[0]);
    close(out[1]);
    to_ = in[1];
    from_ = out[0];
    if (failed != 0) throw std::runtime_error("cannot start " + tool);
  }

  // The signal precedes the wait, so waitpid does not depend on the server leaving by itself once
  // its input closes.
  ~Server() {
    close(to_);
    close(from_);
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }

  // The header counts the body's bytes, not its characters. A pipe may take only part of a long
  // message, so the loop continues from what was written.
  void send(std::string const& body) {
    std::string const data = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    for (size_t done = 0; done < data.size();) {
      ssize_t const put = write(to_, data.data() + done, data.size() - done);
      if (put <= 0) throw std::runtime_error("the server stopped reading");
      done += static_cast<size_t>(put);
    }
  }

  // The next message, parsed.
  libvalidator::Tree receive() {
    // Header lines are read up to the bare "\r\n"; those other than Content-Length are passed
    // over. The 15 is the length of "Content-Length:", and strtoul skips the blank after it.
    size_t length = 0;
    for (std::string line; line != "\r\n";) {
      line.clear();
      while (line.empty() || line.back() != '\n') line += byte();
      if (line.compare(0, 15, "Content-Length:") == 0) length = std::strtoul(line.c_str() + 15, nullptr, 10);
    }
    std::string body(length, '\0');
    for (char& c : body) c = byte();
    return libvalidator::Tree(cfg_parse_buffer_ex(body.data(), body.size(), nullptr));
  }

  // Waits for the diagnostics of `version`; their count.
  int diagnostics(long long version) {
    // Replies and other notifications are dropped, and so are diagnostics of other versions, so a
    // late result for an earlier edit cannot end the wait.
    for (;;) {
      libvalidator::Tree const message = receive();
      char const* method = cfg_get_param(message.get(), "method");
      // A reply has no method, so null has to be ruled out before strcmp.
      if (method == nullptr || std::strcmp(method, "textDocument/publishDiagnostics") != 0) continue;
      lcw_data_t* params = cfg_get_subtree(message.get(), "params");
      if (cfg_get_int_param(params, "version") == version)
        return cfg_get_array_length(cfg_get_subtree(params, "diagnostics"));
    }
  }

 private:
  char byte() {
    // Both indexes start at 0, so the first call reads. One read may bring the start of the next
    // message too; it stays in the buffer for the next receive().
    if (at_ == got_) {
      ssize_t const n = read(from_, buffer_, sizeof buffer_);
      if (n <= 0) throw std::runtime_error("the server ended");
      got_ = static_cast<size_t>(n);
      at_ = 0;
    }
    return buffer_[at_++];
  }

  pid_t pid_ = 0;
  int to_ = -1;
  int from_ = -1;
  char buffer_[65536];
  size_t at_ = 0;
  size_t got_ = 0;
};

// Counts newlines plus one, so "a\nb\n" has 3 lines and an empty text 1.
int lines_of(std::string const& text) {
  int lines = 1;
  for (char c : text) lines += c == '\n';
  return lines;
}

struct Latencies {
  std::vector<double> seconds;
  void print(char const* what) const {
    // Sorts a copy, which leaves the samples in the order they were taken. The p90 is the element
    // at nine tenths of the count: index 180 of 200.
    std::vector<double> sorted = seconds;
    std::sort(sorted.begin(), sorted.end());
    std::printf("  %-12s median %6.2f ms, p90 %6.2f ms, max %6.2f ms over %zu edits\n", what,
                1e3 * bench::median(sorted), 1e3 * sorted[sorted.size() * 9 / 10], 1e3 * sorted.back(),
                sorted.size());
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_lsp TOOL [--smoke] [--edits N] [--lines L]\n");
    return 2;
  }
  std::string const tool = argv[1];
  int edits = 200;
  int wanted_lines = 2000;
  // Options apply in order, so "--smoke --edits 10" makes 10 edits and the reverse order 4. The
  // number holds for each kind of edit, so twice as many are sent.
  for (int i = 2; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--smoke")) edits = 4;
    if (!std::strcmp(argv[i], "--edits") && i + 1 < argc) edits = std::atoi(argv[++i]);
    if (!std::strcmp(argv[i], "--lines") && i + 1 < argc) wanted_lines = std::atoi(argv[++i]);
  }
  // Without this, writing to a server that has ended would kill the program; now write() fails and
  // send() throws.
  signal(SIGPIPE, SIG_IGN);

  // The smallest access point of at least that many lines.
  std::string text;
  int n = 0;
  while (lines_of(text) < wanted_lines) {
    libvalidator::Tree const tree(cfg_parse_buffer(bench::make_device_data(++n).config.c_str()));
    text = std::string(cfg_serialize_pretty(tree.get())) + "\n";
  }
  // The line whose id the edits turn.
  size_t const id_at = text.find("\"id\": ", text.find("\"vlans\"")) + 6;
  size_t const id_end = text.find_first_not_of("0123456789", id_at);
  std::string const good_id = text.substr(id_at, id_end - id_at);
  // Protocol positions count from zero, so the line is the number of newlines before the id.
  int const line = lines_of(text.substr(0, id_at)) - 1;
  // With the preceding newline at 100 and the id at 110, the column is 9. Bytes equal the
  // protocol's characters only while the text before the id on its line is ASCII.
  int const column = static_cast<int>(id_at - text.rfind('\n', id_at) - 1);

  // Must come before the server, which inherits the environment set here. Destruction runs in
  // reverse, so the server is stopped before its files are removed.
  bench::DeviceFiles files;
  std::string const folder = files.root() + "/work";
  std::string const config = files.write("work/config.json", text);
  files.write("work/.validator.json",
              "{\"specification\": " + quoted(bench::device_spec_path()) +
                  ", \"limits\": " + quoted(files.root() + "/defaults/limits.json") +
                  ", \"antenna-types\": " + quoted(files.root() + "/defaults/antenna_types.json") +
                  ", \"route-tables\": " + quoted(files.root() + "/etc/iproute2/rt_tables") + "}");
  // Already quoted, so the messages below insert it without quotes of their own.
  std::string const uri = quoted("file://" + config);

  Server server(tool);
  server.send(R"({"jsonrpc": "2.0", "id": 1, "method": "initialize", "params": {"capabilities": {},
      "rootUri": )" + quoted("file://" + folder) + "}}");
  // Takes the reply to initialize off the pipe; the protocol wants it before the initialized
  // notification.
  server.receive();
  server.send(R"({"jsonrpc": "2.0", "method": "initialized", "params": {}})");
  auto const opened = Clock::now();
  server.send(R"({"jsonrpc": "2.0", "method": "textDocument/didOpen", "params": {"textDocument":
      {"uri": )" + uri + R"(, "languageId": "json", "version": 1, "text": )" + quoted(text) + "}}}");
  int const first = server.diagnostics(1);
  double const open_seconds = seconds_since(opened);

  Latencies ranged;
  Latencies whole;
  long long version = 1;
  // The first half sends ranges, the second whole texts. Even steps break the id and odd ones
  // restore it, across the switch too: with 3 edits, step 3 sends a whole text that repairs what
  // step 2 broke.
  for (int i = 0; i < 2 * edits; ++i) {
    bool const broken = i % 2 == 0;
    std::string const id = broken ? "5000" : good_id;
    std::string const previous = broken ? good_id : "5000";
    bool const as_range = i < edits;
    std::string change;
    if (as_range) {
      // The range covers the id now in the server's copy, with an exclusive end: a two-digit id at
      // column 9 spans 9 to 11, and 5000 spans 9 to 13.
      change = R"({"range": {"start": {"line": )" + std::to_string(line) + R"(, "character": )" +
               std::to_string(column) + R"(}, "end": {"line": )" + std::to_string(line) +
               R"(, "character": )" + std::to_string(column + previous.size()) + R"(}}, "text": ")" + id +
               "\"}";
    } else {
      // A whole text has to carry the new id, so the replacement comes before quoting. id_at stays
      // valid because nothing before it changes.
      text.replace(id_at, previous.size(), id);
      change = "{\"text\": " + quoted(text) + "}";
    }
    // Keeps the local copy in step with the server's, so that the whole texts continue from the
    // same content.
    if (as_range) text.replace(id_at, previous.size(), id);
    ++version;
    // The change is built before the clock starts, so quoting a whole text is not part of the
    // measured time.
    auto const start = Clock::now();
    server.send(R"({"jsonrpc": "2.0", "method": "textDocument/didChange", "params": {"textDocument":
        {"uri": )" + uri + R"(, "version": )" + std::to_string(version) +
                R"(}, "contentChanges": [)" + change + "]}}");
    int const found = server.diagnostics(version);
    (as_range ? ranged : whole).seconds.push_back(seconds_since(start));
    // A broken id must add exactly one finding to those of the first open, and a restored one
    // none. Otherwise the edit was not applied as meant and its time says nothing.
    if (found != first + (broken ? 1 : 0)) {
      std::fprintf(stderr, "bench_lsp: version %lld has %d diagnostics, not %d\n", version, found,
                   first + (broken ? 1 : 0));
      return 1;
    }
  }
  // The reply is not awaited; the destructor ends the process.
  server.send(R"({"jsonrpc": "2.0", "id": 2, "method": "shutdown"})");

  // The number of steps is even, so the last one restored the id and these figures describe the
  // text as it was opened.
  std::printf("validator lsp: didChange to publishDiagnostics, %d-line configuration (%zu bytes, N = %d, %d findings)\n",
              lines_of(text), text.size(), n, first);
  ranged.print("ranged edit");
  whole.print("whole text");
  std::printf("  first open (compile and check): %.2f ms; a frame at 60 Hz is 16.7 ms\n", 1e3 * open_seconds);
  return 0;
}
