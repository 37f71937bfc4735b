/*
 * Gives the fuzz targets a private file system root, tree loading and parsing, and the comparisons
 * their properties are stated in. setup must run before a target uses the library, since it builds
 * the root and points the environment at it. The tree helpers recurse by element kind and only
 * read the nodes they are given. A broken property ends in fail, which never returns, so callers
 * need no error path.
 */
#include "fuzz_support.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "libvalidator/crypto.h"
#include "libvalidator/spec.h"

namespace fuzz {

namespace {

std::string source_path(char const* relative) {
  return std::string(LIBVALIDATOR_SOURCE_DIR) + "/" + relative;
}

std::string read_file(std::string const& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) fail("cannot read %s", path.c_str());
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

// Creates the missing parent directories first. Results of mkdir are ignored because most of them
// exist already; one that could not be made shows when the file fails to open.
void write_file(std::string const& path, std::string const& content) {
  std::string dir = path.substr(0, path.rfind('/'));
  // For "/tmp/x/defaults" the loop makes "/", "/tmp" and "/tmp/x"; the last component has no slash
  // after it, so the call below the loop makes it.
  for (size_t at = 1; at != std::string::npos; at = dir.find('/', at + 1))
    mkdir(dir.substr(0, at).c_str(), 0700);
  mkdir(dir.c_str(), 0700);
  std::ofstream out(path, std::ios::binary);
  out << content;
  if (!out) fail("cannot write %s", path.c_str());
}

bool starts_with(char const* text, char const* prefix) {
  return text && std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// A null text counts as not stored, as starts_with tests for it.
bool is_stored(char const* text) {
  return starts_with(text, "encrypted:") || starts_with(text, "force_encrypted:");
}

}  // namespace

void fail(char const* format, ...) {
  va_list args;
  va_start(args, format);
  std::fputs("property broken: ", stderr);
  std::vfprintf(stderr, format, args);
  std::fputc('\n', stderr);
  va_end(args);
  // abort raises a signal that the fuzzer records as a crash, together with the input that caused
  // it.
  std::abort();
}

// Targets call this for every input; only the first call does the work.
void setup() {
  static bool done = false;
  if (done) return;
  done = true;
  char root_template[] = "/tmp/libvalidator-fuzz-XXXXXX";
  char* root = mkdtemp(root_template);
  if (!root) fail("no temporary directory");
  // Static so that the captureless exit handler can reach it. It is constructed before the handler
  // is registered, so it is destroyed only after the handler has run.
  static std::string const dir = root;
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  });
  write_file(dir + "/defaults/limits.json", read_file(source_path("examples/limits.json")));
  write_file(dir + "/defaults/antenna_types.json", read_file(source_path("examples/antenna_types.json")));
  write_file(dir + "/etc/iproute2/rt_tables",
             read_file(source_path("tests/data/types/netvals/rt_tables.custom")));
  write_file(dir + "/proc/vorna-board", "");
  mkdir((dir + "/bin").c_str(), 0700);
  setenv("LIBVALIDATOR_TEST_ROOT", dir.c_str(), 1);
  // A value inherited from the calling shell would make runs differ between machines.
  unsetenv("LIMIT_FILE");
  // The pipeline runs `correction` by name; an empty directory finds none.
  setenv("PATH", (dir + "/bin").c_str(), 1);
  libvalidator::init_global_config();
}

Tree load(char const* relative) {
  std::string const path = source_path(relative);
  Tree tree(cfg_load_config_file(path.c_str()));
  if (!tree) fail("cannot load %s", path.c_str());
  return tree;
}

// Returns null for empty input, and the targets skip an input without a tree.
Tree parse(uint8_t const* data, size_t size) {
  if (size == 0) return nullptr;
  return Tree(cfg_parse_buffer_ex(reinterpret_cast<char const*>(data), size, nullptr));
}

std::string text(lcw_data_t* node) {
  char const* compact = cfg_serialize_compact(node);
  return compact ? compact : "";
}

// Follows a path with no leading slash: "a/0/b" takes member a, then element 0, then member b. An
// empty path means the root. Keys that contain a slash are split like any other, which is why a
// caller may need has_key_with before trusting a negative answer.
bool path_exists(lcw_data_t* root, std::string const& path) {
  if (path.empty()) return true;
  lcw_data_t* node = root;
  size_t start = 0;
  while (true) {
    size_t const end = path.find('/', start);
    std::string const key = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
    switch (cfg_get_type(node)) {
      case ELEMENT_OBJECT:
        if (!cfg_contain_param(node, key.c_str())) return false;
        node = cfg_get_child(node, key.c_str());
        break;
      case ELEMENT_ARRAY: {
        char* rest = nullptr;
        long const index = std::strtol(key.c_str(), &rest, 10);
        // strtol turns an empty key into 0 with nothing left over, so without the first test "a/"
        // would name element 0. The *rest test refuses keys such as "1x", and the range test makes
        // the cast to int below lossless.
        if (key.empty() || *rest || index < 0 || index >= cfg_get_array_length(node)) return false;
        node = cfg_get_array_element(node, static_cast<int>(index));
        break;
      }
      default:
        // A simple value has no children, so a path that goes on past one names nothing.
        return false;
    }
    if (end == std::string::npos) return true;
    start = end + 1;
  }
}

bool has_key_with(lcw_data_t* node, char c) {
  bool found = false;
  if (cfg_get_type(node) == ELEMENT_OBJECT) {
    Lcw::cfg_iterate_objects(node, [&](char const* key, lcw_data_t* child) {
      // The key test comes first, so a match skips the subtree; Stop then ends the iteration, and
      // found is not overwritten by a later sibling.
      found = std::strchr(key, c) != nullptr || has_key_with(child, c);
      return found ? Lcw::Stop : Lcw::Continue;
    });
  } else if (cfg_get_type(node) == ELEMENT_ARRAY) {
    for (int i = 0; !found && i < cfg_get_array_length(node); ++i)
      found = has_key_with(cfg_get_array_element(node, i), c);
  }
  return found;
}

// Judges by the value's prefix alone, without a specification, and stops at the first hit.
bool has_stored_secret(lcw_data_t* node) {
  switch (cfg_get_type(node)) {
    case ELEMENT_SIMPLE:
      return is_stored(cfg_object_to_string(node));
    case ELEMENT_OBJECT: {
      bool found = false;
      Lcw::cfg_iterate_objects(node, [&](char const*, lcw_data_t* child) {
        found = has_stored_secret(child);
        return found ? Lcw::Stop : Lcw::Continue;
      });
      return found;
    }
    case ELEMENT_ARRAY:
      for (int i = 0; i < cfg_get_array_length(node); ++i)
        if (has_stored_secret(cfg_get_array_element(node, i))) return true;
      return false;
    default:
      return false;
  }
}

// Compares simple values by text, so true and "true" are the same, while containers must agree in
// kind, length and keys. With skip_stored, a stored secret in `expected` matches any simple value,
// since decryption may have replaced it.
bool same_texts(lcw_data_t* expected, lcw_data_t* actual, bool skip_stored) {
  element_type const kind = cfg_get_type(expected);
  if (kind == ELEMENT_SIMPLE) {
    char const* want = cfg_object_to_string(expected);
    if (skip_stored && is_stored(want)) return cfg_get_type(actual) == ELEMENT_SIMPLE;
    char const* got = cfg_object_to_string(actual);
    return got && std::strcmp(want, got) == 0;
  }
  if (kind != cfg_get_type(actual)) return false;
  if (kind == ELEMENT_ARRAY) {
    int const length = cfg_get_array_length(expected);
    if (length != cfg_get_array_length(actual)) return false;
    for (int i = 0; i < length; ++i)
      if (!same_texts(cfg_get_array_element(expected, i), cfg_get_array_element(actual, i), skip_stored))
        return false;
    return true;
  }
  // Kinds without content to compare are equal once the kinds agree.
  if (kind != ELEMENT_OBJECT) return true;
  std::vector<std::string> expected_keys;
  std::vector<std::string> actual_keys;
  Lcw::cfg_iterate_objects(expected, [&](char const* key, lcw_data_t*) {
    expected_keys.emplace_back(key);
    return Lcw::Continue;
  });
  Lcw::cfg_iterate_objects(actual, [&](char const* key, lcw_data_t*) {
    actual_keys.emplace_back(key);
    return Lcw::Continue;
  });
  // The lists keep iteration order, so the same keys in another order count as a difference.
  // Equality also means that every key looked up below exists on both sides.
  if (expected_keys != actual_keys) return false;
  for (std::string const& key : expected_keys) {
    lcw_data_t* want = cfg_get_child(expected, key.c_str());
    lcw_data_t* got = cfg_get_child(actual, key.c_str());
    if (!same_texts(want, got, skip_stored)) return false;
  }
  return true;
}

}  // namespace fuzz
