// The program started through sh and timeout, its input and output in scratch files.
#include "testing/program_runner.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

const char* const PROGRAM_COMMAND[] = {DETCHECK_PROGRAM_COMMAND, nullptr};

namespace {

// No run may take longer; one that does counts as a hang.
const char TIME_LIMIT[] = "60";
// What timeout exits with when it ends a run, a status the program never has.
constexpr int TIMEOUT_STATUS = 124;

// The word as the shell reads it back: in single quotes, each quote of its
// own closed, escaped and reopened.
std::string shell_quoted(const std::string& word) {
  std::string quoted = "'";
  for (const char c : word) {
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  }
  return quoted + "'";
}

}  // namespace

std::string file_text(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

namespace {

// The whole content of a recorded file; one that cannot be read fails the
// test, rather than passing for an empty session.
std::string recorded_file(const std::string& path) {
  if (!std::ifstream(path)) ADD_FAILURE() << "cannot read the recorded file " << path;
  return file_text(path);
}

}  // namespace

std::string session_input(const std::string& name) {
  return recorded_file(std::string(DETCHECK_SESSIONS) + "/" + name + ".in");
}

std::string session_output(const std::string& name) {
  return recorded_file(std::string(DETCHECK_SESSIONS) + "/" + name + ".out");
}

std::vector<std::string> session_arguments(const std::string& name) {
  std::ifstream file(std::string(DETCHECK_SESSIONS) + "/" + name + ".args", std::ios::binary);
  std::vector<std::string> arguments;
  for (std::string line; std::getline(file, line);) arguments.push_back(line);
  return arguments;
}

std::string session_errors(const std::string& name) {
  return file_text(std::string(DETCHECK_SESSIONS) + "/" + name + ".err");
}

int session_status(const std::string& name) {
  const std::string path = std::string(DETCHECK_SESSIONS) + "/" + name + ".status";
  if (!std::ifstream(path)) return 0;
  const std::string text = recorded_file(path);
  char* end = nullptr;
  const long status = std::strtol(text.c_str(), &end, 10);
  if (end == text.c_str()) ADD_FAILURE() << path << " holds no number";
  return static_cast<int>(status);
}

ProgramRun run_program(const std::string& input, const std::vector<std::string>& arguments) {
  return run_command(R"(detcheck < "$INPUT" > "$OUTPUT")", input, arguments);
}

ProgramRun run_command(const std::string& command_line, const std::string& input,
                       const std::vector<std::string>& arguments) {
  // A scratch directory of its own for every run, so that runs side by side
  // (two build trees, two test processes) never share a file; it goes away
  // with everything in it once the run is read.
  std::string scratch = testing::TempDir() + "detcheck_XXXXXX";
  if (mkdtemp(scratch.data()) == nullptr) {
    ADD_FAILURE() << "cannot make a scratch directory in " << testing::TempDir();
    return ProgramRun{NOT_RUN, "", ""};
  }
  const std::string input_file = scratch + "/in";
  const std::string output_file = scratch + "/out";
  const std::string errors_file = scratch + "/err";
  const std::string status_file = scratch + "/status";
  {
    std::ofstream file(input_file, std::ios::binary);
    file << input;
  }
  // The function detcheck keeps the program's standard error and status in
  // files of their own. timeout ends a hung run.
  std::string program;
  for (const char* const* word = PROGRAM_COMMAND; *word != nullptr; ++word) {
    program += " " + shell_quoted(*word);
  }
  for (const std::string& word : arguments) program += " " + shell_quoted(word);
  const std::string command = "INPUT=" + shell_quoted(input_file) + "\n" +
                              "OUTPUT=" + shell_quoted(output_file) + "\n" +
                              "detcheck() { timeout " + TIME_LIMIT + " \"$@\"" + program + " 2> " +
                              shell_quoted(errors_file) + "; echo $? > " +
                              shell_quoted(status_file) + "; }\n" + command_line + "\n";
  // A shell on purpose: the command lines are pipelines, every name in them quoted.
  // NOLINTNEXTLINE(cert-env33-c)
  if (std::system(command.c_str()) == -1) ADD_FAILURE() << "cannot start the shell";
  ProgramRun run;
  // No status means that the command line never reached the program, or
  // broke off before the status was written: a fault in the test itself.
  const std::string status_text = file_text(status_file);
  if (status_text.empty()) {
    ADD_FAILURE() << "no status recorded: the program did not run in\n" << command_line;
    run.status = NOT_RUN;
  } else {
    char* end = nullptr;
    const long status = std::strtol(status_text.c_str(), &end, 10);
    if (end == status_text.c_str()) {
      ADD_FAILURE() << "the status recorded is not a number: " << status_text;
      run.status = NOT_RUN;
    } else {
      run.status = status == TIMEOUT_STATUS ? TIMED_OUT : static_cast<int>(status);
    }
  }
  run.output = file_text(output_file);
  run.errors = file_text(errors_file);
  for (const std::string& file : {input_file, output_file, errors_file, status_file}) {
    static_cast<void>(std::remove(file.c_str()));  // a file left behind harms no later run
  }
  rmdir(scratch.c_str());
  return run;
}
