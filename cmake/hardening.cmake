# The hardening that Debian builds its own packages with, added to
# DETCHECK_COMPILE_OPTIONS and DETCHECK_LINK_OPTIONS (detcheck's own targets,
# not a parent project's), each part only where a test program builds and
# links with it, so that compilers and linkers without it (MinGW's, for
# some) still build everything:
#   -fstack-protector-strong  a guard word after every local array, checked
#                             on return;
#   -D_FORTIFY_SOURCE=2       C library calls that check the size of the
#                             buffer they write, where it is known;
#                             optimised builds only (Release,
#                             RelWithDebInfo, MinSizeRel, or no build type
#                             with an -O other than -O0 in CMAKE_CXX_FLAGS),
#                             since it needs optimisation;
#   -z relro -z now           relocations resolved at start and then made
#                             read-only;
#   PIE                       the program loads at a random address:
#                             CMake's POSITION_INDEPENDENT_CODE, where
#                             check_pie_supported finds the linker takes it.
# A sanitizer or fuzzing build leaves out _FORTIFY_SOURCE, so that the
# sanitizers see the plain library calls. The user's own _FORTIFY_SOURCE
# in CMAKE_CXX_FLAGS wins.
# WebAssembly (WASI) is probed for the stack protector alone, which its C
# library lacks today: the local arrays that clang keeps on a stack in the
# module's memory are then unguarded. RELRO and PIE have nothing to act on
# there (no relocations left at run time, no load address; the code and the
# return addresses lie outside that memory), and its C library has no
# checked calls for _FORTIFY_SOURCE to choose.
option(DETCHECK_HARDENING "Build with stack protector, _FORTIFY_SOURCE, full RELRO and PIE" ON)
if(NOT DETCHECK_HARDENING OR NOT DETCHECK_FRONTEND MATCHES "GNU|Clang")
  return()
endif()
include(CheckCXXSourceCompiles)

# A program that calls what the flags change: a local array, and a copy into
# it of a size the compiler cannot see.
set(probe "
  #include <cstdio>
  #include <cstring>
  int main(int argc, char** argv) {
    char line[16];
    std::snprintf(line, sizeof line, \"%d\", argc);
    std::memcpy(line, argv[0], static_cast<std::size_t>(argc) % sizeof line);
    return line[0] == 'x';
  }")

# Adds COMPILE_FLAGS to detcheck's compiles and LINK_FLAGS to its links if
# the probe builds and links with both, with nothing said about either; NAME
# is what configure reports.
function(detcheck_harden result name compile_flags link_flags)
  set(CMAKE_REQUIRED_FLAGS "-O2 ${compile_flags}")
  set(CMAKE_REQUIRED_LINK_OPTIONS ${link_flags})
  set(CMAKE_REQUIRED_QUIET ON)
  check_cxx_source_compiles("${probe}" ${result}
    FAIL_REGEX "[Ww]arning" "[Uu]nrecogni[sz]ed" "[Uu]nknown" "[Ii]gnor")
  if(${result})
    separate_arguments(compile_list UNIX_COMMAND "${compile_flags}")
    set(DETCHECK_COMPILE_OPTIONS ${DETCHECK_COMPILE_OPTIONS} ${compile_list} PARENT_SCOPE)
    set(DETCHECK_LINK_OPTIONS ${DETCHECK_LINK_OPTIONS} ${link_flags} PARENT_SCOPE)
    message(STATUS "Hardening: ${name}")
  else()
    message(STATUS "Hardening: ${name}: not available")
  endif()
endfunction()

detcheck_harden(DETCHECK_HAVE_STACK_PROTECTOR -fstack-protector-strong
  -fstack-protector-strong -fstack-protector-strong)
if(CMAKE_SYSTEM_NAME STREQUAL "WASI")
  message(STATUS "Hardening: RELRO, PIE and _FORTIFY_SOURCE: nothing for them to do in WebAssembly")
  return()
endif()
detcheck_harden(DETCHECK_HAVE_RELRO "-z relro -z now" "" LINKER:-z,relro,-z,now)

# Position-independent code for detcheck's targets (the variable applies to
# the targets made from here on in this directory, not to a parent's), and
# a program linked as PIE.
include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)
if(CMAKE_CXX_LINK_PIE_SUPPORTED)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  message(STATUS "Hardening: PIE")
else()
  message(STATUS "Hardening: PIE: not available")
endif()

if(NOT CMAKE_CXX_FLAGS MATCHES "_FORTIFY_SOURCE|-fsanitize" AND NOT DETCHECK_FUZZ)
  # Some compilers define _FORTIFY_SOURCE themselves; ours replaces theirs.
  set(CMAKE_REQUIRED_FLAGS "-O2 -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2")
  set(CMAKE_REQUIRED_QUIET ON)
  check_cxx_source_compiles("${probe}" DETCHECK_HAVE_FORTIFY FAIL_REGEX "[Ww]arning")
  unset(CMAKE_REQUIRED_FLAGS)
  unset(CMAKE_REQUIRED_QUIET)
  if(DETCHECK_HAVE_FORTIFY)
    # The optimised configurations; and a build with no type at all (as part
    # of another project) where the last -O in CMAKE_CXX_FLAGS is not -O0.
    set(optimised "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
    get_property(multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
    if(NOT multi_config AND NOT CMAKE_BUILD_TYPE)
      string(REGEX MATCHALL "(^| )-O[^ ]*" levels "${CMAKE_CXX_FLAGS}")
      list(LENGTH levels count)
      if(count GREATER 0)
        list(GET levels -1 last)
        if(NOT last MATCHES "-O0$")
          set(optimised 1)
        endif()
      endif()
    endif()
    list(APPEND DETCHECK_COMPILE_OPTIONS "$<${optimised}:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
    message(STATUS "Hardening: -D_FORTIFY_SOURCE=2 (optimised builds)")
  else()
    message(STATUS "Hardening: -D_FORTIFY_SOURCE=2: not available")
  endif()
endif()
