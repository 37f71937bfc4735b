// validator schema: the JSON Schema of a specification's configurations.

#include <cstdio>
#include <string>
#include <vector>

#include "check_results.h"
#include "command_line.h"
#include "commands.h"
#include "errors.h"
#include "json_out.h"
#include "libvalidator/json_schema.h"
#include "output_file.h"
#include "tool_common.h"

namespace validator_tool {

namespace {

constexpr char kHelp[] =
    "usage: validator schema SPEC [--limits FILE] [--board TYPE] [--draft 2020-12|07]\n"
    "                        [--strict] [--title TEXT] [-o OUT] [--follow-symlinks]\n"
    "                        [--explain] [--max-input-size SIZE]\n"
    "\n"
    "Writes a JSON Schema of the configurations the specification SPEC describes,\n"
    "for editors (completion and hover), form generators and validators of other\n"
    "languages. The schema never refuses a configuration that a check accepts; it\n"
    "holds members, object lists, value lists, each type's JSON kinds, enums,\n"
    "integer ranges, lengths, the patterns that translate exactly, and the cases\n"
    "of conditions and switch-type. Each rule it cannot hold is named on its\n"
    "parameter under an \"x-libvalidator-RULE\" key.\n"
    "\n"
    "  --limits FILE     the limits file (only read when given)\n"
    "  --board TYPE      the board whose \"switch-board\" fragments apply (default:\n"
    "                    the \"$DEFAULT\" fragments)\n"
    "  --draft DRAFT     2020-12 (the default) or 07\n"
    "  --strict          objects admit only the members the specification names,\n"
    "                    and no value is null, as a strict check\n"
    "  --title TEXT      the schema's title\n"
    "  -o, --output OUT  write the schema to OUT ('-': standard output, the default)\n"
    "  --follow-symlinks write through a symbolic link OUT\n"
    "  --explain         list the rules the schema leaves out, one a line\n"
    "                    (PATH: RULE: TEXT), in place of the schema on standard\n"
    "                    output\n"
    "  --json            with --explain or -o, print {\"notes\": [{\"path\", \"rule\",\n"
    "                    \"text\"}]} (and \"written\": OUT)\n"
    "\n"
    "Exit status: 0 written, 2 usage errors, an unreadable SPEC or an output that\n"
    "cannot be written, 4 a limits file that cannot be read.\n";

// The list as a JSON array. out starts as "[", so a size above 1 means that an entry is already in
// it and a comma is due; no notes give "[]".
std::string notes_json(std::vector<libvalidator::SchemaNote> const& notes) {
  std::string out = "[";
  for (libvalidator::SchemaNote const& note : notes) {
    JsonObject one;
    one.text("path", note.path).text("rule", note.rule).text("text", note.text);
    out += (out.size() > 1 ? "," : "") + one.str();
  }
  return out + "]";
}

}  // namespace

// The specification's own errors and the rules left out of the schema are said but leave the exit
// status at 0. Only bad usage, input, limits or output end the command early.
int cmd_schema(int argc, char** argv) {
  Args args;
  // SPEC is a positional here, so spec_required() is not called. --limits is declared by hand
  // because surroundings() would add options this command does not read. --json needs no entry, as
  // parse_args knows it for every command.
  if (int const status = CommandLine("schema",
                                     {{"--limits", true},
                                      {"--board", true},
                                      {"--draft", true},
                                      {"--strict", false},
                                      {"--title", true},
                                      {"--output", true, "-o"},
                                      {"--follow-symlinks", false},
                                      {"--explain", false}},
                                     std::string(kHelp) + kInputsHelp)
                             .inputs()
                             .positionals(1, 1, "expected one SPEC")
                             .parse(argc, argv, args);
      status >= 0)
    return status;
  libvalidator::SchemaOptions options;
  // An absent --draft reads as "2020-12", which matches neither branch below and so leaves
  // options.draft at its default.
  std::string const draft = args.value("--draft", "2020-12");
  if (draft == "07") options.draft = libvalidator::SchemaDraft::draft07;
  else if (draft != "2020-12") return usage_error("schema", "--draft is 2020-12 or 07, not '" + draft + "'");
  options.board_type = args.value("--board");
  options.strict = args.has("--strict");
  options.title = args.value("--title");

  Tree const spec = load_json_object(args.positional[0], "specification", args.max_input_size);
  if (spec == nullptr) return kExitUsage;
  // A schema of a faulty specification is as faulty: said, not refused.
  init_library();
  // These options serve the diagnostics alone: board, limits and strictness go to json_schema
  // through options and play no part in the lint.
  libvalidator::Options lint_options;
  lint_options.max_input_size = args.max_input_size;
  say_specification_errors("schema", libvalidator::Validator::compile(spec.get(), lint_options).diagnostics(),
                           args.positional[0] == "-" ? "<stdin>" : args.positional[0]);
  // Declared outside the if because options.limits only borrows the pointer: the tree has to live
  // until json_schema has run.
  Tree limits;
  if (args.has("--limits")) {
    ToolError error;
    limits = read_json(args.value("--limits"), args.max_input_size, error);
    if (limits == nullptr) {
      // Set after read_json, so that whatever kind the reader put there, a bad limits file ends as
      // a fault of the surroundings and not as an input error.
      error.kind = ErrorKind::surroundings;
      return report_error("schema", error);
    }
    options.limits = limits.get();
  }

  // Filled by json_schema below with the rules the schema cannot hold; both forms of the listing
  // read it.
  std::vector<libvalidator::SchemaNote> notes;
  std::string const schema = libvalidator::json_schema(spec.get(), options, &notes) + "\n";
  std::string const output = args.value("--output", "-");
  bool const explain = args.has("--explain");
  // The schema is left unwritten only when --explain is given and the output is standard output,
  // where the listing takes its place. With "--explain -o out.json" the file is written and the
  // rules are listed as well.
  if (output != "-" || !explain) {
    OutputOptions written;
    written.command = "schema";
    written.follow_symlinks = args.has("--follow-symlinks");
    std::string error;
    if (!write_output(output, schema, error, written)) return output_error("schema", output, error);
  }
  // With --json alone the schema has already gone to standard output and is JSON itself, so a
  // second document must not follow it. The notes object is printed only when standard output is
  // free: with --explain, or when the schema went to a file.
  if (json_output() && (explain || output != "-")) {
    JsonObject result;
    // Left out for "--explain --json" without -o, since no schema was written then.
    if (output != "-") result.text("written", output);
    result.raw("notes", notes_json(notes));
    std::printf("%s\n", result.str().c_str());
  } else if (explain) {
    // A note with an empty path belongs to the root and is shown as "/". No notes print nothing.
    for (libvalidator::SchemaNote const& note : notes)
      std::printf("%s: %s: %s\n", note.path.empty() ? "/" : note.path.c_str(), note.rule.c_str(),
                  note.text.c_str());
  }
  return kExitValid;
}

}  // namespace validator_tool
