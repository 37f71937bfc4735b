#ifndef LIBVALIDATOR_TOOLS_VALIDATOR_REPORT_FORMATS_H_
#define LIBVALIDATOR_TOOLS_VALIDATOR_REPORT_FORMATS_H_

// The report formats of check and lint (--format): text, json, jsonl,
// sarif (SARIF 2.1.0), junit (JUnit XML) and github (GitHub workflow
// annotations). Each run is one document of its format on standard output,
// written as its results come (each unit whole), and is one also when the
// run fails (a usage error, an unreadable or unusable specification): SARIF
// then says why in a tool execution notification, JUnit in an error
// element, JSON in an "error" member. Every format carries every finding,
// masked as the session masked it, and the run's summary.
//
// A command turns each configuration (check) or specification (lint) into a
// Unit: its text and JSON renderings, made by the command's own writers,
// and its findings as entries for the other formats.

#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "errors.h"

namespace validator_tool {

enum class Format { text, json, jsonl, sarif, junit, github };

// "text", "json", ... to a Format; false for another name.
bool parse_format(std::string const& name, Format& format);

// The format the command line asks for (--format NAME, --format=NAME or
// --json), read before it is parsed, so that a usage error is already a
// document of that format; text when it names none or an unknown one (the
// parse reports that). Makes report_error write the format's document of a
// failure, and turns colour off for every format but text.
Format use_format_of(int argc, char** argv, char const* command);

// One finding or diagnostic.
struct Entry {
  std::string rule;
  bool warning = false;      // a lint warning (not under --werror); every finding is an error
  std::string reason;
  std::string detail;        // "" for none
  std::string path;          // the configuration or specification path; "" for none
  int line = 0;              // 0: no place in the file
  int column = 0;            // in characters
  std::string text;          // as text output shows it, without colour
  std::string properties;    // its JSON object (report_json.h, or the lint's)
};

// One configuration or specification.
struct Unit {
  std::string file;          // as shown; "<stdin>" for standard input
  bool passed = false;       // valid (check), without errors (lint)
  bool judged = true;        // false: its entries fault the specification or the surroundings
  bool unreadable = false;   // could not be checked: `error` says why
  ToolError error;
  int error_column = 0;      // in characters
  std::vector<ToolError> notes;  // behind an exit status 3 or 4
  std::vector<Entry> entries;
  std::string text;          // its text output
  std::string json;          // its JSON document, one line, no line end
};

// A run's summary as every format carries it.
struct Totals {
  size_t units = 0;
  size_t failed = 0;         // units whose entries fault them
  size_t errors = 0;         // units not judged, or not read
  int status = kExitValid;   // the run's exit status
  // The counts by name, in order: the JSON summary object and JUnit's
  // properties.
  std::vector<std::pair<std::string, size_t>> counts;
  std::string text;          // the summary as a sentence
};
std::string totals_json(Totals const& totals);

// An entry's message where no other member names its path: "PATH: REASON
// (DETAIL)".
std::string entry_message(Entry const& entry);

struct WriterSetup {
  Format format = Format::text;
  char const* command = "check";
  // Several configurations: json is one document holding their reports
  // (beside "summary" and `members`), jsonl ends with a summary line.
  bool several = false;
  std::string members;       // more members of that document, "\"a\": 1, ..." or ""
  // A rule's short description, for SARIF.
  std::string (*rule_text)(std::string const& rule) = nullptr;
};

class ReportWriter {
 public:
  virtual ~ReportWriter() = default;
  virtual std::string begin() { return std::string(); }
  virtual std::string unit(Unit const& unit) = 0;
  virtual std::string end(Totals const& totals) = 0;
};

std::unique_ptr<ReportWriter> make_writer(WriterSetup const& setup);

// The document of a run that failed before any result, in `format`: what
// report_error writes once use_format_of chose it. "" for text.
std::string failure_document(Format format, char const* command, ToolError const& error);

}  // namespace validator_tool

#endif  // LIBVALIDATOR_TOOLS_VALIDATOR_REPORT_FORMATS_H_
