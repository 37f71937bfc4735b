#!/bin/sh
# Installs the build into a temporary prefix, then builds and runs a program
# against it both ways: with pkg-config and with find_package.
set -eu
build_dir=$1
source_dir=$(dirname "$0")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build_dir" --prefix "$work/prefix" >/dev/null
libdir=$(find "$work/prefix" -name 'libvalidator.pc' -exec dirname {} \; | head -n 1)
libdir=$(dirname "$libdir")

PKG_CONFIG_PATH="$libdir/pkgconfig" c++ -std=c++17 "$source_dir/consumer.cpp" -o "$work/by-pkg-config" \
  $(PKG_CONFIG_PATH="$libdir/pkgconfig" pkg-config --cflags --libs libvalidator)
LD_LIBRARY_PATH="$libdir" "$work/by-pkg-config"

cmake -S "$source_dir" -B "$work/by-cmake" -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/by-cmake" >/dev/null
LD_LIBRARY_PATH="$libdir" "$work/by-cmake/consumer"
echo "consumer builds with pkg-config and find_package"
