# The release date of this version: the date of the top entry of
# packaging/debian/changelog, the one place it is written. Sets
# DETCHECK_RELEASE_DATE (YYYY-MM-DD), the manual page's date, and
# DETCHECK_RELEASE_EPOCH (its 00:00 UTC in seconds since 1970), the time
# that packages made from a copy of the source outside git carry. That the
# entry names this version is release.sh's to check, not configure's.
function(detcheck_read_release_date)
  set(changelog ${PROJECT_SOURCE_DIR}/packaging/debian/changelog)
  # Read again only when the changelog changes, that is, at a release.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${changelog})
  file(STRINGS ${changelog} trailer REGEX "^ -- " LIMIT_COUNT 1)
  if(NOT trailer MATCHES "  [A-Z][a-z][a-z], ([0-9][0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    message(FATAL_ERROR "${changelog}: its top entry has no date line as Debian writes it "
      "(\" -- Name <address>  Tue, 15 Dec 2026 00:00:00 +0000\")")
  endif()
  set(day ${CMAKE_MATCH_1})
  set(year ${CMAKE_MATCH_3})
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(FIND months "${CMAKE_MATCH_2}" month)
  if(month LESS 0)
    message(FATAL_ERROR "${changelog}: \"${CMAKE_MATCH_2}\" in its top entry's date is no month")
  endif()
  math(EXPR month "${month} + 1")
  set(month_digits ${month})
  if(month LESS 10)
    set(month_digits 0${month})
  endif()
  set(DETCHECK_RELEASE_DATE "${year}-${month_digits}-${day}" PARENT_SCOPE)
  # Days since 1970-01-01 of a date in the Gregorian calendar, counted in
  # years that begin on 1 March, so that the leap day ends its year.
  set(y ${year})
  if(month LESS_EQUAL 2)
    math(EXPR y "${year} - 1")
  endif()
  math(EXPR day_of_year "(153 * ((${month} + 9) % 12) + 2) / 5 + ${day} - 1")
  math(EXPR days "365 * ${y} + ${y} / 4 - ${y} / 100 + ${y} / 400 + ${day_of_year} - 719468")
  math(EXPR epoch "${days} * 86400")
  set(DETCHECK_RELEASE_EPOCH ${epoch} PARENT_SCOPE)
endfunction()
detcheck_read_release_date()
