// Test helper: runs the built program on an input and collects what it did.
#include "dialogue/program_runner.h"

#include <gtest/gtest.h>

#include <cstdio>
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
  return run_command(R"(detcheck < "$INPUT" > "$OUTPUT")", input);
}

ProgramRun run_command(const std::string& command_line, const std::string& input) {
  // One scratch name per test, so that tests run side by side do not collide.
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  const std::string scratch =
      testing::TempDir() + "detcheck_" + test->test_suite_name() + "_" + test->name();
  {
    std::ofstream file(scratch + ".in", std::ios::binary);
    file << input;
  }
  for (const char* left_over : {".out", ".err", ".status"}) {
    std::remove((scratch + left_over).c_str());
  }
  // The function detcheck keeps the program's standard error and status in
  // files of their own. timeout ends a hung run with status 124, which the
  // program itself never exits with.
  const std::string command = "INPUT='" + scratch + ".in'\nOUTPUT='" + scratch + ".out'\n" +
                              "detcheck() { timeout " + TIME_LIMIT + " '" + DETCHECK_PROGRAM +
                              "' 2> '" + scratch + ".err'; echo $? > '" + scratch +
                              ".status'; }\n" + command_line + "\n";
  std::system(command.c_str());
  ProgramRun run;
  const std::string status_text = file_text(scratch + ".status");
  const int status = status_text.empty() ? -1 : std::atoi(status_text.c_str());
  run.status = status == 124 ? -1 : status;
  run.output = file_text(scratch + ".out");
  run.errors = file_text(scratch + ".err");
  return run;
}
