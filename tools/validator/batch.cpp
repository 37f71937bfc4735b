/*
 * Reads lists of file names and checks the named files on several worker threads. Workers draw
 * indexes from a shared atomic counter, turn each file into a Slot with check_one and store it in
 * Results. The calling thread takes the Slots back in input order, prints them and keeps the
 * totals, so the order of the output does not depend on which worker finishes first.
 */
#include "batch.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <set>
#include <thread>

#include "outcome.h"
#include "progress.h"
#include "report_out.h"

namespace validator_tool {

namespace {

struct Slot {
  bool ready = false;
  int status = kExitValid;
  std::string text;
  std::vector<ToolError> notes;
};

// Hands finished slots from many workers to one reader. The vector has its full size from the
// start and does not grow, and an index is the file's place in the input.
class Results {
 public:
  explicit Results(size_t count) : slots_(count) {}

  void put(size_t index, Slot slot) {
    std::lock_guard<std::mutex> guard(lock_);
    slots_[index] = std::move(slot);
    // Has to follow the move, which overwrites the flag with that of the incoming slot.
    slots_[index].ready = true;
    // Waking one thread is enough because only the printing thread waits. If it wants another
    // index, its predicate sends it back to sleep.
    ready_.notify_one();
  }

  // Take each index once: the reset below also clears `ready`, so a second call for it would wait
  // without end.
  Slot take(size_t index) {
    std::unique_lock<std::mutex> guard(lock_);
    ready_.wait(guard, [&] { return slots_[index].ready; });
    Slot slot = std::move(slots_[index]);
    slots_[index] = Slot();  // the text is printed; keep no copy
    return slot;
  }

 private:
  std::mutex lock_;
  std::condition_variable ready_;
  std::vector<Slot> slots_;
};

Slot check_one(BatchRun const& run, std::string const& file, std::mutex& spec_lock) {
  Slot slot;
  ToolError error;
  Tree config = read_json_object(file, "configuration", error);
  if (config == nullptr) {
    // An unreadable file fills its slot like any other result, so the batch goes on and the totals
    // still add up.
    slot.status = exit_status(error.kind);
    slot.text = run.json ? batch_error_json(file, error) : batch_error_text(error);
    return slot;
  }
  libvalidator::Report report = run.session->check(config.get(), run.previous);
  // The specification tree is shared by all workers, so the lock goes along with it here and to
  // judge(); the check itself runs without the lock.
  complete_findings(report, run.spec, config.get(), &spec_lock);
  Outcome outcome = judge(report, *run.session, *run.setup, run.spec, config.get(), &spec_lock);
  slot.status = outcome.status;
  slot.text = run.json ? batch_json(file, report, outcome) : batch_text(file, report);
  slot.notes = std::move(outcome.notes);
  return slot;
}

}  // namespace

bool read_file_list(std::string const& path, std::vector<std::string>& files, ToolError& error) {
  if (path == "-" && !claim_stdin()) {
    error.kind = ErrorKind::input;
    error.file = "<stdin>";
    error.message = "standard input can be read only once";
    return false;
  }
  FILE* in = path == "-" ? stdin : std::fopen(path.c_str(), "r");
  if (in == nullptr) {
    error.kind = ErrorKind::input;
    error.file = path;
    error.message = "cannot read the list of files";
    return false;
  }
  std::string line;
  for (int c = std::fgetc(in);; c = std::fgetc(in)) {
    // End of file closes a line just as a newline does, so a last line without one still counts.
    // One carriage return is dropped: "a\r\n\nb" gives a and b.
    if (c == EOF || c == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty()) files.push_back(line);
      line.clear();
      if (c == EOF) break;
    } else {
      line += static_cast<char>(c);
    }
  }
  // Must be read before fclose, after which the stream may not be used. Names read before a
  // failure stay in `files`.
  bool const failed = std::ferror(in) != 0;
  if (in != stdin) std::fclose(in);
  if (failed) {
    error.kind = ErrorKind::input;
    error.file = path == "-" ? "<stdin>" : path;
    error.message = "cannot read the list of files";
    return false;
  }
  return true;
}

int run_batch(BatchRun const& run) {
  auto const start = std::chrono::steady_clock::now();
  size_t const count = run.files.size();
  // Probe the cipher before the workers judge results with it.
  cipher_usable(*run.setup);

  Results results(count);
  std::atomic<size_t> next{0};
  std::mutex spec_lock;
  // Never more threads than files: 8 jobs for 3 files start 3 threads.
  unsigned const jobs =
      run.jobs < 1 ? 1 : (run.jobs > count ? static_cast<unsigned>(count) : run.jobs);
  std::vector<std::thread> workers;
  for (unsigned i = 0; i < jobs; ++i) {
    workers.emplace_back([&] {
      // The atomic increment gives each index to one worker. A worker ends when it draws an index
      // at or past `count`.
      for (size_t index = next++; index < count; index = next++)
        results.put(index, check_one(run, run.files[index], spec_lock));
    });
  }

  Progress progress(count, count > 1 && stderr_is_terminal());
  std::set<std::string> noted;
  size_t valid = 0, invalid = 0, errors = 0;
  int status = kExitValid;
  for (size_t index = 0; index < count; ++index) {
    Slot slot = results.take(index);
    for (ToolError const& note : slot.notes) {
      // A note with the same message is printed once for the whole batch, however many files raise
      // it.
      if (!noted.insert(note.message).second) continue;
      progress.clear();
      print_error_text("check", note);
    }
    std::fputs(slot.text.c_str(), stdout);
    status = worse_status(status, slot.status);
    if (slot.status == kExitValid)
      ++valid;
    else if (slot.status == kExitInvalid)
      ++invalid;
    else
      ++errors;
    progress.update(index + 1);
  }
  // The workers hold references to locals of this function, so they must have ended before it
  // returns.
  for (std::thread& worker : workers) worker.join();
  std::fflush(stdout);
  progress.finish();

  double const seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::fprintf(stderr, "checked %zu file%s: %zu valid, %zu invalid, %zu error%s, %.2f s\n", count,
               count == 1 ? "" : "s", valid, invalid, errors, errors == 1 ? "" : "s", seconds);
  return status;
}

}  // namespace validator_tool
