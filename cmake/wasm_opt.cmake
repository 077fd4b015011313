# In a WebAssembly build, binaryen's wasm-opt optimises each module after
# the link, as clang itself would where wasm-opt is installed, at the level
# of the last -O in the build's flags; but the build runs it, and with -g,
# so that the module keeps its function names. The C library's objects
# bring DWARF, which binaryen would then keep too, optimising less around
# it: --strip-dwarf drops that first. By the names, the test that
# scripts/check_batch_call.sh makes finds that the hot loop's batch
# function is still a function of its own, called from its caller (see
# product_sum_kernel.h); web/build.sh checks the page's module the same way.
find_program(DETCHECK_WASM_OPT wasm-opt)
string(TOUPPER "${CMAKE_BUILD_TYPE}" build_type)
string(REGEX MATCHALL "(^| )-O[0-9sz]?" levels "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${build_type}}")
list(POP_BACK levels DETCHECK_WASM_OPT_LEVEL)
string(STRIP "${DETCHECK_WASM_OPT_LEVEL}" DETCHECK_WASM_OPT_LEVEL)
if(DETCHECK_WASM_OPT_LEVEL STREQUAL "-O")
  set(DETCHECK_WASM_OPT_LEVEL -O1)
endif()

# Links TARGET with no run of wasm-opt by clang, then runs it here where it
# is installed and the build optimises.
function(detcheck_optimize_module target)
  target_link_options(${target} PRIVATE -O0)
  if(DETCHECK_WASM_OPT AND DETCHECK_WASM_OPT_LEVEL AND NOT DETCHECK_WASM_OPT_LEVEL STREQUAL "-O0")
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${DETCHECK_WASM_OPT} $<TARGET_FILE:${target}> --strip-dwarf
        ${DETCHECK_WASM_OPT_LEVEL} -g -o $<TARGET_FILE:${target}>
      VERBATIM)
  endif()
endfunction()
