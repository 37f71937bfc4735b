#ifndef LIBVALIDATOR_TOOLS_VALIDATOR_PROGRESS_H_
#define LIBVALIDATOR_TOOLS_VALIDATOR_PROGRESS_H_

// A progress bar on standard error, drawn only when it is a terminal:
//   [##########..........]  5120/10000  51%  1.9 s
// Redrawn at most ten times a second.

#include <chrono>
#include <cstddef>

namespace validator_tool {

class Progress {
 public:
  Progress(size_t total, bool enabled);
  ~Progress();
  Progress(Progress const&) = delete;
  Progress& operator=(Progress const&) = delete;

  void update(size_t done);
  // Clears the bar; the next update draws it again.
  void clear();
  // Clears the bar for good.
  void finish();

 private:
  void draw(size_t done);

  size_t total_;
  bool enabled_;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point last_;
};

// Whether standard error is a terminal.
bool stderr_is_terminal();

}  // namespace validator_tool

#endif  // LIBVALIDATOR_TOOLS_VALIDATOR_PROGRESS_H_
