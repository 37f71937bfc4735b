// The C++ side of the binding's agreement tests: checks configuration files
// with a Validator session and prints each report as one JSON line, in the
// form Report.to_dict() gives in Python (without "error").
//
//   python_report_dump SPEC [--all] [--max N] [--strict] [--limits FILE] CONFIG...

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "libvalidator/crypto.h"
#include "libvalidator/validator.h"
#include "support/test_support.h"

namespace {

using libvalidator::Tree;

char const* fault_name(libvalidator::Fault fault) {
  switch (fault) {
    case libvalidator::Fault::specification: return "specification";
    case libvalidator::Fault::surroundings: return "surroundings";
    case libvalidator::Fault::configuration: break;
  }
  return "configuration";
}

// A member that is null when the finding has none ("" or 0).
void insert_null(lcw_data_t* out, char const* key) {
  Tree null_member(cfg_parse_buffer(("{\"" + std::string(key) + "\": null}").c_str()));
  cfg_merge(out, null_member.get(), nullptr);
}

lcw_data_t* finding_tree(libvalidator::Finding const& f) {
  lcw_data_t* out = cfg_get_empty();
  cfg_insert_child_string(out, "path", f.path.c_str());
  lcw_data_t* segments = cfg_insert_empty_array(out, "segments");
  for (std::string const& s : f.segments) cfg_insert_child_string(segments, nullptr, s.c_str());
  cfg_insert_child_string(out, "rule", f.rule.c_str());
  cfg_insert_child_string(out, "reason", f.reason.c_str());
  cfg_insert_child_string(out, "value", f.value.c_str());
  Tree description(f.description.empty() ? nullptr : cfg_parse_buffer(f.description.c_str()));
  if (description)
    cfg_insert_child(out, "description", description.get());
  else
    insert_null(out, "description");
  cfg_insert_child_string(out, "type", f.type.c_str());
  cfg_insert_child_string(out, "fault", fault_name(f.fault));
  if (f.detail.empty())
    insert_null(out, "detail");
  else
    cfg_insert_child_string(out, "detail", f.detail.c_str());
  for (auto const& [key, number] : {std::make_pair("line", f.line), std::make_pair("column", f.column)}) {
    if (number == 0)
      insert_null(out, key);
    else
      cfg_insert_child_int(out, key, number);
  }
  return out;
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
  for (; i < argc && std::strncmp(argv[i], "--", 2) == 0; ++i) {
    if (std::strcmp(argv[i], "--all") == 0) {
      options.all_findings = true;
    } else if (std::strcmp(argv[i], "--max") == 0 && i + 1 < argc) {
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
  libvalidator::Validator const validator = libvalidator::Validator::compile_file(argv[1], options);
  for (; i < argc; ++i) {
    Tree config(cfg_load_config_file(argv[i]));
    libvalidator::Report const report = validator.check(config.get());
    Tree out(cfg_get_empty());
    cfg_set_boolean_param(out.get(), "valid", report.valid);
    cfg_set_boolean_param(out.get(), "truncated", report.truncated);
    lcw_data_t* findings = cfg_insert_empty_array(out.get(), "findings");
    for (libvalidator::Finding const& f : report.findings) {
      Tree finding(finding_tree(f));
      cfg_insert_child(findings, nullptr, finding.get());
    }
    std::printf("%s\n", cfg_serialize_compact(out.get()));
  }
  return 0;
}
