// Streams that fail: the program says so on standard error and ends with status 1.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "dialogue/program_runner.h"

namespace {

struct FailingStream {
  const char* what;
  const char* command_line;  // detcheck runs the program, on "$INPUT" if named
  std::string message;       // the one line expected on standard error
  const char* output;        // the expected standard output, if it can be read
};

std::string cannot_read(int error) {
  return std::string("detcheck: cannot read standard input: ") + std::strerror(error) + "\n";
}

std::string cannot_write(int error) {
  return std::string("detcheck: cannot write standard output: ") + std::strerror(error) + "\n";
}

const FailingStream FAILING_STREAMS[] = {
    // a read error must not pass for the end of input
    {"input is a directory", R"(detcheck < / > "$OUTPUT")", cannot_read(EISDIR), "\n"},
    {"input is closed", R"(detcheck <&- > "$OUTPUT")", cannot_read(EBADF), "\n"},
    // every byte lost must not pass for success
    {"output to a full device", R"(detcheck < "$INPUT" > /dev/full)", cannot_write(ENOSPC),
     nullptr},
    {"output is closed", R"(detcheck < "$INPUT" >&-)", cannot_write(EBADF), nullptr},
    // with input that never ends, a failed write is the only way out
    {"endless input, output to a full device", "yes 2x2 | detcheck > /dev/full",
     cannot_write(ENOSPC), nullptr},
    {"endless input, reader gone, SIGPIPE ignored",
     "yes 2x2 | (trap '' PIPE; detcheck) | head -c 1000 > /dev/null", cannot_write(EPIPE), nullptr},
};

TEST(StreamFailure, IsReportedWithStatusOne) {
  for (const FailingStream& f : FAILING_STREAMS) {
    SCOPED_TRACE(f.what);
    const ProgramRun run = run_command(f.command_line, session_input("full_pass"));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, f.message);
    if (f.output != nullptr) {
      EXPECT_EQ(run.output, PROMPT + f.output);
    }
  }
}

}  // namespace
