#!/usr/bin/env bash
# The whole test suite: installs what is missing, then builds with warnings as
# errors and runs every test natively and under AddressSanitizer with
# UndefinedBehaviorSanitizer. Each stage prints how long it took.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
started=$SECONDS

stage() {
  local name=$1; shift
  local start=$SECONDS
  echo "=== $name"
  "$@"
  echo "=== $name: $((SECONDS - start)) s"
}

build_and_test() {
  local dir=$1; shift
  cmake -S . -B "$dir" -DLIBVALIDATOR_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" -LE browser
}

stage "install dependencies" scripts/install-deps.sh --tests
stage "native build and tests" build_and_test build/ci-native -DCMAKE_BUILD_TYPE=RelWithDebInfo
stage "sanitizer build and tests" build_and_test build/ci-asan -DCMAKE_BUILD_TYPE=Debug -DLIBVALIDATOR_SANITIZE=ON
# The fleet job on a cluster of network namespaces (root; skipped with a
# message where namespaces cannot be made).
stage "multi-host fleet test" tests/multihost/run.sh build/ci-native
# The example's HTML reference rendered by headless Chromium (skipped without it).
stage "HTML reference in headless Chromium" ctest --test-dir build/ci-native --output-on-failure -L browser
# Every benchmark once at the smallest size (untimed), the peak-memory probe,
# and the agreement of the library and the benchmarks' peers on the data (the
# device benchmark's walk finds its files through the path seam).
bench_smoke() {
  scripts/install-deps.sh --bench
  cmake -S . -B build/ci-bench -DLIBVALIDATOR_WERROR=ON -DCMAKE_BUILD_TYPE=Release \
    -DLIBVALIDATOR_BUILD_BENCH=ON -DLIBVALIDATOR_BUILD_TESTS=OFF -DLIBVALIDATOR_BUILD_TOOLS=OFF \
    -DLIBVALIDATOR_BUILD_EXAMPLES=OFF -DLIBVALIDATOR_PATH_SEAM=ON >/dev/null
  cmake --build build/ci-bench -j "$jobs" --target bench
  ctest --test-dir build/ci-bench/bench --output-on-failure
}
stage "benchmark smoke" bench_smoke
# Every fuzz target for a short while (fuzz/run.sh; docs/security.md says how to run
# them longer): any crash, leak, sanitizer report, broken property or input
# slower than 5 s fails the stage.
fuzz_smoke() {
  scripts/install-deps.sh --fuzz
  CC=clang-14 CXX=clang++-14 cmake -S . -B build/ci-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DLIBVALIDATOR_BUILD_FUZZ=ON -DLIBVALIDATOR_SANITIZE=ON -DLIBVALIDATOR_PATH_SEAM=ON \
    -DLIBVALIDATOR_BUILD_TESTS=OFF -DLIBVALIDATOR_BUILD_TOOLS=OFF -DLIBVALIDATOR_BUILD_EXAMPLES=OFF >/dev/null
  cmake --build build/ci-fuzz -j "$jobs"
  fuzz/run.sh build/ci-fuzz 30 "$jobs"
}
stage "fuzz smoke run" fuzz_smoke
# The thread tests under ThreadSanitizer, library included: the existing
# entry points with a tree per thread, and sessions shared by threads.
tsan_threads() {
  cmake -S . -B build/ci-tsan -DLIBVALIDATOR_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DLIBVALIDATOR_TSAN=ON -DLIBVALIDATOR_BUILD_TOOLS=OFF -DLIBVALIDATOR_BUILD_EXAMPLES=OFF >/dev/null
  cmake --build build/ci-tsan -j "$jobs" --target robustness_thread_test session_thread_test
  TSAN_OPTIONS="halt_on_error=1 exitcode=66" build/ci-tsan/tests/robustness/robustness_thread_test
  TSAN_OPTIONS="halt_on_error=1 exitcode=66" build/ci-tsan/tests/session/session_thread_test
}
stage "ThreadSanitizer thread tests" tsan_threads
# The device's architecture: cross-built, every test run under qemu-user.
stage "AArch64 cross build and emulated tests" scripts/cross-aarch64.sh build/ci-aarch64
echo "=== all stages passed in $(( (SECONDS - started) / 60 )) min $(( (SECONDS - started) % 60 )) s"
