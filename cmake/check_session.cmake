# Runs the program on a recorded session and checks what it did: the output
# byte for byte as recorded, nothing on standard error, status 0. With
# -DCRLF=ON every line end must be CR LF, as Windows writes them.
#   cmake -DPROGRAM="[EMULATOR|...|]PROGRAM" -DSESSION=tests/sessions/NAME [-DCRLF=ON]
#         -P check_session.cmake
# The output is kept in the working directory when it differs.
string(REPLACE "|" ";" command "${PROGRAM}")
get_filename_component(name "${SESSION}" NAME)
set(output_file "${CMAKE_CURRENT_BINARY_DIR}/session_${name}.out")
execute_process(COMMAND ${command}
  INPUT_FILE "${SESSION}.in"
  OUTPUT_FILE "${output_file}"
  ERROR_VARIABLE errors
  RESULT_VARIABLE status)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "status ${status}, not 0")
endif()
if(NOT errors STREQUAL "")
  message(FATAL_ERROR "standard error is not empty:\n${errors}")
endif()

# Files are compared, not strings: CMake drops the CR of a CR LF it reads.
set(expected_file "${SESSION}.out")
if(CRLF)
  file(READ "${SESSION}.out" expected)
  string(REPLACE "\n" "\r\n" expected "${expected}")
  set(expected_file "${CMAKE_CURRENT_BINARY_DIR}/session_${name}.expected")
  file(WRITE "${expected_file}" "${expected}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${output_file}" "${expected_file}"
  RESULT_VARIABLE differs)
if(differs)
  message(FATAL_ERROR "${output_file} differs from ${expected_file}")
endif()
file(REMOVE "${output_file}")
if(CRLF)
  file(REMOVE "${expected_file}")
endif()
