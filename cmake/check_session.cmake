# Runs the program on a recorded session and checks what it did: the output
# byte for byte as recorded, nothing on standard error, status 0, and an end
# within TIME_LIMIT seconds. A session may give the program words after its
# name, one a line, in NAME.args, and record its standard error in NAME.err
# and its status in NAME.status. With -DCRLF=ON every line end must be CR LF, as
# Windows writes them. With -DLATE=ON the input comes through a pipe, and
# only a second after the program has started, as from someone at a
# terminal: the program must wait for it.
#   cmake -DPROGRAM="[EMULATOR|...|]PROGRAM" -DSESSION=tests/sessions/NAME [-DCRLF=ON]
#         [-DLATE=ON] -P check_session.cmake
# Each run works in a scratch directory of its own in the working directory,
# so that runs side by side never share a file; it is removed when the run
# passes, and kept, with the output in it, when it does not.
set(TIME_LIMIT 60)
string(REPLACE "|" ";" command "${PROGRAM}")
get_filename_component(name "${SESSION}" NAME)
string(RANDOM LENGTH 12 suffix)
set(scratch "${CMAKE_CURRENT_BINARY_DIR}/session_${name}_${suffix}")
file(MAKE_DIRECTORY "${scratch}")
set(output_file "${scratch}/output")
set(input INPUT_FILE "${SESSION}.in")
if(LATE)
  set(input "")
  set(feed COMMAND sh -c "sleep 1 && cat \"\$0\"" "${SESSION}.in")
endif()
# Read whole, as file(STRINGS) would split a word at a control character;
# a word may hold neither a line end nor a semicolon.
set(arguments "")
if(EXISTS "${SESSION}.args")
  file(READ "${SESSION}.args" arguments)
  string(REGEX REPLACE "\n$" "" arguments "${arguments}")
  string(REPLACE "\n" ";" arguments "${arguments}")
endif()
set(expected_status 0)
if(EXISTS "${SESSION}.status")
  file(STRINGS "${SESSION}.status" expected_status LIMIT_COUNT 1)
endif()
set(expected_errors "")
if(EXISTS "${SESSION}.err")
  file(READ "${SESSION}.err" expected_errors)
endif()
execute_process(${feed} COMMAND ${command} ${arguments}
  ${input}
  OUTPUT_FILE "${output_file}"
  ERROR_VARIABLE errors
  RESULT_VARIABLE status
  TIMEOUT ${TIME_LIMIT})
if(status MATCHES "timeout")
  message(FATAL_ERROR "no end within ${TIME_LIMIT} s")
endif()
if(NOT status STREQUAL expected_status)
  message(FATAL_ERROR "status ${status}, not ${expected_status}")
endif()
# Windows ends the lines of standard error with CR LF too.
string(REPLACE "\r\n" "\n" errors "${errors}")
if(NOT errors STREQUAL expected_errors)
  message(FATAL_ERROR "standard error is not as recorded:\n${errors}")
endif()

# Files are compared, not strings: CMake drops the CR of a CR LF it reads.
set(expected_file "${SESSION}.out")
if(CRLF)
  file(READ "${SESSION}.out" expected)
  string(REPLACE "\n" "\r\n" expected "${expected}")
  set(expected_file "${scratch}/expected")
  file(WRITE "${expected_file}" "${expected}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${output_file}" "${expected_file}"
  RESULT_VARIABLE differs)
if(differs)
  message(FATAL_ERROR "${output_file} differs from ${expected_file}")
endif()
file(REMOVE_RECURSE "${scratch}")
