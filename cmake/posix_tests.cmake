# Which of the tests that start the program this platform can build and run.
# Sets DETCHECK_POSIX_TESTS when the program's tests may start it through a
# POSIX shell (sh and timeout where the tests run, and mkdtemp), and with it
# DETCHECK_HAVE_DEV_FULL for a device that is always full, DETCHECK_STDBUF
# for a command that unbuffers a program's output, and
# DETCHECK_HAVE_FORKPTY, with DETCHECK_FORKPTY_LIBRARIES, for pseudo-terminals.
include(CheckCXXSourceCompiles)

find_program(DETCHECK_SH sh)
find_program(DETCHECK_TIMEOUT timeout)
check_cxx_source_compiles("
  #include <stdlib.h>
  #include <unistd.h>
  int main() {
    char name[] = \"scratch_XXXXXX\";
    return mkdtemp(name) != nullptr && rmdir(name) == 0 && system(\"true\") == 0 ? 0 : 1;
  }" DETCHECK_HAVE_MKDTEMP)
set(DETCHECK_POSIX_TESTS OFF)
if(DETCHECK_SH AND DETCHECK_TIMEOUT AND DETCHECK_HAVE_MKDTEMP)
  set(DETCHECK_POSIX_TESTS ON)
endif()

set(DETCHECK_HAVE_DEV_FULL OFF)
if(EXISTS /dev/full)
  set(DETCHECK_HAVE_DEV_FULL ON)
endif()
# stdbuf (GNU coreutils) runs the program with unbuffered output.
find_program(DETCHECK_STDBUF stdbuf)

# forkpty is in the C library from glibc 2.34 on, in libutil before.
set(DETCHECK_HAVE_FORKPTY OFF)
set(DETCHECK_FORKPTY_LIBRARIES "")
if(NOT DETCHECK_POSIX_TESTS)
  message(STATUS "No POSIX shell for the tests: the sessions are checked by a CMake script")
  return()
endif()
set(forkpty_test "
  #include <poll.h>
  #include <pty.h>
  #include <sys/wait.h>
  #include <unistd.h>
  int main() {
    int master = -1;
    const pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
    return child > 0 && waitpid(child, nullptr, WNOHANG) == 0 ? 0 : 1;
  }")
check_cxx_source_compiles("${forkpty_test}" DETCHECK_FORKPTY_IN_LIBC)
if(DETCHECK_FORKPTY_IN_LIBC)
  set(DETCHECK_HAVE_FORKPTY ON)
else()
  set(CMAKE_REQUIRED_LIBRARIES util)
  check_cxx_source_compiles("${forkpty_test}" DETCHECK_FORKPTY_IN_LIBUTIL)
  unset(CMAKE_REQUIRED_LIBRARIES)
  if(DETCHECK_FORKPTY_IN_LIBUTIL)
    set(DETCHECK_HAVE_FORKPTY ON)
    set(DETCHECK_FORKPTY_LIBRARIES util)
  endif()
endif()
if(NOT DETCHECK_HAVE_FORKPTY)
  message(STATUS "No forkpty: building the tests without the terminal test")
endif()
