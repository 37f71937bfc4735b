// The C++ side of the binding's agreement tests: checks configuration files
// with a Validator session and prints each report as one JSON line, in the
// form Report.to_dict() gives in Python.
//
//   python_report_dump SPEC [--all] [--strict] [--limits FILE] CONFIG...

#include <cstdio>
#include <cstring>
#include <string>

#include "libvalidator/crypto.h"
#include "libvalidator/validator.h"
#include "support/test_support.h"

namespace {

using libvalidator::Tree;

lcw_data_t* finding_tree(libvalidator::Finding const& f) {
  lcw_data_t* out = cfg_get_empty();
  cfg_insert_child_string(out, "path", f.path.c_str());
  lcw_data_t* segments = cfg_insert_empty_array(out, "segments");
  for (std::string const& s : f.segments) cfg_insert_child_string(segments, nullptr, s.c_str());
  cfg_insert_child_string(out, "rule", f.rule.c_str());
  cfg_insert_child_string(out, "reason", f.reason.c_str());
  cfg_insert_child_string(out, "value", f.value.c_str());
  Tree description(f.description.empty() ? nullptr : cfg_parse_buffer(f.description.c_str()));
  if (description) {
    cfg_insert_child(out, "description", description.get());
  } else {
    Tree null_member(cfg_parse_buffer("{\"description\": null}"));
    cfg_merge(out, null_member.get(), nullptr);
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: python_report_dump SPEC [--all] [--strict] [--limits FILE] CONFIG...\n");
    return 2;
  }
  libvalidator::init_global_config();
  libvalidator::Options options;
  int i = 2;
  for (; i < argc && std::strncmp(argv[i], "--", 2) == 0; ++i) {
    if (std::strcmp(argv[i], "--all") == 0) {
      options.all_findings = true;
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
    lcw_data_t* findings = cfg_insert_empty_array(out.get(), "findings");
    for (libvalidator::Finding const& f : report.findings) {
      Tree finding(finding_tree(f));
      cfg_insert_child(findings, nullptr, finding.get());
    }
    std::printf("%s\n", cfg_serialize_compact(out.get()));
  }
  return 0;
}
