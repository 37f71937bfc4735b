/*
 * Draws a progress bar on a single line of standard error and rewrites it in place; clear gives
 * the line back to other output until the next update.
 */
#include "progress.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace validator_tool {

namespace {

int terminal_width() {
  struct winsize size {};
  if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

}  // namespace

bool stderr_is_terminal() { return ::isatty(STDERR_FILENO) == 1; }

// A total of 0 turns the bar off, so draw never divides by zero.
Progress::Progress(size_t total, bool enabled)
    : total_(total), enabled_(enabled && total > 0), start_(std::chrono::steady_clock::now()) {}

Progress::~Progress() { finish(); }

void Progress::update(size_t done) {
  if (!enabled_) return;
  auto const now = std::chrono::steady_clock::now();
  // While no bar is on screen, and once done reaches total_, the 100 ms wait is skipped, so the
  // last state is shown.
  if (drawn_ && done < total_ && now - last_ < std::chrono::milliseconds(100)) return;
  last_ = now;
  draw(done);
}

void Progress::draw(size_t done) {
  double const seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  char tail[96];
  std::snprintf(tail, sizeof tail, "  %zu/%zu  %3d%%  %.1f s", done, total_,
                static_cast<int>(100.0 * static_cast<double>(done) / static_cast<double>(total_)),
                seconds);
  // The 3 covers both brackets and a spare column: 80 columns and a 25-character tail leave 52,
  // capped to 50 below.
  int const room = terminal_width() - static_cast<int>(std::string(tail).size()) - 3;
  int const width = room < 10 ? 10 : (room > 50 ? 50 : room);
  // Needs done to be at most total_, or width - filled turns negative.
  int const filled = static_cast<int>(static_cast<double>(width) * static_cast<double>(done) /
                                      static_cast<double>(total_));
  std::string bar = "\r[" + std::string(static_cast<size_t>(filled), '#') +
                    std::string(static_cast<size_t>(width - filled), '.') + "]" + tail;
  std::fputs(bar.c_str(), stderr);
  std::fflush(stderr);
  drawn_ = true;
}

void Progress::clear() {
  if (!enabled_ || !drawn_) return;
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  drawn_ = false;
}

void Progress::finish() {
  // Must come before enabled_ is dropped, since clear does nothing on a disabled bar.
  clear();
  enabled_ = false;
}

}  // namespace validator_tool
