// Test helper: runs the built program on an input and collects what it did.
#include "dialogue/program_runner.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

// No run may take longer; one that does counts as a hang.
const char TIME_LIMIT[] = "60";

}  // namespace

std::string file_text(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string session_input(const std::string& name) {
  return file_text(std::string(DETCHECK_SESSIONS) + "/" + name + ".in");
}

std::string session_output(const std::string& name) {
  return file_text(std::string(DETCHECK_SESSIONS) + "/" + name + ".out");
}

ProgramRun run_program(const std::string& input) {
  // One scratch name per test, so that tests run side by side do not collide.
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  const std::string scratch = testing::TempDir() + "detcheck_" + test->test_suite_name() + "_" +
                              test->name();
  {
    std::ofstream file(scratch + ".in", std::ios::binary);
    file << input;
  }
  // timeout ends a hung run with status 124; the program itself never exits so.
  const std::string command = std::string("timeout ") + TIME_LIMIT + " '" + DETCHECK_PROGRAM +
                              "' < '" + scratch + ".in' > '" + scratch + ".out' 2> '" +
                              scratch + ".err'";
  const int status = std::system(command.c_str());
  ProgramRun run;
  run.status = WIFEXITED(status) && WEXITSTATUS(status) != 124 ? WEXITSTATUS(status) : -1;
  run.output = file_text(scratch + ".out");
  run.errors = file_text(scratch + ".err");
  return run;
}
