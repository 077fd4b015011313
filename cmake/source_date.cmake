# detcheck_utc_time(VAR FORMAT EPOCH) sets VAR to the time EPOCH (seconds
# since 1970) written in FORMAT, as string(TIMESTAMP) writes it, in UTC.
# string(TIMESTAMP) writes only the time in SOURCE_DATE_EPOCH (or now), so
# the variable is set for the call and put back after it. Here, as in the
# rest of the build and in release.sh, an empty SOURCE_DATE_EPOCH counts
# as unset, and is put back as unset.
function(detcheck_utc_time var format epoch)
  set(saved "$ENV{SOURCE_DATE_EPOCH}")
  set(ENV{SOURCE_DATE_EPOCH} ${epoch})
  string(TIMESTAMP time "${format}" UTC)
  if(saved STREQUAL "")
    unset(ENV{SOURCE_DATE_EPOCH})
  else()
    set(ENV{SOURCE_DATE_EPOCH} "${saved}")
  endif()
  set(${var} "${time}" PARENT_SCOPE)
endfunction()

# The one time that every build of a commit stamps on what it makes, so that
# two builds of it are identical: SOURCE_DATE_EPOCH when it is set; else, in
# a git checkout, the time of the last commit; else DETCHECK_RELEASE_EPOCH,
# the release date kept with the version. Sets DETCHECK_SOURCE_DATE_EPOCH (in
# seconds since 1970) and DETCHECK_SOURCE_DATE (as YYYY-MM-DD, in UTC).
set(DETCHECK_SOURCE_DATE_EPOCH ${DETCHECK_RELEASE_EPOCH})
if(NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  set(DETCHECK_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
  if(NOT DETCHECK_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
    message(FATAL_ERROR "SOURCE_DATE_EPOCH must be a whole number of seconds since 1970, "
      "not \"${DETCHECK_SOURCE_DATE_EPOCH}\"")
  endif()
elseif(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/.git)
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
      WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
      OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --absolute-git-dir
      WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
      OUTPUT_VARIABLE git_dir OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(commit_time MATCHES "^[0-9]+$")
      set(DETCHECK_SOURCE_DATE_EPOCH ${commit_time})
    endif()
    # A commit or a checkout writes to HEAD's log; the next build then
    # configures again and takes the new time.
    if(EXISTS "${git_dir}/logs/HEAD")
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${git_dir}/logs/HEAD")
    endif()
  endif()
endif()

detcheck_utc_time(DETCHECK_SOURCE_DATE "%Y-%m-%d" ${DETCHECK_SOURCE_DATE_EPOCH})
