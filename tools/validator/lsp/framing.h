#ifndef LIBVALIDATOR_TOOLS_VALIDATOR_LSP_FRAMING_H_
#define LIBVALIDATOR_TOOLS_VALIDATOR_LSP_FRAMING_H_

// The protocol's framing on a byte stream: a header block of "Name: value"
// lines, ended by an empty line, whose Content-Length gives the size of the
// body that follows.
//
// A malformed header block is reported once and the reader then looks for
// the next "Content-Length" in the stream, so one broken message costs only
// itself. A body larger than the limit is read and dropped, never kept
// whole: only its first and last bytes, which name what it was.

#include <cstddef>
#include <string>
#include <string_view>

namespace validator_lsp {

struct Frame {
  enum class Status {
    message,    // `body` holds one whole message body
    malformed,  // a header block that cannot be read; `problem` says why
    refused,    // a body of `length` bytes, more than the limit, was dropped
    end,        // the stream ended (between messages, or `problem` says where)
  };
  Status status = Status::end;
  std::string body;
  std::string problem;
  size_t length = 0;
  // Of a refused body: its first and last kEdge bytes.
  std::string head;
  std::string tail;
  static constexpr size_t kEdge = 64 * 1024;
};

class FrameReader {
 public:
  // Reads from `fd`, which stays open; bodies of more than `max_body` bytes
  // are refused.
  FrameReader(int fd, size_t max_body);

  // The next frame; blocks until it is whole or the stream ends.
  Frame next();
  // Whether input is waiting, in the buffer or on the descriptor, within
  // `timeout_ms` milliseconds (0: without waiting).
  bool waiting(int timeout_ms);

 private:
  bool fill();  // reads more; false at the end of the stream
  bool read_line(std::string& line, bool& too_long);
  bool resync();  // drops input up to the next "Content-Length"
  // Drops `count` bytes of the stream, keeping its first and last bytes.
  bool drop(size_t count, std::string& head, std::string& tail);

  int fd_;
  size_t max_body_;
  std::string buffer_;
  size_t start_ = 0;   // the unread part of buffer_ begins here
  bool lost_ = false;  // after a malformed header block: look for the next one
  bool ended_ = false;
};

// `body` framed for sending.
std::string frame(std::string_view body);

// Writes all of `data` to `fd`; false when the peer is gone.
bool write_all(int fd, std::string_view data);

}  // namespace validator_lsp

#endif  // LIBVALIDATOR_TOOLS_VALIDATOR_LSP_FRAMING_H_
