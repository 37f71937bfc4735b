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

class Results {
 public:
  explicit Results(size_t count) : slots_(count) {}

  void put(size_t index, Slot slot) {
    std::lock_guard<std::mutex> guard(lock_);
    slots_[index] = std::move(slot);
    slots_[index].ready = true;
    ready_.notify_one();
  }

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

// A file that could not be checked.
Slot failed(BatchRun const& run, std::string const& file, ToolError const& error) {
  Slot slot;
  slot.status = exit_status(error.kind);
  slot.text = run.json ? batch_error_json(file, error) : batch_error_text(error);
  return slot;
}

Slot check_one(BatchRun const& run, BatchInput const& file) {
  Slot slot;
  ToolError error;
  Tree config =
      read_json_object(file.path, "configuration", run.max_input_size, error, file.origin);
  if (config == nullptr) return failed(run, file.path, error);
  libvalidator::Report report = run.session->check(config.get(), run.previous);
  Outcome outcome = judge(report, *run.session, *run.setup);
  slot.status = outcome.status;
  slot.text = run.json ? batch_json(file.path, report, outcome) : batch_text(file.path, report);
  slot.notes = std::move(outcome.notes);
  return slot;
}

// check_one, with running out of memory on one file a result of that file.
Slot check_or_fail(BatchRun const& run, BatchInput const& file) {
  try {
    return check_one(run, file);
  } catch (std::bad_alloc const&) {
    ToolError error;
    error.file = file.path;
    error.message = "not enough memory to check it";
    try {
      return failed(run, file.path, error);
    } catch (std::bad_alloc const&) {
      Slot slot;
      slot.status = kExitUsage;
      return slot;
    }
  }
}

// The checking threads; whatever ends the run, they stop taking files and
// are joined before the results they write to go away.
class Workers {
 public:
  Workers(std::atomic<size_t>& next, size_t count) : next_(next), count_(count) {}
  ~Workers() {
    next_ = count_;
    for (std::thread& thread : threads_) thread.join();
  }
  Workers(Workers const&) = delete;
  Workers& operator=(Workers const&) = delete;

  // Starts up to `jobs` threads running `work`; as many as the system gives.
  template <class Work>
  void start(unsigned jobs, Work const& work) {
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
    if (error.message != "standard input can be read only once")
      error.message = "cannot read the list of files: " + error.message;
    return false;
  }
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    size_t length = end - start;
    if (length > 0 && text[start + length - 1] == '\r') --length;
    if (length > 0) files.push_back({text.substr(start, length), InputOrigin::listed});
    start = end + 1;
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
  unsigned const jobs =
      run.jobs < 1 ? 1 : (run.jobs > count ? static_cast<unsigned>(count) : run.jobs);
  Progress progress(count, count > 1 && stderr_is_terminal());
  std::set<std::string> noted;
  size_t valid = 0, invalid = 0, errors = 0;
  int status = kExitValid;
  {
    Workers workers(next, count);
    workers.start(jobs, [&] {
      for (size_t index = next++; index < count; index = next++)
        results.put(index, check_or_fail(run, run.files[index]));
    });
    for (size_t index = 0; index < count; ++index) {
      // Without a thread of its own, this one checks.
      Slot slot = workers.none() ? check_or_fail(run, run.files[index])
                                 : results.take(index);
      for (ToolError const& note : slot.notes) {
        if (!noted.insert(note.message).second) continue;
        progress.clear();
        print_error_text("check", note);
      }
      std::fputs(slot.text.c_str(), stdout);
      // Each file's lines whole, as soon as they are known: a run killed
      // later keeps them.
      std::fflush(stdout);
      status = worse_status(status, slot.status);
      if (slot.status == kExitValid)
        ++valid;
      else if (slot.status == kExitInvalid)
        ++invalid;
      else
        ++errors;
      progress.update(index + 1);
    }
  }
  progress.finish();

  double const seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::fprintf(stderr, "checked %zu file%s: %zu valid, %zu invalid, %zu error%s, %.2f s\n", count,
               count == 1 ? "" : "s", valid, invalid, errors, errors == 1 ? "" : "s", seconds);
  return status;
}

}  // namespace validator_tool
