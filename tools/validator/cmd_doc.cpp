// validator doc: a static HTML reference of a specification.

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "commands.h"
#include "doc_page.h"
#include "libvalidator/validator.h"
#include "tool_common.h"

namespace validator_tool {

namespace {

constexpr char kHelp[] =
    "usage: validator doc SPEC [-o DIR] [--config CONFIG] [--limits FILE]\n"
    "                     [--max-input-size SIZE]\n"
    "\n"
    "Writes DIR/index.html and DIR/style.css (DIR: the current directory when\n"
    "not given; created when missing): one static page listing every element\n"
    "of the specification SPEC by path, with its type, mode, allowed values and\n"
    "ranges, description texts, the board variants, conditions and switch-type\n"
    "cases that change it, and its secrets marked. With --config, the values\n"
    "of that configuration are shown beside their parameters (secrets as ***)\n"
    "and the ones a check refuses are highlighted with the failure text; the\n"
    "check reads the limits file of --limits, else LIMIT_FILE.\n"
    "\n"
    "  --json  print JSON only: {\"written\": DIR}; errors as an error document\n";

constexpr char kExitHelp[] =
    "\n"
    "Exit status: 0 written, 2 usage errors, unreadable input or a page that\n"
    "cannot be written.\n";

// The directory and its missing parents, as mkdir -p makes them.
bool make_directories(std::string const& dir, std::string& error) {
  for (size_t end = dir.find('/', 1);; end = dir.find('/', end + 1)) {
    std::string const part = dir.substr(0, end);
    if (!part.empty() && ::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
      error = std::strerror(errno);
      return false;
    }
    if (end == std::string::npos) return true;
  }
}

std::string base_name(std::string const& path) {
  size_t const slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int cmd_doc(int argc, char** argv) {
  Args args;
  if (int const status =
          CommandLine("doc", {{"--output", true, "-o"}, {"--config", true}, {"--limits", true}},
                      std::string(kHelp) + kInputsHelp + kExitHelp)
              .inputs()
              .positionals(1, 1, "expected one SPEC")
              .parse(argc, argv, args);
      status >= 0)
    return status;
  std::string const dir = args.value("--output", ".");
  if (dir == "-") return usage_error("doc", "-o needs a directory");

  libvalidator::Options options;
  if (args.has("--limits")) {
    if (!use_limits_file(args.value("--limits"), args.max_input_size)) return kExitUsage;
    options.limits_file = args.value("--limits");
  } else if (char const* limits = std::getenv("LIMIT_FILE")) {
    options.limits_file = limits;
  }
  Tree spec = load_json_object(args.positional[0], "specification", args.max_input_size);
  if (spec == nullptr) return kExitUsage;
  Tree config;
  if (!load_optional_config(args, config)) return kExitUsage;
  init_library();
  options.all_findings = true;
  options.max_input_size = args.max_input_size;

  DocInput input;
  input.spec_name = base_name(args.positional[0]);
  input.spec = spec.get();
  libvalidator::Validator const validator = libvalidator::Validator::compile(spec.get(), options);
  input.diagnostics = validator.diagnostics();
  if (config != nullptr) {
    input.config_name = base_name(args.value("--config"));
    // The check repairs what it checks; the page shows the values as given.
    Tree checked(cfg_deep_copy(config.get()));
    input.findings = validator.check(checked.get()).findings;
    input.config = config.get();
  }

  std::string error;
  if (!make_directories(dir, error)) {
    ToolError failure;
    failure.kind = ErrorKind::output;
    failure.file = dir;
    failure.message = error;
    return report_error("doc", failure);
  }
  for (auto const& file : {std::make_pair("index.html", doc_page_html(input)),
                           std::make_pair("style.css", doc_page_css())}) {
    std::string const path = dir + "/" + file.first;
    OutputOptions output;
    output.command = "doc";
    if (!write_output(path, file.second, error, output)) return output_error("doc", path, error);
  }
  if (json_output()) std::printf("{\"written\": %s}\n", json_quote(dir).c_str());
  return kExitValid;
}

}  // namespace validator_tool
