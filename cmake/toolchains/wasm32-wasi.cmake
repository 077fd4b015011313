# Cross build for WebAssembly with WASI, with Debian's clang and lld and the
# C and C++ libraries built for it (packages wasi-libc, libc++-N-dev-wasm32,
# libc++abi-N-dev-wasm32 and libclang-rt-N-dev-wasm32 for clang N, and
# lld-N): the program is detcheck.wasm, which any WASI runtime runs. The tests
# run it under Node's, through scripts/wasi_run.mjs.
#   cmake -S . -B build-wasm -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/wasm32-wasi.cmake
set(CMAKE_SYSTEM_NAME WASI)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
# CMake's own list of platforms lacks WASI: Platform/WASI.cmake beside this.
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET wasm32-wasi)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
# The libraries have no exception support, which detcheck does not use; the
# hot loop's four-lane vectors become WebAssembly's 128-bit SIMD.
set(CMAKE_CXX_FLAGS_INIT "-fno-exceptions -msimd128")
set(CMAKE_EXE_LINKER_FLAGS_INIT -fuse-ld=lld)
get_filename_component(detcheck_source ${CMAKE_CURRENT_LIST_DIR}/../.. ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR node --no-warnings ${detcheck_source}/scripts/wasi_run.mjs)

# Libraries and packages from the wasm32 tree alone, so that the host's
# GoogleTest or Google Benchmark is never taken; programs from the host.
set(CMAKE_FIND_ROOT_PATH /usr/lib/wasm32-wasi)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
