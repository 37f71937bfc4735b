// validate_param of fuzzed texts against each registered type, the type
// chosen by the first byte and the place of the parameter by the second: a
// parameter of that type in one of the example configurations (found by
// watching a check of them), or a bare specification of the type. The rest is
// the new text, then after a zero byte the previous text. The valid-values
// answer of the same place is asked too. Property: neither changes the
// configuration.

#include <cstdint>
#include <cstring>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "libvalidator/pipeline.h"
#include "libvalidator/services.h"
#include "libvalidator/spec.h"
#include "libvalidator/walk.h"

namespace {

struct Place {
  size_t source;
  std::list<std::string> path;  // of the parameter, its name last
  std::string name;
  fuzz::Tree spec;
};

struct Source {
  fuzz::Tree config;
  std::string config_text;
};

struct Fixture {
  std::vector<Source> sources;
  std::map<std::string, std::vector<Place>> places;  // by type
  std::vector<std::string> types;
  libvalidator::Cause prepared;  // limits file read once

  Fixture() {
    char const* const pairs[][2] = {
        {"examples/spec.json", "examples/config.json"},
        {"tests/data/radio/spec.json", "tests/data/radio/config.json"},
        {"tests/data/types/netvals/spec.json", "tests/data/types/netvals/config.json"},
    };
    for (auto const& pair : pairs) {
      fuzz::Tree spec = fuzz::load(pair[0]);
      fuzz::Tree config = fuzz::load(pair[1]);
      size_t const source = sources.size();
      libvalidator::Cause cause;
      cause.observer = [&](char const* name, lcw_data_t*, lcw_data_t* param_spec,
                           libvalidator::Cause const& seen) {
        char const* type = cfg_get_param(param_spec, "type");
        if (!name || !type || seen.path.empty() || seen.path.back() != name) return;
        places[type].push_back(Place{source, seen.path, name, fuzz::Tree(cfg_deep_copy(param_spec))});
      };
      libvalidator::validate_config_json(config.get(), nullptr, spec.get(), cause);
      // The check may have repaired the configuration; that is the one to use.
      std::string const config_text = fuzz::text(config.get());
      sources.push_back(Source{std::move(config), config_text});
    }
    size_t count = 0;
    libvalidator::TypeEntry const* rows = libvalidator::type_registry(&count);
    for (size_t i = 0; i < count; ++i) types.emplace_back(rows[i].name);
    prepared.init_attrs();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
  fuzz::setup();
  static Fixture fixture;
  if (size < 2) return 0;
  std::string const& type = fixture.types[data[0] % fixture.types.size()];
  std::vector<Place> const& places = fixture.places[type];
  size_t const choice = data[1] % (places.size() + 1);
  std::string const rest(reinterpret_cast<char const*>(data + 2), size - 2);
  size_t const split = rest.find('\0');
  std::string const value = rest.substr(0, split);
  bool const has_previous = split != std::string::npos;
  std::string const previous = has_previous ? rest.substr(split + 1).c_str() : "";

  fuzz::Tree bare;
  lcw_data_t* spec_template = nullptr;
  size_t source = 0;
  std::list<std::string> path;
  std::string name = "value";
  if (choice < places.size()) {
    Place const& place = places[choice];
    spec_template = place.spec.get();
    source = place.source;
    path = place.path;
    name = place.name;
  } else {
    bare.reset(cfg_get_empty());
    cfg_set_param(bare.get(), "mode", "value");
    cfg_set_param(bare.get(), "type", type.c_str());
    spec_template = bare.get();
    path.push_back(name);
  }
  Source const& from = fixture.sources[source];
  fuzz::Tree root(cfg_deep_copy(from.config.get()));
  std::string parent_path;
  for (auto it = path.begin(); std::next(it) != path.end(); ++it) parent_path += "/" + *it;
  lcw_data_t* parent = parent_path.empty() ? root.get() : cfg_get_subtree_from_path(root.get(), parent_path.c_str());
  if (!parent) fuzz::fail("no parent at %s", parent_path.c_str());

  {
    fuzz::Tree spec(cfg_deep_copy(spec_template));
    libvalidator::Cause cause(fixture.prepared);
    cause.path = path;
    libvalidator::validate_param(name.c_str(), value.c_str(), has_previous ? previous.c_str() : nullptr,
                                 parent, spec.get(), root.get(), cause);
    if (fuzz::text(root.get()) != from.config_text)
      fuzz::fail("validate_param changed the configuration (type %s)", type.c_str());
  }
  {
    // The valid values of the place, with the fuzzed text put in as its value.
    cfg_set_param(parent, name.c_str(), value.c_str());
    std::string const before = fuzz::text(root.get());
    fuzz::Tree spec(cfg_deep_copy(spec_template));
    libvalidator::Cause cause(fixture.prepared);
    cause.path = path;
    fuzz::Tree values(libvalidator::get_valid_values_for_spec(root.get(), parent, spec.get(), cause));
    if (fuzz::text(root.get()) != before)
      fuzz::fail("the valid values changed the configuration (type %s)", type.c_str());
  }
  return 0;
}
