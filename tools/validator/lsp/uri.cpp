/*
 * Translates between "file:" URIs and paths, and tidies paths as text without asking the file
 * system, so symbolic links are not resolved. uri_path decodes what path_uri encodes, and both
 * work on bytes, so a name need not be valid UTF-8 to survive the round trip.
 */
#include "uri.h"

#include <vector>

namespace validator_lsp {

namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The slash counts as unreserved so that path_uri leaves the separators of a path readable.
bool unreserved(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~' || c == '/';
}

}  // namespace

std::string uri_path(std::string_view uri) {
  constexpr std::string_view scheme = "file://";
  if (uri.substr(0, scheme.size()) != scheme) return "";
  uri.remove_prefix(scheme.size());
  // "file://host/path": only the local host has our files.
  size_t const slash = uri.find('/');
  if (slash == std::string_view::npos) return "";
  std::string_view const host = uri.substr(0, slash);
  if (!host.empty() && host != "localhost") return "";
  uri.remove_prefix(slash);
  // Query and fragment are cut off before decoding, so an encoded "%3F" or "%23" stays part of the
  // file name.
  uri = uri.substr(0, uri.find_first_of("?#"));
  std::string path;
  for (size_t i = 0; i < uri.size(); ++i) {
    // A percent sign without two hex digits after it, as in "%zz" or a final "%4", is kept as it
    // stands.
    if (uri[i] == '%' && i + 2 < uri.size() && hex_value(uri[i + 1]) >= 0 &&
        hex_value(uri[i + 2]) >= 0) {
      path += static_cast<char>(hex_value(uri[i + 1]) * 16 + hex_value(uri[i + 2]));
      i += 2;
      continue;
    }
    path += uri[i];
  }
  return path;
}

std::string path_uri(std::string_view path) {
  static char const digits[] = "0123456789ABCDEF";
  std::string uri = "file://";
  for (char c : path) {
    // A plain char may be negative, which would make the digit index below negative. Byte 0xC3
    // gives digits 12 and 3, "%C3".
    auto const byte = static_cast<unsigned char>(c);
    if (unreserved(byte)) {
      uri += c;
    } else {
      uri += '%';
      uri += digits[byte >> 4];
      uri += digits[byte & 15];
    }
  }
  return uri;
}

std::string absolute_path(std::string const& path, std::string const& base) {
  if (path.empty()) return "";
  std::string const whole = path[0] == '/' ? path : base + "/" + path;
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= whole.size()) {
    size_t end = whole.find('/', start);
    if (end == std::string::npos) end = whole.size();
    std::string const part = whole.substr(start, end - start);
    // A ".." at the root has nothing to remove and is ignored. "../c.json" against "/a/b" collects
    // a and b, drops b and gives "/a/c.json".
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string out;
  for (std::string const& part : parts) out += "/" + part;
  // When no part is left, the path is the root itself.
  return out.empty() ? "/" : out;
}

std::string parent_folder(std::string const& path) {
  size_t const slash = path.find_last_of('/');
  if (slash == std::string::npos || slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace validator_lsp
