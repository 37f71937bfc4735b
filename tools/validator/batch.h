#ifndef LIBVALIDATOR_TOOLS_VALIDATOR_BATCH_H_
#define LIBVALIDATOR_TOOLS_VALIDATOR_BATCH_H_

// Many configurations through one compiled session on several threads. The
// results are printed in input order as soon as each is known (see
// report_out.h for the forms), with a progress bar on standard error when it
// is a terminal, and a summary line on standard error at the end:
//   checked 10000 files: 9990 valid, 10 invalid, 0 errors, 3.21 s

#include <string>
#include <vector>

#include "libvalidator/validator.h"
#include "setup.h"
#include "tool_common.h"

namespace validator_tool {

struct BatchRun {
  std::vector<std::string> files;
  libvalidator::Validator const* session = nullptr;
  lcw_data_t* spec = nullptr;      // the tree the session was compiled from
  lcw_data_t* previous = nullptr;  // may be null; shared by every check
  Setup* setup = nullptr;
  unsigned jobs = 1;
  bool json = false;
};

// Checks every file; returns the worst exit status (precedence 2, 3, 4, 1).
int run_batch(BatchRun const& run);

// The file names of a list: one a line, empty lines skipped. "-" reads
// standard input. False with `error` set when the list cannot be read.
bool read_file_list(std::string const& path, std::vector<std::string>& files, ToolError& error);

}  // namespace validator_tool

#endif  // LIBVALIDATOR_TOOLS_VALIDATOR_BATCH_H_
