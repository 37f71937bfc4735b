/*
 * Turns a ToolError into the text on standard error, the document on standard output and the exit
 * status. report_error runs these steps in that order, and output_error fills in an error of its
 * own and goes the same way. Two file-local values steer the standard output part, the JSON flag
 * and the pointer to the document writer, so both have to be set before the first error is
 * reported.
 */
#include "errors.h"

#include <cstdio>

#include "json_out.h"

namespace validator_tool {

namespace {

bool json_mode = false;

// Without --json the result is empty, which report_error takes as nothing to print.
std::string json_failure(char const*, ToolError const& error) {
  if (!json_mode) return "";
  return json_document().raw("error", error_json(error)).str() + "\n";
}

FailureDocument failure_document = json_failure;

}  // namespace

// A null writer brings the default back, so report_error can call the pointer without testing it.
void set_failure_document(FailureDocument writer) { failure_document = writer ? writer : json_failure; }

int exit_status(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::specification: return kExitSpecification;
    case ErrorKind::surroundings: return kExitSurroundings;
    default: return kExitUsage;
  }
}

char const* kind_name(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::usage: return "usage";
    case ErrorKind::input: return "input";
    case ErrorKind::output: return "output";
    case ErrorKind::specification: return "specification";
    case ErrorKind::surroundings: return "surroundings";
  }
  // Reached only by a value outside the enumerators. The switch has no default, so a compiler can
  // warn when a new kind is left out.
  return "input";
}

void set_json_output(bool json) { json_mode = json; }
bool json_output() { return json_mode; }

std::string error_json(ToolError const& error) {
  JsonObject object;
  object.text("kind", kind_name(error.kind)).text("message", error.message);
  object.text_or_null("file", error.file).place(error.line, error.column);
  return object.str();
}

std::string place(std::string const& file, int line, int column) {
  if (line <= 0) return file;
  return file + ":" + std::to_string(line) + ":" + std::to_string(column);
}

void print_error_text(char const* command, ToolError const& error) {
  std::string text = "validator";
  if (command != nullptr && *command) text += std::string(" ") + command;
  text += ": ";
  if (!error.file.empty() && !error.file_in_message) {
    text += place(error.file, error.line, error.column) + ": ";
  }
  text += error.message;
  std::fprintf(stderr, "%s\n", text.c_str());
}

int output_error(char const* command, std::string const& file, std::string const& message) {
  ToolError error;
  error.kind = ErrorKind::output;
  error.file = file;
  error.message = message;
  error.file_in_message = true;
  return report_error(command, error);
}

int report_error(char const* command, ToolError const& error) {
  print_error_text(command, error);
  std::string const document = failure_document(command, error);
  if (!document.empty()) {
    std::fputs(document.c_str(), stdout);
    std::fflush(stdout);
  }
  return exit_status(error.kind);
}

}  // namespace validator_tool
