// Peak heap of a whole check (parse, then validate_config_json) against the
// heap that the parsed configuration tree holds, and the heap a compiled
// validator session holds against its specification tree.
//
//   bench_memory [N...]      (default 1 2 4 8)
//
// This program replaces malloc and its relatives with counting forwarders to
// the C library's own allocator, so the library's and json-c's allocations
// are counted too. Exit status 1 when a check fails.

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "libvalidator/libvalidator.h"
#include "workload.h"

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* block);
}

namespace {

// One thread only: the library starts none and this program neither.
size_t live = 0;
size_t peak = 0;

void* noted(void* block) {
  if (block) {
    live += malloc_usable_size(block);
    if (live > peak) peak = live;
  }
  return block;
}

void forget(void* block) {
  if (block) live -= malloc_usable_size(block);
}

}  // namespace

extern "C" {
void* malloc(size_t size) { return noted(__libc_malloc(size)); }
void* calloc(size_t count, size_t size) { return noted(__libc_calloc(count, size)); }
void* realloc(void* block, size_t size) {
  size_t const before = block ? malloc_usable_size(block) : 0;
  void* moved = __libc_realloc(block, size);
  if (moved || size == 0) live -= before;
  return noted(moved);
}
void free(void* block) {
  forget(block);
  __libc_free(block);
}
void* memalign(size_t alignment, size_t size) { return noted(__libc_memalign(alignment, size)); }
void* aligned_alloc(size_t alignment, size_t size) { return memalign(alignment, size); }
int posix_memalign(void** out, size_t alignment, size_t size) {
  void* block = memalign(alignment, size);
  if (!block) return 12;  // ENOMEM
  *out = block;
  return 0;
}
}

int main(int argc, char** argv) {
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  if (sizes.empty()) sizes = {1, 2, 4, 8};
  int status = 0;
  std::printf("%4s %8s %14s %14s %8s\n", "N", "params", "tree bytes", "peak bytes", "ratio");
  for (int n : sizes) {
    bench::Workload w(n);
    w.use_limits();
    size_t const base = live;
    peak = live;
    lcw_data_t* config = cfg_parse_buffer(w.data().config.c_str());
    size_t const tree = live - base;
    bool valid = false;
    {
      libvalidator::Cause cause;
      valid = libvalidator::validate_config_json(config, nullptr, w.spec(), cause);
      if (!valid) std::printf("N=%d: %s: %s\n", n, cause.path_string.c_str(), cause.reason.c_str());
    }
    size_t const top = peak - base;
    cfg_release(config);
    std::printf("%4d %8d %14zu %14zu %8.3f   (target <= 2)\n", n, w.data().parameters, tree, top,
                static_cast<double>(top) / static_cast<double>(tree));
    if (!valid) status = 1;
  }

  // A compiled session against the specification tree it was compiled from.
  // The session holds the specification twice (the copy leases are made
  // from, and the first lease) with its compiled nodes and patterns, and the
  // limits file's tree twice; the limits file is the surroundings', not the
  // specification's, and is shown apart.
  std::printf("\n%4s %16s %16s %16s %8s\n", "N", "spec tree bytes", "session bytes",
              "of it limits", "ratio");
  for (int n : sizes) {
    bench::Workload w(n);
    size_t base = live;
    lcw_data_t* spec = cfg_deep_copy(w.spec());
    size_t const spec_bytes = live - base;
    base = live;
    lcw_data_t* limits = cfg_load_config_file(w.limits_path().c_str());
    size_t const limits_bytes = live - base;
    cfg_release(limits);
    base = live;
    size_t session_bytes = 0;
    {
      libvalidator::Options options;
      options.limits_file = w.limits_path();
      libvalidator::Validator const validator = libvalidator::Validator::compile(spec, options);
      session_bytes = live - base;
      if (!validator.usable()) status = 1;
    }
    cfg_release(spec);
    double const ratio = static_cast<double>(session_bytes - 2 * limits_bytes) /
                         static_cast<double>(spec_bytes);
    std::printf("%4d %16zu %16zu %16zu %8.3f   (without the limits file; target <= 4)\n", n,
                spec_bytes, session_bytes, 2 * limits_bytes, ratio);
  }
  return status;
}
