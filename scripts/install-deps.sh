#!/usr/bin/env bash
# Installs what the build and the tests need from Debian's packages, when it
# is missing. Safe to run again.
set -euo pipefail
packages=(build-essential cmake pkg-config libjson-c-dev libxml2-dev libgtest-dev libgmock-dev)
[ "${1:-}" = "--tests" ] && packages+=(libssl-dev)
[ "${1:-}" = "--bench" ] && packages+=(libbenchmark-dev libyang2-dev)
[ "${1:-}" = "--fuzz" ] && packages+=(clang-14 libclang-rt-14-dev llvm-14)  # llvm-14: the symbolizer of their reports
# The device's architecture: Debian's cross compiler, the emulator and the
# arm64 builds of the dependencies.
if [ "${1:-}" = "--cross" ]; then
  dpkg --print-foreign-architectures | grep -qx arm64 || dpkg --add-architecture arm64
  packages=(cmake pkg-config crossbuild-essential-arm64 qemu-user-static
    libjson-c-dev:arm64 libxml2-dev:arm64 libgtest-dev:arm64 libgmock-dev:arm64 libssl-dev:arm64)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
