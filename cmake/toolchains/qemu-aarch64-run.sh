#!/bin/sh
# Runs an AArch64 Linux program under qemu-user (the emulator for cross
# builds, see aarch64-linux-gnu.cmake). The program loads its loader, C
# library and dependencies from the host's arm64 multiarch packages, so the
# loader and the C library always come from one package (the cross
# toolchain's copy under /usr/aarch64-linux-gnu may be an older release).
#
# LD_PRELOAD names AArch64 libraries meant for the emulated program; left in
# the environment, the host's loader would also try them on the emulator
# itself and complain. It is passed to the program only.
set -eu
if [ -n "${LD_PRELOAD:-}" ]; then
  preload=$LD_PRELOAD
  unset LD_PRELOAD
  set -- -E "LD_PRELOAD=$preload" "$@"
fi
exec qemu-aarch64 -L / "$@"
