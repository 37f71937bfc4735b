/*
 * Finds what the cursor stands in with one forward pass over the text, without building a tree.
 * Scanner keeps a stack of open containers, each with a small state that tells whether a name, a
 * colon or a value comes next. Every token is first compared with the cursor and then applied to
 * the stack, so the cursor is judged by the state before the token. Once the cursor is placed,
 * scanning goes on until its container closes, to collect the members that follow it. The free
 * functions at the end answer smaller questions about a single token.
 */
#include "cursor.h"

#include <algorithm>
#include <cstdint>

#include "libvalidator/config_tree.h"

namespace validator_lsp {

namespace {

bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool structural(char c) {
  return c == '{' || c == '}' || c == '[' || c == ']' || c == ',' || c == ':' || c == '"';
}

// Past the closing quote of the string that opens at `start`; a string not
// closed ends at its line's end, so that one being typed leaves the rest of
// the document as it is.
size_t string_end(std::string_view text, size_t start, bool& closed) {
  closed = false;
  for (size_t i = start + 1; i < text.size(); ++i) {
    char const c = text[i];
    if (c == '\n') return i;
    if (c == '\\') {
      // Skips the escaped byte, so an escaped quote does not close the string. A newline is not
      // skipped, so a backslash typed last on a line still lets the string end there.
      if (i + 1 < text.size() && text[i + 1] != '\n') ++i;
      continue;
    }
    if (c == '"') {
      closed = true;
      return i + 1;
    }
  }
  return text.size();
}

// Returns `start` itself when a blank or structural byte stands there, so a caller that must
// advance checks for those first, as run does.
size_t word_end(std::string_view text, size_t start) {
  size_t i = start;
  while (i < text.size() && !blank(text[i]) && !structural(text[i])) ++i;
  return i;
}

// The text of a string's inside as the library's reader decodes it; as
// written where the reader refuses it (an escape being typed).
std::string decoded(std::string_view raw) {
  if (raw.find('\\') == std::string_view::npos) return std::string(raw);
  // Quotes are put back so that the reader sees a complete JSON string document.
  std::string const quoted = "\"" + std::string(raw) + "\"";
  libvalidator::Tree const value(cfg_parse_buffer_ex(quoted.data(), quoted.size(), nullptr));
  size_t length = 0;
  char const* text = cfg_string_of(value.get(), &length);
  return text ? std::string(text, length) : std::string(raw);
}

// Bounds the stack, and so the memory, for text that opens containers without end.
constexpr size_t kMaxDepth = 2 * CFG_MAX_DEPTH;

// One open container. An object goes from want_key through want_colon and want_value to
// after_value, and a comma takes it back to want_key; an array only alternates between want_value
// and after_value.
struct Frame {
  enum State { want_key, want_colon, want_value, after_value };
  bool object = true;
  std::string segment;  // its name, or index, in its parent
  State state = want_key;
  std::string key;  // the member being read
  int index = 0;    // the element being read
  std::vector<std::string> members;
  std::vector<std::pair<std::string, std::string>> texts;
};

Cursor::Place token_place(Frame const* top) {
  if (top == nullptr) return Cursor::Place::none;
  if (!top->object) return Cursor::Place::value;
  // After a value a comma is missing; after a name, its colon: a name starts.
  return top->state == Frame::want_value ? Cursor::Place::value : Cursor::Place::key;
}

// The place when no token is under the cursor. After a name or a finished value only punctuation
// can follow, so nothing is offered there.
Cursor::Place gap_place(Frame const* top) {
  if (top == nullptr) return Cursor::Place::none;
  if (top->state == Frame::want_key && top->object) return Cursor::Place::key;
  if (top->state == Frame::want_value) return Cursor::Place::value;
  return Cursor::Place::none;
}

class Scanner {
 public:
  Scanner(std::string_view text, size_t offset, CursorMode mode)
      : text_(text), offset_(offset), mode_(mode) {}

  Cursor run() {
    size_t i = 0;
    while (i < text_.size() && !done_) {
      char const c = text_[i];
      if (blank(c)) {
        ++i;
        continue;
      }
      bool closed = true;
      bool const quoted = c == '"';
      bool const word = !quoted && !structural(c);
      size_t const end = quoted ? string_end(text_, i, closed) : word ? word_end(text_, i) : i + 1;
      if (!taken_) consider(i, end, quoted, word, closed);
      apply(i, end, c, quoted, word, closed);
      i = end;
    }
    // No token at or after the cursor settled it, so it stands behind the last one, in the gap the
    // final state describes.
    if (!taken_) take(gap_place(top()), offset_, offset_, false, "");
    // The text ended before the cursor's container closed; the members read so far are kept.
    if (!done_ && frame_ < stack_.size()) keep_members(stack_[frame_]);
    return out_;
  }

 private:
  Frame* top() { return stack_.empty() ? nullptr : &stack_.back(); }

  void consider(size_t start, size_t end, bool quoted, bool word, bool closed) {
    bool inside = false;
    if (quoted || word) {
      if (mode_ == CursorMode::hover)
        inside = start <= offset_ && offset_ < end;
      else
        inside = start < offset_ && (offset_ < end || (offset_ == end && (word || !closed)));
    }
    if (inside) {
      std::string_view const raw = text_.substr(start, end - start);
      // Drops the opening quote, and the closing one if there is one: 4 raw bytes of a closed "ab"
      // and 3 of an unclosed one both leave 2.
      std::string token =
          quoted ? decoded(raw.substr(1, raw.size() - 1 - (closed ? 1 : 0))) : std::string(raw);
      take(token_place(top()), start, end, quoted, std::move(token));
    } else if (mode_ == CursorMode::hover && start <= offset_ && offset_ < end) {
      take(Cursor::Place::none, offset_, offset_, false, "");  // on a bracket, comma or colon
    } else if (offset_ < start || (offset_ == start && mode_ == CursorMode::completion)) {
      take(gap_place(top()), offset_, offset_, false, "");
    }
  }

  void take(Cursor::Place place, size_t start, size_t end, bool quoted, std::string token) {
    taken_ = true;
    out_.place = place;
    out_.start = start;
    out_.end = end;
    out_.quoted = quoted;
    // Starts at 1 because the root container has no name or index of its own.
    for (size_t i = 1; i < stack_.size(); ++i) out_.path.push_back(stack_[i].segment);
    Frame const* frame = top();
    out_.in_array = frame != nullptr && !frame->object;
    if (place == Cursor::Place::key) {
      out_.key = token;
      // The name is left out by its position, not its spelling, so a second member with the same
      // name still counts as present.
      if (start != end) skip_ = start;
    } else if (place == Cursor::Place::value && frame != nullptr && frame->object) {
      out_.key = frame->key;
    }
    out_.token = std::move(token);
    frame_ = stack_.empty() ? SIZE_MAX : stack_.size() - 1;
  }

  void keep_members(Frame const& frame) {
    out_.members = frame.members;
    out_.texts = frame.texts;
  }

  void apply(size_t start, size_t end, char c, bool quoted, bool word, bool closed) {
    Frame* frame = top();
    if (c == '{' || c == '[') {
      // Deeper than any document the reader takes: counted, not kept.
      if (stack_.size() >= kMaxDepth) {
        ++flattened_;
        if (frame != nullptr) frame->state = Frame::after_value;
        return;
      }
      Frame child;
      child.object = c == '{';
      child.state = child.object ? Frame::want_key : Frame::want_value;
      if (frame != nullptr) {
        child.segment = frame->object ? frame->key : std::to_string(frame->index);
        // Set before the push, which may move the frames and leave `frame` dangling.
        frame->state = Frame::after_value;
      }
      stack_.push_back(std::move(child));
      return;
    }
    // Either bracket closes the innermost container, matching or not. Containers beyond the depth
    // limit are the innermost, so they are counted off first.
    if (c == '}' || c == ']') {
      if (flattened_ > 0) {
        --flattened_;
        return;
      }
      if (frame == nullptr) return;
      // The container with the cursor closes here: its members are complete, and must be copied
      // before the pop destroys them.
      if (taken_ && frame_ == stack_.size() - 1) {
        keep_members(*frame);
        done_ = true;
      }
      stack_.pop_back();
      return;
    }
    if (frame == nullptr) return;
    if (c == ',') {
      // A comma starts a new member or element whatever state came before, which recovers from a
      // missing value.
      if (frame->object) {
        frame->state = Frame::want_key;
      } else {
        ++frame->index;
        frame->state = Frame::want_value;
      }
      return;
    }
    if (c == ':') {
      if (frame->object && frame->state == Frame::want_colon) frame->state = Frame::want_value;
      return;
    }
    if (!quoted && !word) return;
    std::string_view const raw = text_.substr(start, end - start);
    if (!frame->object) {
      frame->state = Frame::after_value;
      return;
    }
    // A token where no value is expected is read as a name, so in {"a": 1 "b": 2} the missing
    // comma does not hide b.
    if (frame->state != Frame::want_value) {
      frame->key =
          quoted ? decoded(raw.substr(1, raw.size() - 1 - (closed ? 1 : 0))) : std::string(raw);
      if (start != skip_) frame->members.push_back(frame->key);
      frame->state = Frame::want_colon;
    } else if (frame->state == Frame::want_value) {
      if (quoted)
        frame->texts.emplace_back(frame->key,
                                  decoded(raw.substr(1, raw.size() - 1 - (closed ? 1 : 0))));
      frame->state = Frame::after_value;
    }
  }

  std::string_view text_;
  size_t offset_;
  CursorMode mode_;
  std::vector<Frame> stack_;
  Cursor out_;
  bool taken_ = false;
  bool done_ = false;
  size_t frame_ = SIZE_MAX;  // the frame that holds the cursor
  size_t skip_ = SIZE_MAX;   // the name under the cursor, left out of the members
  size_t flattened_ = 0;     // containers open beyond kMaxDepth
};

}  // namespace

Cursor cursor_at(std::string_view text, size_t offset, CursorMode mode) {
  return Scanner(text, offset, mode).run();
}

// With duplicate names the first in text order wins.
std::string member_text(Cursor const& cursor, std::string_view member) {
  for (auto const& [name, text] : cursor.texts)
    if (name == member) return text;
  return "";
}

size_t token_end(std::string_view text, size_t offset) {
  if (offset >= text.size()) return text.size();
  char const c = text[offset];
  if (c == '"') {
    bool closed = false;
    return string_end(text, offset, closed);
  }
  if (structural(c) || blank(c)) return offset + 1;
  return word_end(text, offset);
}

// Walks back over blanks, a colon, more blanks and a quoted name. In {"a": [ with offset 6 it sets
// start to 1 and end to 4. Both are left untouched when it returns false, as for a name without
// quotes.
bool member_name_before(std::string_view text, size_t offset, size_t& start, size_t& end) {
  size_t at = std::min(offset, text.size());
  while (at > 0 && blank(text[at - 1])) --at;
  if (at == 0 || text[at - 1] != ':') return false;
  --at;
  while (at > 0 && blank(text[at - 1])) --at;
  if (at == 0 || text[at - 1] != '"') return false;
  size_t const close = at - 1;
  // The opening quote is the first one before that no backslash escapes.
  for (size_t q = close; q > 0; --q) {
    size_t const quote = q - 1;
    if (text[quote] == '\n') return false;
    if (text[quote] != '"') continue;
    // An odd run of backslashes escapes the quote; an even run is made of escaped backslashes, and
    // the quote is real.
    size_t slashes = 0;
    while (quote >= slashes + 1 && text[quote - slashes - 1] == '\\') ++slashes;
    if (slashes % 2 != 0) continue;
    start = quote;
    end = close + 1;
    return true;
  }
  return false;
}

}  // namespace validator_lsp
