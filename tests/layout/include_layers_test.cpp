// The layers of the README's Layout section, read from the sources: every
// quoted include of the library, the tool, the Python module, the examples,
// the benchmarks and the fuzz targets goes to its own layer or one below.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Bottom up; a layer may include its own headers and those of lower ranks.
// "types" and "radio" share a rank and include neither the other; so do
// "lint" and "schema".
std::map<std::string, int> const kRank = {
    {"platform", 0}, {"crypto", 1}, {"engine", 2}, {"types", 3}, {"radio", 3},
    {"services", 4}, {"lint", 5}, {"schema", 5}, {"session", 6}, {"front", 7},
};

// The layer each public header belongs to: the one that implements it.
std::map<std::string, std::string> const kPublicHeaders = {
    {"export.h", "platform"},        {"input.h", "platform"},        {"config_tree.h", "platform"},
    {"factory.h", "platform"},       {"json_text.h", "platform"},
    {"crypto.h", "crypto"},          {"board.h", "crypto"},
    {"cause.h", "engine"},           {"spec.h", "engine"},
    {"pipeline.h", "engine"},        {"walk.h", "engine"},
    {"helpers.h", "engine"},         {"scalar_types.h", "engine"},
    {"strings.h", "engine"},         {"address.h", "types"},
    {"ports.h", "types"},            {"vlan.h", "types"},
    {"route_table.h", "types"},      {"dhcp_server.h", "types"},
    {"dhcp_opt82.h", "types"},       {"service_params.h", "types"},
    {"uri.h", "types"},              {"locale.h", "radio"},
    {"channels.h", "radio"},         {"channel_plan.h", "radio"},
    {"tx_power.h", "radio"},         {"rates.h", "radio"},
    {"mcs.h", "radio"},              {"owe.h", "radio"},
    {"services.h", "services"},      {"validator.h", "session"},
    {"type_reference.h", "lint"},
    {"diagnostic.h", "lint"},
    {"json_schema.h", "schema"},
    {"type_info.h", "engine"}, {"libvalidator.h", "front"},
};

// The includes that go up, each for a reason the README gives.
std::set<std::pair<std::string, std::string>> const kCrossings = {
    // The one table of the types names every family's validators.
    {"src/engine/registry.cpp", "types"},
    {"src/engine/registry.cpp", "radio"},
    // A whole check repairs the configuration before the walk and describes
    // the failure after it.
    {"src/engine/walk.cpp", "services"},
    // The encryption walk follows the specification's element modes.
    {"src/crypto/value_walk.cpp", "engine"},
};
// Internal headers outside the public API that a front door may include.
std::set<std::pair<std::string, std::string>> const kInternalForFront = {
    // The fuzz target compares the built-in forms with libxml2 on their
    // patterns.
    {"fuzz/text_fuzzer.cpp", "src/types/address_patterns.h"},
    // The benchmark of the reference page links the tool's page code.
    {"bench/doc_bench.cpp", "tools/validator/doc_page.h"},
};

fs::path const kSource = LIBVALIDATOR_SOURCE_DIR;

std::string tree_path(fs::path const& path) {
  return fs::relative(path, kSource).generic_string();
}

// The layer of a file of the tree, or "" for one outside every layer.
std::string layer_of(std::string const& file) {
  if (file.rfind("platform/", 0) == 0) return "platform";
  for (char const* folder : {"crypto", "engine", "types", "radio", "services", "lint", "schema", "session"})
    if (file.rfind(std::string("src/") + folder + "/", 0) == 0) return folder;
  if (file.rfind("include/libvalidator/", 0) == 0) {
    auto const found = kPublicHeaders.find(file.substr(std::string("include/libvalidator/").size()));
    return found == kPublicHeaders.end() ? "" : found->second;
  }
  for (char const* front : {"tools/", "python/", "examples/", "bench/", "fuzz/"})
    if (file.rfind(front, 0) == 0) return "front";
  return "";
}

// The file an include names, as the build's include folders find it.
std::string resolve(fs::path const& from, std::string const& name) {
  for (fs::path const& base : {from.parent_path(), kSource / "src", kSource / "platform",
                               kSource / "include", kSource}) {
    fs::path const candidate = base / name;
    if (fs::is_regular_file(candidate)) return tree_path(fs::weakly_canonical(candidate));
  }
  return "";
}

std::vector<std::string> quoted_includes(fs::path const& file) {
  std::vector<std::string> names;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    size_t const at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line.compare(at, 8, "#include") != 0) continue;
    size_t const open = line.find('"', at);
    size_t const close = open == std::string::npos ? open : line.find('"', open + 1);
    if (close != std::string::npos) names.push_back(line.substr(open + 1, close - open - 1));
  }
  return names;
}

// Every wrong include of the tree, one line each.
std::vector<std::string> wrong_includes() {
  std::vector<std::string> wrong;
  for (char const* folder : {"src", "platform", "include", "tools", "python", "examples", "bench",
                             "fuzz"}) {
    for (fs::directory_entry const& entry : fs::recursive_directory_iterator(kSource / folder)) {
      std::string const extension = entry.path().extension().string();
      if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h" && extension != ".c"))
        continue;
      std::string const file = tree_path(entry.path());
      std::string const from = layer_of(file);
      if (from.empty()) {
        wrong.push_back(file + ": in no layer");
        continue;
      }
      for (std::string const& name : quoted_includes(entry.path())) {
        std::string const target = resolve(entry.path(), name);
        if (target.empty()) {
          wrong.push_back(file + ": \"" + name + "\" names no file of the tree");
          continue;
        }
        std::string const to = layer_of(target);
        bool const public_header = target.rfind("include/", 0) == 0;
        bool allowed = false;
        if (to.empty()) {
          allowed = false;
        } else if (from == "front") {
          // A front door uses the public API and its own folder's files.
          std::string const own = file.substr(0, file.find('/') + 1);
          allowed = public_header || target.rfind(own, 0) == 0 ||
                    kInternalForFront.count({file, target}) != 0;
        } else if (to == "front") {
          allowed = false;
        } else {
          allowed = to == from || kRank.at(to) < kRank.at(from) ||
                    kCrossings.count({file, to}) != 0;
          // Neither the public headers nor platform/ reach an internal header.
          if (!public_header && (from == "platform" || file.rfind("include/", 0) == 0))
            allowed = allowed && to == "platform" && from == "platform";
        }
        if (!allowed) wrong.push_back(file + " (" + from + ") includes " + target + " (" + to + ")");
      }
    }
  }
  return wrong;
}

TEST(IncludeLayers, EveryIncludeGoesToItsLayerOrBelow) {
  for (std::string const& line : wrong_includes()) ADD_FAILURE() << line;
}

TEST(IncludeLayers, EveryPublicHeaderHasALayer) {
  for (fs::directory_entry const& entry :
       fs::directory_iterator(kSource / "include" / "libvalidator")) {
    std::string const name = entry.path().filename().string();
    EXPECT_EQ(kPublicHeaders.count(name), 1u) << name << " belongs to no layer";
  }
}

}  // namespace
