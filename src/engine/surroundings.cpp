/*
 * Decides where the checks get their surroundings. Each accessor looks first at the set installed
 * on the calling thread and turns to files, the environment or process-wide providers if there is
 * none. A Scope installs a set and puts the previous one back when it ends, so scopes must end in
 * reverse order of creation. Just the address is kept, so the set must outlive its scope.
 */
#include "engine/surroundings.h"

#include <cstdio>
#include <cstdlib>

#include "device_paths.h"
#include "engine/limits_cache.h"
#include "engine/shared_tree.h"
#include "libvalidator/board.h"

namespace libvalidator {
namespace surroundings {

namespace {

thread_local Set const* installed = nullptr;

// One table line: a number (hexadecimal with 0x, or decimal) and a name of at
// most 30 characters. True when both were read.
bool parse_table_line(char const* line, char (&name)[31]) {
  unsigned int hex = 0;
  int decimal = 0;
  // The hexadecimal forms must be tried first: "%d %30s" on "0x10 main" would succeed with 0 and
  // the name "x10". "254 main" fails both of them and is read by the decimal form.
  return std::sscanf(line, "0x%x %30s\n", &hex, name) == 2 ||
         std::sscanf(line, "0x%x %30s #", &hex, name) == 2 ||
         std::sscanf(line, "%d %30s\n", &decimal, name) == 2 ||
         std::sscanf(line, "%d %30s #", &decimal, name) == 2;
}

}  // namespace

Set const* current() { return installed; }

Scope::Scope(Set const& set) : saved_(installed) { installed = &set; }
Scope::~Scope() { installed = saved_; }

char const* limits_path() {
  if (installed) return installed->limits_path.c_str();
  if (char const* named = std::getenv("LIMIT_FILE")) return named;
  // Keeps the text alive after the return; the next call on this thread may overwrite it.
  thread_local std::string path;
  path = device::path(device::kLimitsFile);
  return path.c_str();
}

std::shared_ptr<lcw_data_t> limits() {
  // A null tree in the installed set is returned as it is, with no fallback to the file.
  if (installed) return installed->limits;
  return limits_cache::load(limits_path());
}

std::shared_ptr<lcw_data_t> antenna_types() {
  if (installed) return installed->antenna_types;
  // Outside a session the file is read again on each call.
  return load_shared_tree(device::path(device::kAntennaTypes).c_str());
}

void read_route_tables(char const* path, std::set<std::string>& names) {
  FILE* in = path ? std::fopen(path, "r") : nullptr;
  if (!in) return;
  // Lines are read 63 characters at a time; the rest of a longer line comes
  // back as the next line.
  char buffer[64];
  while (std::fgets(buffer, sizeof buffer, in)) {
    char const* line = buffer;
    while (*line == ' ' || *line == '\t') ++line;
    if (*line == '\0' || *line == '\n' || *line == '#') continue;
    char name[31] = {};
    // A line that is not a table entry ends the reading; names found before it stay in the set.
    if (!parse_table_line(line, name)) break;
    names.insert(name);
  }
  std::fclose(in);
}

void route_tables(std::set<std::string>& names) {
  if (installed) {
    // An installed set replaces the contents of `names`, whereas the file's names are added to
    // what is already there.
    if (installed->route_tables) names = *installed->route_tables;
    return;
  }
  read_route_tables(device::path(device::kRouteTables).c_str(), names);
}

char const* board_type() {
  // The pointer refers to the installed set's own string and is valid as long as that set is.
  if (installed) return installed->board_known ? installed->board_type.c_str() : nullptr;
  return get_board_type();
}

crypto_provider const* cipher() {
  if (installed && installed->cipher) return installed->cipher;
  return get_crypto();
}

// True means that the pattern is in the table, not that it compiled: *regexp may still be null and
// has to be tested. On false, *regexp is left untouched.
bool find_pattern(char const* pattern, _xmlRegexp** regexp) {
  if (!installed || !installed->patterns || !pattern) return false;
  auto found = installed->patterns->find(std::string_view(pattern));
  if (found == installed->patterns->end()) return false;
  *regexp = found->second;
  return true;
}

}  // namespace surroundings
}  // namespace libvalidator
