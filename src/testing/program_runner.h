// Test helper: runs the built program on an input and collects what it did.
#ifndef DETCHECK_TESTING_PROGRAM_RUNNER_H
#define DETCHECK_TESTING_PROGRAM_RUNNER_H

#include <string>
#include <vector>

#include "dialogue/dialogue.h"

// The question that starts every pass, exactly as the program writes it.
inline const std::string PROMPT = SIZE_PROMPT;

// The command that starts the program, one word each, ending in nullptr: in a
// cross build the emulator's words come first.
extern const char* const PROGRAM_COMMAND[];

// ProgramRun::status when the program did not end by itself within the time
// limit, and when it was never run (or the shell recorded no status for it);
// the second also fails the test at once.
constexpr int TIMED_OUT = -1;
constexpr int NOT_RUN = -2;

struct ProgramRun {
  int status;          // the exit status (128 + N after signal N), TIMED_OUT or NOT_RUN
  std::string output;  // standard output
  std::string errors;  // standard error
};

// Runs the program with the given bytes on standard input, and the given
// words after its name.
ProgramRun run_program(const std::string& input, const std::vector<std::string>& arguments = {});

// Runs a shell command line in which the word detcheck runs the program,
// "$INPUT" names a file holding the given bytes, and whatever is written to
// the file "$OUTPUT" comes back as the output. For example:
//   yes 2x2 | detcheck > /dev/full
// Words after detcheck name a command that starts the program, such as
// `detcheck stdbuf -o0`. The status and standard error are the program's
// own, wherever it stands in a pipeline. The arguments follow the
// program's name.
ProgramRun run_command(const std::string& command_line, const std::string& input,
                       const std::vector<std::string>& arguments = {});

// Returns the whole content of a file, or "" when it cannot be read.
std::string file_text(const std::string& path);

// The recorded session files: sessions/NAME.in and sessions/NAME.out. One
// that cannot be read fails the test. Call them from a test, not while
// statics are set up, where a failure has no test to fail.
std::string session_input(const std::string& name);
std::string session_output(const std::string& name);

// What a session may add, each in a file of its own that most sessions
// lack: the words after the program's name, one a line (NAME.args; none
// without it), its standard error (NAME.err; empty without it) and its
// exit status (NAME.status; 0 without it).
std::vector<std::string> session_arguments(const std::string& name);
std::string session_errors(const std::string& name);
int session_status(const std::string& name);

#endif  // DETCHECK_TESTING_PROGRAM_RUNNER_H
