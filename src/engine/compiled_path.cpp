/*
 * Splits a parameter path into components once, at construction, and resolves it against a
 * configuration tree one step at a time afterwards. The constructor picks the starting point from
 * the first character. The longer find lists the path stack's keys, applies the path's steps to
 * that list and walks down from the root; the shorter one starts at a node the check already holds
 * and falls back to the longer one when it cannot. A null result with exact false leaves the
 * question open.
 */
#include "engine/compiled_path.h"

#include <charconv>
#include <cstring>
#include <system_error>

namespace libvalidator {

namespace {

constexpr size_t kMostComponents = 64;

// Appends the non-empty components only, so "/a//b/" adds "a" and "b".
void split(char const* text, std::vector<std::string>& out) {
  for (char const* p = text; *p;) {
    if (*p == '/') {
      ++p;
      continue;
    }
    char const* end = std::strchr(p, '/');
    if (end == nullptr) end = p + std::strlen(p);
    out.emplace_back(p, end);
    p = end;
  }
}

}  // namespace

bool plain_key(char const* key) {
  if (key[0] == '\0' || (key[0] == '.' && (key[1] == '\0' || (key[1] == '.' && key[2] == '\0'))))
    return false;
  // A "$" without "{" after it is allowed, so "a$b" is plain; p[1] is at worst the terminator.
  for (char const* p = std::strpbrk(key, "/$"); p != nullptr; p = std::strpbrk(p + 1, "/$"))
    if (*p == '/' || p[1] == '{') return false;
  return true;
}

lcw_data_t* path_step(lcw_data_t* node, std::string const& component) {
  switch (cfg_get_type(node)) {
    case ELEMENT_OBJECT:
      return cfg_get_child(node, component.c_str());
    case ELEMENT_ARRAY: {
      size_t index = 0;
      char const* end = component.data() + component.size();
      // The whole component must be digits: "1x", "-1" and a number too large for size_t lead
      // nowhere, while "007" is element 7.
      auto const result = std::from_chars(component.data(), end, index);
      if (result.ec != std::errc() || result.ptr != end) return nullptr;
      if (index >= static_cast<size_t>(cfg_get_array_length(node))) return nullptr;
      return cfg_get_array_element(node, static_cast<int>(index));
    }
    default:
      return nullptr;
  }
}

CompiledPath::CompiledPath(char const* text) {
  if (text == nullptr) return;
  // An empty text also ends up here, and a name such as "a/b" stays one member name, unsplit.
  if (text[0] != '/' && text[0] != '.') {
    base_ = Base::parent;
    member_ = text;
    return;
  }
  placeholder_ = std::strstr(text, "${") != nullptr;
  split(text, steps_);
  if (text[0] == '/') {
    base_ = Base::root;
    return;
  }
  base_ = Base::element;
  std::vector<std::string> kept;
  for (std::string& step : steps_)
    if (step != ".") kept.push_back(std::move(step));
  steps_ = std::move(kept);
}

lcw_data_t* CompiledPath::find(lcw_data_t* root, lcw_data_t* parent, Cause const& cause,
                               bool* exact) const {
  *exact = true;
  switch (base_) {
    case Base::none:
      return nullptr;
    case Base::parent:
      return cfg_get_child(parent, member_.c_str());
    case Base::root:
    case Base::element:
      break;
  }
  if (placeholder_) {
    *exact = false;
    return nullptr;
  }
  lcw_data_t* node = root;
  if (base_ == Base::root) {
    for (std::string const& step : steps_)
      if ((node = path_step(node, step)) == nullptr) return nullptr;
    return node;
  }
  // The components of "/" + the path stack + "/../" + the path, normalised
  // as the helper normalises that text.
  std::string const* components[kMostComponents];
  size_t count = 0;
  for (std::string const& key : cause.path) {
    if (key.empty() || key == ".") continue;
    // The helper substitutes placeholders in the whole path it builds, the
    // path stack's keys included.
    if (key == ".." || key.find('/') != std::string::npos || key.find("${") != std::string::npos ||
        count == kMostComponents) {
      *exact = false;
      return nullptr;
    }
    components[count++] = &key;
  }
  // Drops the checked element's own key, so steps count from its container: with the stack a, b,
  // c, "./x" gives a/b/x and "../x" gives a/x.
  if (count > 0) --count;
  for (std::string const& step : steps_) {
    if (step == "..") {
      if (count > 0) --count;
    } else if (count == kMostComponents) {
      *exact = false;
      return nullptr;
    } else {
      components[count++] = &step;
    }
  }
  for (size_t i = 0; i < count; ++i)
    if ((node = path_step(node, *components[i])) == nullptr) return nullptr;
  return node;
}

lcw_data_t* CompiledPath::find(ValueContext const& context, bool* exact) const {
  Cause const& cause = context.cause;
  // The kept nodes serve only when there is one for each key of the stack.
  if (base_ != Base::element || placeholder_ || context.path_nodes == nullptr ||
      context.path_depth != cause.path.size())
    return find(context.root, context.parent, cause, exact);
  // As above, but the components that remain of the path stack are counted,
  // not listed: the node they lead to is known.
  size_t kept = cause.path.size();
  if (!context.plain_path) {
    for (std::string const& key : cause.path) {
      // Keys the helper's text would drop or split leave the nodes unaligned.
      if (!plain_key(key.c_str())) return find(context.root, context.parent, cause, exact);
    }
  }
  *exact = true;
  if (kept > 0) --kept;
  // Only steps down count against the limit here, so a stack of more than 64 keys still resolves.
  std::string const* downs[kMostComponents];
  size_t count = 0;
  for (std::string const& step : steps_) {
    if (step == "..") {
      // A ".." first cancels a step down of this path, then shortens the stack, and at the root
      // does nothing: "../x/../y" on a, b, c keeps a and goes down to y.
      if (count > 0)
        --count;
      else if (kept > 0)
        --kept;
    } else if (count == kMostComponents) {
      *exact = false;
      return nullptr;
    } else {
      downs[count++] = &step;
    }
  }
  // path_nodes[i] is the node reached after i + 1 keys, hence the kept - 1.
  lcw_data_t* node = kept == 0 ? context.root : context.path_nodes[kept - 1];
  for (size_t i = 0; i < count; ++i)
    if ((node = path_step(node, *downs[i])) == nullptr) return nullptr;
  return node;
}

}  // namespace libvalidator
