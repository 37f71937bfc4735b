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
# The device's architecture: cross-built, every test run under qemu-user.
stage "AArch64 cross build and emulated tests" scripts/cross-aarch64.sh build/ci-aarch64
