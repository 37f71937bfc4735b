// Throughput of `validator check --batch` over many generated configurations
// on 1, 2, 4 and 8 threads, as ratios of one run:
//   bench_batch TOOL [COUNT]      (default 10 000)
// The configurations are the example access point's, each with its own host
// name, location and guest VLAN id; every 97th has an id out of range.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Writes COUNT variants of one example configuration into a fresh directory under /tmp, with a
// list file naming them, then starts the tool once per thread count and times it from spawn to
// exit. The input is complete before the first run and stays the same for the later ones. A run
// whose exit status or line count differs from what the generator put in is reported and makes the
// program return 1. Speed-up is relative to the one-thread run, which therefore has to come first.
extern char** environ;

namespace {

std::string read_file(std::string const& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Changes the first occurrence; a text without `from` stays as it is.
void replace(std::string& text, std::string const& from, std::string const& to) {
  size_t const at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
}

// Runs the tool; its standard output goes to `out`. The exit status, or -1.
int run(std::vector<std::string> args, std::string const& out) {
  // The pointers lead into the strings of `args`, which is a copy, so it must stay unchanged until
  // the spawn.
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // O_TRUNC drops the previous run's output, so the lines counted later belong to one run.
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int const spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  // A tool ended by a signal gives -1, which no exit status can equal.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_batch TOOL [COUNT]\n");
    return 2;
  }
  std::string const tool = argv[1];
  int const count = argc > 2 ? std::atoi(argv[2]) : 10000;
  std::string const examples = std::string(LIBVALIDATOR_SOURCE_DIR) + "/examples/";
  std::string const base = read_file(examples + "config.json");

  char work_template[] = "/tmp/bench-batch-XXXXXX";
  if (!mkdtemp(work_template)) return 2;
  std::string const work = work_template;
  std::string const list = work + "/list.txt";
  std::ofstream names(list);
  int invalid = 0;
  for (int i = 0; i < count; ++i) {
    std::string config = base;
    replace(config, "\"ap-lobby-01\"", "\"ap-" + std::to_string(i) + "\"");
    replace(config, "\"Building A, lobby ceiling\"", "\"Building " + std::to_string(i % 40) + "\"");
    // Indexes 0, 97, 194 and so on are broken, 104 of 10000. They get id 5000, above the highest
    // VLAN id 4094; the others get 200 to 3199.
    bool const broken = i % 97 == 0;
    invalid += broken;
    replace(config, "\"id\": 200", "\"id\": " + std::to_string(broken ? 5000 : 200 + i % 3000));
    std::string const name = work + "/c" + std::to_string(i) + ".json";
    std::ofstream(name) << config;
    names << name << "\n";
  }
  // Flushes the list before the tool reads it.
  names.close();

  std::printf("%d configurations (%d invalid) of %zu bytes each, %u cores\n", count, invalid,
              base.size(), std::thread::hardware_concurrency());
  std::printf("threads  seconds  configurations/s  speed-up  per thread\n");
  double one = 0;
  int failures = 0;
  for (int jobs : {1, 2, 4, 8}) {
    auto const start = std::chrono::steady_clock::now();
    int const status = run({tool, "check", "--batch", list, "--spec", examples + "spec.json",
                            "--limits", examples + "limits.json", "--jobs", std::to_string(jobs)},
                           work + "/out.txt");
    double const seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::string const out = read_file(work + "/out.txt");
    size_t lines = 0;
    for (char c : out) lines += c == '\n';
    // One output line per configuration is expected, and exit status 1 as soon as one is invalid.
    if (status != (invalid ? 1 : 0) || lines != static_cast<size_t>(count)) {
      std::fprintf(stderr, "bench_batch: %d threads: exit %d, %zu lines\n", jobs, status, lines);
      ++failures;
    }
    if (jobs == 1) one = seconds;
    // Four threads in a quarter of the time give speed-up 4.00 and 1.00 per thread.
    std::printf("%7d  %7.2f  %16.0f  %8.2f  %10.2f\n", jobs, seconds, count / seconds,
                one / seconds, one / seconds / jobs);
  }
  std::string const cleanup = "rm -rf '" + work + "'";
  if (std::system(cleanup.c_str()) != 0) ++failures;
  return failures ? 1 : 0;
}
