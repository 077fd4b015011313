# A static program for x86-64 Linux, linked with musl instead of glibc, as
# the release's x86_64-linux archive holds it; needs Debian's musl-dev. The
# recorded sessions test it (GoogleTest, built for glibc, cannot link here).
#   cmake -S . -B build-musl -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/x86_64-linux-musl.cmake
set(CMAKE_CXX_COMPILER g++)
set(DETCHECK_MUSL_TRIPLE x86_64-linux-musl)
include(${CMAKE_CURRENT_LIST_DIR}/linux-musl.cmake)
