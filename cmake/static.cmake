# DETCHECK_STATIC: detcheck's programs linked statically, the C and C++
# libraries inside them, so that the program runs on any Linux for its
# processor with nothing else installed: no loader, no shared library, no
# locale file (it uses stdio, and nothing the C library loads at run time).
# As static-pie where the toolchain links one, so that the program still
# loads at a random address; else as a plain static program, not
# position-independent. The stack protector, _FORTIFY_SOURCE and RELRO of
# hardening.cmake hold in both, as far as the C library gives them (musl,
# which cmake/toolchains/*-linux-musl.cmake link with, has no
# _FORTIFY_SOURCE and leaves RELRO writable). A toolchain that cannot link
# a static program (no static C library) stops the configure.
# Sets DETCHECK_STATIC_LINK_OPTIONS, the option that links statically (none
# in other builds), for the checks that a library links into a program.
option(DETCHECK_STATIC "Link the programs statically (static-pie where the toolchain can)" OFF)
set(DETCHECK_STATIC_LINK_OPTIONS "")
if(NOT DETCHECK_STATIC)
  return()
endif()
if(NOT DETCHECK_FRONTEND MATCHES "GNU|Clang")
  message(FATAL_ERROR "DETCHECK_STATIC needs a compiler that takes GCC's options "
    "(g++ or clang++), not ${CMAKE_CXX_COMPILER}")
endif()
include(CheckCXXSourceCompiles)

# A program that needs the C library, through the C++ headers.
set(probe "
  #include <cstdio>
  int main(int, char** argv) {
    return std::puts(argv[0]) < 0;
  }")
# Sets RESULT if the probe compiles with COMPILE_FLAGS and links with
# LINK_FLAGS, with nothing said about either.
function(detcheck_static_links result compile_flags link_flags)
  set(CMAKE_REQUIRED_FLAGS "${compile_flags}")
  set(CMAKE_REQUIRED_LINK_OPTIONS ${link_flags})
  set(CMAKE_REQUIRED_QUIET ON)
  check_cxx_source_compiles("${probe}" ${result}
    FAIL_REGEX "[Ww]arning" "[Uu]nrecogni[sz]ed" "[Uu]nknown" "[Ii]gnor" "[Uu]nused")
endfunction()

set(pie_compile_flags "")
if(CMAKE_POSITION_INDEPENDENT_CODE)
  string(JOIN " " pie_compile_flags ${CMAKE_CXX_COMPILE_OPTIONS_PIE})
  detcheck_static_links(DETCHECK_LINKS_STATIC_PIE "${pie_compile_flags}" -static-pie)
endif()
if(DETCHECK_LINKS_STATIC_PIE)
  # CMake links a position-independent program with -pie, which -static-pie
  # replaces: clang++ would warn that it ignores the -pie.
  set(CMAKE_CXX_LINK_OPTIONS_PIE ${CMAKE_CXX_COMPILE_OPTIONS_PIE})
  set(DETCHECK_STATIC_LINK_OPTIONS -static-pie)
  message(STATUS "Static linking: static-pie")
else()
  detcheck_static_links(DETCHECK_LINKS_STATIC "" -static)
  if(NOT DETCHECK_LINKS_STATIC)
    message(FATAL_ERROR "DETCHECK_STATIC: ${CMAKE_CXX_COMPILER} cannot link a static program: "
      "no static C or C++ library (libc.a, libstdc++.a) where it looks. Install them "
      "(Debian: libc6-dev and libstdc++-N-dev; Fedora: glibc-static and libstdc++-static), "
      "or configure without -DDETCHECK_STATIC=ON")
  endif()
  # A plain static program cannot load at a random address: its code is
  # built as position-dependent code, which is smaller and faster.
  set(CMAKE_POSITION_INDEPENDENT_CODE OFF)
  set(DETCHECK_STATIC_LINK_OPTIONS -static)
  message(STATUS "Static linking: static (${CMAKE_CXX_COMPILER} cannot link static-pie)")
endif()
list(APPEND DETCHECK_LINK_OPTIONS ${DETCHECK_STATIC_LINK_OPTIONS})
