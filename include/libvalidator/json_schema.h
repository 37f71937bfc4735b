#ifndef LIBVALIDATOR_JSON_SCHEMA_H_
#define LIBVALIDATOR_JSON_SCHEMA_H_

// A JSON Schema of the configurations a specification describes, for
// editors, form generators and validators of other languages.
//
// The schema is an over-approximation: it never refuses a configuration that
// a check against the same specification (with the same board type and
// limits file) accepts. It says what JSON Schema can say: members, object
// lists and their items, value lists, each type's JSON kinds as its check
// reads them (5 and "5" alike where the type compares texts), enumerations,
// integer ranges, lengths, patterns translated exactly from the XML Schema
// dialect, conditions and switch-type cases on siblings as "if"/"then" (any
// other as the union of their cases), and descriptions and allowed values
// for hover and completion. Each rule it leaves out (references across the
// configuration, the previous configuration, channel plans, stored secrets,
// ...) is named on the parameter under an "x-libvalidator-RULE" key and in
// the notes.

#include <string>
#include <vector>

#include "libvalidator/config_tree.h"
#include "libvalidator/export.h"

namespace libvalidator {

enum class SchemaDraft {
  draft2020_12,  // "$defs", https://json-schema.org/draft/2020-12/schema
  draft07,       // "definitions", http://json-schema.org/draft-07/schema#
};

struct SchemaOptions {
  SchemaDraft draft = SchemaDraft::draft2020_12;
  // The board type whose "switch-board" fragments apply; empty: the
  // "$DEFAULT" fragments.
  std::string board_type;
  // The limits file's tree, only read (port ranges, transmit power); null:
  // none, and what it decides is left out.
  lcw_data_t const* limits = nullptr;
  // As a strict check: objects admit only the members the specification
  // names, and no value is null. Otherwise unknown members and nulls pass,
  // as they pass a check.
  bool strict = false;
  // The schema's "title"; empty: none.
  std::string title;
};

// A rule the schema leaves out, as its "x-libvalidator-RULE" key says it.
struct SchemaNote {
  std::string path;  // configuration path, object-list items as "*"; "" for the root
  std::string rule;  // RULE: "ref", "pattern", "previous", ...
  std::string text;  // what is left out, and why
};

// The JSON Schema of `spec` (a specification tree, only read) as JSON text,
// indented by two spaces; "" when `spec` is not an object. `notes` (may be
// null) receives the rules left out, in document order, each once.
LIBVALIDATOR_EXPORT std::string json_schema(lcw_data_t const* spec, SchemaOptions const& options,
                                            std::vector<SchemaNote>* notes);

}  // namespace libvalidator

#endif  // LIBVALIDATOR_JSON_SCHEMA_H_
