#include <memory>
#include <vector>

#include "libvalidator/service_params.h"
#include "libvalidator/spec.h"
#include "libvalidator/walk.h"
#include "engine/type_record.h"

namespace libvalidator {

bool validate_oneof(lcw_data_t* value, lcw_data_t* spec, lcw_data_t* root, lcw_data_t* /*parent*/,
                    char const* /*name*/, bool /*strong*/, Cause& cause) {
  lcw_data_t* alternatives = cfg_get_subtree(spec, "oneOf");
  if (cfg_get_array_length(alternatives) == 0) return true;
  // The walk passes over JSON null elements: only the alternatives it visits
  // count, so a null one cannot make a refused value look accepted.
  ValidateOneofContext context{0, root, value, &cause};
  bool const accepted = Lcw::cfg_iterate_array(*alternatives, [&](lcw_data_t& alternative) {
                          return __validate_value_oneof_cb(&alternative, &context) ? Lcw::Stop
                                                                                   : Lcw::Continue;
                        }) != 0;
  return accepted || context.failures == 0;
}

namespace {

// The members of a parameter specification that make the pipeline do more
// than check the type: an alternative holding none of them is its type's
// check alone, with the value as its own parent.
constexpr char const* kPipelineMembers[] = {
    "do_not_validate", "switch-board",        "strong-validation-only-if", "conditions",
    "immutable",       "forbidden",           "validate-correction",       "not-empty-when-true",
    "alternative-type", "error-description"};

// The alternatives compiled as their types compile, tried in order as the
// validator tries them, each decided by its rule where it can and else by
// its validator, which words a refusal. Compiled only when every
// alternative is a plain one.
class OneOfRule final : public CompiledRule {
 public:
  struct Alternative {
    int index;  // in "oneOf"
    TypeRecord const* record;
    std::unique_ptr<CompiledRule const> rule;
  };

  OneOfRule(int length, std::vector<Alternative> alternatives)
      : length_(length), alternatives_(std::move(alternatives)) {}

  Verdict check(lcw_data_t* value, ValueContext const& context) const override {
    lcw_data_t* alternatives = cfg_get_subtree(context.spec, "oneOf");
    if (cfg_get_array_length(alternatives) != length_) return Verdict::unsure;
    for (Alternative const& alternative : alternatives_) {
      lcw_data_t* spec = cfg_get_array_element(alternatives, alternative.index);
      if (spec == nullptr) return Verdict::unsure;
      ValueContext const inner{spec, context.root, value, nullptr, true, context.cause};
      if (check_value(*alternative.record, alternative.rule.get(), value, inner)) return Verdict::passes;
    }
    return alternatives_.empty() ? Verdict::passes : Verdict::fails;
  }

 private:
  int length_;
  std::vector<Alternative> alternatives_;  // JSON null elements left out
};

bool plain(lcw_data_t* alternative) {
  if (get_spec_mode(alternative) != spec_mode_value) return false;
  for (char const* member : kPipelineMembers)
    if (cfg_contain_param(alternative, member)) return false;
  return true;
}

std::unique_ptr<CompiledRule const> compile_oneof(CompileInput const& input) {
  lcw_data_t* alternatives = cfg_get_subtree(input.spec, "oneOf");
  int const length = cfg_get_array_length(alternatives);
  std::vector<OneOfRule::Alternative> compiled;
  for (int i = 0; i < length; ++i) {
    lcw_data_t* alternative = cfg_get_array_element(alternatives, i);
    if (alternative == nullptr) continue;
    TypeRecord const* record = find_type_record(cfg_string_of(cfg_get_child(alternative, "type"), nullptr));
    if (record == nullptr || !plain(alternative)) return nullptr;
    std::unique_ptr<CompiledRule const> rule;
    if (record->compile) rule = record->compile(CompileInput{alternative, input.set});
    compiled.push_back({i, record, std::move(rule)});
  }
  return std::make_unique<OneOfRule>(length, std::move(compiled));
}

void describe_oneof(TypeInfo& info) {
  info.summary = "a value that at least one of several parameter specifications accepts";
  info.accepts =
      "Each element of \"oneOf\" is a whole parameter specification (with \"mode\" \"value\" and a "
      "\"type\"); the value, standing as its own parent, passes when one of them accepts it. "
      "An empty or missing \"oneOf\" accepts every value. A refused value gets the text of the "
      "last alternative.";
  info.attributes = {{"oneOf", AttributeKind::array, "The alternative parameter specifications, tried in order."}};
  info.failures = {};
  info.example = {R"json({"dns-server": {"mode": "value", "type": "oneOf", "oneOf": [
  {"mode": "value", "type": "inet:ip-address"},
  {"mode": "value", "type": "inet:domain-name"}]}})json",
       R"json([{"dns-server": "10.0.0.1"}, {"dns-server": "dns.example.com"}])json",
       R"json([
  {"configuration": {"dns-server": "dns server"}, "path": "dns-server", "reason": "must be domain name"}
])json"};
}

}  // namespace

// What the JSON Schema export says of the type.
namespace {

void schema_oneof(SchemaInput const& input, lcw_data_t* schema) {
  lcw_data_t* alternatives = cfg_get_subtree(input.spec, "oneOf");
  Tree any_of(cfg_get_empty_array());
  // A missing "oneOf", or one that is no list, has no alternative: as the
  // check, which then accepts every value.
  if (cfg_get_type(alternatives) == ELEMENT_ARRAY)
    Lcw::cfg_iterate_array(*alternatives, [&](lcw_data_t& alternative) {
      Tree const one(input.help.parameter(&alternative));
      cfg_insert_child(any_of.get(), nullptr, one.get());
      return Lcw::Continue;
    });
  // No alternative, or only null ones, accepts every value.
  if (cfg_get_array_length(any_of.get()) == 0)
    return input.help.add(schema, R"({"type": ["string", "number", "boolean"]})");
  cfg_insert_child(schema, "anyOf", any_of.get());
}

}  // namespace

// The registry's records of this file's types. The alternatives' checks may
// read the path stack and any surroundings their types read.
extern TypeRecord const kOneOfType;
TypeRecord const kOneOfType = {
    {"oneOf", validate_oneof, nullptr, "oneOf"},
    /*surroundings=*/0, /*secret=*/false, compile_oneof, /*path_free=*/false, describe_oneof,
    schema_oneof};

}  // namespace libvalidator
