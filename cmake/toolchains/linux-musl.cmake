# The part that the two musl toolchain files share: a static program whose C
# library is musl (Debian's musl-dev, for arm64 musl-dev:arm64), built with
# the GCC named in CMAKE_CXX_COMPILER, for which DETCHECK_MUSL_TRIPLE names
# musl's folders. musl is MIT-licensed and asks only for its notice, where
# glibc linked statically would ask for its whole source with every copy.
# detcheck calls nothing of libstdc++'s that is not in its headers, so the
# program is compiled with those headers over musl's C headers, and linked
# with musl, libgcc and nothing else: the libstdc++ built for glibc is
# never linked.

# libstdc++'s folders, as the compiler lists them; then musl's C headers;
# then the compiler's own (stddef.h, the vector intrinsics). -nostdinc
# drops the rest, glibc's headers above all.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -xc++ -E -v /dev/null
  OUTPUT_QUIET ERROR_VARIABLE searched RESULT_VARIABLE status)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=include
  OUTPUT_VARIABLE compiler_include OUTPUT_STRIP_TRAILING_WHITESPACE)
string(REGEX MATCH "search starts here:\n(.*)\nEnd of search list" searched "${searched}")
string(REGEX MATCHALL "[^\n ]+/c[+][+]/[^\n]*" cxx_folders "${CMAKE_MATCH_1}")
set(musl_include /usr/include/${DETCHECK_MUSL_TRIPLE})
set(musl_lib /usr/lib/${DETCHECK_MUSL_TRIPLE})
if(NOT status EQUAL 0 OR NOT cxx_folders OR NOT EXISTS ${musl_include}/stdio.h
    OR NOT EXISTS ${musl_lib}/libc.a)
  message(FATAL_ERROR "A build with musl needs ${CMAKE_CXX_COMPILER}, with its C++ headers, "
    "and musl's headers and libraries in ${musl_include} and ${musl_lib}: "
    "bash scripts/packages.sh --apt static prints the line that installs them")
endif()
set(flags -nostdinc)
foreach(folder ${cxx_folders} ${musl_include} ${compiler_include})
  list(APPEND flags -isystem ${folder})
endforeach()
# libstdc++'s configuration for Linux asks glibc's version with this macro,
# which musl lacks: no glibc, no glibc features.
list(APPEND flags "'-D__GLIBC_PREREQ(a,b)=0'")
list(JOIN flags " " CMAKE_CXX_FLAGS_INIT)
# Every program is static-pie, with musl's start files, found through -B
# before the compiler's own; its libraries, musl's C library and libgcc,
# come after all else on the link line, in place of the compiler's choice.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static-pie -B${musl_lib}/ -nodefaultlibs")
set(CMAKE_CXX_LINK_EXECUTABLE "<CMAKE_CXX_COMPILER> <FLAGS> <CMAKE_CXX_LINK_FLAGS> <LINK_FLAGS> \
<OBJECTS> -o <TARGET> <LINK_LIBRARIES> -Wl,--start-group -lc -lgcc -lgcc_eh -Wl,--end-group")

set(DETCHECK_STATIC ON CACHE BOOL "Link the programs statically (static-pie where the toolchain can)" FORCE)
set(DETCHECK_C_LIBRARY musl CACHE INTERNAL "The C library the programs are linked with")
