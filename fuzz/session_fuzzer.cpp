// The validator session against validate_config_json on fuzzed
// configurations (first byte 'c': against the example and the radio
// specifications) and fuzzed specifications (any other first byte: against
// the example configurations). Properties: in first-failure mode the session
// gives the walk's verdict, path, reason and description, and repairs the
// configuration as the walk does; with every finding asked for, the first one
// is that same finding; strict mode keeps every finding of the lenient mode,
// in order. The walk runs on a fresh copy of the specification, so that it
// merges each board fragment on its parameter's first use, as it does for a
// caller; each configuration is also checked with one of its values
// replaced by an object, a list and a null.

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "libvalidator/libvalidator.h"

namespace {

using libvalidator::Finding;
using libvalidator::Options;
using libvalidator::Report;
using libvalidator::Validator;

struct Sessions {
  Validator first, all, strict;
  Sessions(lcw_data_t const* spec) : first(make(spec, false, false)), all(make(spec, true, false)),
                                     strict(make(spec, true, true)) {}
  static Validator make(lcw_data_t const* spec, bool all, bool strict) {
    Options options;
    options.all_findings = all;
    options.strict = strict;
    return Validator::compile(spec, options);
  }
};

std::string describe(Finding const& finding) {
  return finding.path + ": " + finding.reason + " " + finding.description;
}

void compare(lcw_data_t* spec, Sessions const& sessions, lcw_data_t* config, lcw_data_t* previous) {
  fuzz::Tree walked_spec(cfg_deep_copy(spec));
  fuzz::Tree walked(cfg_deep_copy(config));
  libvalidator::Cause cause;
  bool const valid =
      libvalidator::validate_config_json(walked.get(), previous, walked_spec.get(), cause);

  fuzz::Tree checked(cfg_deep_copy(config));
  Report const report = sessions.first.check(checked.get(), previous);
  if (report.valid != valid)
    fuzz::fail("the walk says %s, the session %s (%s)", valid ? "valid" : "invalid",
               report.valid ? "valid" : "invalid",
               valid ? describe(report.findings[0]).c_str() : (cause.path_string + ": " + cause.reason).c_str());
  if (fuzz::text(checked.get()) != fuzz::text(walked.get()))
    fuzz::fail("the session repaired the configuration differently");
  if (!valid) {
    if (report.findings.size() != 1) fuzz::fail("%zu findings in first-failure mode", report.findings.size());
    Finding const& finding = report.findings[0];
    std::string const description = fuzz::text(cause.description);
    if (finding.path != cause.path_string || finding.reason != cause.reason ||
        finding.description != description)
      fuzz::fail("the walk says \"%s: %s %s\", the session \"%s\"", cause.path_string.c_str(),
                 cause.reason.c_str(), description.c_str(), describe(finding).c_str());
  }

  fuzz::Tree all_config(cfg_deep_copy(config));
  Report const all = sessions.all.check(all_config.get(), previous);
  if (all.valid != valid) fuzz::fail("every finding disagrees with the first failure on validity");
  if (!valid && describe(all.findings[0]) != describe(report.findings[0]))
    fuzz::fail("first of every finding \"%s\", first failure \"%s\"", describe(all.findings[0]).c_str(),
               describe(report.findings[0]).c_str());

  fuzz::Tree strict_config(cfg_deep_copy(config));
  Report const strict = sessions.strict.check(strict_config.get(), previous);
  size_t next = 0;
  for (Finding const& finding : strict.findings)
    if (next < all.findings.size() && describe(finding) == describe(all.findings[next])) ++next;
  if (next != all.findings.size()) fuzz::fail("strict mode lost the finding \"%s\"", describe(all.findings[next]).c_str());
}

// The configuration, then the same with its `pick`-th simple value (of all
// its objects' members, in document order) replaced by each value of another
// kind.
void compare_with_other_kinds(lcw_data_t* spec, Sessions const& sessions, lcw_data_t* config,
                              lcw_data_t* previous, size_t pick) {
  compare(spec, sessions, config, previous);
  std::vector<std::pair<lcw_data_t*, std::string>> places;
  std::vector<lcw_data_t*> work{config};
  while (!work.empty() && places.size() < 4096) {
    lcw_data_t* node = work.back();
    work.pop_back();
    Lcw::cfg_iterate_objects(node, [&](char const* key, lcw_data_t* child) {
      if (cfg_get_type(child) == ELEMENT_OBJECT) work.push_back(child);
      if (cfg_get_type(child) == ELEMENT_SIMPLE) places.emplace_back(node, key);
      return Lcw::Continue;
    });
  }
  if (places.empty()) return;
  auto const& [parent, key] = places[pick % places.size()];
  fuzz::Tree saved(cfg_deep_copy(cfg_get_child(parent, key.c_str())));
  for (char const* other : {"{}", "[]", "[1]", "{\"mode\": 1}"}) {
    fuzz::Tree value(cfg_parse_buffer(other));
    cfg_insert_child(parent, key.c_str(), value.get());
    compare(spec, sessions, config, previous);
  }
  // A JSON null member: the reader makes one from text only.
  fuzz::Tree with_null(cfg_parse_buffer(("{\"" + key + "\": null}").c_str()));
  if (with_null) {
    int error = 0;
    cfg_merge(parent, with_null.get(), &error);
    compare(spec, sessions, config, previous);
  }
  cfg_insert_child(parent, key.c_str(), saved.get());
}

struct Fixture {
  fuzz::Tree specs[3] = {fuzz::load("examples/spec.json"), fuzz::load("tests/data/radio/spec.json"),
                         fuzz::load("tests/data/session/fragments/spec.json")};
  Sessions sessions[3] = {Sessions(specs[0].get()), Sessions(specs[1].get()), Sessions(specs[2].get())};
  fuzz::Tree configs[3] = {fuzz::load("examples/config.json"), fuzz::load("examples/config-broken.json"),
                           fuzz::load("tests/data/session/fragments/config.json")};
  fuzz::Tree previous = fuzz::load("examples/config.json");
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
  fuzz::setup();
  static Fixture fixture;
  if (size < 1) return 0;
  fuzz::Tree tree = fuzz::parse(data + 1, size - 1);
  if (!tree) return 0;
  if (data[0] == 'c') {
    if (cfg_get_type(tree.get()) != ELEMENT_OBJECT) return 0;  // a session refuses those itself
    for (int i = 0; i < 3; ++i)
      compare_with_other_kinds(fixture.specs[i].get(), fixture.sessions[i], tree.get(),
                               fixture.previous.get(), size);
    return 0;
  }
  if (cfg_get_type(tree.get()) != ELEMENT_OBJECT) return 0;
  Sessions const sessions(tree.get());
  for (fuzz::Tree const& config : fixture.configs)
    compare_with_other_kinds(tree.get(), sessions, config.get(), fixture.previous.get(), size);
  return 0;
}
