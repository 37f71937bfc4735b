#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "libvalidator/route_table.h"
#include "engine/type_record.h"

namespace libvalidator {

namespace {

// The failure texts, written once for the check and its reference.
constexpr char kEmpty[] = "Route table can't be empty (try 'main' as default)";
constexpr char kUnknown[] = "Invalid route table '%s' specified";

constexpr unsigned int kMostTable = 254;

}  // namespace

bool is_valid_route_table_num(char const* text) {
  if (!text) return false;
  // Stops adding once past 254, so long digit runs cannot overflow.
  unsigned int number = 0;
  for (char const* p = text; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
    if (number <= kMostTable) number = number * 10 + static_cast<unsigned int>(*p - '0');
  }
  return number <= kMostTable;
}

bool validate_route_table(lcw_data_t* value, lcw_data_t* /*spec*/, lcw_data_t* /*root*/,
                          lcw_data_t* /*parent*/, char const* /*name*/, bool /*strong*/,
                          Cause& cause) {
  char const* text = cfg_object_to_string(value);
  if (!text || !*text) {
    cause.reason = kEmpty;
    return false;
  }
  if (is_valid_route_table_num(text)) return true;
  if (cause.route_tables.is_valid_route_table_str(text)) return true;
  cause.set_reason_fmt(kUnknown, text);
  return false;
}

namespace {

// The session's table names, copied once for lookups by a text in place
// (the validator looks a name up as a new string); numbers read without
// printing. A check's Cause reads the same names from the same
// surroundings.
class RouteTableRule final : public CompiledRule {
 public:
  explicit RouteTableRule(surroundings::Set const& set) {
    if (set.route_tables) names_.insert(set.route_tables->begin(), set.route_tables->end());
  }
  Verdict check(lcw_data_t* value, ValueContext const&) const override {
    size_t length = 0;
    if (char const* text = cfg_string_of(value, &length)) {
      if (length == 0) return Verdict::unsure;
      if (is_valid_route_table_num(text) || names_.count(std::string_view(text, length)))
        return Verdict::passes;
      return Verdict::unsure;
    }
    int64_t number = 0;
    if (cfg_integer_of(value, &number) && number >= 0 && number <= kMostTable)
      return Verdict::passes;
    return Verdict::unsure;
  }

 private:
  std::set<std::string, std::less<>> names_;
};

std::unique_ptr<CompiledRule const> compile_route_table(CompileInput const& input) {
  return std::make_unique<RouteTableRule>(input.set);
}

void describe_route_table(TypeInfo& info) {
  info.summary = "a policy routing table: a number up to 254 or a name of the route tables file";
  info.accepts =
      "Decimal digits with a value from 0 to 254, or a name that the system's route tables file "
      "defines. The empty text fails.";
  info.attributes = {};
  info.failures = {kEmpty, kUnknown};
  info.example = {R"json({"route-table": {"mode": "value", "type": "route-table"}})json",
       R"json([{"route-table": "main"}, {"route-table": "100"}])json",
       R"json([
  {"configuration": {"route-table": "vpn"}, "path": "route-table",
   "reason": "Invalid route table 'vpn' specified"},
  {"configuration": {"route-table": ""}, "path": "route-table",
   "reason": "Route table can't be empty (try 'main' as default)"}
])json"};
}

}  // namespace

// What the JSON Schema export says of the type.
namespace {

void schema_route_table(SchemaInput const& input, lcw_data_t* schema) {
  input.help.add(schema, R"({"type": ["string", "number", "boolean"], "minLength": 1})");
  input.help.leave_out(schema, "names", "a name must be one of the route tables file");
}

}  // namespace

// The registry's records of this file's types.
extern TypeRecord const kRouteTableType;
TypeRecord const kRouteTableType = {
    {"route-table", validate_route_table, nullptr, "route table"},
    /*surroundings=*/reads_route_tables, /*secret=*/false, compile_route_table, /*path_free=*/true,
    describe_route_table,
    schema_route_table};

}  // namespace libvalidator
