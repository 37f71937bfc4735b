#!/bin/sh
# Installs the build stripped into a temporary prefix, as for the device, and
# checks that no debug information is left in what it installed; then builds
# and runs a program against it both ways: with pkg-config and with
# find_package; starts the installed tool and example program without
# LD_LIBRARY_PATH, reads the man page and completes through the installed
# bash completion.
set -eu
build_dir=$1
source_dir=$(dirname "$0")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build_dir" --prefix "$work/prefix" --strip >/dev/null
libdir=$(find "$work/prefix" -name 'libvalidator.pc' -exec dirname {} \; | head -n 1)
libdir=$(dirname "$libdir")
library=$(find "$libdir" -name 'libvalidator.so.*.*' | head -n 1)
[ -f "$library" ] || { echo "no libvalidator.so.X.Y.Z below $libdir" >&2; exit 1; }
for program in "$library" $(find "$work/prefix" -type f \( -perm -u+x -o -name '*.so' \) -print); do
  if readelf -S --wide "$program" 2>/dev/null | grep -q ' \.debug_'; then
    echo "$program keeps debug information after an install with --strip" >&2
    exit 1
  fi
done
echo "installed stripped: $(wc -c <"$library") bytes of library"

PKG_CONFIG_PATH="$libdir/pkgconfig" c++ -std=c++17 "$source_dir/consumer.cpp" -o "$work/by-pkg-config" \
  $(PKG_CONFIG_PATH="$libdir/pkgconfig" pkg-config --cflags --libs libvalidator)
LD_LIBRARY_PATH="$libdir" "$work/by-pkg-config"

cmake -S "$source_dir" -B "$work/by-cmake" -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/by-cmake" >/dev/null
LD_LIBRARY_PATH="$libdir" "$work/by-cmake/consumer"
echo "consumer builds with pkg-config and find_package"

prefix=$work/prefix
examples=$(cd "$source_dir/../../examples" && pwd)
if [ -x "$prefix/bin/validator" ]; then
  unset LD_LIBRARY_PATH
  # The test build's tool looks for the device's files below this root.
  mkdir -p "$work/device"
  export LIBVALIDATOR_TEST_ROOT=$work/device
  "$prefix/bin/validator" --version
  out=$("$prefix/bin/validator" check "$examples/config.json" --spec "$examples/spec.json" \
    --limits "$examples/limits.json")
  [ "$out" = valid ] || { echo "installed tool: $out" >&2; exit 1; }
  MANPATH=$prefix/share/man man validator 2>/dev/null | grep -q "the surroundings are at fault" ||
    { echo "man validator does not show the installed page" >&2; exit 1; }
  completion=$prefix/share/bash-completion/completions/validator
  words=$(PATH=$prefix/bin:$PATH bash -c '. "$1"; COMP_WORDS=(validator ch); COMP_CWORD=1; _validator;
    echo "${COMPREPLY[*]}"' sh "$completion")
  [ "$words" = "check channels" ] || { echo "completion gave '$words'" >&2; exit 1; }
  echo "installed tool, man page and completion work from $prefix"
fi
for program in "$prefix"/libexec/libvalidator/examples/*; do
  [ -x "$program" ] && "$program" >/dev/null
done
