# CPack runs this on its staging tree before it builds a package. An RPM
# package gets the licence where RPM-based systems keep licences,
# /usr/share/licenses/detcheck, marked there as a licence in its file list.
if(NOT CPACK_GENERATOR STREQUAL "RPM")
  return()
endif()
set(licenses "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
string(APPEND licenses "/share/licenses/${CPACK_PACKAGE_NAME}")
file(MAKE_DIRECTORY "${licenses}")
file(COPY_FILE "${CPACK_DETCHECK_LICENSE}" "${licenses}/LICENSE")
file(CHMOD "${licenses}/LICENSE" FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
