# Runs the program on a recorded session and checks what it did: the output
# exactly as recorded (but that CR LF may stand for each line end, as Windows
# writes them), nothing on standard error, status 0.
#   cmake -DPROGRAM="[EMULATOR|...|]PROGRAM" -DSESSION=tests/sessions/NAME -P check_session.cmake
string(REPLACE "|" ";" command "${PROGRAM}")
execute_process(COMMAND ${command}
  INPUT_FILE "${SESSION}.in"
  OUTPUT_VARIABLE output
  ERROR_VARIABLE errors
  RESULT_VARIABLE status)
file(READ "${SESSION}.out" expected)
string(REPLACE "\r\n" "\n" output "${output}")
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "status ${status}, not 0")
endif()
if(NOT errors STREQUAL "")
  message(FATAL_ERROR "standard error is not empty:\n${errors}")
endif()
if(NOT output STREQUAL expected)
  message(FATAL_ERROR "output differs from ${SESSION}.out:\n${output}")
endif()
