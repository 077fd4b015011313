# What CPack makes of the installed files. `cpack -G DEB` on Linux: a Debian
# package, with the man page gzipped, the copyright and changelog Debian
# wants, and its library dependencies from dpkg-shlibdeps. `cpack -G ZIP` on
# Windows: a zip of the program, the licence and the README. Both strip the
# program and are the same, byte for byte, however often they are built from
# one commit with the same umask.
# Where the detcheck developers take reports; whoever packages detcheck
# may name themselves as the packages' maintainer.
set(DETCHECK_UPSTREAM_CONTACT "detcheck developers <maintainers@detcheck.org>")
set(DETCHECK_MAINTAINER "${DETCHECK_UPSTREAM_CONTACT}" CACHE STRING
  "Who answers for the packages, as \"Name <address>\"")
set(CPACK_PACKAGE_NAME detcheck)
set(CPACK_PACKAGE_CONTACT "${DETCHECK_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION "\
An interactive console program: it reads two integer matrices typed in by
hand, shows each with its determinant, multiplies them, and shows the
product with its determinant beside the product of the first two. All
arithmetic is signed 32-bit and wraps modulo 2^32, so the two sides agree
exactly even when values overflow.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# CPack runs these on its staging tree just before it packs it.
set(CPACK_PRE_BUILD_SCRIPTS
  ${CMAKE_CURRENT_LIST_DIR}/debian_documents.cmake
  ${CMAKE_CURRENT_LIST_DIR}/gzip_documents.cmake
  ${CMAKE_CURRENT_LIST_DIR}/open_directories.cmake)
set(CPACK_DETCHECK_UPSTREAM_CONTACT ${DETCHECK_UPSTREAM_CONTACT})
set(CPACK_DETCHECK_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_DETCHECK_CHANGELOG ${PROJECT_SOURCE_DIR}/packaging/debian/changelog)
# CPack reads this as it starts each package: it sets the time stamped
# inside the package.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack_options.cmake)
set(CPACK_DETCHECK_SOURCE_DATE_EPOCH ${DETCHECK_SOURCE_DATE_EPOCH})

# CPack labels a Debian package with the architecture of the machine it runs
# on, and dpkg-shlibdeps looks for libraries where that machine keeps them.
# In a cross build, the label comes from the compiler's target instead, and
# the dependencies from the libraries where the compiler finds the target's
# C library.
if(CMAKE_CROSSCOMPILING AND NOT WIN32)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dumpmachine
    OUTPUT_VARIABLE target OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  find_program(DETCHECK_DPKG_ARCHITECTURE dpkg-architecture)
  if(DETCHECK_DPKG_ARCHITECTURE AND target)
    execute_process(COMMAND ${DETCHECK_DPKG_ARCHITECTURE} -t ${target} -qDEB_HOST_ARCH
      OUTPUT_VARIABLE architecture OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libc.so.6
    OUTPUT_VARIABLE libc OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(architecture AND IS_ABSOLUTE "${libc}" AND EXISTS "${libc}")
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${architecture})
    file(REAL_PATH "${libc}" libc)
    get_filename_component(CPACK_DETCHECK_TARGET_LIBRARIES "${libc}" DIRECTORY)
    set(CPACK_DETCHECK_PROGRAM ${DETCHECK_PROGRAM_DIR}/detcheck${CMAKE_EXECUTABLE_SUFFIX})
    list(APPEND CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/cross_dependencies.cmake)
  else()
    message(STATUS "Not known for the target \"${target}\": its Debian architecture or "
      "where its C library is; cpack -G DEB would make a package for this machine")
  endif()
endif()

include(CPack)
