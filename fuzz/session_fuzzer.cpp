// The validator session against validate_config_json on fuzzed
// configurations (first byte 'c': against the example and the radio
// specifications) and fuzzed specifications (any other first byte: against
// the example configurations). Properties: in first-failure mode the session
// gives the walk's verdict, path, reason and description, and repairs the
// configuration as the walk does; with every finding asked for, the first one
// is that same finding; strict mode keeps every finding of the lenient mode,
// in order. The walk runs on the specification with its board fragments
// merged, as a session merges them when compiling.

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
  fuzz::merge_board_fragments(walked_spec.get());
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

struct Fixture {
  fuzz::Tree specs[2] = {fuzz::load("examples/spec.json"), fuzz::load("tests/data/radio/spec.json")};
  Sessions sessions[2] = {Sessions(specs[0].get()), Sessions(specs[1].get())};
  fuzz::Tree configs[2] = {fuzz::load("examples/config.json"), fuzz::load("examples/config-broken.json")};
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
    for (int i = 0; i < 2; ++i) compare(fixture.specs[i].get(), fixture.sessions[i], tree.get(), fixture.previous.get());
    return 0;
  }
  if (cfg_get_type(tree.get()) != ELEMENT_OBJECT) return 0;
  Sessions const sessions(tree.get());
  for (fuzz::Tree const& config : fixture.configs) compare(tree.get(), sessions, config.get(), fixture.previous.get());
  return 0;
}
