# detcheck_rpm_changelog(DEBIAN RELEASE OUTPUT): writes to OUTPUT the
# changelog in DEBIAN, in Debian's format, as RPM wants it, so that the two
# packages tell one history. Each Debian entry
#     detcheck (1.2.3) unstable; urgency=medium
#       * A change,
#         on two lines.
#      -- Name <address>  Fri, 01 Jan 2027 00:00:00 +0000
# becomes
#     * Fri Jan 01 2027 Name <address> - 1.2.3-RELEASE
#     - A change,
#       on two lines.
function(detcheck_rpm_changelog debian release output)
  file(STRINGS "${debian}" lines)
  set(rpm "")
  set(body "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[a-z0-9.+-]+ \\(([^)]+)\\)")
      set(version "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^  \\* (.*)$")
      string(APPEND body "- ${CMAKE_MATCH_1}\n")
    elseif(line MATCHES "^    (.*)$")
      string(APPEND body "  ${CMAKE_MATCH_1}\n")
    elseif(line MATCHES "^ -- (.+)  ([A-Z][a-z][a-z]), ([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) ")
      if(NOT rpm STREQUAL "")
        string(APPEND rpm "\n")
      endif()
      string(APPEND rpm "* ${CMAKE_MATCH_2} ${CMAKE_MATCH_4} ${CMAKE_MATCH_3} ${CMAKE_MATCH_5}"
        " ${CMAKE_MATCH_1} - ${version}-${release}\n${body}")
      set(body "")
    elseif(NOT line MATCHES "^ *$")
      message(FATAL_ERROR "${debian}: a line not in Debian's changelog format:\n${line}")
    endif()
  endforeach()
  file(WRITE "${output}" "${rpm}")
endfunction()
