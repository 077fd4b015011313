# What CMake needs to know of WASI, which CMake 3.25 does not know beyond its
# generic defaults: programs are WebAssembly modules, named NAME.wasm, and
# link static libraries only.
set(CMAKE_EXECUTABLE_SUFFIX .wasm)
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
