// validator doc: a static HTML reference of a specification.

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "commands.h"
#include "doc_page.h"
#include "libvalidator/validator.h"
#include "outcome.h"
#include "setup.h"
#include "tool_common.h"

namespace validator_tool {

namespace {

// Builds a two-file HTML reference of a specification, optionally with the values of a
// configuration and the result of checking them. The command gathers a DocInput from the compiled
// specification, the configuration and the findings, renders it, and then writes the files into
// the output directory. DocInput keeps plain pointers to the trees and the validator, which
// therefore have to live until the page is rendered. Findings that could not be judged are counted
// apart from refused values, because they alone change the exit status of a finished page.
constexpr char kHelp[] =
    "usage: validator doc SPEC -o DIR [--config CONFIG] [--limits FILE]\n"
    "                     [--antenna-types FILE] [--route-tables FILE] [--algo CIPHER]\n"
    "                     [--max-input-size SIZE]\n"
    "\n"
    "Writes DIR/index.html and DIR/style.css (DIR is created when missing): one\n"
    "static page listing every element of the specification SPEC by path, with\n"
    "its type, mode, allowed values and ranges, description texts, the board\n"
    "variants, conditions and switch-type cases that change it, and its secrets\n"
    "marked. With --config, the values of that configuration are shown beside\n"
    "their parameters (secrets as ***), the ones a check refuses are\n"
    "highlighted with the failure text, and the parameters whose values the\n"
    "limits file decides (a radio's channels) list the values allowed there as\n"
    "the configuration sets them. Values whose check needs a file that cannot\n"
    "be read (no limits file) are marked \"not judged\", said once on standard\n"
    "error.\n"
    "\n"
    "  -o, --output DIR  the directory to write the page into (required)\n"
    "  --config CONFIG   show this configuration's values, checked\n"
    "  --json  print JSON only: {\"written\": DIR}, with an \"error\" member when\n"
    "          values could not be judged; errors as an error document\n";

constexpr char kExitHelp[] =
    "\n"
    "Exit status: 0 written, 2 usage errors, unreadable input or a page that\n"
    "cannot be written, 4 written, but with values that could not be judged: a\n"
    "file their check reads is missing (no limits file), or a file named by\n"
    "--limits, --antenna-types or --route-tables cannot be read (nothing\n"
    "written).\n";

// The directory and its missing parents, as mkdir -p makes them.
bool make_directories(std::string const& dir, std::string& error) {
  // The search starts at index 1 so that a leading slash does not yield an empty first part. For
  // "/a/b" the parts are "/a" and then "/a/b"; at the end find gives npos, substr takes the whole
  // path, and the loop returns after creating it.
  for (size_t end = dir.find('/', 1);; end = dir.find('/', end + 1)) {
    std::string const part = dir.substr(0, end);
    // EEXIST counts as success, which lets existing parents and a trailing slash pass: "a/" tries
    // "a" and then "a/". The mode 0777 is narrowed by the process's umask.
    if (!part.empty() && ::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
      error = std::strerror(errno);
      return false;
    }
    if (end == std::string::npos) return true;
  }
}

// "specs/board.json" becomes "board.json"; a path without a slash comes back unchanged.
std::string base_name(std::string const& path) {
  size_t const slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int cmd_doc(int argc, char** argv) {
  Args args;
  if (int const status = CommandLine("doc", {{"--output", true, "-o"}, {"--config", true}},
                                     std::string(kHelp) + kSurroundingsHelp + kInputsHelp + kExitHelp)
                             .surroundings()
                             .inputs()
                             .positionals(1, 1, "expected one SPEC")
                             .parse(argc, argv, args);
      status >= 0)
    return status;
  // Two files: never written unasked into the current directory.
  if (!args.has("--output"))
    return usage_error("doc", "expected -o DIR, the directory to write index.html and style.css into");
  std::string const dir = args.value("--output");
  if (dir == "-" || dir.empty()) return usage_error("doc", "-o needs a directory");

  Setup setup;
  int status = kExitUsage;
  if (!prepare_setup(args, "doc", setup, status)) return status;
  Tree spec = load_json_object(args.positional[0], "specification", args.max_input_size);
  if (spec == nullptr) return kExitUsage;
  Tree config;
  if (!load_optional_config(args, config)) return kExitUsage;
  // Has to be set before compile, which takes the options; the page marks refused values
  // throughout the configuration, so the check must not end with the first one.
  setup.options.all_findings = true;

  DocInput input;
  input.spec_name = base_name(args.positional[0]);
  input.spec = spec.get();
  libvalidator::Validator const validator = libvalidator::Validator::compile(spec.get(), setup.options);
  input.diagnostics = validator.diagnostics();
  Outcome outcome;
  size_t unjudged = 0;
  if (config != nullptr) {
    input.config_name = base_name(args.value("--config"));
    // The check repairs what it checks; the page shows the values as given.
    Tree checked(cfg_deep_copy(config.get()));
    // The findings describe the copy, while input.config below points to the untouched tree.
    libvalidator::Report const report = validator.check(checked.get());
    input.findings = report.findings;
    input.config = config.get();
    input.session = &validator;
    // Only what could not be judged counts here: refused values, and the
    // specification's mistakes, are the page's content.
    libvalidator::Report undecided;
    // With two refused values and one that lacked its file, one finding is copied, unjudged
    // becomes 1 and the reduced report is not valid.
    for (libvalidator::Finding const& finding : report.findings)
      if (finding.fault == libvalidator::Fault::surroundings) undecided.findings.push_back(finding);
    undecided.valid = undecided.findings.empty();
    unjudged = undecided.findings.size();
    if (validator.usable()) outcome = judge(undecided, validator, setup);
    // Any other verdict is replaced by a fresh Outcome, so its status and notes do not reach the
    // exit status, the page or the JSON.
    if (outcome.status != kExitSurroundings) outcome = Outcome();
    for (ToolError const& note : outcome.notes) input.notes.push_back(note.message);
  }

  std::string error;
  // The inputs have been loaded and checked by now, so a file that cannot be read does not leave
  // an empty directory behind.
  if (!make_directories(dir, error)) {
    ToolError failure;
    failure.kind = ErrorKind::output;
    failure.file = dir;
    failure.message = error;
    return report_error("doc", failure);
  }
  // Both texts are rendered while the list is built, before the loop writes the first file. The
  // two pairs must have the same type, or the list's type cannot be deduced.
  for (auto const& file : {std::make_pair("index.html", doc_page_html(input)),
                           std::make_pair("style.css", doc_page_css())}) {
    std::string const path = dir + "/" + file.first;
    OutputOptions output;
    output.command = "doc";
    if (!write_output(path, file.second, error, output)) return output_error("doc", path, error);
  }
  // Reached after both files are written, so this status means a complete page with gaps in its
  // judgement. One such value prints "1 value is marked", three print "3 values are marked".
  if (outcome.status == kExitSurroundings) {
    for (ToolError const& note : outcome.notes) print_error_text("doc", note);
    std::fprintf(stderr, "validator doc: %zu value%s marked \"not judged\" on the page\n", unjudged,
                 unjudged == 1 ? " is" : "s are");
  }
  if (json_output()) {
    JsonObject written;
    written.text("written", dir);
    // The JSON carries the first note alone; standard error and the page receive the whole list.
    if (!outcome.notes.empty()) written.raw("error", error_json(outcome.notes.front()));
    std::printf("%s\n", written.str().c_str());
  }
  return outcome.status;
}

}  // namespace validator_tool
