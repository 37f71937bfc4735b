#include <cstdio>

#include "device_paths.h"
#include "libvalidator/cause.h"

namespace libvalidator {

namespace {

// One table line: a number (hexadecimal with 0x, or decimal) and a name of at
// most 30 characters. True when both were read.
bool parse_table_line(char const* line, char (&name)[31]) {
  unsigned int hex = 0;
  int decimal = 0;
  return std::sscanf(line, "0x%x %30s\n", &hex, name) == 2 ||
         std::sscanf(line, "0x%x %30s #", &hex, name) == 2 ||
         std::sscanf(line, "%d %30s\n", &decimal, name) == 2 ||
         std::sscanf(line, "%d %30s #", &decimal, name) == 2;
}

}  // namespace

void RouteTableDB::populate_cache() {
  std::string const file = device::path(device::kRouteTables);
  FILE* in = std::fopen(file.c_str(), "r");
  if (!in) return;
  // Lines are read 63 characters at a time; the rest of a longer line comes
  // back as the next line.
  char buffer[64];
  while (std::fgets(buffer, sizeof buffer, in)) {
    char const* line = buffer;
    while (*line == ' ' || *line == '\t') ++line;
    if (*line == '\0' || *line == '\n' || *line == '#') continue;
    char name[31] = {};
    if (!parse_table_line(line, name)) break;
    tables.insert(name);
  }
  std::fclose(in);
}

bool RouteTableDB::is_valid_route_table_str(std::string const& name) {
  if (tables.empty()) populate_cache();
  return tables.count(name) != 0;
}

}  // namespace libvalidator
