#!/usr/bin/env bash
# Cross-builds the library, the tool and the test suite for the device
# (AArch64 Linux) and runs every test under qemu-user. Installs what is
# missing first: the arm64 architecture in dpkg, Debian's cross compiler,
# qemu-user-static and the arm64 builds of the dependencies. Then makes the device
# build (no tests, no test seam), installs it stripped into a staging root and
# checks that a program builds and runs against that root. Each stage prints
# how long it took.
#
#   scripts/cross-aarch64.sh [BUILD_DIR]     (default build/aarch64; the
#                                             device build goes to BUILD_DIR-device)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$(realpath -m "${1:-build/aarch64}")
jobs=$(nproc)
toolchain=$PWD/cmake/toolchains/aarch64-linux-gnu.cmake
triple=aarch64-linux-gnu

stage() {
  local name=$1; shift
  local start=$SECONDS
  echo "=== $name"
  "$@"
  echo "=== $name: $((SECONDS - start)) s"
}

install_cross_deps() {
  scripts/install-deps.sh --cross
}

cross_build() {
  cmake -S . -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DLIBVALIDATOR_WERROR=ON >/dev/null
  # Test discovery runs each test program once under the emulator here.
  cmake --build "$dir" -j "$jobs"
}

emulated_tests() {
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

# The device build and its staging root as docs/building.md describes them
# (installed stripped: the device has no use for debug information), and a
# program built against that root with the cross compiler, through pkg-config
# and through the CMake package.
staged_install() {
  local device_dir=$dir-device
  cmake -S . -B "$device_dir" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLIBVALIDATOR_BUILD_TESTS=OFF \
    -DLIBVALIDATOR_WERROR=ON >/dev/null
  cmake --build "$device_dir" -j "$jobs" >/dev/null
  local stage_root=$device_dir/stage
  rm -rf "$stage_root"
  DESTDIR=$stage_root cmake --install "$device_dir" --prefix /usr --strip >/dev/null
  local pcdir
  pcdir=$(dirname "$(find "$stage_root" -name libvalidator.pc | head -n 1)")
  local libdir
  libdir=$(dirname "$pcdir")
  local f
  for f in "$libdir/libvalidator.so" "$stage_root/usr/include/libvalidator/libvalidator.h" \
      "$libdir/cmake/libvalidator/libvalidatorConfig.cmake" "$stage_root/usr/bin/validator"; do
    [ -e "$f" ] || { echo "staging root lacks $f" >&2; return 1; }
  done
  for f in "$libdir/libvalidator.so" "$stage_root/usr/bin/validator"; do
    "$triple-readelf" -h "$f" | grep -q 'Machine: *AArch64' ||
      { echo "$f is not an AArch64 program" >&2; return 1; }
    # On the device no environment variable may move the fixed paths or
    # inject faults into the tool's writes.
    ! grep -a -q -E 'LIBVALIDATOR_TEST_(ROOT|WRITE_FAULT)' "$f" ||
      { echo "$f still honours the test seam" >&2; return 1; }
    ! "$triple-readelf" -S --wide "$f" | grep -q ' \.debug_' ||
      { echo "$f keeps debug information after an install with --strip" >&2; return 1; }
  done
  echo "staged library: $(wc -c <"$(realpath "$libdir/libvalidator.so")") bytes, stripped"

  local work=$device_dir/consumer
  rm -rf "$work"
  mkdir -p "$work"
  # The pkg-config file finds its prefix relative to its own directory.
  PKG_CONFIG_LIBDIR=$pcdir:/usr/lib/$triple/pkgconfig:/usr/share/pkgconfig \
    bash -c '"$1" -std=c++17 "$2" -o "$3" $(pkg-config --cflags --libs libvalidator)' _ \
      "$triple-g++" tests/consumer/consumer.cpp "$work/by-pkg-config"
  cmake -S tests/consumer -B "$work/by-cmake" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_PREFIX_PATH="$stage_root/usr" >/dev/null
  cmake --build "$work/by-cmake" >/dev/null
  LD_LIBRARY_PATH=$libdir qemu-aarch64-static "$work/by-pkg-config"
  LD_LIBRARY_PATH=$libdir qemu-aarch64-static "$work/by-cmake/consumer"
}

stage "install AArch64 cross dependencies" install_cross_deps
stage "AArch64 cross build" cross_build
stage "AArch64 tests under emulation" emulated_tests
stage "AArch64 device build and staging root" staged_install
