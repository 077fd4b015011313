# CPack reads this as it starts each package. A build whose program no
# package of this kind can hold gets none: cpack stops, saying why.
if(CPACK_DETCHECK_NO_PACKAGE)
  message(FATAL_ERROR "detcheck: ${CPACK_DETCHECK_NO_PACKAGE}")
endif()
if(CPACK_GENERATOR MATCHES "^(DEB|RPM)$" AND NOT CPACK_DETCHECK_SYSTEM STREQUAL "Linux")
  message(FATAL_ERROR "detcheck: a ${CPACK_GENERATOR} package is made of a build for Linux, "
    "and this build is for ${CPACK_DETCHECK_SYSTEM}")
endif()
# The times inside the package (of its files, of the archive's members, of
# its gzip headers) come from SOURCE_DATE_EPOCH: the builder's own where it
# is set and not empty; else, in a git checkout, the time of the commit
# checked out, asked for now rather than at configure, so that a new commit
# does not configure again; else the release date. Two packages of one
# commit are the same.
if(NOT "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]*$")
  message(FATAL_ERROR "detcheck: SOURCE_DATE_EPOCH must be a whole number of seconds since "
    "1970, not \"$ENV{SOURCE_DATE_EPOCH}\"")
endif()
if("$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  set(commit_time "")
  if(CPACK_DETCHECK_GIT AND EXISTS "${CPACK_DETCHECK_SOURCE_DIR}/.git")
    execute_process(COMMAND "${CPACK_DETCHECK_GIT}" log -1 --format=%ct
      WORKING_DIRECTORY "${CPACK_DETCHECK_SOURCE_DIR}"
      OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
  if(commit_time MATCHES "^[0-9]+$")
    set(ENV{SOURCE_DATE_EPOCH} ${commit_time})
  else()
    set(ENV{SOURCE_DATE_EPOCH} ${CPACK_DETCHECK_RELEASE_EPOCH})
  endif()
endif()
