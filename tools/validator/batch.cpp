/*
 * Checks the files of a run on worker threads while the calling thread prints the results in input
 * order. Workers draw indexes from a shared atomic counter and put each result into the slot of
 * its index; the calling thread waits for the slots one after another, prints new notes and the
 * output, and adds up the summary. For a single file, or when no thread could be started, the
 * calling thread does the checking itself. read_file_list prepares the inputs from a list of
 * names.
 */
#include "batch.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <new>
#include <set>
#include <system_error>
#include <thread>

#include "progress.h"

namespace validator_tool {

namespace {

// One slot per file, filled by a worker and emptied by the calling thread. The lock covers the
// flags as well as the slots: vector<bool> packs its bits, so even flags of different files must
// not be written at the same time.
class Results {
 public:
  explicit Results(size_t count) : slots_(count), ready_flags_(count, false) {}

  void put(size_t index, FileResult result) {
    std::lock_guard<std::mutex> guard(lock_);
    slots_[index] = std::move(result);
    ready_flags_[index] = true;
    // Waking one thread is enough, as the calling thread alone waits. If it waits for another
    // index, it tests its own flag again and sleeps on.
    ready_.notify_one();
  }

  FileResult take(size_t index) {
    std::unique_lock<std::mutex> guard(lock_);
    // The flag is tested before sleeping, so a result put earlier is not missed.
    ready_.wait(guard, [&] { return static_cast<bool>(ready_flags_[index]); });
    FileResult result = std::move(slots_[index]);
    slots_[index] = FileResult();  // printed; keep no copy
    return result;
  }

 private:
  std::mutex lock_;
  std::condition_variable ready_;
  std::vector<FileResult> slots_;
  std::vector<bool> ready_flags_;
};

// check_input, with running out of memory on one file a result of that file.
FileResult check_or_fail(BatchRun const& run, BatchInput const& file) {
  // An exception leaving a thread's function would end the process through std::terminate, and a
  // slot never filled would keep take() waiting forever.
  try {
    return check_input(*run.context, file);
  } catch (std::bad_alloc const&) {
    FileResult result;
    // These two need no allocation, so the result already counts as unchecked should the strings
    // below fail as well.
    result.checked = false;
    result.outcome.status = kExitUsage;
    try {
      result.file = file.path;
      result.error.file = file.path;
      result.error.message = "not enough memory to check it";
    } catch (std::bad_alloc const&) {
    }
    return result;
  }
}

// The checking threads; whatever ends the run, they stop taking files and
// are joined before the results they write to go away.
class Workers {
 public:
  Workers(std::atomic<size_t>& next, size_t count) : next_(next), count_(count) {}
  ~Workers() {
    // With the counter at the end, each worker's next draw stops its loop; a check under way is
    // finished first. Destroying a std::thread that was not joined would end the process.
    next_ = count_;
    for (std::thread& thread : threads_) thread.join();
  }
  Workers(Workers const&) = delete;
  Workers& operator=(Workers const&) = delete;

  // Starts up to `jobs` threads running `work`; as many as the system gives.
  template <class Work>
  void start(unsigned jobs, Work const& work) {
    // Threads started before the failure stay in threads_ and do the work. If there are none,
    // run_batch checks the files itself.
    try {
      for (unsigned i = 0; i < jobs; ++i) threads_.emplace_back(work);
    } catch (std::system_error const&) {
    }
  }
  bool none() const { return threads_.empty(); }

 private:
  std::atomic<size_t>& next_;
  size_t count_;
  std::vector<std::thread> threads_;
};

}  // namespace

bool read_file_list(std::string const& path, size_t max_size, std::vector<BatchInput>& files,
                    ToolError& error) {
  std::string text;
  if (!read_input_text(path, max_size, text, error)) {
    // Recognised by its exact text and passed on without the prefix, so a rewording in the reader
    // must be repeated here.
    if (error.message != "standard input can be read only once")
      error.message = "cannot read the list of files: " + error.message;
    return false;
  }
  // A list "a\r\n\nb" gives "a" and "b": the carriage return is cut off, the empty line skipped,
  // and the last line needs no newline.
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    size_t length = end - start;
    if (length > 0 && text[start + length - 1] == '\r') --length;
    // Marked as listed, so check_input treats an entry "-" as a file name and not as standard
    // input.
    if (length > 0) files.push_back({text.substr(start, length), InputOrigin::listed});
    start = end + 1;
  }
  return true;
}

std::string summary_sentence(RunSummary const& summary) {
  size_t const count = summary.checked;
  return "checked " + std::to_string(count) + " file" + (count == 1 ? "" : "s") + ": " +
         std::to_string(summary.valid) + " valid, " + std::to_string(summary.invalid) +
         " invalid, " + std::to_string(summary.errors) + " error" +
         (summary.errors == 1 ? "" : "s");
}

RunSummary run_batch(BatchRun const& run) {
  auto const start = std::chrono::steady_clock::now();
  size_t const count = run.files.size();
  // Probe the cipher before the workers judge results with it.
  cipher_usable(*run.context->setup);

  Results results(count);
  std::atomic<size_t> next{0};
  // Between one thread and one per file: 0 jobs become 1, and 8 jobs for 3 files become 3.
  unsigned const jobs =
      run.jobs < 1 ? 1 : (run.jobs > count ? static_cast<unsigned>(count) : run.jobs);
  Progress progress(count, run.several && count > 1 && stderr_is_terminal());
  std::set<std::string> noted;
  RunSummary summary;
  {
    Workers workers(next, count);
    if (count > 1)
      workers.start(jobs, [&] {
        // The atomic increment hands an index to exactly one worker. Draws past the end are
        // harmless, since the value is compared before use.
        for (size_t index = next++; index < count; index = next++)
          results.put(index, check_or_fail(run, run.files[index]));
      });
    for (size_t index = 0; index < count; ++index) {
      // Without a thread of its own, this one checks.
      FileResult const result = workers.none() ? check_or_fail(run, run.files[index])
                                               : results.take(index);
      for (ToolError const& note : result.outcome.notes) {
        // Notes are told apart by their message alone, so the same message from a later file is
        // not printed again.
        if (!noted.insert(note.message).second) continue;
        progress.clear();
        print_error_text("check", note);
      }
      std::string const text = run.output(result);
      std::fputs(text.c_str(), stdout);
      // Each file's output whole, as soon as it is known: a run killed
      // later keeps it.
      std::fflush(stdout);
      add_to_summary(summary, result);
      progress.update(index + 1);
    }
  }
  progress.finish();

  if (run.several) {
    double const seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fprintf(stderr, "%s, %.2f s\n", summary_sentence(summary).c_str(), seconds);
  }
  return summary;
}

}  // namespace validator_tool
