// A fuzzed specification against the example configurations. Properties as
// for the configuration target: only the repair changes the configuration,
// the previous configuration stays, and a failure's path names an element.
// The same text is compiled into a session, whose lint must end in
// diagnostics that name a rule and a place inside the text, and exported as
// a JSON Schema, which must be a JSON object and leave the tree as it was.

#include <algorithm>
#include <cstdint>
#include <string_view>

#include <json-c/json.h>

#include "fuzz_support.h"
#include "libvalidator/json_schema.h"
#include "libvalidator/services.h"
#include "libvalidator/validator.h"
#include "libvalidator/walk.h"

namespace {

struct Fixture {
  fuzz::Tree configs[2] = {fuzz::load("examples/config.json"), fuzz::load("examples/config-broken.json")};
  fuzz::Tree previous = fuzz::load("examples/config.json");
  std::string previous_text = fuzz::text(previous.get());
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
  fuzz::setup();
  static Fixture fixture;
  std::string_view const text(reinterpret_cast<char const*>(data), size);
  int const lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  libvalidator::Validator const session = libvalidator::Validator::compile_text(text);
  for (libvalidator::Diagnostic const& d : session.diagnostics()) {
    if (d.rule.empty() || d.message.empty()) fuzz::fail("a diagnostic without rule or message");
    if (d.line < 0 || d.line > lines || d.column < 0)
      fuzz::fail("diagnostic \"%s\" at %d:%d outside a text of %d lines", d.message.c_str(), d.line,
                 d.column, lines);
  }
  fuzz::Tree spec_template = fuzz::parse(data, size);
  if (!spec_template) return 0;
  std::string const before = fuzz::text(spec_template.get());
  std::string const schema = libvalidator::json_schema(spec_template.get(), {}, nullptr);
  if (fuzz::text(spec_template.get()) != before) fuzz::fail("the schema export changed the specification");
  if (cfg_get_type(spec_template.get()) == ELEMENT_OBJECT) {
    // json-c's own reader, deep enough for a schema of the deepest
    // specification the reader takes (a level of it is several of a schema).
    json_tokener* reader = json_tokener_new_ex(16 * 1024);
    json_object* exported = json_tokener_parse_ex(reader, schema.c_str(), static_cast<int>(schema.size()));
    bool const whole = json_tokener_get_error(reader) == json_tokener_success &&
                       json_object_is_type(exported, json_type_object);
    json_object_put(exported);
    json_tokener_free(reader);
    if (!whole) fuzz::fail("the schema export is not a JSON object: %.200s", schema.c_str());
  } else if (!schema.empty()) {
    fuzz::fail("a schema of a specification that is not an object");
  }
  for (fuzz::Tree const& config : fixture.configs) {
    fuzz::Tree spec(cfg_deep_copy(spec_template.get()));
    fuzz::Tree checked(cfg_deep_copy(config.get()));
    fuzz::Tree repaired(cfg_deep_copy(config.get()));
    libvalidator::make_config_consistence(repaired.get(), spec.get());

    libvalidator::Cause cause;
    bool const valid =
        libvalidator::validate_config_json(checked.get(), fixture.previous.get(), spec.get(), cause);
    if (fuzz::text(checked.get()) != fuzz::text(repaired.get()))
      fuzz::fail("the check changed the configuration beyond the repair");
    if (fuzz::text(fixture.previous.get()) != fixture.previous_text)
      fuzz::fail("the check changed the previous configuration");
    if (!valid && !fuzz::path_exists(checked.get(), cause.path_string))
      fuzz::fail("failure path \"%s\" names no element (reason \"%s\")", cause.path_string.c_str(),
                 cause.reason.c_str());
  }
  return 0;
}
