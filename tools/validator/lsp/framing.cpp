/*
 * Cuts a byte stream into messages by their length headers, and frames and writes messages the
 * other way. FrameReader::next() first finds its place again if an earlier header block was bad,
 * then reads header lines up to an empty one, then takes the body or drops it when it is over the
 * limit. These steps share buffer_, whose unread part begins at start_, and call fill() when it
 * runs short. fill() may move the unread part to the front, so an offset into buffer_ kept across
 * a call has to be adjusted. After the stream ends, what is already buffered can still be parsed.
 */
#include "framing.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace validator_lsp {

namespace {

constexpr size_t kChunk = 64 * 1024;
// 1 MiB: next() shrinks a buffer with more capacity than this once the message is taken out.
constexpr size_t kKeptRoom = 16 * kChunk;
// No header of the protocol comes near this; a longer line is not a header.
constexpr size_t kMaxHeaderLine = 8 * 1024;
constexpr char kLengthName[] = "content-length";
// sizeof counts the closing NUL, so this is 14, not 15.
constexpr size_t kLengthNameSize = sizeof kLengthName - 1;

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Decimal digits only, without overflow.
bool parse_length(std::string_view text, size_t& out) {
  // The largest 19-digit number, 9999999999999999999, still fits an unsigned 64-bit value, while
  // 20 digits may not. Leading zeros count towards the 19.
  if (text.empty() || text.size() > 19) return false;
  size_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<size_t>(c - '0');
  }
  out = value;
  return true;
}

Frame ended(std::string problem) {
  Frame frame;
  frame.status = Frame::Status::end;
  frame.problem = std::move(problem);
  return frame;
}

Frame malformed(std::string problem) {
  Frame frame;
  frame.status = Frame::Status::malformed;
  frame.problem = std::move(problem);
  return frame;
}

}  // namespace

FrameReader::FrameReader(int fd, size_t max_body) : fd_(fd), max_body_(max_body) {}

bool FrameReader::fill() {
  if (ended_) return false;
  // The unread part is moved only when it is no longer than the part already read, so a move never
  // copies more bytes than it frees.
  if (start_ > 0 && start_ * 2 >= buffer_.size()) {
    buffer_.erase(0, start_);
    start_ = 0;
  }
  size_t const old = buffer_.size();
  buffer_.resize(old + kChunk);
  for (;;) {
    ssize_t const got = ::read(fd_, &buffer_[old], kChunk);
    if (got < 0 && errno == EINTR) continue;
    // The buffer was grown by a whole chunk for the read; this cuts it back to the bytes that
    // came. A read error leaves no new bytes and ends the stream just as its end does.
    buffer_.resize(old + (got > 0 ? static_cast<size_t>(got) : 0));
    if (got <= 0) ended_ = true;
    return got > 0;
  }
}

// Takes one line without its LF or CRLF. On false nothing is consumed: `too_long` tells an
// overlong line from the end of the input.
bool FrameReader::read_line(std::string& line, bool& too_long) {
  size_t searched = start_;
  for (;;) {
    size_t const end = buffer_.find('\n', searched);
    if (end != std::string::npos) {
      size_t length = end - start_;
      if (length > 0 && buffer_[end - 1] == '\r') --length;
      line.assign(buffer_, start_, length);
      start_ = end + 1;
      return true;
    }
    if (buffer_.size() - start_ > kMaxHeaderLine) {
      too_long = true;
      return false;
    }
    searched = buffer_.size();
    size_t const before = start_;
    if (!fill()) return false;
    // With start_ at 100 and 150 bytes buffered, `searched` is 150; fill() moves the unread 50
    // bytes to the front, and 150 - 100 gives 50, where the new bytes begin.
    searched -= before - start_;  // fill may have moved the unread part
  }
}

bool FrameReader::resync() {
  for (;;) {
    for (size_t i = start_; i + kLengthNameSize <= buffer_.size(); ++i) {
      if (lower(buffer_[i]) != kLengthName[0]) continue;
      if (!same_name(std::string_view(buffer_).substr(i, kLengthNameSize), kLengthName)) continue;
      // The name itself stays unread, so next() reads it as the first header line of a block. It
      // is looked for anywhere, not just at the start of a line.
      start_ = i;
      lost_ = false;
      return true;
    }
    // Keep what could be the start of the name.
    if (buffer_.size() - start_ > kLengthNameSize) start_ = buffer_.size() - kLengthNameSize;
    if (!fill()) return false;
  }
}

// The two edges overlap when the body is short: of 100 KiB, `head` gets the first 64 KiB and
// `tail` the last 64 KiB.
bool FrameReader::drop(size_t count, std::string& head, std::string& tail) {
  for (;;) {
    size_t const here = std::min(count, buffer_.size() - start_);
    std::string_view const part(buffer_.data() + start_, here);
    if (head.size() < Frame::kEdge) head.append(part.substr(0, Frame::kEdge - head.size()));
    tail.append(part.substr(part.size() - std::min(part.size(), Frame::kEdge)));
    if (tail.size() > Frame::kEdge) tail.erase(0, tail.size() - Frame::kEdge);
    start_ += here;
    count -= here;
    if (count == 0) return true;
    // Bytes are still owed, so the whole buffer belonged to the dropped body and can go. This
    // keeps memory small however long the body is.
    buffer_.clear();
    start_ = 0;
    if (!fill()) return false;
  }
}

Frame FrameReader::next() {
  if (lost_ && !resync()) return ended("");
  size_t length = 0;
  bool have_length = false;
  bool any = false;
  std::string problem;
  for (;;) {
    std::string line;
    bool too_long = false;
    if (!read_line(line, too_long)) {
      if (!too_long) return ended(any ? "the input ended inside a header" : "");
      // The buffered piece of the line is thrown away, and the next call searches for a length
      // header before it reads anything else.
      start_ = buffer_.size();
      lost_ = true;
      return malformed("a header line longer than 8 KiB");
    }
    if (line.empty()) {
      if (!any) continue;  // blank lines between messages
      break;
    }
    any = true;
    size_t const colon = line.find(':');
    if (colon == std::string::npos) {
      // Reading goes on to the empty line, and the problem is reported only if the block gives no
      // usable length.
      problem = "a header line without ':'";
      continue;
    }
    std::string_view const name = trimmed(std::string_view(line).substr(0, colon));
    std::string_view const value = trimmed(std::string_view(line).substr(colon + 1));
    if (!same_name(name, kLengthName)) continue;
    have_length = parse_length(value, length);
    if (!have_length) problem = "Content-Length is not a byte count: '" + std::string(value) + "'";
  }
  if (!have_length) {
    // Without a length the end of the body is unknown, so the reader can only search for the next
    // header.
    lost_ = true;
    return malformed(problem.empty() ? "no Content-Length header" : problem);
  }
  // Tested before room is reserved, so a huge announced length costs no memory.
  if (length > max_body_) {
    Frame frame;
    frame.status = Frame::Status::refused;
    frame.length = length;
    if (!drop(length, frame.head, frame.tail)) return ended("the input ended inside a message");
    return frame;
  }
  if (buffer_.capacity() < start_ + length + kChunk) {
    // Room for the whole body is made at once, plus the chunk by which fill() grows the buffer
    // before each read; otherwise a large body could be copied several times as it grows.
    buffer_.erase(0, start_);
    start_ = 0;
    buffer_.reserve(length + kChunk);
  }
  while (buffer_.size() - start_ < length)
    if (!fill()) return ended("the input ended inside a message");
  Frame frame;
  frame.status = Frame::Status::message;
  frame.body.assign(buffer_, start_, length);
  start_ += length;
  // A large message's room is given back, so a 50 MB one costs it once.
  if (buffer_.capacity() > kKeptRoom) {
    buffer_.erase(0, start_);
    start_ = 0;
    buffer_.shrink_to_fit();
  }
  return frame;
}

bool FrameReader::waiting(int timeout_ms) {
  // Line ends a client leaves after a body are not input to wait for.
  while (!lost_ && start_ < buffer_.size() && (buffer_[start_] == '\r' || buffer_[start_] == '\n'))
    ++start_;
  // The end of the stream counts as waiting too, since next() then returns without blocking.
  if (start_ < buffer_.size() || ended_) return true;
  pollfd descriptor{fd_, POLLIN, 0};
  for (;;) {
    int const ready = ::poll(&descriptor, 1, timeout_ms);
    if (ready < 0 && errno == EINTR) continue;
    // Only a timeout gives false. A failed poll counts as input, which sends the caller on to
    // next().
    return ready != 0;
  }
}

std::string frame(std::string_view body) {
  std::string out = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
  out.append(body);
  return out;
}

bool write_all(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t const put = ::write(fd, data.data(), data.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    // A write may take only part of the data; the rest goes in the next round.
    data.remove_prefix(static_cast<size_t>(put));
  }
  return true;
}

}  // namespace validator_lsp
