# A static program for aarch64 Linux, linked with musl instead of glibc, as
# the release's aarch64-linux archive holds it, cross-built with Debian's
# g++-aarch64-linux-gnu and musl-dev:arm64 (dpkg --add-architecture arm64
# first). The recorded sessions test it under qemu-user with no sysroot: a
# static program needs no folder of libraries to run.
#   cmake -S . -B build-aarch64-musl -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/aarch64-linux-musl.cmake
include(${CMAKE_CURRENT_LIST_DIR}/aarch64-linux-gnu.cmake)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
set(DETCHECK_MUSL_TRIPLE aarch64-linux-musl)
include(${CMAKE_CURRENT_LIST_DIR}/linux-musl.cmake)
