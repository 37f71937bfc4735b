// Strict JSON reader building json-c nodes. It is iterative, bounds the
// nesting at CFG_MAX_DEPTH and refuses what json-c's own reader lets through
// (single quotes, NaN and Infinity, "1.", raw control characters). Given a
// position sink it also tells where each node stands; that reading is a
// separate instance of the loop, so the plain one pays nothing for it.

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>
#include <type_traits>
#include <vector>

#include "config_tree/tree_internal.h"
#include "libvalidator/input.h"

using libvalidator::tree::release_tree;
using libvalidator::tree::to_node;

namespace {

constexpr char kEndOfText[] = "unexpected end of text";
constexpr char kUnexpected[] = "unexpected character";
constexpr char kTrailingComma[] = "unexpected character: a comma before the end of a list or object";
constexpr char kBadEscape[] = "invalid escape in string";
constexpr char kNoMemory[] = "out of memory";
constexpr char kStopped[] = "stopped by the position callback";

// Callers pass their error pointer straight through, so a null one is accepted here and nothing is
// written. The text is copied and cut to the size of the message field.
void set_error(cfg_parse_error* error, int line, int column, char const* message) {
  if (!error) return;
  error->line = line;
  error->column = column;
  std::snprintf(error->message, sizeof error->message, "%s", message);
}

// Fills `error` with the 1-based line and column of `at` in the text.
void locate(char const* begin, char const* at, char const* message, cfg_parse_error* error) {
  int line = 1;
  int column = 1;
  for (char const* c = begin; c < at; ++c) {
    if (*c == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  set_error(error, line, column, message);
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The caller has already joined surrogate pairs and refused lone ones. The lead byte carries the
// top bits and each later byte six more: 0x20AC takes the third branch and gives E2 82 AC.
void append_utf8(std::string& out, uint32_t code) {
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code >> 6)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

struct Sink {
  cfg_position_callback callback;
  void* context;
};

// One instance reads without positions, the other tells them to the sink;
// each has its own copy of every step, so the plain one is compiled as if
// positions did not exist.
template <bool kPositions>
class Reader {
 public:
  Reader(char const* text, size_t length, Sink sink)
      : begin_(text), p_(text), end_(text + length), sink_(sink), cursor_(text), line_start_(text) {}
  ~Reader() {
    release_tree(root_);
    for (json_object* node : replaced_) release_tree(node);
  }
  Reader(Reader const&) = delete;
  Reader& operator=(Reader const&) = delete;

  // The document's root, handed to the caller; null with `failed()` false
  // for a JSON null document. With kPositions, every node is told to the sink.
  json_object* read();
  bool failed() const { return message_ != nullptr; }
  void report(cfg_parse_error* error) const;

 private:
  struct Frame {
    json_object* container;
    bool object;
  };
  enum class State { Value, Key, AfterValue };
  // Where a value stands in its parent, kept until its end is known.
  struct Member {
    json_object* parent = nullptr;
    std::string key;
    bool member = false;
    int index = -1;
    bool replaces = false;
    cfg_text_place start{};
    cfg_text_place key_start{};
  };

  // The first failure wins, so an outer method may fail again without hiding the exact position
  // recorded by an inner one.
  void fail(char const* at, char const* message) {
    if (message_) return;
    at_ = at;
    message_ = message;
  }
  void skip_blanks() {
    while (p_ < end_ && is_blank(*p_)) ++p_;
  }
  bool read_string(std::string& out);
  bool read_escape(std::string& out);
  // Unlike the other readers it records no failure; read_escape does that, to point at the
  // backslash.
  bool read_hex4(uint32_t* code);
  json_object* read_number();
  bool read_literal(char const* word);
  // Takes over the value whether it succeeds or not.
  bool attach(json_object* value);

  // Positions: the place of `at`, counting lines from the last place asked
  // for (places are asked for in text order, so the text is counted once).
  cfg_text_place place(char const* at);
  // The member being read, from its parent's side (before attaching it).
  void begin_member(Member& member, cfg_text_place start) const;
  bool tell(json_object* node, Member const& member, char const* key, char const* end);

  char const* begin_;
  char const* p_;
  char const* end_;
  char const* at_ = nullptr;
  char const* message_ = nullptr;
  std::vector<Frame> stack_;
  json_object* root_ = nullptr;
  // Name of the member whose value is being read. It has to stay unchanged from the Key state
  // until attach() has used it.
  std::string key_;
  // Scratch for string values and for the spelling of doubles; json-c copies it into the node, so
  // it can be reused.
  std::string text_;

  Sink sink_;
  char const* cursor_;
  char const* line_start_;
  int line_ = 1;
  cfg_text_place key_start_{};
  bool replaces_ = false;  // set by attach for the member just added
  std::vector<Member> open_;  // beside stack_: the open containers' places
  // Earlier occurrences of members written twice, kept alive until the
  // parse ends so that no node pointer told to the sink is reused meanwhile.
  std::vector<json_object*> replaced_;
};

template <bool kPositions>
cfg_text_place Reader<kPositions>::place(char const* at) {
  while (cursor_ < at) {
    auto const* newline = static_cast<char const*>(std::memchr(cursor_, '\n', static_cast<size_t>(at - cursor_)));
    if (!newline) {
      cursor_ = at;
      break;
    }
    ++line_;
    line_start_ = newline + 1;
    cursor_ = line_start_;
  }
  return cfg_text_place{static_cast<size_t>(at - begin_), line_, static_cast<int>(at - line_start_) + 1};
}

template <bool kPositions>
void Reader<kPositions>::begin_member(Member& member, cfg_text_place start) const {
  member.start = start;
  member.key_start = cfg_text_place{};
  member.member = false;
  member.index = -1;
  member.parent = nullptr;
  if (stack_.empty()) return;
  Frame const& top = stack_.back();
  member.parent = top.container;
  if (top.object) {
    member.member = true;
    member.key_start = key_start_;
  } else {
    member.index = static_cast<int>(json_object_array_length(top.container));
  }
}

template <bool kPositions>
bool Reader<kPositions>::tell(json_object* node, Member const& member, char const* key,
                              char const* end) {
  cfg_position position;
  position.node = to_node(node);
  position.parent = to_node(member.parent);
  position.key = key;
  position.index = member.index;
  position.replaces = member.replaces ? 1 : 0;
  position.start = member.start;
  position.end = place(end);
  position.key_start = member.key_start;
  if (sink_.callback(&position, sink_.context) == 0) return true;
  fail(begin_ + member.start.offset, kStopped);
  return false;
}

template <bool kPositions>
void Reader<kPositions>::report(cfg_parse_error* error) const { locate(begin_, at_, message_, error); }

template <bool kPositions>
bool Reader<kPositions>::read_hex4(uint32_t* code) {
  if (end_ - p_ < 4) return false;
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) {
    int const digit = hex_value(p_[i]);
    if (digit < 0) return false;
    value = value * 16 + static_cast<uint32_t>(digit);
  }
  p_ += 4;
  *code = value;
  return true;
}

// At the character after a backslash.
template <bool kPositions>
bool Reader<kPositions>::read_escape(std::string& out) {
  char const* at = p_ - 1;
  if (p_ == end_) {
    fail(p_, kEndOfText);
    return false;
  }
  char const c = *p_++;
  switch (c) {
    case '"':
      out.push_back('"');
      return true;
    case '\\':
      out.push_back('\\');
      return true;
    case '/':
      out.push_back('/');
      return true;
    case 'b':
      out.push_back('\b');
      return true;
    case 'f':
      out.push_back('\f');
      return true;
    case 'n':
      out.push_back('\n');
      return true;
    case 'r':
      out.push_back('\r');
      return true;
    case 't':
      out.push_back('\t');
      return true;
    case 'u':
      break;
    default:
      fail(at, kBadEscape);
      return false;
  }
  uint32_t code = 0;
  if (!read_hex4(&code)) {
    fail(at, kBadEscape);
    return false;
  }
  if (code >= 0xD800 && code <= 0xDBFF) {
    uint32_t low = 0;
    if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') {
      fail(at, kBadEscape);
      return false;
    }
    p_ += 2;
    if (!read_hex4(&low) || low < 0xDC00 || low > 0xDFFF) {
      fail(at, kBadEscape);
      return false;
    }
    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
  } else if (code >= 0xDC00 && code <= 0xDFFF) {
    fail(at, kBadEscape);
    return false;
  }
  // A NUL would cut the text that readers see short of the stored one.
  if (code == 0) {
    fail(at, "NUL character in string");
    return false;
  }
  append_utf8(out, code);
  return true;
}

// At the opening quote.
template <bool kPositions>
bool Reader<kPositions>::read_string(std::string& out) {
  out.clear();
  ++p_;
  for (;;) {
    char const* run = p_;
    while (p_ < end_ && *p_ != '"' && *p_ != '\\' && static_cast<unsigned char>(*p_) >= 0x20) ++p_;
    out.append(run, p_);
    if (p_ == end_) {
      fail(p_, kEndOfText);
      return false;
    }
    char const c = *p_;
    if (c == '"') {
      ++p_;
      return true;
    }
    if (c != '\\') {
      fail(p_, "control character in string");
      return false;
    }
    ++p_;
    if (!read_escape(out)) return false;
  }
}

// -?(0|[1-9]D*)(.D+)?([eE][+-]?D+)?; integers beyond 64 bits become doubles
// that keep their text.
template <bool kPositions>
json_object* Reader<kPositions>::read_number() {
  char const* start = p_;
  bool whole = true;
  bool negative_exponent = false;
  if (*p_ == '-') ++p_;
  if (p_ == end_ || !is_digit(*p_)) {
    fail(p_, "invalid number");
    return nullptr;
  }
  if (*p_ == '0') {
    ++p_;
    if (p_ < end_ && is_digit(*p_)) {
      fail(p_, "invalid number");
      return nullptr;
    }
  } else {
    while (p_ < end_ && is_digit(*p_)) ++p_;
  }
  if (p_ < end_ && *p_ == '.') {
    whole = false;
    ++p_;
    if (p_ == end_ || !is_digit(*p_)) {
      fail(p_, "invalid number");
      return nullptr;
    }
    while (p_ < end_ && is_digit(*p_)) ++p_;
  }
  if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
    whole = false;
    ++p_;
    if (p_ < end_ && (*p_ == '+' || *p_ == '-')) negative_exponent = *p_++ == '-';
    if (p_ == end_ || !is_digit(*p_)) {
      fail(p_, "invalid number");
      return nullptr;
    }
    while (p_ < end_ && is_digit(*p_)) ++p_;
  }
  if (whole) {
    // Each reader converts through a type of its own, so each conversion has
    // one caller and is inlined into the plain reader as it was before.
    std::conditional_t<kPositions, long long, int64_t> value = 0;
    auto const result = std::from_chars(start, p_, value);
    if (result.ec == std::errc() && result.ptr == p_) return json_object_new_int64(value);
  }
  // from_chars ignores the locale, unlike strtod.
  double value = 0;
  auto const result = std::from_chars(start, p_, value);
  if (result.ec == std::errc::result_out_of_range) {
    double const magnitude = negative_exponent ? 0.0 : HUGE_VAL;
    value = *start == '-' ? -magnitude : magnitude;
  }
  text_.assign(start, p_);
  return json_object_new_double_s(value, text_.c_str());
}

template <bool kPositions>
bool Reader<kPositions>::read_literal(char const* word) {
  size_t const length = std::strlen(word);
  if (static_cast<size_t>(end_ - p_) < length || std::memcmp(p_, word, length) != 0) {
    // Point at the first character that differs.
    char const* at = p_;
    while (at < end_ && *word && *at == *word) ++at, ++word;
    fail(at, at == end_ ? kEndOfText : kUnexpected);
    return false;
  }
  p_ += length;
  return true;
}

template <bool kPositions>
bool Reader<kPositions>::attach(json_object* value) {
  if (stack_.empty()) {
    root_ = value;
    return true;
  }
  Frame const& top = stack_.back();
  unsigned options = 0;  // for json_object_object_add_ex
  if constexpr (kPositions) {
    // The one lookup of the key, which the add then skips for a new one.
    json_object* earlier = nullptr;
    replaces_ = top.object && json_object_object_get_ex(top.container, key_.c_str(), &earlier);
    if (earlier) {
      replaced_.push_back(earlier);
      json_object_get(earlier);
    }
    if (top.object && !replaces_) options = JSON_C_OBJECT_ADD_KEY_IS_NEW;
  }
  // A repeated key replaces the earlier member in place.
  int added;
  if (!top.object)
    added = json_object_array_add(top.container, value);
  else if constexpr (kPositions)
    added = json_object_object_add_ex(top.container, key_.c_str(), value, options);
  else
    added = json_object_object_add(top.container, key_.c_str(), value);
  if (added == 0) return true;
  release_tree(value);
  fail(p_, kNoMemory);
  return false;
}

template <bool kPositions>
json_object* Reader<kPositions>::read() {
  State state = State::Value;
  Member member;
  while (!failed()) {
    skip_blanks();
    if (state == State::AfterValue && stack_.empty()) {
      if (p_ != end_) fail(p_, "text after the document");
      break;
    }
    if (p_ == end_) {
      fail(p_, kEndOfText);
      break;
    }
    char const c = *p_;
    if (state == State::Key) {
      if (c != '"') {
        // An empty object closed at once; a "}" here follows a comma.
        fail(p_, c == '}' ? kTrailingComma : kUnexpected);
        break;
      }
      if constexpr (kPositions) key_start_ = place(p_);
      if (!read_string(key_)) break;
      skip_blanks();
      if (p_ == end_ || *p_ != ':') {
        fail(p_, p_ == end_ ? kEndOfText : kUnexpected);
        break;
      }
      ++p_;
      state = State::Value;
      continue;
    }
    if (state == State::AfterValue) {
      Frame const top = stack_.back();
      if (c == ',') {
        ++p_;
        state = top.object ? State::Key : State::Value;
      } else if (c == (top.object ? '}' : ']')) {
        ++p_;
        stack_.pop_back();
        if constexpr (kPositions) {
          Member const& open = open_.back();
          bool const told = tell(top.container, open, open.member ? open.key.c_str() : nullptr, p_);
          open_.pop_back();
          if (!told) break;
        }
      } else {
        fail(p_, kUnexpected);
      }
      continue;
    }
    // A value.
    json_object* value = nullptr;
    bool opens = false;
    bool is_null = false;
    char const* at = p_;
    if constexpr (kPositions) {
      begin_member(member, place(at));
    }
    if (c == '{' || c == '[') {
      if (stack_.size() >= CFG_MAX_DEPTH) {
        fail(p_, "nesting too deep");
        break;
      }
      ++p_;
      value = c == '{' ? json_object_new_object() : json_object_new_array();
      opens = true;
    } else if (c == '"') {
      if (!read_string(text_)) break;
      value = json_object_new_string_len(text_.data(), static_cast<int>(text_.size()));
    } else if (c == '-' || is_digit(c)) {
      value = read_number();
      if (failed()) break;
    } else if (c == 't' || c == 'f') {
      if (!read_literal(c == 't' ? "true" : "false")) break;
      value = json_object_new_boolean(c == 't');
    } else if (c == 'n') {
      if (!read_literal("null")) break;
      is_null = true;
    } else {
      // An empty list closed at once; a "]" here follows a comma.
      fail(p_, c == ']' && !stack_.empty() && !stack_.back().object ? kTrailingComma : kUnexpected);
      break;
    }
    if (!value && !is_null) {
      fail(at, kNoMemory);
      break;
    }
    if (!attach(value)) break;
    state = State::AfterValue;
    if constexpr (kPositions) {
      member.replaces = replaces_;
      if (!opens) {
        if (!tell(value, member, member.member ? key_.c_str() : nullptr, p_)) break;
      } else {
        open_.push_back(member);
        // key_ goes on to the container's own members.
        if (member.member) open_.back().key = key_;
      }
    }
    if (opens) {
      stack_.push_back({value, c == '{'});
      skip_blanks();
      if (p_ < end_ && *p_ == (c == '{' ? '}' : ']')) {
        ++p_;
        stack_.pop_back();
        if constexpr (kPositions) {
          Member const& open = open_.back();
          bool const told = tell(value, open, open.member ? open.key.c_str() : nullptr, p_);
          open_.pop_back();
          if (!told) break;
        }
      } else {
        state = c == '{' ? State::Key : State::Value;
      }
    }
  }
  if (failed()) return nullptr;
  json_object* root = root_;
  root_ = nullptr;
  return root;
}

// One function per reader, so that the plain one is compiled as before.
template <bool kPositions>
lcw_data_t* parse(char const* text, size_t length, cfg_parse_error* error, Sink sink) {
  set_error(error, 0, 0, "");
  if (!text) {
    set_error(error, 0, 0, "no text");
    return nullptr;
  }
  if (void const* nul = std::memchr(text, '\0', length)) {
    locate(text, static_cast<char const*>(nul), "NUL byte in text", error);
    return nullptr;
  }
  json_object* root = nullptr;
  try {
    Reader<kPositions> reader(text, length, sink);
    root = reader.read();
    if (reader.failed()) {
      reader.report(error);
      return nullptr;
    }
  } catch (...) {
    set_error(error, 0, 0, kNoMemory);
    return nullptr;
  }
  if (!root) set_error(error, 1, 1, "the document is null");
  return to_node(root);
}

lcw_data_t* parse(char const* text, size_t length, cfg_parse_error* error) {
  return parse<false>(text, length, error, Sink{nullptr, nullptr});
}

}  // namespace

lcw_data_t* cfg_parse_buffer(char const* text) {
  return text ? parse(text, std::strlen(text), nullptr) : nullptr;
}

// The text needs no terminator, as only the given length is read.
lcw_data_t* cfg_parse_buffer_ex(char const* text, size_t length, cfg_parse_error* error) {
  return parse(text, length, error);
}

lcw_data_t* cfg_parse_buffer_positions(char const* text, size_t length, cfg_parse_error* error,
                                       cfg_position_callback callback, void* context) {
  if (!callback) return parse(text, length, error);
  return parse<true>(text, length, error, Sink{callback, context});
}

lcw_data_t* cfg_load_config_file_ex(char const* path, cfg_parse_error* error) {
  set_error(error, 0, 0, "");
  if (!path) {
    set_error(error, 0, 0, "no file name");
    return nullptr;
  }
  // Bounded, so that a device file or a huge file ends as a plain refusal.
  std::string content;
  libvalidator::InputError failure;
  if (!libvalidator::read_input(path, content, failure)) {
    if (failure.error_number == EFBIG) {
      std::string const message = "file larger than the input size limit (" +
                                  libvalidator::input_size_text(libvalidator::kDefaultMaxInputSize) + ")";
      set_error(error, 0, 0, message.c_str());
    } else if (failure.message.rfind("cannot open", 0) == 0) {
      set_error(error, 0, 0, "cannot open file");
    } else if (failure.error_number == ENOMEM) {
      set_error(error, 0, 0, kNoMemory);
    } else {
      set_error(error, 0, 0, "cannot read file");
    }
    return nullptr;
  }
  return parse(content.data(), content.size(), error);
}

lcw_data_t* cfg_load_config_file(char const* path) {
  return cfg_load_config_file_ex(path, nullptr);
}
