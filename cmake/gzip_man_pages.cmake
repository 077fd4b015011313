# CPack runs this on its staging tree before it builds a package: every
# man page there is gzipped, with no name or time stamp, as Debian keeps them.
file(GLOB_RECURSE files "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*.[1-9]")
foreach(file IN LISTS files)
  if(file MATCHES "/man/man[1-9]/[^/]+$")
    execute_process(COMMAND gzip -9n "${file}" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "cannot gzip ${file}")
    endif()
  endif()
endforeach()
