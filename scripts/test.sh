#!/usr/bin/env bash
# The whole test suite: installs what is missing, then builds with warnings as
# errors and runs every test natively and under AddressSanitizer with
# UndefinedBehaviorSanitizer. Each stage prints how long it took.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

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
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

stage "install dependencies" scripts/install-deps.sh --tests
stage "native build and tests" build_and_test build/ci-native -DCMAKE_BUILD_TYPE=RelWithDebInfo
stage "sanitizer build and tests" build_and_test build/ci-asan -DCMAKE_BUILD_TYPE=Debug -DLIBVALIDATOR_SANITIZE=ON
# Every benchmark once at the smallest size (untimed), the peak-memory probe,
# and the agreement of the library and the benchmark's peer on the data.
bench_smoke() {
  scripts/install-deps.sh --bench
  cmake -S . -B build/ci-bench -DLIBVALIDATOR_WERROR=ON -DCMAKE_BUILD_TYPE=Release \
    -DLIBVALIDATOR_BUILD_BENCH=ON -DLIBVALIDATOR_BUILD_TESTS=OFF -DLIBVALIDATOR_BUILD_TOOLS=OFF \
    -DLIBVALIDATOR_BUILD_EXAMPLES=OFF >/dev/null
  cmake --build build/ci-bench -j "$jobs" --target bench
  ctest --test-dir build/ci-bench/bench --output-on-failure
}
stage "benchmark smoke" bench_smoke
# The device's architecture: cross-built, every test run under qemu-user.
stage "AArch64 cross build and emulated tests" scripts/cross-aarch64.sh build/ci-aarch64
