# Cross-build for the device (AArch64 Linux) on a Debian workstation:
#   cmake -S . -B build-aarch64 \
#     -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/aarch64-linux-gnu.cmake
# Needs Debian's cross compiler (crossbuild-essential-arm64), the arm64
# multiarch builds of the dependencies (libjson-c-dev:arm64, libxml2-dev:arm64,
# and for the tests libgtest-dev:arm64, libgmock-dev:arm64, libssl-dev:arm64)
# and, to run the tests, qemu-user-static; scripts/cross-aarch64.sh installs
# them.

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(LIBVALIDATOR_CROSS_TRIPLE aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${LIBVALIDATOR_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${LIBVALIDATOR_CROSS_TRIPLE}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${LIBVALIDATOR_CROSS_TRIPLE})

# Debian keeps the cross C library under /usr/aarch64-linux-gnu and the arm64
# multiarch packages under /usr/lib/aarch64-linux-gnu with headers in
# /usr/include, so "/" is a root as well; CMAKE_LIBRARY_ARCHITECTURE keeps the
# searches in the arm64 directories. Host programs (pkg-config) come from the
# host, everything else only from the target.
set(CMAKE_FIND_ROOT_PATH /usr/${LIBVALIDATOR_CROSS_TRIPLE} /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config answers for the target: only the arm64 and the
# architecture-independent .pc directories, never the host's.
set(ENV{PKG_CONFIG_LIBDIR}
  "/usr/lib/${LIBVALIDATOR_CROSS_TRIPLE}/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# ctest, and gtest_discover_tests at build time, run the AArch64 programs
# under qemu-user. The statically linked build is used so that LD_PRELOAD
# (the board device emulation) reaches only the emulated program's loader,
# never a host loader. Without a -L prefix the program gets the loader, the C
# library and its dependencies from the host's arm64 multiarch packages, all
# of one release. One word, so a test can also put it in front of a program
# it starts itself.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/qemu-aarch64-static)
