#include "lint/positions.h"

#include <unordered_set>

namespace libvalidator {
namespace lint {
namespace {

// Deeper than the reader ever accepts; a text beyond it is scanned no further.
constexpr int kMaxDepth = 256;

class Scanner {
 public:
  Scanner(std::string_view text, std::vector<std::pair<uint32_t, std::string>>& parents)
      : text_(text), parents_(parents) {}

  // Calls record(parent, component, id, line, column, lead, duplicate) for
  // every member and element, parents before children; returns the root's
  // place.
  template <typename Record>
  bool root(Record const& record, int* line, int* col, char* lead) {
    blanks();
    if (at_end()) return false;
    *line = line_;
    *col = column();
    *lead = peek();
    value(0, 0, record);
    return true;
  }

 private:
  std::string_view text_;
  std::vector<std::pair<uint32_t, std::string>>& parents_;
  size_t pos_ = 0;
  int line_ = 1;
  size_t line_start_ = 0;

  bool at_end() const { return pos_ >= text_.size(); }
  char peek() const { return at_end() ? '\0' : text_[pos_]; }
  int column() const { return static_cast<int>(pos_ - line_start_) + 1; }

  void blanks() {
    while (!at_end()) {
      char const c = text_[pos_];
      if (c == '\n') {
        ++line_;
        line_start_ = pos_ + 1;
      } else if (c != ' ' && c != '\t' && c != '\r') {
        return;
      }
      ++pos_;
    }
  }

  static void append_utf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xc0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3f));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xe0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
      out += static_cast<char>(0x80 | (code & 0x3f));
    } else {
      out += static_cast<char>(0xf0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3f));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
      out += static_cast<char>(0x80 | (code & 0x3f));
    }
  }

  uint32_t hex4() {
    uint32_t code = 0;
    for (int i = 0; i < 4 && !at_end(); ++i, ++pos_) {
      char const c = text_[pos_];
      int digit = c >= '0' && c <= '9' ? c - '0'
                  : c >= 'a' && c <= 'f' ? c - 'a' + 10
                  : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                         : 0;
      code = code * 16 + static_cast<uint32_t>(digit);
    }
    return code;
  }

  // A string at pos_ (its opening quote); decoded into `out` when given.
  void string(std::string* out) {
    ++pos_;
    while (!at_end()) {
      char const c = text_[pos_++];
      if (c == '"') return;
      if (c != '\\') {
        if (out) *out += c;
        continue;
      }
      if (at_end()) return;
      char const escaped = text_[pos_++];
      if (escaped != 'u') {
        if (!out) continue;
        switch (escaped) {
          case 'n': *out += '\n'; break;
          case 't': *out += '\t'; break;
          case 'r': *out += '\r'; break;
          case 'b': *out += '\b'; break;
          case 'f': *out += '\f'; break;
          default: *out += escaped;
        }
        continue;
      }
      uint32_t code = hex4();
      if (code >= 0xd800 && code < 0xdc00 && text_.substr(pos_, 2) == "\\u") {
        pos_ += 2;
        uint32_t const low = hex4();
        code = 0x10000 + ((code - 0xd800) << 10) + (low - 0xdc00);
      }
      if (out) append_utf8(*out, code);
    }
  }

  void scalar() {
    while (!at_end()) {
      char const c = text_[pos_];
      if (c == ',' || c == '}' || c == ']' || c == ' ' || c == '\t' || c == '\n' || c == '\r') return;
      ++pos_;
    }
  }

  uint32_t child(uint32_t parent, std::string component) {
    parents_.emplace_back(parent, std::move(component));
    return static_cast<uint32_t>(parents_.size() - 1);
  }

  template <typename Record>
  void value(uint32_t id, int depth, Record const& record) {
    char const c = peek();
    if (c == '"') return string(nullptr);
    if (c != '{' && c != '[') return scalar();
    if (depth >= kMaxDepth) {
      pos_ = text_.size();
      return;
    }
    ++pos_;
    if (c == '{') return object(id, depth, record);
    array(id, depth, record);
  }

  template <typename Record>
  void object(uint32_t id, int depth, Record const& record) {
    std::unordered_set<std::string> seen;
    for (;;) {
      blanks();
      if (peek() != '"') break;  // '}' or the end
      int const line = line_;
      int const col = column();
      std::string name;
      string(&name);
      bool const duplicate = !seen.insert(name).second;
      blanks();
      if (peek() == ':') ++pos_;
      blanks();
      uint32_t const member = child(id, name);
      record(id, name, member, line, col, peek(), duplicate);
      value(member, depth + 1, record);
      blanks();
      if (peek() != ',') break;
      ++pos_;
    }
    if (peek() == '}') ++pos_;
  }

  template <typename Record>
  void array(uint32_t id, int depth, Record const& record) {
    for (uint32_t index = 0;; ++index) {
      blanks();
      if (at_end() || peek() == ']') break;
      uint32_t const element = child(id, std::to_string(index));
      record(id, std::to_string(index), element, line_, column(), peek(), false);
      value(element, depth + 1, record);
      blanks();
      if (peek() != ',') break;
      ++pos_;
    }
    if (peek() == ']') ++pos_;
  }
};

}  // namespace

std::string TextPositions::key(uint32_t parent, std::string_view component) {
  std::string k = std::to_string(parent);
  k += '/';
  k += component;
  return k;
}

std::vector<std::string> TextPositions::path_of(uint32_t id) const {
  std::vector<std::string> path;
  while (id != 0 && id < parents_.size()) {
    path.insert(path.begin(), parents_[id].second);
    id = parents_[id].first;
  }
  return path;
}

TextPositions TextPositions::scan(std::string_view text) {
  TextPositions positions;
  positions.parents_.emplace_back(0, std::string());  // the root
  std::unordered_set<std::string> reported;
  Scanner scanner(text, positions.parents_);
  auto record = [&](uint32_t parent, std::string const& component, uint32_t id, int line,
                    int column, char lead, bool duplicate) {
    std::string k = key(parent, component);
    if (duplicate && positions.duplicates_.size() < kMaxDuplicates && reported.insert(k).second) {
      std::vector<std::string> path = positions.path_of(parent);
      path.push_back(component);
      positions.duplicates_.push_back(std::move(path));
    }
    positions.places_[std::move(k)] = Place{id, line, column, lead};
  };
  scanner.root(record, &positions.root_line_, &positions.root_column_, &positions.root_lead_);
  return positions;
}

bool TextPositions::find(std::vector<std::string> const& json_path, int* line, int* column,
                         char* lead) const {
  if (root_line_ == 0) return false;
  uint32_t id = 0;
  Place found{0, root_line_, root_column_, root_lead_};
  for (std::string const& component : json_path) {
    auto place = places_.find(key(id, component));
    if (place == places_.end()) return false;
    found = place->second;
    id = found.id;
  }
  if (line) *line = found.line;
  if (column) *column = found.column;
  if (lead) *lead = found.lead;
  return true;
}

}  // namespace lint
}  // namespace libvalidator
