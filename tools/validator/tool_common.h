#ifndef LIBVALIDATOR_TOOLS_VALIDATOR_TOOL_COMMON_H_
#define LIBVALIDATOR_TOOLS_VALIDATOR_TOOL_COMMON_H_

// Pieces every subcommand of the `validator` tool shares: loading JSON
// documents with clear errors. The
// command line is read through command_line.h, outputs are written through
// output_file.h, exit statuses and error reports are in errors.h, the JSON
// writer in json_out.h, a check's report is printed through report_text.h,
// report_json.h and report_formats.h.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "command_line.h"
#include "errors.h"
#include "json_out.h"
#include "libvalidator/config_tree.h"
#include "libvalidator/input.h"
#include "output_file.h"  // write_output

namespace validator_tool {

using libvalidator::Tree;

// Initialises the library as a host program does once: the board
// information and the default cipher provider (missing device files leave
// them unset).
void init_library();

// Initialises the library and makes the cipher named by "--algo" ("aes",
// "basic" or "default", the default) active. False after a usage error,
// with `status` set.
bool choose_cipher(Args const& args, char const* command, int& status);

// Takes standard input for this run; false when it was taken before.
bool claim_stdin();

// Where an input was named: on the command line (pipes and devices are read,
// as the user asked for them) or in a --batch list (only regular files; a
// FIFO there would block the run).
using libvalidator::InputOrigin;

// The one way the tool reads an input: all of the file `path`, or standard
// input for "-" named on the command line (which may be read only once per
// run), through the library's bounded reader, at most `max_size` bytes. False
// with `error` (kind input) naming the file and why: the system's reason
// ("No such file or directory"), "larger than the input size limit of 64 MiB
// (--max-input-size)", "not a regular file".
bool read_input_text(std::string const& path, size_t max_size, std::string& text, ToolError& error,
                     InputOrigin origin = InputOrigin::named);

// Reads a JSON document through read_input_text. Null on failure, with
// `error` naming the file and, for syntax errors, the line and column (kind
// input). The text read lands in `text` when it is given.
Tree read_json(std::string const& path, size_t max_size, ToolError& error,
               InputOrigin origin = InputOrigin::named, std::string* text = nullptr);
// The same, also requiring a JSON object; `what` names the document in the
// error ("configuration", "specification").
Tree read_json_object(std::string const& path, char const* what, size_t max_size, ToolError& error,
                      InputOrigin origin = InputOrigin::named, std::string* text = nullptr);

// read_json, reporting a failure (e.g. "validator: config.json:3:14:
// unexpected character") before it returns null.
Tree load_json(std::string const& path, size_t max_size);

// The same, also requiring the document to be a JSON object; `what` names the
// document in the error ("configuration", "specification").
Tree load_json_object(std::string const& path, char const* what, size_t max_size,
                      std::string* text = nullptr);

// Checks that the limits file at `path` loads, then names it in LIMIT_FILE
// for the library. False after printing the load error.
bool use_limits_file(std::string const& path, size_t max_size);

// The configuration of --config, or an empty tree when none is given. False
// after an error message.
bool load_optional_config(Args const& args, Tree& config);

// A configuration as the text of an output document: the bytes of its texts
// kept exactly (a file written with -o is the user's data), except that
// with --json a document printed on standard output ("-") goes through the
// JSON writer like every other JSON output.
std::string document_text(lcw_data_t* config, std::string const& output);

}  // namespace validator_tool

#endif  // LIBVALIDATOR_TOOLS_VALIDATOR_TOOL_COMMON_H_
