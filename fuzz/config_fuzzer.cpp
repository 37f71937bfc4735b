// A fuzzed configuration checked against the example specifications.
// Properties: the check changes the configuration only as the consistency
// repair does, leaves the previous configuration alone, and a failure's
// path names an element of the configuration; the boolean conversions change
// no value's text; a monitoring check changes nothing.

#include <cstdint>

#include "fuzz_support.h"
#include "libvalidator/services.h"
#include "libvalidator/walk.h"

namespace {

struct Fixture {
  fuzz::Tree specs[2] = {fuzz::load("examples/spec.json"), fuzz::load("tests/data/radio/spec.json")};
  fuzz::Tree previous = fuzz::load("examples/config.json");
  std::string previous_text = fuzz::text(previous.get());
};

void check(lcw_data_t* config, lcw_data_t* spec_template, lcw_data_t* previous,
           std::string const& previous_text) {
  fuzz::Tree spec(cfg_deep_copy(spec_template));
  fuzz::Tree checked(cfg_deep_copy(config));
  fuzz::Tree repaired(cfg_deep_copy(config));
  fuzz::Tree repair_spec(cfg_deep_copy(spec_template));
  libvalidator::make_config_consistence(repaired.get(), repair_spec.get());

  libvalidator::Cause cause;
  bool const valid = libvalidator::validate_config_json(checked.get(), previous, spec.get(), cause);
  if (fuzz::text(checked.get()) != fuzz::text(repaired.get()))
    fuzz::fail("the check changed the configuration beyond the repair");
  if (fuzz::text(previous) != previous_text) fuzz::fail("the check changed the previous configuration");
  if (!cause.path.empty()) fuzz::fail("path stack left after the check");
  if (!valid && !fuzz::path_exists(checked.get(), cause.path_string) &&
      !fuzz::has_key_with(checked.get(), '/'))
    fuzz::fail("failure path \"%s\" names no element (reason \"%s\")", cause.path_string.c_str(),
               cause.reason.c_str());

  // "true" and true read as the same text, so a conversion shows as none.
  fuzz::Tree converted(cfg_deep_copy(config));
  fuzz::Tree conversion_spec(cfg_deep_copy(spec_template));
  libvalidator::convert_strings_to_boolean(converted.get(), conversion_spec.get());
  if (!fuzz::same_texts(config, converted.get(), false)) fuzz::fail("conversion to booleans changed a text");
  libvalidator::convert_booleans_to_string(converted.get(), conversion_spec.get());
  if (!fuzz::same_texts(config, converted.get(), false)) fuzz::fail("conversion to texts changed a text");

  fuzz::Tree monitored(cfg_deep_copy(config));
  fuzz::Tree monitoring_spec(cfg_deep_copy(spec_template));
  libvalidator::Cause monitoring;
  libvalidator::validate_monitoring_json(monitored.get(), "/", monitoring_spec.get(), ELEMENT_OBJECT, monitoring);
  if (fuzz::text(monitored.get()) != fuzz::text(config)) fuzz::fail("a monitoring check changed the document");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
  fuzz::setup();
  static Fixture fixture;
  fuzz::Tree config = fuzz::parse(data, size);
  if (!config) return 0;
  for (fuzz::Tree const& spec : fixture.specs)
    check(config.get(), spec.get(), fixture.previous.get(), fixture.previous_text);
  return 0;
}
