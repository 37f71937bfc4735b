/*
 * Splits, quotes and appends C strings, and normalises absolute paths by their text alone, without
 * consulting the file system. The functions keep no state, and only get_relative_path builds on
 * another of them, xrealpath. Buffers made by escape_double_quotes and put_to_string_end come from
 * the C heap and belong to the caller, who releases them with free.
 */
#include "libvalidator/helpers.h"

#include <cstdlib>
#include <cstring>

namespace libvalidator {

// Empty pieces are dropped: "a,,b," split at ',' gives "a" and "b". Null gives an empty list.
std::vector<std::string> split_string(char const* text, char delimiter) {
  std::vector<std::string> pieces;
  if (!text) return pieces;
  char const* start = text;
  for (char const* p = text;; ++p) {
    if (*p == delimiter || *p == '\0') {
      if (p > start) pieces.emplace_back(start, static_cast<size_t>(p - start));
      if (*p == '\0') break;
      start = p + 1;
    }
  }
  return pieces;
}

char* escape_double_quotes(char const* text) {
  if (!text) return nullptr;
  size_t const n = std::strlen(text);
  size_t quotes = 0;
  for (char const* p = text; *p; ++p) quotes += *p == '"';
  // Room for one backslash per quote, the two outer quotes and the NUL that calloc supplies: a"b
  // needs 3 + 1 + 3 = 7 bytes.
  char* literal = static_cast<char*>(std::calloc(n + quotes + 3, 1));
  if (!literal) return nullptr;
  char* out = literal;
  *out++ = '"';
  for (char const* p = text; *p; ++p) {
    if (*p == '"') *out++ = '\\';
    *out++ = *p;
  }
  *out = '"';
  return literal;
}

// `*length` is the text length without its NUL and must match the buffer. The caller must go on
// with the returned pointer, since realloc may move the block; when memory runs out, text and
// length stay as they were.
char* put_to_string_end(char* buffer, char const* text, unsigned long* length) {
  if (!text || !*text || !length) return buffer;
  size_t const add = std::strlen(text);
  char* grown = static_cast<char*>(std::realloc(buffer, *length + add + 1));
  if (!grown) return buffer;  // the old buffer is untouched and still freeable
  std::memcpy(grown + *length, text, add + 1);
  *length += add;
  return grown;
}

// Between components `out` ends in "/", which lets ".." cut back to the previous slash:
// "/a/./b/../c" becomes "/a/c".
char* xrealpath(char const* path, char* out, unsigned long size) {
  if (!path || path[0] != '/' || !out || size < 2) return nullptr;
  unsigned long w = 0;
  out[w++] = '/';
  char const* p = path;
  while (*p) {
    while (*p == '/') ++p;
    if (!*p) break;
    char const* end = p;
    while (*end && *end != '/') ++end;
    size_t const len = static_cast<size_t>(end - p);
    if (len == 1 && p[0] == '.') {
      // dropped
    } else if (len == 2 && p[0] == '.' && p[1] == '.') {
      // At the root ".." has nothing to remove and is ignored.
      if (w > 1) {
        --w;  // the "/" after the last component
        while (w > 0 && out[w - 1] != '/') --w;
      }
    } else {
      // The slash is counted even for the last component, so "/ab" needs a size of 5, not 4.
      if (w + len + 1 > size - 1) return nullptr;  // component and "/" must fit before the NUL
      std::memcpy(out + w, p, len);
      w += len;
      out[w++] = '/';
    }
    p = end;
  }
  // Drops the closing slash, except when the result is the root itself.
  if (w > 1) --w;
  out[w] = '\0';
  return out;
}

std::string get_relative_path(char const* base, char const* relative) {
  if (!base || !relative) return std::string();
  // The ".." removes the last component of `base`: "etc/app/a.json" with "b.json" gives
  // "/etc/app/b.json".
  std::string const joined = std::string("/") + base + "/../" + relative;
  std::string normalised(joined.size() + 1, '\0');
  if (!xrealpath(joined.c_str(), normalised.data(), normalised.size())) return std::string();
  normalised.resize(std::strlen(normalised.c_str()));
  return normalised;
}

}  // namespace libvalidator
