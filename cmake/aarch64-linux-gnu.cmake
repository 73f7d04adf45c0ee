# Cross-compiling the Linux build for arm64 with Debian's cross compiler (g++-aarch64-linux-gnu), against
# the arm64 C library of Debian's cross packages (libc6-dev-arm64-cross, in /usr/aarch64-linux-gnu).
include(${CMAKE_CURRENT_LIST_DIR}/no-host-flags.cmake)
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The binaries run here under qemu-user (Debian's qemu-user), which finds the arm64 loader and C library
# under -L: the unit tests, the discovery of their cases and the end-to-end suites all go through it.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /usr/aarch64-linux-gnu)
# Debian's name for the processor: dpkg-buildflags gives the hardening for it, and the package is for it.
set(TWOWAY_DEBIAN_ARCH arm64)
