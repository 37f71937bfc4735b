/*
 * Writes a configuration specification as a JSON Schema by a recursive walk. element handles a
 * member by its mode; a single parameter goes on to value, which merges in the board's fragment,
 * resolves conditions and switch types into one specification per case, and lets each resulting
 * type write its schema. A parameter with cases accepts their union, and where a member of the
 * same object makes the choice, sibling_rules adds if/then rules that narrow it. The methods share
 * path_, the place being written, and defs_, which the walk fills and run attaches last. Rules the
 * schema cannot express are marked by leave_out.
 */
#include "schema/generator.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>

#include "engine/registry.h"
#include "libvalidator/json_text.h"
#include "libvalidator/services.h"
#include "libvalidator/spec.h"

namespace libvalidator {
namespace schema {

namespace {

// Effective specifications a parameter's conditions may give, at most; past
// it the parameter accepts everything.
constexpr size_t kMostCases = 64;
// Merging a case may bring in further conditions or a switch type, so the nesting has no end of
// its own and this bound stops it.
constexpr int kDeepestCases = 8;

// The management VLAN interfaces whose "vlan" a check rewrites from their
// "real-name" before it reads them.
constexpr char const* kRepaired[] = {"interface/management-vlan-forwarding/vlan",
                                     "interface/management-vlan-terminating/vlan"};

Tree nothing() { return json(R"({"not": {}})"); }

Tree copy(lcw_data_t const* node) { return Tree(cfg_deep_copy(node)); }

// Works on a copy of base, so one base can serve several cases. A failed merge gives an empty
// Tree, which each caller tests before it uses the result.
Tree merged(lcw_data_t const* base, lcw_data_t const* fragment) {
  Tree out = copy(base);
  int error = 0;
  cfg_merge_copy(out.get(), fragment, &error);
  return error ? Tree() : std::move(out);
}

std::string file_name(lcw_data_t* condition) {
  char const* file = cfg_get_param(condition, "condition-file-exists");
  return file ? file : "";
}

bool is_object(lcw_data_t const* node) { return cfg_get_type(node) == ELEMENT_OBJECT; }

bool has(lcw_data_t const* node, char const* key) { return cfg_contain_param(node, key) != 0; }

// Whether `schema` (as the export writes them) refuses objects and arrays.
bool only_simple(lcw_data_t* schema) {
  if (has(schema, "enum") || has(schema, "const")) return true;
  if (lcw_data_t* refused = cfg_get_child(schema, "not"))
    if (is_empty(refused)) return true;
  if (lcw_data_t* kinds = cfg_get_subtree(schema, "type")) {
    bool simple = true;
    Lcw::cfg_iterate_array(*kinds, [&](lcw_data_t& kind) {
      char const* name = cfg_object_to_string(&kind);
      simple = simple && name && std::strcmp(name, "object") != 0 && std::strcmp(name, "array") != 0;
      return Lcw::Continue;
    });
    return simple;
  }
  if (char const* kind = cfg_get_param(schema, "type"))
    return std::strcmp(kind, "object") != 0 && std::strcmp(kind, "array") != 0;
  // A union is simple only if each branch is: {"anyOf": [{"type": "string"}, {}]} is not, as the
  // empty branch takes anything.
  lcw_data_t* branches = cfg_get_subtree(schema, "anyOf");
  if (branches == nullptr) return false;
  bool simple = true;
  Lcw::cfg_iterate_array(*branches, [&](lcw_data_t& branch) {
    simple = simple && only_simple(&branch);
    return Lcw::Continue;
  });
  return simple;
}

bool is_switch_type(lcw_data_t* spec) {
  char const* type = cfg_get_param(spec, "type");
  return type && std::strcmp(type, "switch-type") == 0;
}

// A path that names a member of the parameter's own object: "x" or "./x".
char const* sibling(char const* path) {
  // Returns a pointer into path, so the result lives no longer than path does. "../x", "a/b", "."
  // and a path with "${" give null, since they do not plainly name a member beside the parameter.
  if (path == nullptr) return nullptr;
  if (path[0] == '.' && path[1] == '/') path += 2;
  if (!*path || std::strchr(path, '/') || std::strstr(path, "${") || !std::strcmp(path, "."))
    return nullptr;
  return path;
}

// How json-c prints an integer: no leading zero, no "-0".
bool integer_text(std::string const& text) {
  // "0" passes, "-0" and "007" do not. At most 18 digits are taken, which always fit in 64 bits.
  size_t const start = text[0] == '-' ? 1 : 0;
  if (start >= text.size() || text.size() - start > 18) return false;
  if (text[start] == '0') return text.size() == 1;
  for (size_t i = start; i < text.size(); ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

// A text in JSON's number grammar.
bool number_text(std::string const& text) {
  Tree const parsed = json(text);
  cfg_value_kind const kind = cfg_value_kind_of(parsed.get());
  return kind == CFG_VALUE_INTEGER || kind == CFG_VALUE_DOUBLE;
}

// The JSON values whose text is one of `texts`: all of them when `loose`,
// else only those whose text is surely one of them (a number may be written
// 5.0, whose text is not "5", and JSON Schema cannot tell the two apart).
std::string value_forms(std::vector<std::string> const& texts, bool loose) {
  // For "5" and "true" the strict result is ["5", "true", true] and the loose one ["5", 5, "true",
  // true].
  std::string out = "[";
  auto const add = [&](std::string const& item) {
    out += out.size() > 1 ? ", " : "";
    out += item;
  };
  for (std::string const& text : texts) {
    std::string quoted;
    json_append_quoted(quoted, text.c_str(), JsonBytes::keep);
    add(quoted);
    if (text == "true" || text == "false") add(text);
    else if (loose && (integer_text(text) || number_text(text))) add(text);
  }
  return out + "]";
}

}  // namespace

Generator::Generator(SchemaOptions const& options, std::vector<SchemaNote>* notes)
    : options_(options), notes_(notes), defs_(schema::object()) {}

std::string Generator::where() const {
  std::string out;
  for (std::string const& step : path_) out += (out.empty() ? "" : "/") + step;
  return out;
}

// Every call marks the schema, but a note is recorded once per place, key and reason, because the
// same parameter is worked out again for each case and once more by sibling_rules. notes_ may be
// null; only the mark is written then.
void Generator::leave_out(lcw_data_t* schema, char const* key, char const* why) const {
  std::string const name = std::string("x-libvalidator-") + key;
  put_text(schema, name.c_str(), why);
  if (notes_ && noted_.emplace(where(), key, why).second) notes_->push_back({where(), key, why});
}

lcw_data_t* Generator::parameter(lcw_data_t* spec) const {
  // An alternative of "oneOf" stands as its own parent, without a name.
  bool const saved = unnamed_;
  // Makes leaf pass the type a null name. The old value is put back afterwards because
  // alternatives may nest.
  unnamed_ = true;
  Tree schema = value(spec);
  unnamed_ = saved;
  // Ownership passes to the caller.
  return schema.release();
}

Tree Generator::run(lcw_data_t* spec) {
  Tree out = schema::object();
  bool const draft07 = options_.draft == SchemaDraft::draft07;
  put_text(out.get(), "$schema", draft07 ? "http://json-schema.org/draft-07/schema#"
                                         : "https://json-schema.org/draft/2020-12/schema");
  if (!options_.title.empty()) put_text(out.get(), "title", options_.title);
  // object_schema reads members from "attributes", so the top-level map is wrapped to look like
  // any other object.
  Tree wrapper = object();
  put(wrapper.get(), "attributes", spec);
  // Has to run before defs_ is tested below, because the walk fills it.
  Tree const root = object_schema(wrapper.get());
  int error = 0;
  cfg_merge(out.get(), root.get(), &error);
  if (!is_empty(defs_.get())) put(out.get(), draft07 ? "definitions" : "$defs", defs_.get());
  return out;
}

// Unless strict, null is added here, outside element, so that it also covers references and
// schemas that refuse every value.
Tree Generator::member(lcw_data_t* spec, char const* name) const {
  Tree schema = element(spec, name);
  return options_.strict ? std::move(schema) : allow_null(std::move(schema));
}

Tree Generator::element(lcw_data_t* spec, char const* /*name*/) const {
  // Comes before all other tests: the value given here is rewritten before it is read, so the
  // specification's rules say nothing about it.
  for (char const* repaired : kRepaired) {
    if (where() != repaired) continue;
    Tree any = schema::object();
    leave_out(any.get(), "repair",
              "a check first writes \"basic\" and \"vlan-id\" here from the interface's \"real-name\"");
    return any;
  }
  if (!is_object(spec)) return nothing();
  if (has(spec, "do_not_validate")) return schema::object();
  switch (get_spec_mode(spec)) {
    case spec_mode_object:
      return defined(object_schema(spec));
    case spec_mode_object_list:
      return object_list(spec);
    case spec_mode_value_list:
      return value_list(spec);
    case spec_mode_value: {
      // The walk refuses an object or array for a parameter before any rule
      // of the parameter is read, unless a board fragment brings
      // "do_not_validate", which from the second value on lets anything
      // through.
      Tree schema = value(spec);
      // Null is not listed, since member adds it where it is allowed. A schema with its own "type"
      // is left as it is, even when that names objects or arrays.
      if (!board_takes_whole(spec) && !only_simple(schema.get()) && !has(schema.get(), "type"))
        put_json(schema.get(), "type", R"(["string", "number", "boolean"])");
      return schema;
    }
    default:
      return nothing();
  }
}

Tree Generator::object_schema(lcw_data_t* spec) const {
  Tree schema = json(R"({"type": "object"})");
  Tree properties = schema::object();
  // Collects the if/then rules of all members. Each rule concerns two members, so it cannot stand
  // in either one's schema and goes into the object's "allOf".
  Tree rules = Tree(cfg_get_empty_array());
  lcw_data_t* attributes = cfg_get_subtree(spec, "attributes");
  Lcw::cfg_iterate_objects(attributes, [&](char const* name, lcw_data_t* member_spec) {
    if (member_spec == nullptr) return Lcw::Continue;  // a null specification is none
    // The step stays on path_ through sibling_rules, so both passes report the same place.
    path_.push_back(name);
    Tree const member_schema = member(member_spec, name);
    put(properties.get(), name, member_schema.get());
    sibling_rules(member_spec, name, rules.get());
    path_.pop_back();
    return Lcw::Continue;
  });
  if (!is_empty(properties.get())) put(schema.get(), "properties", properties.get());
  if (options_.strict) put_json(schema.get(), "additionalProperties", "false");
  if (ObjectTypeEntry const* type = find_object_type(cfg_get_param(spec, "type"))) {
    if (type->schema)
      type->schema(SchemaInput{spec, nullptr, const_cast<lcw_data_t*>(options_.limits), *this},
                   schema.get());
  }
  if (cfg_get_array_length(rules.get()) > 0) put(schema.get(), "allOf", rules.get());
  return schema;
}

Tree Generator::object_list(lcw_data_t* spec) const {
  Tree schema = json(R"({"type": "object"})");
  if (has(spec, "max-elements")) {
    int const most = cfg_get_int_param(spec, "max-elements");
    // -1 and below never run out.
    if (most >= 0) put_number(schema.get(), "maxProperties", most);
  }
  // Without "$item" a strict schema admits only the empty object, the other any members.
  lcw_data_t* item = cfg_get_child(spec, "$item");
  if (item == nullptr) {
    if (options_.strict) put_number(schema.get(), "maxProperties", 0);
    return schema;
  }
  if (has(item, "do_not_validate")) return schema;
  char const* key = cfg_get_param(item, "key");
  if (key == nullptr || get_spec_mode(item) != spec_mode_object) {
    put_number(schema.get(), "maxProperties", 0);
    return schema;
  }
  // Stands for any item name; leaf then passes the type no name, and defined writes the step as
  // "item".
  path_.push_back("*");
  Tree items = object_schema(item);
  put_json(items.get(), "required", value_forms({key}, false));
  // Item names must fit the schema of the key member, since both hold the same text. This has to
  // happen before items is moved into defined.
  lcw_data_t* key_schema = cfg_get_child(cfg_get_child(items.get(), "properties"), key);
  if (key_schema) put(schema.get(), "propertyNames", key_schema);
  std::string const why = std::string("an item's \"") + key + "\" member must equal the item's name";
  leave_out(items.get(), "key", why.c_str());
  // Comes before the pop, as defined names the definition after path_.
  Tree const reference = defined(std::move(items));
  path_.pop_back();
  put(schema.get(), "additionalProperties", reference.get());
  return schema;
}

Tree Generator::value_list(lcw_data_t* spec) const {
  Tree schema = json(R"({"type": "array"})");
  lcw_data_t* item = cfg_get_child(spec, "$item");
  if (item == nullptr) {
    if (options_.strict) put_number(schema.get(), "maxItems", 0);
    return schema;
  }
  if (has(item, "do_not_validate")) return schema;
  path_.push_back("*");
  // Calls value and not element, so an item that is itself an object or a list gets a schema that
  // refuses everything but the null added below.
  Tree items = value(item);
  path_.pop_back();
  // A null element reaches the type's check, which may pass it; a strict
  // check names only null members.
  items = allow_null(std::move(items));
  if (!is_empty(items.get())) put(schema.get(), "items", items.get());
  return schema;
}

// The fragment named after the board wins over "$DEFAULT", which also serves when no board type is
// given. Null means that there is nothing to merge.
lcw_data_t* Generator::board_fragment(lcw_data_t* spec) const {
  lcw_data_t* fragments = cfg_get_subtree(spec, "switch-board");
  if (fragments == nullptr) return nullptr;
  lcw_data_t* fragment =
      options_.board_type.empty() ? nullptr : cfg_get_child(fragments, options_.board_type.c_str());
  if (fragment == nullptr) fragment = cfg_get_child(fragments, "$DEFAULT");
  return is_object(fragment) ? fragment : nullptr;
}

// value and sibling_rules ask this before they call with_board, so such a fragment is never
// merged.
bool Generator::board_takes_whole(lcw_data_t* spec) const {
  lcw_data_t* fragment = board_fragment(spec);
  return fragment && (has(fragment, "do_not_validate") || has(fragment, "mode"));
}

Tree Generator::with_board(lcw_data_t* spec) const {
  Tree out = copy(spec);
  if (lcw_data_t* fragment = board_fragment(spec)) {
    Tree const own = copy(fragment);
    int error = 0;
    cfg_merge(out.get(), own.get(), &error);
  }
  cfg_del_child(out.get(), "switch-board");
  return out;
}

Tree Generator::value(lcw_data_t* spec) const {
  if (!is_object(spec)) return nothing();
  if (has(spec, "do_not_validate")) return schema::object();
  if (get_spec_mode(spec) != spec_mode_value) return nothing();
  if (board_takes_whole(spec)) {
    Tree any = schema::object();
    leave_out(any.get(), "board",
              "the board fragment brings \"do_not_validate\" or \"mode\", which count from the "
              "parameter's second value on");
    return any;
  }
  Tree const board = with_board(spec);
  lcw_data_t* own = board.get();
  if (cfg_get_param(own, "type") == nullptr) return nothing();
  // effective consumes its argument, and own is still read for the marks and the description
  // below.
  Tree schema = effective(copy(own), 0);
  // The rules from here on need more than the value itself, so they are only marked and the schema
  // stays wider than the check.
  if (has(own, "immutable") || has(own, "forbidden"))
    leave_out(schema.get(), "previous", "the value is compared with the previous configuration's");
  if (has(own, "validate-correction"))
    leave_out(schema.get(), "correction", "the value must equal the device's correction value");
  if (has(own, "not-empty-when-true"))
    leave_out(schema.get(), "not-empty-when-true",
              "while the value is true, another parameter must not be blank");
  describe(schema.get(), own);
  return schema;
}

// Resolves one layer per call. Conditions come before the switch type because a case may replace
// "type" or bring the cases to switch on. Past the depth bound every value is accepted, since a
// refusal could hit a valid one.
Tree Generator::effective(Tree spec, int depth) const {
  if (depth > kDeepestCases) {
    Tree any = schema::object();
    leave_out(any.get(), "cases", "the cases nest deeper than the schema follows");
    return any;
  }
  if (has(spec.get(), "conditions")) return conditions(std::move(spec), depth);
  if (is_switch_type(spec.get())) return switch_type(std::move(spec), depth);
  return leaf(spec.get());
}

// Builds every specification the conditions may lead to. Each condition multiplies the list by its
// cases plus one, for the value no case names: two cases followed by three give 3 * 4 = 12. Three
// conditions of three cases give 64, which still fits; a fourth ends in a schema that accepts
// everything.
Tree Generator::conditions(Tree spec, int depth) const {
  Tree base = copy(spec.get());
  cfg_del_child(base.get(), "conditions");
  lcw_data_t* list = cfg_get_subtree(spec.get(), "conditions");
  int const count = cfg_get_type(list) == ELEMENT_ARRAY ? cfg_get_array_length(list) : 0;
  std::vector<Tree> results;
  results.push_back(std::move(base));
  std::vector<std::string> elsewhere;
  for (int i = 0; i < count; ++i) {
    lcw_data_t* condition = cfg_get_array_element(list, i);
    lcw_data_t* cases = cfg_get_child(condition, "condition-param-cases");
    char const* path = cfg_get_param(condition, "condition-param-path");
    bool const by_file = !has(condition, "condition-param-path") && has(condition, "condition-file-exists");
    // Without cases or anything to read, every value fails.
    if (cases == nullptr || (path == nullptr && !by_file)) return nothing();
    // Only a choice made outside the parameter's own object is noted; one made by a sibling can be
    // put into an if/then rule.
    if (by_file) elsewhere.push_back("whether the device has the file " +
                                     file_name(condition));
    else if (!sibling(path)) elsewhere.push_back(std::string("the parameter ") + path);
    // Merged no further than the bound, which a condition of many cases
    // would pass long before its last merge.
    std::vector<Tree> next;
    for (Tree& result : results) {
      Lcw::cfg_iterate_objects(cases, [&](char const*, lcw_data_t* fragment) {
        if (next.size() > kMostCases) return Lcw::Stop;
        if (!is_object(fragment)) return Lcw::Continue;
        if (Tree one = merged(result.get(), fragment)) next.push_back(std::move(one));
        return Lcw::Continue;
      });
      if (next.size() > kMostCases) break;
      next.push_back(std::move(result));  // no case names the value
    }
    results = std::move(next);
    if (results.size() > kMostCases) {
      Tree any = schema::object();
      leave_out(any.get(), "cases", "the conditions give more cases than the schema follows");
      return any;
    }
  }
  std::vector<Tree> schemas;
  for (Tree& result : results) schemas.push_back(effective(std::move(result), depth + 1));
  Tree schema = any_of(schemas);
  for (std::string const& what : elsewhere)
    leave_out(schema.get(), "condition", ("chosen by " + what + ": any of its cases").c_str());
  return schema;
}

// Unlike conditions, this does not keep the bare base as an alternative: a value that no case
// names leaves the parameter without a real type. "$DEFAULT" is treated like any other case here,
// since the union covers them all.
Tree Generator::switch_type(Tree spec, int depth) const {
  char const* param = cfg_get_param(spec.get(), "switch-type-param");
  lcw_data_t* cases = cfg_get_subtree(spec.get(), "switch-type-cases");
  if (param == nullptr || cases == nullptr) return nothing();
  Tree base = copy(spec.get());
  cfg_del_child(base.get(), "switch-type-param");
  cfg_del_child(base.get(), "switch-type-cases");
  std::vector<Tree> schemas;
  Lcw::cfg_iterate_objects(cases, [&](char const*, lcw_data_t* fragment) {
    if (!is_object(fragment)) return Lcw::Continue;
    Tree one = merged(base.get(), fragment);
    // A case without its own type leaves "switch-type", which then fails.
    if (one && !is_switch_type(one.get())) schemas.push_back(effective(std::move(one), depth + 1));
    return Lcw::Continue;
  });
  Tree schema = any_of(schemas);
  if (!sibling(param))
    leave_out(schema.get(), "switch-type",
              ("the type is chosen by the parameter " + std::string(param) + ": any of its cases").c_str());
  return schema;
}

Tree Generator::leaf(lcw_data_t* spec) const {
  TypeRecord const* record = find_type_record(cfg_get_param(spec, "type"));
  if (record == nullptr) return nothing();
  Tree schema = schema::object();
  // The type gets the member's name only where there is one; list items and "oneOf" alternatives
  // have none.
  char const* name = unnamed_ || path_.empty() || path_.back() == "*" ? nullptr : path_.back().c_str();
  if (record->schema)
    record->schema(SchemaInput{spec, name, const_cast<lcw_data_t*>(options_.limits), *this},
                   schema.get());
  // Passing either type is enough. The alternative goes through value, so its own conditions and
  // board fragments are resolved too.
  lcw_data_t* alternative = cfg_get_subtree(spec, "alternative-type");
  if (!is_object(alternative)) return schema;
  std::vector<Tree> both;
  both.push_back(std::move(schema));
  both.push_back(value(alternative));
  return any_of(both);
}

// The member's own schema accepts the union of its cases; a rule here ties one case to the value
// of the sibling that chooses it. The rules stand beside the union in "allOf", so they can only
// narrow it, and a value without a rule is still held to the union.
void Generator::sibling_rules(lcw_data_t* spec, char const* name, lcw_data_t* rules) const {
  if (!is_object(spec) || has(spec, "do_not_validate") || get_spec_mode(spec) != spec_mode_value)
    return;
  if (board_takes_whole(spec)) return;
  // Has to live to the end of the method: list, cases and the fragments all point into it.
  Tree own = with_board(spec);
  auto const rule = [&](char const* param, std::string const& guard, Tree then_spec) {
    // Depth 1, because one layer has been resolved already.
    Tree then_schema = effective(std::move(then_spec), 1);
    // Has to follow what member does, or the rule would refuse the null that the property accepts.
    if (!options_.strict) then_schema = allow_null(std::move(then_schema));
    Tree one = schema::object();
    put_json(one.get(), "if", guard);
    Tree properties = schema::object();
    put(properties.get(), name, then_schema.get());
    Tree then_part = schema::object();
    put(then_part.get(), "properties", properties.get());
    put(one.get(), "then", then_part.get());
    put(rules, nullptr, one.get());
    (void)param;
  };
  auto const guard = [](char const* param, std::string const& values) {
    std::string quoted;
    json_append_quoted(quoted, param, JsonBytes::keep);
    // For "mode" and the value "a" this is {"required": ["mode"], "properties": {"mode": {"enum":
    // ["a"]}}}. Without "required" an object that lacks the sibling would meet the guard as well.
    return "{\"required\": [" + quoted + "], \"properties\": {" + quoted + ": " + values + "}}";
  };

  lcw_data_t* list = cfg_get_subtree(own.get(), "conditions");
  // This block always returns, so a switch type under conditions gets no rules: a condition's
  // fragment may still change it.
  if (has(own.get(), "conditions")) {
    // One condition on a sibling: each case's values choose its fragment.
    if (cfg_get_type(list) != ELEMENT_ARRAY || cfg_get_array_length(list) != 1) return;
    lcw_data_t* condition = cfg_get_array_element(list, 0);
    char const* param = sibling(cfg_get_param(condition, "condition-param-path"));
    lcw_data_t* cases = cfg_get_child(condition, "condition-param-cases");
    if (param == nullptr || cases == nullptr) return;
    Tree base = copy(own.get());
    cfg_del_child(base.get(), "conditions");
    std::map<std::string, lcw_data_t*> first;  // the first fragment of a value wins
    // One entry per fragment, in the order met, so a fragment named for several values becomes one
    // rule.
    std::vector<std::pair<lcw_data_t*, std::vector<std::string>>> chosen;
    // A case name may list several values split at commas, which are not trimmed. With "a,b" for
    // the first fragment and "b,c" for the second, "b" stays with the first and the second is left
    // with "c".
    Lcw::cfg_iterate_objects(cases, [&](char const* names, lcw_data_t* fragment) {
      std::string const all(names);
      size_t start = 0;
      while (true) {
        size_t const comma = all.find(',', start);
        std::string const one = all.substr(start, comma == std::string::npos ? comma : comma - start);
        // A fragment that is not an object still claims its values, so a later one cannot take
        // them over.
        if (first.emplace(one, fragment).second && is_object(fragment)) {
          auto found = std::find_if(chosen.begin(), chosen.end(),
                                    [&](auto const& entry) { return entry.first == fragment; });
          if (found == chosen.end()) chosen.push_back({fragment, {one}});
          else found->second.push_back(one);
        }
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
      return Lcw::Continue;
    });
    // The strict forms let a rule apply only when the sibling surely holds one of the values. A
    // bare number 5 meets no guard and leaves the parameter to the union.
    for (auto const& [fragment, values] : chosen)
      if (Tree one = merged(base.get(), fragment))
        rule(param, guard(param, "{\"enum\": " + value_forms(values, false) + "}"), std::move(one));
    return;
  }
  if (!is_switch_type(own.get())) return;
  char const* param = sibling(cfg_get_param(own.get(), "switch-type-param"));
  lcw_data_t* cases = cfg_get_subtree(own.get(), "switch-type-cases");
  if (param == nullptr || cases == nullptr) return;
  Tree base = copy(own.get());
  cfg_del_child(base.get(), "switch-type-param");
  cfg_del_child(base.get(), "switch-type-cases");
  std::vector<std::string> named;
  Lcw::cfg_iterate_objects(cases, [&](char const* value, lcw_data_t* fragment) {
    if (std::strcmp(value, "$DEFAULT") == 0) return Lcw::Continue;
    // Comes before the test for an object, so that a case without a usable fragment still keeps
    // its value from the fallback. Here a case name is one value, commas included.
    named.push_back(value);
    if (!is_object(fragment)) return Lcw::Continue;
    Tree one = merged(base.get(), fragment);
    if (one && !is_switch_type(one.get()))
      rule(param, guard(param, "{\"enum\": " + value_forms({value}, false) + "}"), std::move(one));
    return Lcw::Continue;
  });
  lcw_data_t* fallback = cfg_get_child(cases, "$DEFAULT");
  if (!is_object(fallback)) return;
  Tree one = merged(base.get(), fallback);
  // Under "not" the loose forms are the careful ones: with a case "5" the number 5 may mean that
  // case, so the fallback's rule must not apply to it.
  if (one && !is_switch_type(one.get()))
    rule(param, guard(param, "{\"not\": {\"enum\": " + value_forms(named, true) + "}}"), std::move(one));
}

Tree Generator::allow_null(Tree schema) const {
  lcw_data_t* node = schema.get();
  if (is_empty(node)) return schema;
  // Where "type" alone decides the kind, null joins it; elsewhere a branch.
  bool const plain = !has(node, "anyOf") && !has(node, "allOf") && !has(node, "not") &&
                     !has(node, "if") && !has(node, "$ref") && !has(node, "const") &&
                     !has(node, "enum");
  // {"type": "string", "minLength": 1} becomes {"type": ["string", "null"], "minLength": 1}:
  // keywords for strings or numbers ignore null, so they may stay.
  if (plain && has(node, "type")) {
    Tree kinds(cfg_get_empty_array());
    if (lcw_data_t* list = cfg_get_subtree(node, "type"))
      Lcw::cfg_iterate_array(*list, [&](lcw_data_t& kind) {
        put(kinds.get(), nullptr, &kind);
        return Lcw::Continue;
      });
    else
      cfg_insert_child_string(kinds.get(), nullptr, cfg_get_param(node, "type"));
    cfg_insert_child_string(kinds.get(), nullptr, "null");
    put(node, "type", kinds.get());
    return schema;
  }
  // Alternatives already: null is one more, the last (a validator's first
  // complaint is then about the value's own rules).
  bool alternatives_only = has(node, "anyOf");
  // Another keyword beside "anyOf", such as "type", could go on refusing null, so a schema with
  // one is wrapped whole.
  Lcw::cfg_iterate_objects(node, [&](char const* key, lcw_data_t*) {
    std::string const name = key;
    if (name != "anyOf" && name != "description" && name.rfind("x-libvalidator-", 0) != 0)
      alternatives_only = false;
    return Lcw::Continue;
  });
  Tree out = schema::object();
  lcw_data_t* branches = cfg_insert_empty_array(out.get(), "anyOf");
  if (!alternatives_only) {
    put(branches, nullptr, node);
    put_json(branches, nullptr, R"({"type": "null"})");
    return out;
  }
  Lcw::cfg_iterate_array(*cfg_get_subtree(node, "anyOf"), [&](lcw_data_t& branch) {
    put(branches, nullptr, &branch);
    return Lcw::Continue;
  });
  put_json(branches, nullptr, R"({"type": "null"})");
  // The list is built in out and then set on node, so the description and the marks stay where
  // they are.
  put(node, "anyOf", branches);
  return schema;
}

Tree Generator::defined(Tree schema) const {
  lcw_data_t* properties = cfg_get_subtree(schema.get(), "properties");
  int count = 0;
  Lcw::cfg_iterate_objects(properties, [&](char const*, lcw_data_t*) {
    ++count;
    return Lcw::Continue;
  });
  // ajv compiles each definition into a function of its own; one function
  // for a whole large configuration is several times slower.
  if (count < 4) return schema;
  std::string name;
  for (std::string const& step : path_) {
    if (!name.empty()) name += '.';
    if (step == "*") name += "item";
    else
      for (char const c : step) name += std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' ? c : '_';
  }
  if (name.empty()) name = "root";
  std::string unique = name;
  // Two places can end in one name, as "b c" and "b_c" do; the second becomes "b_c.2". def_names_
  // holds every name given out.
  for (int n = 2; !def_names_.insert(unique).second; ++n) unique = name + "." + std::to_string(n);
  put(defs_.get(), unique.c_str(), schema.get());
  bool const draft07 = options_.draft == SchemaDraft::draft07;
  Tree reference = schema::object();
  put_text(reference.get(), "$ref", (draft07 ? "#/definitions/" : "#/$defs/") + unique);
  return reference;
}

void Generator::describe(lcw_data_t* schema, lcw_data_t* spec) const {
  std::string text;
  if (TypeRecord const* record = find_type_record(cfg_get_param(spec, "type"))) {
    if (record->describe) {
      TypeInfo info{};
      record->describe(info);
      if (info.summary) text = info.summary;
    }
  }
  Cause cause;
  // No configuration is at hand, so the valid values are asked for with empty trees.
  Tree const empty = schema::object();
  Tree const answer(get_valid_values_for_spec(empty.get(), empty.get(), spec, cause));
  std::string values;
  // The first source that exists is used: a range of integers, a list of values, then the
  // specification's own text.
  if (lcw_data_t* range = cfg_get_subtree(answer.get(), "integer")) {
    char const* low = cfg_object_to_string(cfg_get_array_element(range, 0));
    char const* high = cfg_object_to_string(cfg_get_array_element(range, 1));
    if (low && high) values = std::string("from ") + low + " to " + high;
  } else if (lcw_data_t* list = cfg_get_subtree(answer.get(), "range")) {
    int const count = cfg_get_array_length(list);
    // Lists at most 32 values; a longer list ends in ", ...".
    for (int i = 0; i < count && i < 32; ++i) {
      char const* one = cfg_object_to_string(cfg_get_array_element(list, i));
      if (one) values += (values.empty() ? "" : ", ") + std::string(one);
    }
    if (count > 32) values += ", ...";
    if (!values.empty()) values = "one of " + values;
  } else if (char const* own = cfg_get_param(spec, "clish-format-description")) {
    values = own;
  }
  if (!values.empty()) text += (text.empty() ? "" : ". ") + std::string("Valid values: ") + values;
  if (!text.empty()) put_text(schema, "description", text);
}

}  // namespace schema
}  // namespace libvalidator
