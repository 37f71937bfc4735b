#ifndef LIBVALIDATOR_SRC_SCHEMA_GENERATOR_H_
#define LIBVALIDATOR_SRC_SCHEMA_GENERATOR_H_

// The walk of a specification that writes its JSON Schema: elements,
// parameters and their cases here (generator.cpp), the texts and integers
// the types ask for in text_rules.cpp. Internal: not exported.

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/type_record.h"
#include "libvalidator/json_schema.h"
#include "schema/schema_tree.h"

namespace libvalidator {
namespace schema {

class Generator final : public SchemaHelp {
 public:
  Generator(SchemaOptions const& options, std::vector<SchemaNote>* notes);

  // The whole schema of the specification `spec` (an object).
  Tree run(lcw_data_t* spec);

  void add(lcw_data_t* schema, char const* literal) const override;
  void leave_out(lcw_data_t* schema, char const* key, char const* why) const override;
  void text(lcw_data_t* schema, Text const& rules) const override;
  void integer(lcw_data_t* schema, int64_t minimum, int64_t maximum) const override;
  lcw_data_t* parameter(lcw_data_t* spec) const override;

 private:
  // A member's schema by its element specification, nulls included unless
  // strict.
  Tree member(lcw_data_t* spec, char const* name) const;
  Tree element(lcw_data_t* spec, char const* name) const;
  Tree object_schema(lcw_data_t* spec) const;
  Tree object_list(lcw_data_t* spec) const;
  Tree value_list(lcw_data_t* spec) const;
  // A parameter's schema: the board fragment merged, then every effective
  // specification its conditions and cases can give.
  Tree value(lcw_data_t* spec) const;
  Tree effective(Tree spec, int depth) const;
  Tree conditions(Tree spec, int depth) const;
  Tree switch_type(Tree spec, int depth) const;
  Tree leaf(lcw_data_t* spec) const;
  // The "switch-board" fragment of the board (else "$DEFAULT") in `spec`;
  // null when there is none.
  lcw_data_t* board_fragment(lcw_data_t* spec) const;
  // Whether that fragment changes what the walk reads before merging it
  // ("do_not_validate", "mode"): then the parameter accepts everything.
  bool board_takes_whole(lcw_data_t* spec) const;
  // The parameter specification with its board fragment merged.
  Tree with_board(lcw_data_t* spec) const;
  // The object's rules for the cases its members choose by a sibling.
  void sibling_rules(lcw_data_t* spec, char const* name, lcw_data_t* rules) const;
  void describe(lcw_data_t* schema, lcw_data_t* spec) const;
  Tree allow_null(Tree schema) const;
  // A definition of its own for a large object, referenced.
  Tree defined(Tree schema) const;
  std::string where() const;

  SchemaOptions const& options_;
  std::vector<SchemaNote>* notes_;
  mutable std::vector<std::string> path_;
  mutable bool unnamed_ = false;
  mutable std::set<std::tuple<std::string, std::string, std::string>> noted_;
  mutable Tree defs_;
  mutable std::set<std::string> def_names_;
};

}  // namespace schema
}  // namespace libvalidator

#endif  // LIBVALIDATOR_SRC_SCHEMA_GENERATOR_H_
