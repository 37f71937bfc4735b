#ifndef LIBVALIDATOR_TOOLS_VALIDATOR_BATCH_H_
#define LIBVALIDATOR_TOOLS_VALIDATOR_BATCH_H_

// Configurations through one compiled session on several threads. The
// results are handed over in input order, each as soon as it and every one
// before it are known, and what the caller makes of each is printed and
// flushed at once, so that a run killed midway leaves the output of the
// files done whole; with a progress bar on standard error when it is a
// terminal and there are several, and for several a summary line on
// standard error at the end:
//   checked 10000 files: 9990 valid, 10 invalid, 0 errors, 3.21 s
// A file that cannot be read, is not JSON or, found in a list, is not a
// regular file (a FIFO, a device, a directory) is a result with its error;
// the others are checked all the same.

#include <functional>
#include <string>
#include <vector>

#include "check_results.h"

namespace validator_tool {

struct BatchRun {
  std::vector<BatchInput> files;
  CheckContext const* context = nullptr;
  unsigned jobs = 1;
  bool several = false;  // draw the progress bar and print the summary line
  // What to print of a result; called on the calling thread, in input order.
  std::function<std::string(FileResult const&)> output;
};

// Checks every file; the notes behind a 3 or 4 are printed once each on
// standard error. Returns the summary; its status is the worst exit status
// (precedence 2, 3, 4, 1).
RunSummary run_batch(BatchRun const& run);

// Appends the file names of a list, one a line (empty lines skipped), as
// found in a list. "-" reads standard input; the list is at most `max_size`
// bytes. False with `error` set when the list cannot be read.
bool read_file_list(std::string const& path, size_t max_size, std::vector<BatchInput>& files,
                    ToolError& error);

// "checked 3 files: 1 valid, 1 invalid, 1 error"
std::string summary_sentence(RunSummary const& summary);

}  // namespace validator_tool

#endif  // LIBVALIDATOR_TOOLS_VALIDATOR_BATCH_H_
