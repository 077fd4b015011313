# CPack runs this on its staging tree before it builds a package, after the
# documents are added: every man page and every changelog there is gzipped,
# with no name or time stamp, as Debian keeps them.
file(GLOB_RECURSE files "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(file IN LISTS files)
  if(file MATCHES "/man/man[1-9]/[^/]+[.][1-9]$|/doc/[^/]+/changelog$")
    execute_process(COMMAND gzip -9n "${file}" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "cannot gzip ${file}")
    endif()
  endif()
endforeach()
