// The tree reader on fuzzed texts. Properties: a document read back from its
// own compact or pretty text is the same; the zero-terminated and the sized
// reader agree; a deep copy and a merge into a copy of itself change nothing;
// a refusal points into the text.

#include <cstdint>
#include <string>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
  std::string const input(reinterpret_cast<char const*>(data), size);
  cfg_parse_error error{};
  fuzz::Tree tree(cfg_parse_buffer_ex(input.data(), input.size(), &error));
  bool const has_zero = input.find('\0') != std::string::npos;
  if (!has_zero) {
    fuzz::Tree plain(cfg_parse_buffer(input.c_str()));
    if (fuzz::text(plain.get()) != fuzz::text(tree.get())) fuzz::fail("the two readers disagree");
  } else if (tree) {
    fuzz::fail("a text with a zero byte was read");
  }
  if (!tree) {
    if (input == "null" || input.find_first_not_of(" \t\r\n") == std::string::npos) return 0;
    size_t lines = 1;
    for (char c : input) lines += c == '\n';
    // A document that reads as JSON null has no node and no error.
    if (error.line == 0 && error.column == 0 && error.message[0] == '\0') return 0;
    if (error.line < 1 || static_cast<size_t>(error.line) > lines || error.column < 1)
      fuzz::fail("error position %d:%d outside the text", error.line, error.column);
    return 0;
  }
  std::string const compact = fuzz::text(tree.get());
  fuzz::Tree again(cfg_parse_buffer(compact.c_str()));
  if (!again || fuzz::text(again.get()) != compact) fuzz::fail("compact text does not read back");
  char const* pretty = cfg_serialize_pretty(tree.get());
  fuzz::Tree from_pretty(cfg_parse_buffer(pretty ? pretty : ""));
  if (!from_pretty || fuzz::text(from_pretty.get()) != compact) fuzz::fail("pretty text does not read back");
  fuzz::Tree copy(cfg_deep_copy(tree.get()));
  if (fuzz::text(copy.get()) != compact) fuzz::fail("deep copy differs");
  if (cfg_get_type(tree.get()) == ELEMENT_OBJECT) {
    int merge_error = 0;
    cfg_merge(copy.get(), tree.get(), &merge_error);
    if (merge_error || fuzz::text(copy.get()) != compact) fuzz::fail("merge into a copy of itself changed it");
  }
  return 0;
}
