# CPack reads this as it starts each package. The times inside the package
# (of its files, of the archive's members, of its gzip headers) come from
# SOURCE_DATE_EPOCH: the builder's own where it is set, else the time that
# configure chose for this build, so that two packages of a commit are the
# same.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} ${CPACK_DETCHECK_SOURCE_DATE_EPOCH})
endif()
