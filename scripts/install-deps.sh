#!/usr/bin/env bash
# Installs what the build and the tests need from Debian's packages, when it
# is missing. Safe to run again. Takes any number of sets:
#   scripts/install-deps.sh [--tests] [--bench] [--fuzz] [--cross]
# With no set, what the library and its tool need to build.
set -euo pipefail
# help2man writes the tool's man page; bash-completion's pkg-config file names
# where its completion goes.
packages=(build-essential cmake pkg-config libjson-c-dev libxml2-dev libgtest-dev libgmock-dev
  help2man bash-completion)
cross=0
bench=0
node_tests=0
for set in "$@"; do
  case "$set" in
    # chromium: renders the HTML reference of `validator doc`; rsvg-convert
    # the channel plan pictures; man reads the installed page. Debian's
    # interpreter and its packages for the Python module and its tests
    # (pybind11 to build it; Dask for the fleet job; psutil for the
    # memory-growth test; fsspec for the fleet document's bag example). iproute2 and
    # util-linux: the network and mount namespaces of the multi-host test.
    # Node and npm: ajv, the JSON Schema validator the schema export's tests
    # are judged by; neovim: a real client of `validator lsp`.
    --tests) packages+=(libssl-dev chromium librsvg2-bin man-db python3-dev python3-pybind11
      pybind11-dev python3-pytest python3-dask python3-distributed python3-psutil python3-fsspec
      iproute2 util-linux neovim); node_tests=1 ;;
    # valgrind: callgrind's instruction counts (and its header for
    # bench_device --callgrind); Node and npm: the JSON Schema peer's ajv.
    --bench) packages+=(libbenchmark-dev libyang2-dev valgrind); bench=1 ;;
    --fuzz) packages+=(clang-14 libclang-rt-14-dev llvm-14) ;;  # llvm-14: the symbolizer of their reports
    --cross) cross=1 ;;
    *) echo "install-deps.sh: unknown set '$set' (--tests, --bench, --fuzz, --cross)" >&2; exit 2 ;;
  esac
done
# The device's architecture: Debian's cross compiler, the emulator and the
# arm64 builds of the dependencies.
if [ "$cross" = 1 ]; then
  dpkg --print-foreign-architectures | grep -qx arm64 || dpkg --add-architecture arm64
  packages+=(crossbuild-essential-arm64 qemu-user-static
    libjson-c-dev:arm64 libxml2-dev:arm64 libgtest-dev:arm64 libgmock-dev:arm64 libssl-dev:arm64)
fi
# Node may come from elsewhere than Debian; only a missing command is
# installed.
if [ "$bench" = 1 ] || [ "$node_tests" = 1 ]; then
  command -v node >/dev/null || packages+=(nodejs)
  command -v npm >/dev/null || packages+=(npm)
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
# The npm packages of the peer and of the schema tests, as their committed
# lock files have them.
npm_install() {
  if [ ! -f "$1/node_modules/ajv/package.json" ] ||
     [ "$1/package-lock.json" -nt "$1/node_modules/.package-lock.json" ]; then
    (cd "$1" && npm ci --no-audit --no-fund --loglevel=error)
  fi
}
if [ "$bench" = 1 ]; then npm_install "$(dirname "$0")/../bench/ajv"; fi
if [ "$node_tests" = 1 ]; then npm_install "$(dirname "$0")/../tests/schema/ajv"; fi
