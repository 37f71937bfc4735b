// The C++ side of the binding's agreement tests: checks configuration files
// with a Validator session (from their text, so that findings have their
// places) and prints each report as one JSON line, in the form
// Report.to_dict() gives in Python (without "error").
//
//   python_report_dump SPEC [--all] [--max N] [--strict] [--limits FILE] CONFIG...

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "libvalidator/crypto.h"
#include "libvalidator/json_text.h"
#include "libvalidator/validator.h"

namespace {

std::string quoted(std::string const& text) {
  std::string out;
  libvalidator::json_append_quoted(out, text, libvalidator::JsonBytes::keep);
  return out;
}

// Empty text stands for absence here and becomes a bare null.
std::string quoted_or_null(std::string const& text) { return text.empty() ? "null" : quoted(text); }

// Zero means that there is no such position.
std::string number_or_null(int number) { return number == 0 ? "null" : std::to_string(number); }

// The value as JSON of its kind in the configuration.
std::string value(libvalidator::Finding const& f) {
  // Integers, doubles and booleans go out as raw text, which must therefore already be valid JSON:
  // an integer 5 prints 5, a string 5 prints "5". An empty string value prints "", while an empty
  // value of kind none prints null.
  switch (f.value_kind) {
    case CFG_VALUE_INTEGER:
    case CFG_VALUE_DOUBLE:
    case CFG_VALUE_BOOLEAN: return f.value;
    case CFG_VALUE_NONE:
      if (f.value.empty()) return "null";
      break;
    case CFG_VALUE_STRING: break;
  }
  return quoted(f.value);
}

std::string finding(libvalidator::Finding const& f) {
  std::string segments;
  // quoted() returns at least two quote marks, so segments is empty only before the first item,
  // and even an empty segment gets its comma.
  for (std::string const& s : f.segments) segments += (segments.empty() ? "" : ", ") + quoted(s);
  // Path and reason stay strings even when empty. The description is inserted unquoted, so it must
  // itself be JSON text.
  return "{\"path\": " + quoted(f.path) + ", \"segments\": [" + segments +
         "], \"rule\": " + quoted_or_null(f.rule) + ", \"type\": " + quoted_or_null(f.type) +
         ", \"fault\": \"" + fault_name(f.fault) + "\", \"reason\": " + quoted(f.reason) +
         ", \"value\": " + value(f) + ", \"detail\": " + quoted_or_null(f.detail) +
         ", \"description\": " + (f.description.empty() ? "null" : f.description) +
         ", \"line\": " + number_or_null(f.line) + ", \"column\": " + number_or_null(f.column) + "}";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: python_report_dump SPEC [--all] [--max N] [--strict] [--limits FILE] "
                 "CONFIG...\n");
    return 2;
  }
  libvalidator::init_global_config();
  libvalidator::Options options;
  int i = 2;
  // Options must stand between SPEC and the first CONFIG: the loop stops at the first argument
  // without a leading --, and i then marks where the files begin.
  for (; i < argc && std::strncmp(argv[i], "--", 2) == 0; ++i) {
    if (std::strcmp(argv[i], "--all") == 0) {
      options.all_findings = true;
    } else if (std::strcmp(argv[i], "--max") == 0 && i + 1 < argc) {
      // The extra ++i steps over the number. A --max in last place fails the bound check and ends
      // as an unknown option.
      options.max_findings = std::strtoul(argv[++i], nullptr, 10);
    } else if (std::strcmp(argv[i], "--strict") == 0) {
      options.strict = true;
    } else if (std::strcmp(argv[i], "--limits") == 0 && i + 1 < argc) {
      options.limits_file = argv[++i];
    } else {
      std::fprintf(stderr, "python_report_dump: unknown option %s\n", argv[i]);
      return 2;
    }
  }
  // Compiled once, after the options are complete, and shared by all the files.
  libvalidator::Validator const validator = libvalidator::Validator::compile_file(argv[1], options);
  for (; i < argc; ++i) {
    libvalidator::Report const report = validator.check_file(argv[i]);
    std::string findings;
    for (libvalidator::Finding const& f : report.findings)
      findings += (findings.empty() ? "" : ", ") + finding(f);
    // Three states: null when the report was not judged, whatever its valid flag says.
    std::string const valid = report.judged() ? (report.valid ? "true" : "false") : "null";
    std::printf("{\"version\": 1, \"file\": %s, \"valid\": %s, \"findings\": [%s], \"truncated\": %s}\n",
                quoted(argv[i]).c_str(), valid.c_str(), findings.c_str(),
                report.truncated ? "true" : "false");
  }
  // Findings do not change the exit status; the verdict is only in the printed lines.
  return 0;
}
