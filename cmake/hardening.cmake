# The hardening that Debian and Ubuntu build their own packages with, added
# to DETCHECK_COMPILE_OPTIONS and DETCHECK_LINK_OPTIONS (detcheck's own
# targets, not a parent project's), each part only where a test program
# builds and links with it, so that compilers and linkers without it still
# build everything. What each part guards against, and where it is left
# out, is told once, in doc/building.md (Hardening).
option(DETCHECK_HARDENING "Build with the hardening options of doc/building.md" ON)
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
  message(STATUS "Hardening: the rest has nothing to act on in WebAssembly")
  return()
endif()
detcheck_harden(DETCHECK_HAVE_STACK_CLASH -fstack-clash-protection
  -fstack-clash-protection "")
# Control-flow protection: the first of these that the compiler takes for
# this processor (x86-64's CET, aarch64's BTI and return address signing);
# a compiler refuses the other's.
detcheck_harden(DETCHECK_HAVE_CF_PROTECTION -fcf-protection=full -fcf-protection=full "")
if(NOT DETCHECK_HAVE_CF_PROTECTION)
  detcheck_harden(DETCHECK_HAVE_BRANCH_PROTECTION -mbranch-protection=standard
    -mbranch-protection=standard "")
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

# _FORTIFY_SOURCE: level 3 where the C library gives it (glibc 2.34 and
# later, with GCC 12 or clang 9 and later), else 2 where the compiler takes
# it; never below the level that the compiler sets by itself (as Ubuntu's
# does), nor in place of the user's own, in any of CMAKE_CXX_FLAGS*.
get_cmake_property(variables VARIABLES)
set(user_flags "")
foreach(variable ${variables})
  if(variable MATCHES "^CMAKE_CXX_FLAGS")
    string(APPEND user_flags " ${${variable}}")
  endif()
endforeach()
if(NOT user_flags MATCHES "_FORTIFY_SOURCE|-fsanitize" AND NOT DETCHECK_FUZZ)
  set(CMAKE_REQUIRED_QUIET ON)
  # The level glibc takes, read back from its headers: an older glibc takes
  # 3 as 2, without a word.
  set(CMAKE_REQUIRED_FLAGS "-O2 -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=3")
  check_cxx_source_compiles("
    #include <cstdio>
    #if !defined(__USE_FORTIFY_LEVEL) || __USE_FORTIFY_LEVEL < 3
    #error no level 3
    #endif
    ${probe}" DETCHECK_HAVE_FORTIFY_3 FAIL_REGEX "[Ww]arning")
  set(fortify_level 3)
  if(NOT DETCHECK_HAVE_FORTIFY_3)
    # Level 2 where the C library acts on it, as glibc and MinGW-w64 say in
    # a macro of their own; musl, for one, takes the flag and does nothing.
    set(CMAKE_REQUIRED_FLAGS "-O2 -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2")
    check_cxx_source_compiles("
      #include <cstdio>
      #if defined(__USE_FORTIFY_LEVEL) && __USE_FORTIFY_LEVEL >= 2
      #elif defined(__MINGW_FORTIFY_LEVEL) && __MINGW_FORTIFY_LEVEL >= 2
      #else
      #error no level 2
      #endif
      ${probe}" DETCHECK_HAVE_FORTIFY FAIL_REGEX "[Ww]arning")
    set(fortify_level 2)
  endif()
  # Whether the compiler, optimising, already sets that level or a higher one.
  set(CMAKE_REQUIRED_FLAGS "-O2")
  check_cxx_source_compiles("
    #if !defined(_FORTIFY_SOURCE) || _FORTIFY_SOURCE < ${fortify_level}
    #error lower
    #endif
    int main() { return 0; }" DETCHECK_COMPILER_FORTIFY_${fortify_level})
  unset(CMAKE_REQUIRED_FLAGS)
  unset(CMAKE_REQUIRED_QUIET)
  if(NOT DETCHECK_HAVE_FORTIFY_3 AND NOT DETCHECK_HAVE_FORTIFY)
    message(STATUS "Hardening: -D_FORTIFY_SOURCE: not available (the C library does not act on it)")
  elseif(DETCHECK_COMPILER_FORTIFY_${fortify_level})
    message(STATUS "Hardening: _FORTIFY_SOURCE: the compiler's own, at level ${fortify_level} or above")
  else()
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
    # A lower level that the compiler sets by itself is replaced by ours.
    list(APPEND DETCHECK_COMPILE_OPTIONS
      "$<${optimised}:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=${fortify_level}>")
    message(STATUS "Hardening: -D_FORTIFY_SOURCE=${fortify_level} (optimised builds)")
  endif()
endif()
