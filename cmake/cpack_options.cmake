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
# is set and not empty, else the time that configure chose for this build,
# so that two packages of a commit are the same.
if("$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  set(ENV{SOURCE_DATE_EPOCH} ${CPACK_DETCHECK_SOURCE_DATE_EPOCH})
endif()
