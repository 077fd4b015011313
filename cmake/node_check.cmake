# The WebAssembly build's tests run the program under Node's WASI, which
# Node.js has without a flag from version 20 on. An older Node, or none,
# stops the configure with the version it found: its tests would fail with
# an error about a missing module, which would not say why.
set(DETCHECK_NODE_MINIMUM 20)
find_program(DETCHECK_NODE node)
set(remedy "install Node.js ${DETCHECK_NODE_MINIMUM} or later, or configure with "
  "-DBUILD_TESTING=OFF to build the program alone, untested")
if(NOT DETCHECK_NODE)
  message(FATAL_ERROR "The tests run the program under Node.js, and there is no node "
    "on the PATH: " ${remedy})
endif()
execute_process(COMMAND ${DETCHECK_NODE} --version
  OUTPUT_VARIABLE node_version OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(NOT node_version MATCHES "^v([0-9]+)[.]" OR CMAKE_MATCH_1 LESS DETCHECK_NODE_MINIMUM)
  message(FATAL_ERROR "The tests run the program under Node.js ${DETCHECK_NODE_MINIMUM} or later, "
    "and ${DETCHECK_NODE} is Node.js \"${node_version}\": " ${remedy})
endif()
message(STATUS "Node.js for the tests: ${DETCHECK_NODE}, ${node_version}")
