#!/usr/bin/env bash
# Installs what the build and the tests need from Debian's packages, when it
# is missing. Safe to run again.
set -euo pipefail
packages=(build-essential cmake pkg-config libjson-c-dev libxml2-dev libgtest-dev libgmock-dev)
[ "${1:-}" = "--tests" ] && packages+=(libssl-dev)
[ "${1:-}" = "--bench" ] && packages+=(libbenchmark-dev libyang2-dev)
[ "${1:-}" = "--fuzz" ] && packages+=(clang-14 libclang-rt-14-dev llvm-14)  # llvm-14: the symbolizer of their reports
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
