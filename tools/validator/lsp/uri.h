#ifndef LIBVALIDATOR_TOOLS_VALIDATOR_LSP_URI_H_
#define LIBVALIDATOR_TOOLS_VALIDATOR_LSP_URI_H_

// Documents are named by URIs; the files they stand for by paths.

#include <string>
#include <string_view>

namespace validator_lsp {

// The path of a "file:" URI ("file:///a/b%20c.json" is "/a/b c.json"), or
// "" for any other URI (an unsaved buffer's "untitled:1").
std::string uri_path(std::string_view uri);

// The "file:" URI of an absolute path, reserved bytes percent-encoded.
std::string path_uri(std::string_view path);

// `path` made absolute against `base` (a folder), "." and ".." resolved in
// the text; "" stays "".
std::string absolute_path(std::string const& path, std::string const& base);

// The folder of a path: "/a/b.json" gives "/a", "/a" gives "/".
std::string parent_folder(std::string const& path);

}  // namespace validator_lsp

#endif  // LIBVALIDATOR_TOOLS_VALIDATOR_LSP_URI_H_
