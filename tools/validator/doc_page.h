#ifndef LIBVALIDATOR_TOOLS_VALIDATOR_DOC_PAGE_H_
#define LIBVALIDATOR_TOOLS_VALIDATOR_DOC_PAGE_H_

// The HTML reference of a specification that `validator doc` writes: one
// static page and its stylesheet, no script and nothing from elsewhere.

#include <string>
#include <vector>

#include "libvalidator/config_tree.h"
#include "libvalidator/validator.h"

namespace validator_tool {

struct DocInput {
  std::string spec_name;    // shown as the title
  lcw_data_t* spec = nullptr;
  lcw_data_t* config = nullptr;  // may be null
  std::string config_name;
  std::vector<libvalidator::Finding> findings;        // the check of `config`
  std::vector<libvalidator::Diagnostic> diagnostics;  // the lint of `spec`
  // The session that checked `config`: it gives the allowed values of the
  // parameters whose type reads the limits file (a radio's channels). May be
  // null.
  libvalidator::Validator const* session = nullptr;
  // Why some findings could not judge their value (a missing limits file).
  std::vector<std::string> notes;
};

// The page; it links "style.css" beside it.
std::string doc_page_html(DocInput const& input);
std::string doc_page_css();

}  // namespace validator_tool

#endif  // LIBVALIDATOR_TOOLS_VALIDATOR_DOC_PAGE_H_
