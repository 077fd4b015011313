# CPack runs this on its staging tree before it builds a package, and adds
# the documents that the package's family wants beside the manual page:
# - a Debian package, in /usr/share/doc/detcheck: copyright, the licence in
#   Debian's machine-readable form, made from LICENSE; and the changelog,
#   which gzip_documents.cmake then gzips;
# - an RPM package, in /usr/share/licenses/detcheck: LICENSE, marked there
#   as a licence in the package's file list.
# Each is made here, with the builder's umask; like every other file in the
# package, it is readable by all. (Directories come later.)
set(share "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/share")
set(readable FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
file(READ "${CPACK_DETCHECK_LICENSE}" licence)

if(CPACK_GENERATOR STREQUAL "RPM")
  set(licenses "${share}/licenses/${CPACK_PACKAGE_NAME}")
  file(MAKE_DIRECTORY "${licenses}")
  file(WRITE "${licenses}/LICENSE" "${licence}")
  file(CHMOD "${licenses}/LICENSE" ${readable})
  return()
endif()
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
set(doc "${share}/doc/${CPACK_PACKAGE_NAME}")
file(MAKE_DIRECTORY "${doc}")

# LICENSE is a title, the copyright line, then the licence's own text. In
# the copyright file that text is indented by one blank, with " ." for each
# empty line.
file(STRINGS "${CPACK_DETCHECK_LICENSE}" holder REGEX "^Copyright ")
string(REGEX REPLACE "^Copyright \\([cC]\\) " "" holder "${holder}")
string(REGEX REPLACE "^.*\n(Permission is hereby granted)" "\\1" licence "${licence}")
string(REGEX REPLACE "\n+$" "" licence "${licence}")
string(REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REPLACE "\n" "\n " licence "${licence}")
file(WRITE "${doc}/copyright" "\
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: ${CPACK_PACKAGE_NAME}
Upstream-Contact: ${CPACK_DETCHECK_UPSTREAM_CONTACT}
Comment: detcheck is released under the MIT licence, which Debian calls Expat.

Files: *
Copyright: ${holder}
License: Expat
 ${licence}
")

file(READ "${CPACK_DETCHECK_CHANGELOG}" changelog)
file(WRITE "${doc}/changelog" "${changelog}")
file(CHMOD "${doc}/copyright" "${doc}/changelog" ${readable})
