# CPack runs this before it builds a Debian package in a cross build. The
# target's libraries here come from Debian's cross packages, which name
# their own packages with the architecture attached ("libc6:arm64"); the
# package takes the dependencies that dpkg-shlibdeps finds for the program
# with those names as the target itself spells them ("libc6").
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
set(work "${CPACK_TOPLEVEL_DIRECTORY}/cross_dependencies")
file(REMOVE_RECURSE "${work}")
# dpkg-shlibdeps wants to run where a debian/control file is.
file(WRITE "${work}/debian/control" "")
set(program "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
string(APPEND program "/${CPACK_DETCHECK_PROGRAM}")
execute_process(COMMAND dpkg-shlibdeps -O -l${CPACK_DETCHECK_TARGET_LIBRARIES} "${program}"
  WORKING_DIRECTORY "${work}"
  OUTPUT_VARIABLE dependencies OUTPUT_STRIP_TRAILING_WHITESPACE
  ERROR_VARIABLE errors RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "dpkg-shlibdeps: ${errors}")
endif()
file(REMOVE_RECURSE "${work}")
# "shlibs:Depends=libc6:arm64 (>= 2.36), ...": the qualifier follows a
# package name, at the start or after a comma or a bar; a colon inside a
# version is an epoch and stays.
string(REGEX REPLACE "^shlibs:Depends=" "" dependencies "${dependencies}")
string(REGEX REPLACE "(^|[,|] *)([a-z0-9][a-z0-9+.-]*):[a-z0-9-]+" "\\1\\2"
  dependencies "${dependencies}")
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${dependencies}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
