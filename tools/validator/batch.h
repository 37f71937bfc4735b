#ifndef LIBVALIDATOR_TOOLS_VALIDATOR_BATCH_H_
#define LIBVALIDATOR_TOOLS_VALIDATOR_BATCH_H_

// Many configurations through one compiled session on several threads. The
// results are printed in input order, each file's lines as soon as they and
// those of every file before it are known, flushed file by file, so that a
// run killed midway leaves the lines of the files done whole (see
// report_out.h for the forms); with a progress bar on standard error when it
// is a terminal, and a summary line on standard error at the end:
//   checked 10000 files: 9990 valid, 10 invalid, 0 errors, 3.21 s
// A file that cannot be read, is not JSON or, found in a list, is not a
// regular file (a FIFO, a device, a directory) is a result with its error;
// the others are checked all the same.

#include <string>
#include <vector>

#include "libvalidator/validator.h"
#include "setup.h"
#include "tool_common.h"

namespace validator_tool {

// A configuration to check, and where it was named.
struct BatchInput {
  std::string path;
  InputOrigin origin = InputOrigin::named;
};

struct BatchRun {
  std::vector<BatchInput> files;
  libvalidator::Validator const* session = nullptr;
  lcw_data_t* previous = nullptr;  // may be null; shared by every check
  Setup* setup = nullptr;
  unsigned jobs = 1;
  bool json = false;
  size_t max_input_size = libvalidator::kDefaultMaxInputSize;  // of each configuration
};

// Checks every file; returns the worst exit status (precedence 2, 3, 4, 1).
int run_batch(BatchRun const& run);

// Appends the file names of a list, one a line (empty lines skipped), as
// found in a list. "-" reads standard input; the list is at most `max_size`
// bytes. False with `error` set when the list cannot be read.
bool read_file_list(std::string const& path, size_t max_size, std::vector<BatchInput>& files,
                    ToolError& error);

}  // namespace validator_tool

#endif  // LIBVALIDATOR_TOOLS_VALIDATOR_BATCH_H_
