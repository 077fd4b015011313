# What CPack makes of the installed files. `cpack -G DEB` on Linux: a Debian
# package, with the man page gzipped, the copyright and changelog Debian
# wants, and its library dependencies from dpkg-shlibdeps. `cpack -G RPM` on
# Linux: an RPM package, with the man page gzipped, the licence and a
# changelog, and its library dependencies found by rpmbuild. `cpack -G ZIP`
# on Windows: a zip of the program, the licence and the README. All strip
# the program and are the same, byte for byte, however often they are built
# from one commit with the same umask.
# Packages are for Linux (DEB, RPM) and Windows (ZIP). A WebAssembly module
# is used as it is built, and no package system installs it: in such a
# build cpack stops with a message that says so (cpack_options.cmake), as
# it does for a Debian or RPM package of a build for another system.
set(CPACK_DETCHECK_SYSTEM "${CMAKE_SYSTEM_NAME}")
set(CPACK_DETCHECK_NO_PACKAGE "")
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^wasm")
  string(CONCAT CPACK_DETCHECK_NO_PACKAGE "no package is made of a build for WebAssembly: "
    "its program, detcheck.wasm, is used as it is, by a WASI runtime")
endif()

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

# `cpack -G RPM`: NAME-VERSION-RELEASE.ARCH.rpm, with the summary and the
# description of the README's opening paragraph, the licence marked as one,
# a changelog made from the Debian one, and the C library found as its one
# requirement. It owns only its own files and its own licence directory,
# and the tree CPack staged is packed as it is: the host's rpmbuild neither
# strips (with a strip that may not know the target) nor compresses again.
set(CPACK_PACKAGE_VENDOR "the detcheck developers")
set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
set(CPACK_RPM_PACKAGE_RELEASE 1)
set(CPACK_RPM_PACKAGE_LICENSE MIT)
set(CPACK_RPM_PACKAGE_GROUP Applications/Engineering)
set(CPACK_PACKAGE_RELOCATABLE OFF)
string(SUBSTRING "${PROJECT_DESCRIPTION}" 0 1 first)
string(SUBSTRING "${PROJECT_DESCRIPTION}" 1 -1 rest)
string(TOUPPER "${first}" first)
set(CPACK_RPM_PACKAGE_SUMMARY "${first}${rest}")
file(READ ${PROJECT_SOURCE_DIR}/README.md readme)
string(REGEX MATCH "\n\n([^#\n][^\n]*\n)+" opening "${readme}")
string(STRIP "${opening}" opening)
string(REPLACE "`" "" CPACK_RPM_PACKAGE_DESCRIPTION "${opening}")
set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION
  /usr/share/man /usr/share/man/man1 /usr/share/licenses)
set(CPACK_RPM_USER_FILELIST "%license /usr/share/licenses/detcheck/LICENSE")
set(CPACK_RPM_CHANGELOG_FILE ${CMAKE_CURRENT_BINARY_DIR}/rpm_changelog)
include(${CMAKE_CURRENT_LIST_DIR}/rpm_changelog.cmake)
detcheck_rpm_changelog(${PROJECT_SOURCE_DIR}/packaging/debian/changelog
  ${CPACK_RPM_PACKAGE_RELEASE} ${CPACK_RPM_CHANGELOG_FILE})
# The packager; the staged tree packed as it is, with no links under
# /usr/lib/.build-id; and rpm's own means to make the package the same
# however often it is built: the build time and every file's time from
# SOURCE_DATE_EPOCH, a fixed build host, and a payload compressed by one
# thread.
set(CPACK_RPM_SPEC_MORE_DEFINE "\
%define packager ${DETCHECK_MAINTAINER}
%define __spec_install_post %{nil}
%define _build_id_links none
%define _buildhost reproducible
%define use_source_date_epoch_as_buildtime 1
%define clamp_mtime_to_source_date_epoch 1
%define _binary_payload w9.gzdio")

# CPack runs these on its staging tree just before it packs it.
set(CPACK_PRE_BUILD_SCRIPTS
  ${CMAKE_CURRENT_LIST_DIR}/package_documents.cmake
  ${CMAKE_CURRENT_LIST_DIR}/gzip_documents.cmake
  ${CMAKE_CURRENT_LIST_DIR}/open_directories.cmake)
set(CPACK_DETCHECK_UPSTREAM_CONTACT ${DETCHECK_UPSTREAM_CONTACT})
set(CPACK_DETCHECK_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_DETCHECK_CHANGELOG ${PROJECT_SOURCE_DIR}/packaging/debian/changelog)
# CPack reads this as it starts each package: it sets the time stamped
# inside the package.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack_options.cmake)
set(CPACK_DETCHECK_RELEASE_EPOCH ${DETCHECK_RELEASE_EPOCH})
set(CPACK_DETCHECK_SOURCE_DIR ${PROJECT_SOURCE_DIR})
find_package(Git QUIET)
set(CPACK_DETCHECK_GIT "${GIT_EXECUTABLE}")

# CPack labels a Debian package with the architecture of the machine it runs
# on, and dpkg-shlibdeps looks for libraries where that machine keeps them.
# In a cross build, the label comes from the compiler's target instead, and
# the dependencies from the libraries where the compiler finds the target's
# C library.
if(CMAKE_CROSSCOMPILING AND CMAKE_SYSTEM_NAME STREQUAL "Linux")
  # The compiler is asked for its target, which a compiler for several
  # targets (clang) is told, as it is told for every compile.
  set(target_option "")
  if(CMAKE_CXX_COMPILER_TARGET)
    set(target_option "${CMAKE_CXX_COMPILE_OPTIONS_TARGET}${CMAKE_CXX_COMPILER_TARGET}")
  endif()
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} ${target_option} -dumpmachine
    OUTPUT_VARIABLE target OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  find_program(DETCHECK_DPKG_ARCHITECTURE dpkg-architecture)
  if(DETCHECK_DPKG_ARCHITECTURE AND target)
    execute_process(COMMAND ${DETCHECK_DPKG_ARCHITECTURE} -t ${target} -qDEB_HOST_ARCH
      OUTPUT_VARIABLE architecture OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} ${target_option} -print-file-name=libc.so.6
    OUTPUT_VARIABLE libc OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  # RPM names architectures as the compiler's target does (aarch64).
  if(target MATCHES "^([a-z0-9_]+)-")
    set(CPACK_RPM_PACKAGE_ARCHITECTURE ${CMAKE_MATCH_1})
  endif()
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
